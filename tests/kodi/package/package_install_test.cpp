// SPDX-License-Identifier: GPL-2.0-or-later
// The Debian package installed as a user installs it, `apt-get install ./<deb>`, into the
// system the test runs on: the real Kodi there finds pvr.dunelo as a system add-on, with no
// add-on folder in its home, and once enabled shows the service's line-up and guide; purging
// the package then leaves nothing of it behind. Runs only when DUNELO_PACKAGE_DEB names the
// .deb (make test-packages), as root, on a system without the package; the package is purged
// on every path, also when the test is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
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

const std::string kPackage = "kodi-pvr-dunelo";
// The .deb to test, as make test-packages names it; "" when none is named.
std::string PackageFile() {
  const char* deb = std::getenv("DUNELO_PACKAGE_DEB");
  return deb == nullptr ? "" : deb;
}
// Written before the install and removed after the purge: while it exists, the package may be
// on the system because of this test.
const std::string kMarker = PACKAGE_TEST_MARKER;
// Waits for another apt or dpkg to finish rather than failing on its lock.
const std::string kPurgeCommand =
    "DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=300 purge -y " + kPackage +
    " >/dev/null 2>&1 || dpkg --purge " + kPackage + " >/dev/null 2>&1; rm -f \"$1\"";

testkit::ProcessResult RunCommand(const std::vector<std::string>& command,
                                  std::chrono::milliseconds timeout = 600s) {
  return testkit::RunProgram(command, {{"DEBIAN_FRONTEND", "noninteractive"}}, timeout);
}

// dpkg's two-letter state of the package ("ii" installed, "rc" configuration left); "" when
// dpkg does not know it.
std::string PackageState() {
  const testkit::ProcessResult query =
      RunCommand({"dpkg-query", "-W", "-f=${db:Status-Abbrev}", kPackage});
  return query.status == 0 ? query.out.substr(0, 2) : "";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool Within(const std::string& path, const std::string& dir) {
  return path == dir || path.rfind(dir + "/", 0) == 0;
}

// The attribute's value in the first element that has it; "" when none has.
std::string Attribute(const std::string& xml, const std::string& name) {
  const std::string marker = name + "=\"";
  const size_t at = xml.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  return xml.substr(from, xml.find('"', from) - from);
}

// Purges the package when this process ends, however it ends (a crash, a kill on ctest's
// timeout), unless the marker is gone by then: a process in a session of its own that waits
// for the end of a pipe only this process holds.
class PurgeGuard {
 public:
  PurgeGuard() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      // Only async-signal-safe calls until exec: the test has threads.
      ::close(ends[1]);
      ::setsid();
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      for (char byte;;) {
        const ssize_t n = ::read(ends[0], &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
      }
      if (::access(kMarker.c_str(), F_OK) == 0) {
        ::execl("/bin/sh", "sh", "-c", kPurgeCommand.c_str(), "sh", kMarker.c_str(), nullptr);
      }
      ::_exit(0);
    }
    ::close(ends[0]);
    writeEnd_ = ends[1];
  }
  ~PurgeGuard() { ::close(writeEnd_); }
  PurgeGuard(const PurgeGuard&) = delete;
  PurgeGuard& operator=(const PurgeGuard&) = delete;

 private:
  int writeEnd_ = -1;
};

class PackageInstallTest : public KodiLineupTest {
 protected:
  void SetUp() override {
    const std::string deb = PackageFile();
    if (deb.empty()) {
      GTEST_SKIP() << "DUNELO_PACKAGE_DEB names no .deb to install (make test-packages does)";
    }
    installation_ = kodi_harness::FindKodiInstallation();
    // Asked for by name, the test fails rather than skips.
    ASSERT_EQ(installation_.missing, "") << "no Kodi to run";
    ASSERT_EQ(::geteuid(), 0u) << "installing a package takes root";
    deb_ = fs::absolute(deb).string();
    ASSERT_TRUE(fs::is_regular_file(deb_)) << deb_;
    // Kodi's own folders: its library's beside kodi.bin, its data's under <prefix>/share.
    const std::string bin = fs::path(installation_.kodiBinary).parent_path().string();
    libraryDir_ = bin + "/addons/" + kAddonId;
    dataDir_ = bin.substr(0, bin.rfind("/lib/")) + "/share/kodi/addons/" + kAddonId;

    guard_ = std::make_unique<PurgeGuard>();
    if (fs::exists(kMarker)) {
      // A run before this one ended before its purge, and its guard has not run (yet).
      const testkit::ProcessResult purge =
          RunCommand({"/bin/sh", "-c", kPurgeCommand, "sh", kMarker});
      ASSERT_EQ(purge.status, 0) << "purging what an earlier run left: "
                                 << testkit::Describe(purge);
    }
    const std::string state = PackageState();
    ASSERT_EQ(state, "") << kPackage << " is on this system already (dpkg state " << state
                         << "): the test would replace it and then purge it; purge it first";

    kodi_harness::WriteFile(kMarker, deb_ + "\n");
    const auto t0 = Clock::now();
    const testkit::ProcessResult install =
        RunCommand({"apt-get", "-o", "DPkg::Lock::Timeout=300", "install", "-y",
                    "--no-install-recommends", deb_});
    ASSERT_EQ(install.status, 0) << "apt-get install " << deb_ << ": "
                                 << testkit::Describe(install);
    Report("install", MillisecondsSince(t0).count());
    KodiLineupTest::SetUp();
  }

