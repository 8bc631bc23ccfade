// SPDX-License-Identifier: GPL-2.0-or-later
// The Kodi zip on a system where only Kodi is installed: its library needs nothing that Kodi's
// packages do not bring, and the real Kodi loads it with every other library of the system
// hidden and shows the service's line-up. Kodi's packages are "kodi" and "kodi-bin" with
// everything they depend on, recursively (Depends and Pre-Depends, as dpkg has them
// installed); the rest is what a user who installed Kodi alone may well lack (libjsoncpp,
// the OpenSSL flavour of libcurl, ...). The zip is the build's own, or DUNELO_KODI_ZIP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kodi_harness/files.h"
#include "kodi_harness/kodi_installation.h"
#include "support/lineup_fixture.h"
#include "testkit/child_process.h"

namespace kodi_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kKodiPackages = {"kodi", "kodi-bin"};

// The zip under test: DUNELO_KODI_ZIP, else this build's own when it is made to stand alone;
// "" when there is none (a build that links the system's JsonCpp has no such zip).
std::string ZipFile() {
  if (const char* given = std::getenv("DUNELO_KODI_ZIP"); given != nullptr && *given != '\0') {
    return fs::absolute(given).string();
  }
  return PACKAGE_ZIP_STANDALONE ? PACKAGE_KODI_ZIP : "";
}

const char* const kNoZip =
    "this build's zips link the system's libcurl and JsonCpp (DUNELO_KODI_ZIP_STANDALONE=OFF) "
    "and DUNELO_KODI_ZIP names no other zip";

testkit::ProcessResult RunCommand(const std::vector<std::string>& command,
                                  std::chrono::milliseconds timeout = 60s) {
  return testkit::RunProgram(command, {}, timeout);
}

std::string Trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  return text.substr(from, text.find_last_not_of(" \t") + 1 - from);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(Trimmed(part));
  return parts;
}

// "libfoo:any (>= 1.2)" -> "libfoo".
std::string PackageName(const std::string& relation) {
  return relation.substr(0, relation.find_first_of(" (:"));
}

struct Installed {
  std::set<std::string> packages;
  std::map<std::string, std::vector<std::string>> relations;  // package -> its dependencies
  std::map<std::string, std::set<std::string>> providers;     // virtual package -> providers
};

Installed InstalledPackages() {
  const testkit::ProcessResult query = RunCommand(
      {"dpkg-query", "-W",
       "-f=${db:Status-Abbrev}\\t${Package}\\t${Provides}\\t${Pre-Depends}, ${Depends}\\n"});
  if (query.status != 0) throw std::runtime_error("dpkg-query -W: " + testkit::Describe(query));
  Installed installed;
  std::istringstream lines(query.out);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() < 4 || fields[0].rfind("ii", 0) != 0) continue;
    const std::string& package = fields[1];
    installed.packages.insert(package);
    for (const std::string& provided : Split(fields[2], ',')) {
      if (!provided.empty()) installed.providers[PackageName(provided)].insert(package);
    }
    std::vector<std::string>& relations = installed.relations[package];
    for (const std::string& clause : Split(fields[3], ',')) relations.push_back(clause);
  }
  return installed;
}

// Kodi's packages and all they depend on, recursively: every installed package that meets
// one of a dependency's alternatives, directly or by providing it.
std::set<std::string> KodiClosure(const Installed& installed) {
  std::set<std::string> closure;
  std::vector<std::string> pending = kKodiPackages;
  while (!pending.empty()) {
    const std::string package = pending.back();
    pending.pop_back();
    if (!installed.packages.count(package) || !closure.insert(package).second) continue;
    const auto relations = installed.relations.find(package);
    if (relations == installed.relations.end()) continue;
    for (const std::string& clause : relations->second) {
      for (const std::string& alternative : Split(clause, '|')) {
        const std::string name = PackageName(alternative);
        if (name.empty()) continue;
        pending.push_back(name);
        const auto providers = installed.providers.find(name);
        if (providers == installed.providers.end()) continue;
        pending.insert(pending.end(), providers->second.begin(), providers->second.end());
      }
    }
  }
  return closure;
}

// A path with its folder resolved (/lib -> /usr/lib where /usr is merged), its name kept:
// dpkg names a file by the folder it was packaged in, a loader by where it looks.
class PathResolver {
 public:
  std::string operator()(const fs::path& path) {
    const std::string parent = path.parent_path().string();
    auto known = folders_.find(parent);
    if (known == folders_.end()) {
      std::error_code error;
      const fs::path resolved = fs::canonical(parent, error);
      known = folders_.emplace(parent, error ? parent : resolved.string()).first;
    }
    return known->second + "/" + path.filename().string();
  }

 private:
  std::map<std::string, std::string> folders_;
};

