// SPDX-License-Identifier: GPL-2.0-or-later
// The stand-in's file functions work on real local files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "stand_in_helpers.h"

namespace {

namespace fs = std::filesystem;
using hostkit_test::StandInHelpers;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "hostkit-files-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after it
    // succeeds.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor. The empty check skips a directory that was never created.
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, and while the other object still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class StandInFiles : public ::testing::Test {
 protected:
  // Fn must spell out the exported function's exact signature, since calls are made through that
  // pointer type.
  template <typename Fn>
  Fn F(const char* name) {
    return StandInHelpers::Get<Fn>(helpers.addon, name);
  }

  StandInHelpers helpers{hostkit::HelperBasePath()};
  TempDir dir;
  // The file functions never reach the host.
  void* cb = nullptr;
  void* reg = nullptr;
};

// Writes a file, shortens and extends it, reads it back by line and by position, reopens it
// without overwriting and deletes it. The steps depend on each other: the sizes and positions
// expected later follow from the earlier writes.
TEST_F(StandInFiles, AFileRoundTrips) {
  ASSERT_FALSE(dir.Path().empty());
  const auto openForWrite =
      F<void* (*)(void*, void*, const char*, bool)>("XBMC_open_file_for_write");
  const auto open = F<void* (*)(void*, void*, const char*, unsigned int)>("XBMC_open_file");
  const auto write = F<int (*)(void*, void*, void*, const void*, int64_t)>("XBMC_write_file");
  const auto read = F<unsigned int (*)(void*, void*, void*, void*, int64_t)>("XBMC_read_file");
  const auto readLine = F<bool (*)(void*, void*, void*, char*, int)>("XBMC_read_file_string");
  const auto flush = F<void (*)(void*, void*, void*)>("XBMC_flush_file");
  const auto seek = F<int64_t (*)(void*, void*, void*, int64_t, int)>("XBMC_seek_file");
  const auto truncate = F<int (*)(void*, void*, void*, int64_t)>("XBMC_truncate_file");
  const auto position = F<int64_t (*)(void*, void*, void*)>("XBMC_get_file_position");
  const auto length = F<int64_t (*)(void*, void*, void*)>("XBMC_get_file_length");
  const auto close = F<void (*)(void*, void*, void*)>("XBMC_close_file");
  const auto exists = F<bool (*)(void*, void*, const char*, bool)>("XBMC_file_exists");
  const auto statFile = F<int (*)(void*, void*, const char*, struct stat64*)>("XBMC_stat_file");
  const auto remove = F<bool (*)(void*, void*, const char*)>("XBMC_delete_file");
  const std::string path = dir.Path() + "/channels.txt";
  const std::string content = "first line\r\nsecond line\n";

  // Opening for reading does not create the file, so this fails before the first write.
  EXPECT_EQ(open(cb, reg, path.c_str(), 0), nullptr);
  void* out = openForWrite(cb, reg, path.c_str(), true);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(write(cb, reg, out, content.data(), static_cast<int64_t>(content.size())),
            static_cast<int>(content.size()));
  // All 24 bytes count although nothing was flushed explicitly, because the length function
  // flushes first.
  EXPECT_EQ(length(cb, reg, out), static_cast<int64_t>(content.size()));
  // Ten bytes leave exactly "first line", without its line end.
  EXPECT_EQ(truncate(cb, reg, out, 10), 0);
  EXPECT_EQ(length(cb, reg, out), 10);
  // Truncating does not move the stream position, which is still 24. Without this seek the next
  // write would start there and leave a gap after byte 10.
  EXPECT_EQ(seek(cb, reg, out, 0, SEEK_END), 10);
  // The leading newline ends the shortened first line; 10 + 7 gives the 17 bytes checked below.
  EXPECT_EQ(write(cb, reg, out, "\nthird\n", 7), 7);
  flush(cb, reg, out);
  close(cb, reg, out);

  struct stat64 info {};
  EXPECT_TRUE(exists(cb, reg, path.c_str(), false));
  ASSERT_EQ(statFile(cb, reg, path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 17);

  void* in = open(cb, reg, path.c_str(), 0);
  ASSERT_NE(in, nullptr);
  char line[64];
  // The expected texts have no line ends, since the function strips them.
  for (const char* expected : {"first line", "third"}) {
    ASSERT_TRUE(readLine(cb, reg, in, line, sizeof line));
    EXPECT_STREQ(line, expected);
  }
  EXPECT_FALSE(readLine(cb, reg, in, line, sizeof line));
  // Seeking also clears the end-of-file state left by the failed read. Offset 6 is the "l" of
  // "line" in "first line".
  EXPECT_EQ(seek(cb, reg, in, 6, SEEK_SET), 6);
  // Zeroed so that the four bytes read below are followed by a terminator.
  char word[8] = {};
  EXPECT_EQ(read(cb, reg, in, word, 4), 4u);
  EXPECT_STREQ(word, "line");
  // Offset 6 plus the four bytes read.
  EXPECT_EQ(position(cb, reg, in), 10);
  // An unknown whence is refused before the stream is touched.
  EXPECT_EQ(seek(cb, reg, in, 0, 12345), -1);
  close(cb, reg, in);

  // Without overwrite the content stays.
  void* again = openForWrite(cb, reg, path.c_str(), false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(length(cb, reg, again), 17);
  close(cb, reg, again);

  EXPECT_TRUE(remove(cb, reg, path.c_str()));
  EXPECT_FALSE(exists(cb, reg, path.c_str(), false));
  EXPECT_EQ(statFile(cb, reg, path.c_str(), &info), -1);
  // The file is already gone, so unlinking it again fails.
  EXPECT_FALSE(remove(cb, reg, path.c_str()));
}

// Follows one directory from missing to created to removed, asking both query functions at each
// stage where their answer should change.
TEST_F(StandInFiles, DirectoriesAreCreatedSeenAndRemoved) {
  ASSERT_FALSE(dir.Path().empty());
  const auto create = F<bool (*)(void*, void*, const char*)>("XBMC_create_directory");
  const auto existsDir = F<bool (*)(void*, void*, const char*)>("XBMC_directory_exists");
  const auto canOpen = F<bool (*)(void*, void*, const char*)>("XBMC_can_open_directory");
  const auto removeDir = F<bool (*)(void*, void*, const char*)>("XBMC_remove_directory");
  const auto fileExists = F<bool (*)(void*, void*, const char*, bool)>("XBMC_file_exists");
  const std::string path = dir.Path() + "/cache";

  EXPECT_FALSE(existsDir(cb, reg, path.c_str()));
  EXPECT_FALSE(canOpen(cb, reg, path.c_str()));
  EXPECT_TRUE(create(cb, reg, path.c_str()));
  EXPECT_TRUE(create(cb, reg, path.c_str()));  // already there counts
  EXPECT_TRUE(existsDir(cb, reg, path.c_str()));
  EXPECT_TRUE(canOpen(cb, reg, path.c_str()));
  EXPECT_FALSE(fileExists(cb, reg, path.c_str(), false));  // a directory is no file
  // rmdir removes only empty directories; this works because the test puts nothing inside.
  EXPECT_TRUE(removeDir(cb, reg, path.c_str()));
  EXPECT_FALSE(existsDir(cb, reg, path.c_str()));
  // Unlike creating twice, removing twice is a failure.
  EXPECT_FALSE(removeDir(cb, reg, path.c_str()));
}

}  // namespace
