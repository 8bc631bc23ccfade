// SPDX-License-Identifier: GPL-2.0-or-later
// Where an add-on lives and what its addon.xml says about it.
#pragma once

#include <stdexcept>
#include <string>

namespace pvrhost {

class AddonFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AddonFolder {
  std::string folder;   // the add-on's own folder (strClientPath)
  std::string library;  // the shared library to load
  std::string id;       // addon.xml's id, else the folder's name
  std::string name;     // addon.xml's name, else the id
  std::string version;  // addon.xml's version, may be empty
};

// `path` is an add-on folder whose addon.xml names the library (library_linux of
// the xbmc.pvrclient extension), or the library file itself, whose folder may hold
// an addon.xml. Both paths come out absolute. Throws AddonFolderError when a folder
// has no usable addon.xml.
AddonFolder LocateAddon(const std::string& path);

}  // namespace pvrhost
