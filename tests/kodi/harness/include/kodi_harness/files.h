// SPDX-License-Identifier: GPL-2.0-or-later
// The few file operations a Kodi home needs.
#pragma once

#include <string>

namespace kodi_harness {

std::string MakeTempDir(const std::string& parent, const std::string& prefix);  // mkdtemp
// MakeTempDir(parent, prefix + "<pid>-"), after removing such folders of processes that are
// gone: a test killed on its timeout cannot clean up, its next run does.
std::string MakeOwnedTempDir(const std::string& parent, const std::string& prefix);
void RemoveTree(const std::string& path);  // never throws
void CopyTree(const std::string& from, const std::string& to);
void WriteFile(const std::string& path, const std::string& text);  // makes the parent folders
std::string ReadFile(const std::string& path);                     // "" when unreadable
std::string XmlEscape(const std::string& text);

}  // namespace kodi_harness
