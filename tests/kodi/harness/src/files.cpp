// SPDX-License-Identifier: GPL-2.0-or-later
#include "kodi_harness/files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace kodi_harness {

// Makes, reads, copies and removes the files and folders of a Kodi home, and escapes text for its
// XML. Creating, copying and writing throw on failure, while removing and reading report nothing.
// MakeOwnedTempDir puts the process id into the folder name, clears leftovers with RemoveTree and
// leaves the unique ending to MakeTempDir.
std::string MakeTempDir(const std::string& parent, const std::string& prefix) {
  fs::create_directories(parent);
  const std::string pattern = parent + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  return buffer.data();
}

std::string MakeOwnedTempDir(const std::string& parent, const std::string& prefix) {
  // With an error code, a parent that does not exist yet gives an empty loop instead of an
  // exception; MakeTempDir creates it afterwards.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(parent, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // atol stops at the dash: with prefix "kodi-home-", the folder "kodi-home-4321-Ab12Cd" gives
    // 4321. A name without a number there gives 0 and is left alone.
    const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
    // Signal 0 only asks whether the process exists. EPERM means that it does, under another user,
    // so only ESRCH allows the removal.
    if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) RemoveTree(entry.path().string());
  }
  return MakeTempDir(parent, prefix + std::to_string(::getpid()) + "-");
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace kodi_harness