  void TearDown() override {
    KodiLineupTest::TearDown();
    if (fs::exists(kMarker)) {
      const testkit::ProcessResult purge =
          RunCommand({"/bin/sh", "-c", kPurgeCommand, "sh", kMarker});
      EXPECT_EQ(purge.status, 0) << "purging after the test: " << testkit::Describe(purge);
    }
    guard_.reset();
  }

  void Report(const std::string& what, long long milliseconds) {
    RecordProperty("package_" + what + "_ms", static_cast<int>(milliseconds));
    std::cerr << "[package] " << what << ": " << milliseconds << " ms\n";
  }

  kodi_harness::KodiInstallation installation_;
  std::string deb_;
  std::string libraryDir_;
  std::string dataDir_;
  std::unique_ptr<PurgeGuard> guard_;
};

TEST_F(PackageInstallTest, KodiFindsTheSystemAddonShowsItsLineupAndGuideAndPurgeLeavesNothing) {
  // The package's files: the library where Kodi looks for system add-ons' libraries, the rest
  // where it looks for their data, the documentation; nothing else.
  const testkit::ProcessResult listed = RunCommand({"dpkg", "-L", kPackage});
  ASSERT_EQ(listed.status, 0) << testkit::Describe(listed);
  const std::vector<std::string> paths = Lines(listed.out);
  const std::string docDir = "/usr/share/doc/" + kPackage;
  for (const std::string& path : paths) {
    if (fs::is_directory(fs::symlink_status(path))) continue;
    EXPECT_TRUE(Within(path, libraryDir_) || Within(path, dataDir_) || Within(path, docDir))
        << path << " is outside " << libraryDir_ << ", " << dataDir_ << " and " << docDir;
  }
  const std::string manifest = kodi_harness::ReadFile(dataDir_ + "/addon.xml");
  ASSERT_FALSE(manifest.empty()) << "no " << dataDir_ << "/addon.xml";
  const std::string library = Attribute(manifest, "library_linux");
  ASSERT_FALSE(library.empty()) << "addon.xml names no library_linux";
  EXPECT_TRUE(fs::is_regular_file(libraryDir_ + "/" + library)) << libraryDir_ << "/" << library;
  EXPECT_FALSE(fs::exists(dataDir_ + "/" + library)) << "the library is in the data folder too";

  // A home with no add-on folder: what Kodi shows comes from the system's folders.
  StartService();
  kodi_harness::KodiSessionOptions options = KodiOptions();
  options.files.addonDirs.clear();
  StartKodi(options);
  EXPECT_FALSE(fs::exists(kodi->Home() + "/.kodi/addons/" + kAddonId));
  Json::Value details;
  details["addonid"] = kAddonId;
  details["properties"].append("path");
  details["properties"].append("version");
  details["properties"].append("enabled");
  const Json::Value addon = kodi->Call("Addons.GetAddonDetails", details)["addon"];
  std::string path = addon["path"].asString();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  EXPECT_EQ(path, dataDir_) << "Kodi found " << kAddonId << " elsewhere";
  EXPECT_EQ(addon["version"].asString(),
            Attribute(manifest.substr(manifest.find("<addon")), "version"));
  std::cerr << "[package] Kodi found " << kAddonId << " in " << path << ", "
            << (addon["enabled"].asBool() ? "enabled" : "disabled") << "\n";
  EnableAndCheckLineup();
  if (HasFatalFailure()) return;
  CheckGuides();
  if (HasFatalFailure()) return;
  // Its debug log names the library it loads.
  EXPECT_TRUE(kodi->KodiLogContains(libraryDir_ + "/" + library))
      << "Kodi's log does not name " << libraryDir_ << "/" << library;
  QuitKodi();  // as a user would before removing the add-on it runs

  // The purge takes everything of the package away, its folders too.
  const auto t0 = Clock::now();
  const testkit::ProcessResult purge =
      RunCommand({"apt-get", "-o", "DPkg::Lock::Timeout=300", "purge", "-y", kPackage});
  ASSERT_EQ(purge.status, 0) << "apt-get purge " << kPackage << ": " << testkit::Describe(purge);
  Report("purge", MillisecondsSince(t0).count());
  fs::remove(kMarker);
  EXPECT_EQ(PackageState(), "") << "dpkg still knows " << kPackage;
  const testkit::ProcessResult after = RunCommand({"dpkg", "-L", kPackage});
  EXPECT_NE(after.status, 0);
  EXPECT_EQ(after.out, "") << "dpkg -L still lists files";
  std::set<std::string> left;
  for (const std::string& path : paths) {
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(path, ignored);
    // The folders the package shares with the system (/usr, /usr/share/kodi/addons) stay.
    if (fs::exists(status) && !fs::is_directory(status)) left.insert(path);
  }
  for (const std::string& dir : {libraryDir_, dataDir_, docDir}) {
    if (fs::exists(fs::symlink_status(dir))) left.insert(dir);
  }
  for (const auto& entry : fs::directory_iterator("/var/lib/dpkg/info")) {
    if (entry.path().filename().string().rfind(kPackage + ".", 0) == 0) {
      left.insert(entry.path().string());
    }
  }
  std::string leftText;
  for (const std::string& path : left) leftText += "\n  " + path;
  EXPECT_TRUE(left.empty()) << "left behind after the purge:" << leftText;
}

