// SPDX-License-Identifier: GPL-2.0-or-later
#include "addon_folder.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "xml_reader.h"

namespace pvrhost {
namespace {

// Works out an add-on's folder, library and identity from a single path. LocateAddon makes the
// path absolute, decides whether it is a folder or a library file, and sets defaults taken from
// the folder's name. ReadManifest then overwrites those defaults with what addon.xml says. A
// folder needs the manifest to learn its library; for a library file the manifest is optional.
bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string StripSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// dlopen searches the library path for a name without a slash, and XBMC hands an
// add-on its folder as an absolute path: relative paths are made absolute here.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Normalising works on the text alone, without following symbolic links: "x/../y/" under /a
  // becomes "/a/y/", and StripSlashes makes it "/a/y". On an error the path stays as given.
  return error ? path : StripSlashes(absolute.lexically_normal().string());
}

std::string DirectoryOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fills id, name, version and (when `needLibrary`) the library from addon.xml.
void ReadManifest(const std::string& manifest, bool needLibrary, AddonFolder& addon) {
  XmlElement root;
  try {
    root = ReadXmlFile(manifest);
  } catch (const XmlError& error) {
    throw AddonFolderError(error.what());
  }
  if (root.name != "addon") throw AddonFolderError(manifest + ": the root element is not <addon>");
  // The id is settled before the name, because a missing name falls back on it.
  addon.id = root.Attribute("id").value_or(addon.id);
  addon.name = root.Attribute("name").value_or(addon.id);
  addon.version = root.Attribute("version").value_or("");
  if (!needLibrary) return;
  for (const XmlElement* extension : root.Children("extension")) {
    if (extension->Attribute("point") != "xbmc.pvrclient") continue;
    const auto library = extension->Attribute("library_linux");
    // The first xbmc.pvrclient extension decides: if it names no library, later ones are not tried
    // and the error below is thrown.
    if (!library || library->empty()) break;
    addon.library = addon.folder + "/" + *library;
    return;
  }
  throw AddonFolderError(manifest + ": no xbmc.pvrclient extension with a library_linux library");
}

}  // namespace

AddonFolder LocateAddon(const std::string& path) {
  if (path.empty()) throw AddonFolderError("no path given");
  AddonFolder addon;
  const std::string cleaned = Absolute(path);
  const bool isFolder = IsDirectory(cleaned);
  // Whatever is not a directory counts as the library file; whether it exists is not checked here.
  addon.folder = isFolder ? cleaned : DirectoryOf(cleaned);
  addon.library = isFolder ? std::string() : cleaned;
  addon.id = BaseName(addon.folder);
  addon.name = addon.id;
  const std::string manifest = addon.folder + "/addon.xml";
  if (Exists(manifest)) {
    // A manifest next to a library file may lack the extension, but one that cannot be read still
    // throws.
    ReadManifest(manifest, isFolder, addon);
  } else if (isFolder) {
    throw AddonFolderError(cleaned + " holds no addon.xml");
  }
  return addon;
}

}  // namespace pvrhost
