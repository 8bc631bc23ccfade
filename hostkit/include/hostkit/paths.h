// SPDX-License-Identifier: GPL-2.0-or-later
// Where this build put the stand-in helpers and the add-on.
#pragma once

#include <string>

namespace hostkit {

std::string HelperBasePath();         // stand-in helpers, as a callback block's libBasePath
std::string BrokenHelperBasePath();   // the same, with a PVR helper that lacks one symbol
std::string DefaultAddonLibrary();    // the add-on's shared library in its add-on folder
std::string DefaultAddonDirectory();  // the add-on folder itself
std::string HelperArch();             // the <arch> part of the helper file names

// The helper file an add-on opens below `base`.
std::string AddonHelperPath(const std::string& base);
std::string PvrHelperPath(const std::string& base);

}  // namespace hostkit