std::set<std::string> FilesOf(const std::set<std::string>& packages, PathResolver& resolve) {
  std::vector<std::string> command = {"dpkg-query", "-L"};
  command.insert(command.end(), packages.begin(), packages.end());
  const testkit::ProcessResult listed = RunCommand(command);
  if (listed.status != 0) throw std::runtime_error("dpkg-query -L: " + testkit::Describe(listed));
  std::set<std::string> files;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '/') files.insert(resolve(line));
  }
  return files;
}

// The running system's multiarch library folders: lib/<triplet> as Kodi's own library folder
// names it (/usr/lib/<triplet>/kodi), else as this build was configured.
std::vector<std::string> MultiarchDirs(const std::string& kodiBinary) {
  std::string triplet = PACKAGE_MULTIARCH;
  const fs::path kodiDir = fs::path(kodiBinary).parent_path();
  if (kodiDir.filename() == "kodi" && kodiDir.parent_path().parent_path().filename() == "lib") {
    triplet = kodiDir.parent_path().filename().string();
  }
  std::set<std::string> dirs;
  for (const std::string& dir : {"/usr/lib/" + triplet, "/lib/" + triplet}) {
    std::error_code error;
    const fs::path resolved = fs::canonical(dir, error);
    if (!error) dirs.insert(resolved.string());
  }
  return {dirs.begin(), dirs.end()};
}

bool LibraryName(const std::string& name) {
  const size_t at = name.find(".so");
  return at != std::string::npos && (at + 3 == name.size() || name[at + 3] == '.');
}

// What Kodi's closure leaves out: every shared library in the multiarch folders (their
// subfolders too: drivers, plugins) that no package of the closure installed.
std::vector<std::string> LibrariesOutside(const std::set<std::string>& closureFiles,
                                          const std::vector<std::string>& dirs) {
  std::vector<std::string> outside;
  for (const std::string& dir : dirs) {
    std::error_code error;
    for (fs::recursive_directory_iterator
             it(dir, fs::directory_options::skip_permission_denied, error),
         end;
         it != end; it.increment(error)) {
      if (error) break;
      if (it->is_symlink() || !it->is_regular_file()) continue;
      const std::string path = it->path().string();
      if (LibraryName(it->path().filename().string()) && !closureFiles.count(path)) {
        outside.push_back(path);
      }
    }
  }
  return outside;
}

// The zip's library, as addon.xml names it, unpacked into `dir`.
std::string UnpackZip(const std::string& zip, const std::string& dir) {
  const testkit::ProcessResult unpacked = RunCommand({"unzip", "-q", "-o", zip, "-d", dir});
  if (unpacked.status != 0)
    throw std::runtime_error("unzip " + zip + ": " + testkit::Describe(unpacked));
  const std::string manifest = kodi_harness::ReadFile(dir + "/" + kAddonId + "/addon.xml");
  std::smatch library;
  if (!std::regex_search(manifest, library, std::regex("library_linux=\"([^\"]+)\""))) {
    throw std::runtime_error(zip + ": addon.xml names no library_linux");
  }
  return dir + "/" + kAddonId + "/" + library[1].str();
}

std::vector<std::string> Needed(const std::string& library) {
  const testkit::ProcessResult dynamic = RunCommand({"readelf", "-dW", library});
  if (dynamic.status != 0)
    throw std::runtime_error("readelf -d " + library + testkit::Describe(dynamic));
  std::vector<std::string> needed;
  const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (auto it = std::sregex_iterator(dynamic.out.begin(), dynamic.out.end(), entry);
       it != std::sregex_iterator(); ++it) {
    needed.push_back((*it)[1].str());
  }
  return needed;
}

// The package dpkg says `file` is of, for a failure's message.
std::string OwnerOf(const std::string& file) {
  const testkit::ProcessResult owner = RunCommand({"dpkg", "-S", file});
  return owner.status == 0 ? Trimmed(owner.out.substr(0, owner.out.find(':'))) : "no package";
}

