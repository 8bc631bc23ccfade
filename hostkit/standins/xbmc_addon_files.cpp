// SPDX-License-Identifier: GPL-2.0-or-later
// libXBMC_addon stand-in: the file and directory functions, done for real on
// local paths. A file handle is the FILE* itself; the add-on owns it until
// XBMC_close_file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "forward.h"

namespace {

FILE* AsFile(void* file) { return static_cast<FILE*>(file); }

bool StatPath(const char* path, struct stat* info) {
  return path != nullptr && stat(path, info) == 0;
}

bool IsDirectory(const char* path) {
  struct stat info;
  return StatPath(path, &info) && S_ISDIR(info.st_mode);
}

// The one place that turns a descriptor into a handle, so it is never leaked.
void* OpenHandle(const char* path, int openFlags, const char* mode) {
  if (path == nullptr) return nullptr;
  const int fd = open(path, openFlags | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

// flags are caching hints; a local file has nothing to tune.
HOSTKIT_EXPORT void* XBMC_open_file(void*, void*, const char* path, unsigned int) {
  return OpenHandle(path, O_RDONLY, "rb");
}

// Without overwrite the content stays and writing starts at the beginning.
HOSTKIT_EXPORT void* XBMC_open_file_for_write(void*, void*, const char* path, bool overwrite) {
  return OpenHandle(path, O_RDWR | O_CREAT | (overwrite ? O_TRUNC : 0), "r+b");
}

HOSTKIT_EXPORT unsigned int XBMC_read_file(void*, void*, void* file, void* buffer, int64_t size) {
  if (file == nullptr || buffer == nullptr || size <= 0) return 0;
  const size_t wanted = size > UINT_MAX ? UINT_MAX : static_cast<size_t>(size);
  return static_cast<unsigned int>(fread(buffer, 1, wanted, AsFile(file)));
}

// One line without its line end; false at the end of the file.
HOSTKIT_EXPORT bool XBMC_read_file_string(void*, void*, void* file, char* line, int lineLength) {
  if (file == nullptr || line == nullptr || lineLength <= 1) return false;
  if (fgets(line, lineLength, AsFile(file)) == nullptr) return false;
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
    line[--length] = '\0';
  return true;
}

HOSTKIT_EXPORT int XBMC_write_file(void*, void*, void* file, const void* buffer, int64_t size) {
  if (file == nullptr || buffer == nullptr || size < 0) return -1;
  const size_t wanted = size > INT_MAX ? INT_MAX : static_cast<size_t>(size);
  const size_t written = fwrite(buffer, 1, wanted, AsFile(file));
  return written == 0 && wanted > 0 ? -1 : static_cast<int>(written);
}

HOSTKIT_EXPORT void XBMC_flush_file(void*, void*, void* file) {
  if (file != nullptr) fflush(AsFile(file));
}

HOSTKIT_EXPORT int64_t XBMC_seek_file(void*, void*, void* file, int64_t position, int whence) {
  if (file == nullptr || (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END))
    return -1;
  if (fseeko(AsFile(file), static_cast<off_t>(position), whence) != 0) return -1;
  return ftello(AsFile(file));
}

HOSTKIT_EXPORT int XBMC_truncate_file(void*, void*, void* file, int64_t size) {
  if (file == nullptr || size < 0 || fflush(AsFile(file)) != 0) return -1;
  return ftruncate(fileno(AsFile(file)), static_cast<off_t>(size)) == 0 ? 0 : -1;
}

HOSTKIT_EXPORT int64_t XBMC_get_file_position(void*, void*, void* file) {
  return file != nullptr ? ftello(AsFile(file)) : -1;
}

// Flushed first so that what was written but still buffered counts.
HOSTKIT_EXPORT int64_t XBMC_get_file_length(void*, void*, void* file) {
  struct stat info;
  if (file == nullptr || fflush(AsFile(file)) != 0 || fstat(fileno(AsFile(file)), &info) != 0)
    return -1;
  return info.st_size;
}

HOSTKIT_EXPORT void XBMC_close_file(void*, void*, void* file) {
  if (file != nullptr) fclose(AsFile(file));
}

// Local files are read in any size.
HOSTKIT_EXPORT int XBMC_get_file_chunk_size(void*, void*, void*) { return 0; }

HOSTKIT_EXPORT bool XBMC_file_exists(void*, void*, const char* path, bool) {
  struct stat info;
  return StatPath(path, &info) && !S_ISDIR(info.st_mode);
}

HOSTKIT_EXPORT int XBMC_stat_file(void*, void*, const char* path, struct stat64* buffer) {
  if (path == nullptr || buffer == nullptr) return -1;
  return stat64(path, buffer) == 0 ? 0 : -1;
}

HOSTKIT_EXPORT bool XBMC_delete_file(void*, void*, const char* path) {
  return path != nullptr && unlink(path) == 0;
}

HOSTKIT_EXPORT bool XBMC_can_open_directory(void*, void*, const char* url) {
  if (url == nullptr) return false;
  DIR* directory = opendir(url);
  if (directory == nullptr) return false;
  closedir(directory);
  return true;
}

HOSTKIT_EXPORT bool XBMC_create_directory(void*, void*, const char* path) {
  if (path == nullptr) return false;
  return mkdir(path, 0755) == 0 || (errno == EEXIST && IsDirectory(path));
}

HOSTKIT_EXPORT bool XBMC_directory_exists(void*, void*, const char* path) {
  return IsDirectory(path);
}

HOSTKIT_EXPORT bool XBMC_remove_directory(void*, void*, const char* path) {
  return path != nullptr && rmdir(path) == 0;
}