// A version string the kit's kodi/versions.h defines, e.g. ADDON_INSTANCE_VERSION_PVR; "" when
// it defines none.
std::string KitVersion(const std::string& header, const std::string& name) {
  std::smatch match;
  const std::regex define("(^|\n)#define " + name + "[ \t]+\"([^\"]*)\"");
  return std::regex_search(header, match, define) ? match[2].str() : "";
}

// The package asks for the APIs of the Kodi whose kit built it (dh-sequence-kodiaddon's
// ${kodi:...API}): from the oldest version that Kodi still takes, the kit's _MIN, up to before
// the next minor version, the one a Kodi with a changed API has (Kodi 21's PVR API is 8.3 to
// Kodi 20's 8.2). Nothing else of Kodi's APIs.
TEST(PackageDependsTest, AsksForTheApiVersionsOfKodisKit) {
  const std::string deb = PackageFile();
  if (deb.empty()) GTEST_SKIP() << "DUNELO_PACKAGE_DEB names no .deb (make test-packages does)";
  const std::string header = kodi_harness::ReadFile(PACKAGE_KODI_VERSIONS_H);
  ASSERT_FALSE(header.empty()) << "no Kodi kit's " << PACKAGE_KODI_VERSIONS_H;
  const testkit::ProcessResult field = RunCommand({"dpkg-deb", "--field", deb, "Depends"});
  ASSERT_EQ(field.status, 0) << testkit::Describe(field);
  std::set<std::string> asked;
  std::istringstream clauses(field.out);
  for (std::string clause; std::getline(clauses, clause, ',');) {
    clause = std::regex_replace(clause, std::regex("^\\s+|\\s+$"), "");
    if (clause.rfind("kodi-api-", 0) == 0) asked.insert(clause);
  }

  struct Api {
    const char* package;
    const char* define;
  };
  std::set<std::string> expected;
  for (const Api& api : {Api{"kodi-api-main", "ADDON_GLOBAL_VERSION_MAIN"},
                         Api{"kodi-api-general", "ADDON_GLOBAL_VERSION_GENERAL"},
                         Api{"kodi-api-pvr", "ADDON_INSTANCE_VERSION_PVR"}}) {
    const std::string version = KitVersion(header, api.define);
    const std::string oldest = KitVersion(header, std::string(api.define) + "_MIN");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(version, parts, std::regex("([0-9]+)[.]([0-9]+)([.].*)?")))
        << api.define << " in " << PACKAGE_KODI_VERSIONS_H << ": \"" << version << "\"";
    ASSERT_FALSE(oldest.empty()) << api.define << "_MIN in " << PACKAGE_KODI_VERSIONS_H;
    const std::string next =
        parts[1].str() + "." + std::to_string(std::stoi(parts[2].str()) + 1) + ".0";
    expected.insert(std::string(api.package) + " (>= " + oldest + ")");
    expected.insert(std::string(api.package) + " (<< " + next + ")");
  }
  EXPECT_EQ(asked, expected) << deb << " Depends: " << field.out;
}

}  // namespace
}  // namespace kodi_test