class TemporaryDir {
 public:
  TemporaryDir() : path_(kodi_harness::MakeOwnedTempDir(KODI_TEST_WORK_DIR, "zip-")) {}
  ~TemporaryDir() { kodi_harness::RemoveTree(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Every library the zip's library asks the loader for is a file of a package of Kodi's
// closure, in the folders the loader looks in: the cheap check, without starting Kodi.
TEST(KodiZipLibraryTest, NeedsOnlyLibrariesThatKodisPackagesBring) {
  const std::string zip = ZipFile();
  if (zip.empty()) GTEST_SKIP() << kNoZip;
  const kodi_harness::KodiInstallation kodi = kodi_harness::FindKodiInstallation();
  if (kodi.kodiBinary.empty()) GTEST_SKIP() << "no Kodi installed: " << kodi.missing;
  ASSERT_TRUE(fs::is_regular_file(zip)) << zip;
  const Installed installed = InstalledPackages();
  const std::set<std::string> closure = KodiClosure(installed);
  PathResolver resolve;
  const std::set<std::string> files = FilesOf(closure, resolve);

  TemporaryDir dir;
  const std::string library = UnpackZip(zip, dir.Path());
  const std::vector<std::string> needed = Needed(library);
  ASSERT_FALSE(needed.empty()) << library << " needs no library: readelf -d said nothing";
  std::vector<std::string> searched = MultiarchDirs(kodi.kodiBinary);
  searched.insert(searched.end(), {"/usr/lib", "/lib"});
  for (const std::string& name : needed) {
    std::string found;
    for (const std::string& folder : searched) {
      if (fs::exists(folder + "/" + name)) {
        found = resolve(folder + "/" + name);
        break;
      }
    }
    ASSERT_FALSE(found.empty()) << library << " needs " << name << ", which is not installed";
    // The message, and so dpkg -S, is worked out only when the check fails.
    EXPECT_TRUE(files.count(found))
        << fs::path(zip).filename().string() << "'s library needs " << name << " (" << found
        << ", of " << OwnerOf(found) << "), which none of Kodi's " << closure.size()
        << " packages brings";
    std::cerr << "[zip] needs " << name << ": " << found << "\n";
  }
}

// A mount namespace in which every library outside Kodi's closure is an empty file: Kodi runs
// there as on a system with Kodi alone; Xvfb, the service and the test outside it.
class ZipWithKodiAloneTest : public KodiLineupTest {
 protected:
  void SetUp() override {
    zip_ = ZipFile();
    if (zip_.empty()) GTEST_SKIP() << kNoZip;
    if (::geteuid() != 0) {
      GTEST_SKIP() << "hiding the system's libraries from Kodi takes root (a mount namespace)";
    }
    KodiLineupTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fs::is_regular_file(zip_)) << zip_;
  }

  std::string zip_;
};

TEST_F(ZipWithKodiAloneTest, KodiLoadsTheZipsAddonAndShowsTheLineup) {
  const auto t0 = Clock::now();
  kodi_harness::KodiSessionOptions options = KodiOptions();
  const std::string kodiBinary = options.installation.kodiBinary;
  const Installed installed = InstalledPackages();
  const std::set<std::string> closure = KodiClosure(installed);
  ASSERT_TRUE(closure.count("kodi-bin")) << "kodi-bin is not installed";
  PathResolver resolve;
  const std::vector<std::string> dirs = MultiarchDirs(kodiBinary);
  ASSERT_FALSE(dirs.empty()) << "no multiarch library folder beside " << kodiBinary;
  const std::vector<std::string> hidden = LibrariesOutside(FilesOf(closure, resolve), dirs);
  // The hiding reaches what the system has and Kodi does not bring, JsonCpp among them.
  const std::set<std::string> hiddenSet(hidden.begin(), hidden.end());
  for (const char* package : {"libjsoncpp25", "libjsoncpp26", "libcurl4", "libcurl4t64"}) {
    if (!installed.packages.count(package) || closure.count(package)) continue;
    for (const std::string& file : FilesOf({std::string(package)}, resolve)) {
      if (LibraryName(fs::path(file).filename().string()) && !fs::is_symlink(file)) {
        EXPECT_TRUE(hiddenSet.count(file)) << file << " of " << package << " is not hidden";
      }
    }
  }
  std::cerr << "[zip] Kodi's closure: " << closure.size() << " packages; " << hidden.size()
            << " libraries in " << dirs.front() << " and below hidden from Kodi\n";

  TemporaryDir work;
  const std::string library = UnpackZip(zip_, work.Path() + "/unpacked");
  std::ostringstream list;
  for (const std::string& file : hidden) list << file << "\n";
  kodi_harness::WriteFile(work.Path() + "/hidden", list.str());
  kodi_harness::WriteFile(work.Path() + "/empty", "");
  // Kodi is started through this: the same process, once the libraries are hidden.
  const std::string launcher = work.Path() + "/kodi-alone";
  kodi_harness::WriteFile(launcher, "#!/bin/sh\nexec '" + std::string(PACKAGE_HIDE_LIBRARIES) +
                                        "' '" + work.Path() + "/empty' '" + work.Path() +
                                        "/hidden' -- '" + kodiBinary + "' \"$@\"\n");
  fs::permissions(launcher, fs::perms::owner_all);

  StartService();
  options = KodiOptions();
  options.installation.kodiBinary = launcher;
  options.files.addonDirs = {work.Path() + "/unpacked/" + kAddonId};
  StartKodi(options);
  EnableAndCheckLineup();
  // Kodi's log names the library it loaded, the zip's, in the home's add-on folder.
  const std::string installedLibrary =
      kodi->Home() + "/.kodi/addons/" + kAddonId + "/" + fs::path(library).filename().string();
  EXPECT_TRUE(kodi->KodiLogContains(installedLibrary))
      << "Kodi's log does not name " << installedLibrary;
  QuitKodi();
  RecordProperty("zip_with_kodi_alone_ms", static_cast<int>(MillisecondsSince(t0).count()));
  std::cerr << "[zip] " << fs::path(zip_).filename().string()
            << " in Kodi alone: " << MillisecondsSince(t0).count() << " ms\n";
}

}  // namespace
}  // namespace kodi_test
