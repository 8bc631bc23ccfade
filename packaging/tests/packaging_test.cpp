// SPDX-License-Identifier: GPL-2.0-or-later
// The zip and the install tree hold a complete add-on that XBMC can install.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/addon_library.h"
#include "po_strings.h"

namespace {

namespace fs = std::filesystem;

const std::string kAddon = PACKAGE_ADDON_ID;

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

struct Outcome {
  int status;  // the exit status, or -1 when the command did not exit
  std::string output;
};

// A shell command's exit status and its output, standard error included.
Outcome RunCommand(const std::string& command) {
  std::unique_ptr<FILE, PipeCloser> pipe(popen((command + " 2>&1").c_str(), "r"));
  if (!pipe) throw std::runtime_error("cannot run " + command);
  Outcome outcome{-1, ""};
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    outcome.output.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  if (status != -1 && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

// Output of a shell command that must succeed.
std::string Shell(const std::string& command) {
  Outcome outcome = RunCommand(command);
  if (outcome.status != 0) throw std::runtime_error(command + " failed:\n" + outcome.output);
  return std::move(outcome.output);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The add-on's XML is read with xmllint, a reader independent of the one pvrhost reads
// it with: a fault in that reader cannot hide a fault in the file.
void CheckWellFormed(const fs::path& file) { Shell("xmllint --noout " + Quoted(file.string())); }

// The value of an XPath expression, e.g. "string(/addon/@id)" or "count(//import)".
std::string XPath(const fs::path& file, const std::string& expression) {
  std::string value = Shell("xmllint --xpath " + Quoted(expression) + " " + Quoted(file.string()));
  if (!value.empty() && value.back() == '\n') value.pop_back();  // xmllint ends the value with one
  return value;
}

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "packaging-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const std::set<std::string> kDataFiles = {"addon.xml",
                                          "icon.png",
                                          "changelog.txt",
                                          "LICENSE.txt",
                                          "resources/settings.xml",
                                          "resources/language/English/strings.po",
                                          "resources/language/English/strings.xml"};

// Every entry of a zip, folders with their trailing "/".
std::set<std::string> ZipEntries(const fs::path& zip) {
  std::set<std::string> entries;
  std::istringstream lines(Shell("unzip -Z1 " + Quoted(zip.string())));
  for (std::string line; std::getline(lines, line);) entries.insert(line);
  return entries;
}

// The host opens the library, never runs it; Kodi's repositories refuse executable files.
void ExpectNoExecutableFile(const fs::path& zip) {
  std::istringstream listing(Shell("unzip -Z " + Quoted(zip.string())));
  std::size_t files = 0;
  for (std::string line; std::getline(listing, line);) {
    if (line.empty() || line[0] != '-') continue;  // directories and the summary lines
    ++files;
    EXPECT_EQ(std::string::npos, line.substr(0, 10).find('x')) << line;
  }
  EXPECT_GT(files, 3u) << zip;
}

bool Executable(const fs::path& file) {
  using fs::perms;
  return (fs::status(file).permissions() &
          (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

// A solid icon (Kodi rounds icons itself): truecolour without an alpha channel, and no tRNS
// chunk, which would make one colour transparent still.
void ExpectSolidPng(const fs::path& file) {
  const std::string png = ReadFile(file);
  ASSERT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8)) << file;
  auto number = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  std::vector<std::string> chunks;
  for (std::size_t at = 8; at + 8 <= png.size() && chunks.size() < 10000; at += 12 + number(at))
    chunks.push_back(png.substr(at + 4, 4));
  ASSERT_FALSE(chunks.empty()) << file;
  ASSERT_EQ("IHDR", chunks.front()) << file;
  constexpr int kTruecolour = 2;  // PNG colour type: RGB, no alpha channel
  EXPECT_EQ(kTruecolour, png.at(25)) << file;
  EXPECT_EQ(0, std::count(chunks.begin(), chunks.end(), "tRNS")) << file;
  EXPECT_EQ("IEND", chunks.back()) << file;
}

// Kodi's repositories ask for the licence as LICENSE.txt: the repository's own, the GPL 2.
void ExpectTheLicence(const fs::path& file) {
  const std::string licence = ReadFile(file);
  EXPECT_EQ(ReadFile(PACKAGE_LICENSE), licence) << file;
  EXPECT_NE(std::string::npos,
            licence.find("GNU GENERAL PUBLIC LICENSE\n                       Version 2"))
      << file;
}

// The changelog's newest entry, up to its first empty line, is this version's.
std::string NewestChangelogEntry(const fs::path& file) {
  const std::string changelog = ReadFile(file);
  std::string entry = changelog.substr(0, changelog.find("\n\n"));
  while (!entry.empty() && entry.back() == '\n') entry.pop_back();
  EXPECT_EQ(0u, entry.rfind(std::string(PACKAGE_VERSION) + ":", 0)) << file << ":\n" << changelog;
  return entry;
}

// A strings.po's header as XBMC's and Kodi's own files have it: the comment lines naming the
// add-on and its provider, and the gettext fields translation tools read.
void ExpectPoHeader(const fs::path& file) {
  const std::string po = ReadFile(file);
  for (const char* comment : {"# Addon Name: ", "# Addon id: pvr.dunelo\n", "# Addon Provider: "})
    EXPECT_NE(std::string::npos, po.find(std::string("\n") + comment)) << file << ": " << comment;
  const std::string header = po.substr(0, po.find("\n\n"));
  for (const char* field :
       {"\"Project-Id-Version: pvr.dunelo\\n\"", "\"MIME-Version: 1.0\\n\"",
        "\"Content-Type: text/plain; charset=UTF-8\\n\"", "\"Content-Transfer-Encoding: 8bit\\n\"",
        "\"Language: ", "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\""})
    EXPECT_NE(std::string::npos, header.find(std::string("\n") + field)) << file << ": " << field;
}

class ZipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unpacked_ = std::make_unique<TemporaryDirectory>();
    Shell("unzip -q '" + std::string(PACKAGE_ZIP) + "' -d '" + unpacked_->Path().string() + "'");
  }
  static void TearDownTestSuite() { unpacked_.reset(); }
  static fs::path Folder() { return unpacked_->Path() / kAddon; }
  static std::string Addon(const std::string& expression) {
    return XPath(Folder() / "addon.xml", expression);
  }

  static std::unique_ptr<TemporaryDirectory> unpacked_;
};
std::unique_ptr<TemporaryDirectory> ZipTest::unpacked_;

TEST_F(ZipTest, HoldsExactlyTheAddonFolder) {
  std::set<std::string> expected = {
      kAddon + "/", kAddon + "/resources/", kAddon + "/resources/language/",
      kAddon + "/resources/language/English/", kAddon + "/" + PACKAGE_LIBRARY_NAME};
  for (const std::string& file : kDataFiles) expected.insert(kAddon + "/" + file);
  EXPECT_EQ(expected, ZipEntries(PACKAGE_ZIP));
}

TEST_F(ZipTest, HasNoExecutableFileTheLicenceAndThisVersionsChangelog) {
  ExpectNoExecutableFile(PACKAGE_ZIP);
  ExpectTheLicence(Folder() / "LICENSE.txt");
  EXPECT_FALSE(NewestChangelogEntry(Folder() / "changelog.txt").empty());
}

TEST_F(ZipTest, StringsPoHeaderIsAsXbmcsOwn) {
  ExpectPoHeader(Folder() / "resources/language/English/strings.po");
}

TEST_F(ZipTest, ItsXmlIsWellFormedForAnIndependentValidator) {
  EXPECT_NO_THROW(CheckWellFormed(Folder() / "addon.xml"));
  EXPECT_NO_THROW(CheckWellFormed(Folder() / "resources/settings.xml"));
  // The validator does refuse a broken file.
  TemporaryDirectory scratch;
  std::ofstream(scratch.Path() / "broken.xml") << "<addon><extension></addon>\n";
  EXPECT_THROW(CheckWellFormed(scratch.Path() / "broken.xml"), std::runtime_error);
}

TEST_F(ZipTest, AddonXmlDeclaresAPvrClientWhoseLibraryIsInTheZip) {
  EXPECT_EQ("addon", Addon("name(/*)"));
  EXPECT_EQ(kAddon, Addon("string(/addon/@id)"));
  EXPECT_EQ(PACKAGE_VERSION, Addon("string(/addon/@version)"));
  EXPECT_EQ("Dunelo.TV PVR Client", Addon("string(/addon/@name)"));
  EXPECT_FALSE(Addon("string(/addon/@provider-name)").empty());

  ASSERT_EQ("1", Addon("count(//import)"));
  EXPECT_EQ("xbmc.pvr", Addon("string(//import/@addon)"));
  EXPECT_EQ("1.6.0", Addon("string(//import/@version)"));

  const std::string client = "/addon/extension[@point='xbmc.pvrclient']";
  ASSERT_EQ("1", Addon("count(" + client + ")"));
  const std::string library = Addon("string(" + client + "/@library_linux)");
  EXPECT_EQ(PACKAGE_LIBRARY_NAME, library);
  // XBMC on Linux reads library_linux; the zip holds no library for another platform to name.
  EXPECT_EQ("2", Addon("count(" + client + "/@*)"));  // point and library_linux
  // The library loads and has every entry point the host resolves.
  EXPECT_NO_THROW(hostkit::AddonLibrary((Folder() / library).string()));

  const std::string metadata = "/addon/extension[@point='xbmc.addon.metadata']";
  ASSERT_EQ("1", Addon("count(" + metadata + ")"));
  for (const std::string element : {"summary", "description", "disclaimer"}) {
    ASSERT_EQ("1", Addon("count(" + metadata + "/" + element + ")")) << element;
    EXPECT_EQ("en", Addon("string(" + metadata + "/" + element + "/@lang)")) << element;
    EXPECT_FALSE(Addon("string(" + metadata + "/" + element + ")").empty()) << element;
  }
  ASSERT_EQ("1", Addon("count(" + metadata + "/platform)"));
  const std::string platform = Addon("string(" + metadata + "/platform)");
  EXPECT_TRUE(platform == "linux" || platform == "all") << platform;
}

TEST_F(ZipTest, SettingsAreLoginAndAHiddenPasswordWithLabelsInTheStrings) {
  const fs::path file = Folder() / "resources/settings.xml";
  ASSERT_EQ("settings", XPath(file, "name(/*)"));
  ASSERT_EQ("2", XPath(file, "count(//setting)"));
  const pvrhost::StringTable strings =
      pvrhost::ReadPoStrings((Folder() / "resources/language/English/strings.po").string());

  struct Expected {
    const char* id;
    const char* label;
    bool hidden;
  };
  const Expected expected[] = {{"login", "Login", false}, {"password", "Password", true}};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string setting = "(//setting)[" + std::to_string(i + 1) + "]";
    auto attribute = [&](const std::string& name) {
      return XPath(file, "string(" + setting + "/@" + name + ")");
    };
    EXPECT_EQ(expected[i].id, attribute("id"));
    EXPECT_EQ("text", attribute("type"));
    EXPECT_EQ("1", XPath(file, "count(" + setting + "/@default)")) << expected[i].id;
    EXPECT_EQ("", attribute("default"));
    EXPECT_EQ(expected[i].hidden, attribute("option") == "hidden") << expected[i].id;
    const int label = std::stoi("0" + attribute("label"));
    EXPECT_GE(label, 30000);
    EXPECT_EQ(expected[i].label, strings.count(label) ? strings.at(label) : "") << expected[i].id;
  }
}

TEST_F(ZipTest, IconIsA256PixelSquarePng) {
  std::ifstream in(Folder() / "icon.png", std::ios::binary);
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  ASSERT_TRUE(in);
  const std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), head.begin()));
  EXPECT_EQ("IHDR", std::string(head.begin() + 12, head.begin() + 16));
  auto number = [&](std::size_t at) {
    return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  EXPECT_EQ(256, number(16));
  EXPECT_EQ(256, number(20));
  ExpectSolidPng(Folder() / "icon.png");
}

// The Kodi add-on's addon.xml, from its zip when one was built, else from its folder in the
// build; it is filled in by Kodi's build_addon(), not by us.
TEST(KodiPackageTest, AddonXmlIsWellFormedForAnIndependentValidator) {
#ifndef PACKAGE_KODI_ZIP
  GTEST_SKIP() << "the Kodi add-on is not built";
#else
  const fs::path zip = PACKAGE_KODI_ZIP;
  const fs::path folder = PACKAGE_KODI_ADDON_DIR;
  TemporaryDirectory unpacked;
  fs::path manifest;
  if (fs::is_regular_file(zip)) {
    Shell("unzip -q " + Quoted(zip.string()) + " pvr.dunelo/addon.xml -d " +
          Quoted(unpacked.Path().string()));
    manifest = unpacked.Path() / "pvr.dunelo/addon.xml";
  } else if (fs::is_regular_file(folder / "addon.xml")) {
    manifest = folder / "addon.xml";
  } else {
    GTEST_SKIP() << "the Kodi add-on is not built";
  }
  EXPECT_NO_THROW(CheckWellFormed(manifest)) << manifest;
  EXPECT_EQ("pvr.dunelo", XPath(manifest, "string(/addon/@id)"));
  EXPECT_EQ(PACKAGE_VERSION, XPath(manifest, "string(/addon/@version)"));
  EXPECT_EQ("1", XPath(manifest, "count(/addon/extension[@point='kodi.pvrclient'])"));
#endif
}

// The processor part of a zip's name, as the build makes it from CMAKE_SYSTEM_PROCESSOR.
std::string ZipCpu(const std::string& processor) {
  std::string cpu = Shell("'" + std::string(PACKAGE_CMAKE) + "' -D PROCESSOR=" + Quoted(processor) +
                          " -P " + Quoted(PACKAGE_ZIP_CPU_SCRIPT));
  while (!cpu.empty() && cpu.back() == '\n') cpu.pop_back();
  return cpu;
}

// Kodi's own names for its Linux builds' processors, whatever the toolchain calls them:
// one zip name for each architecture Debian builds Kodi for.
TEST(ZipNameTest, NamesTheProcessorAsKodiDoes) {
  const std::pair<const char*, const char*> names[] = {
      {"x86_64", "x86_64"}, {"amd64", "x86_64"}, {"aarch64", "aarch64"},
      {"arm64", "aarch64"}, {"arm", "armv7"},    {"armv7l", "armv7"},
      {"armv7-a", "armv7"}, {"armhf", "armv7"},  {"riscv64", "riscv64"},
  };
  for (const auto& [processor, kodi] : names) EXPECT_EQ(kodi, ZipCpu(processor)) << processor;
}

// The version is written once, in pvr.dunelo/addon.xml.in (where Kodi's kit reads it), and
// each changelog's newest entry must be that version's: cmake/AddonVersion.cmake, which the
// configure and scripts/build-deb.sh run, on a copy of the three files.
class VersionTest : public ::testing::Test {
 protected:
  // The checkout's three files, afresh.
  void Copy() {
    for (const char* file :
         {"pvr.dunelo/addon.xml.in", "pvr.dunelo/changelog.txt", "debian/changelog"}) {
      fs::create_directories((tree_.Path() / file).parent_path());
      fs::copy_file(fs::path(PACKAGE_SOURCE_DIR) / file, tree_.Path() / file,
                    fs::copy_options::overwrite_existing);
    }
  }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(tree_.Path() / file, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& file) { return ReadFile(tree_.Path() / file); }
  // A release's three edits, any of them left out.
  void Bump(const std::string& file, const std::string& version) {
    if (file == "pvr.dunelo/addon.xml.in") {
      std::string manifest = Read(file);
      const std::string from = "version=\"" + std::string(PACKAGE_VERSION) + "\"";
      ASSERT_NE(std::string::npos, manifest.find(from)) << manifest;
      Write(file,
            manifest.replace(manifest.find(from), from.size(), "version=\"" + version + "\""));
    } else if (file == "pvr.dunelo/changelog.txt") {
      Write(file, version + ": the next release\n- a change\n\n" + Read(file));
    } else {
      Write(file, "kodi-pvr-dunelo (" + version +
                      "-1) unstable; urgency=medium\n\n  * The next release.\n\n -- "
                      "The pvr.dunelo developers <maintainers@example.org>  Tue, 22 Dec 2026 "
                      "12:00:00 +0000\n\n" +
                      Read(file));
    }
  }
  Outcome Check() {
    return RunCommand(Quoted(PACKAGE_CMAKE) + " -D TOP=" + Quoted(tree_.Path().string()) + " -P " +
                      Quoted(PACKAGE_VERSION_SCRIPT));
  }

  TemporaryDirectory tree_;
};

TEST_F(VersionTest, IsAddonXmlsOnceBothChangelogsStartWithIt) {
  struct Case {
    std::vector<std::string> bumped;  // the files given version 9.8.7
    const char* refused;              // the file the check names, or nullptr: it passes
  };
  const std::string manifest = "pvr.dunelo/addon.xml.in", news = "pvr.dunelo/changelog.txt",
                    debian = "debian/changelog";
  const Case cases[] = {
      {{}, nullptr},
      {{manifest, news, debian}, nullptr},
      {{manifest}, "pvr.dunelo/changelog.txt starts with no entry \"9.8.7: ...\""},
      {{manifest, news},
       "debian/changelog starts with \"kodi-pvr-dunelo (" PACKAGE_VERSION
       "-1) unstable; urgency=medium\": not version 9.8.7-<revision>"},
      {{manifest, debian}, "pvr.dunelo/changelog.txt starts with no entry \"9.8.7: ...\""},
      {{news}, "pvr.dunelo/changelog.txt starts with no entry \"" PACKAGE_VERSION ": ...\""},
      {{debian},
       "debian/changelog starts with \"kodi-pvr-dunelo (9.8.7-1) unstable; urgency=medium\": "
       "not version " PACKAGE_VERSION "-<revision>"},
  };
  for (const Case& c : cases) {
    Copy();
    std::string edited = "bumped:";
    for (const std::string& file : c.bumped) {
      Bump(file, "9.8.7");
      edited += " " + file;
    }
    edited += "\n";
    const Outcome outcome = Check();
    if (c.refused == nullptr) {
      EXPECT_EQ(0, outcome.status) << edited << outcome.output;
      EXPECT_EQ((c.bumped.empty() ? std::string(PACKAGE_VERSION) : "9.8.7") + "\n", outcome.output)
          << edited;
    } else {
      EXPECT_NE(0, outcome.status) << edited << outcome.output;
      // CMake wraps its messages' lines.
      std::istringstream words(outcome.output);
      std::string said;
      for (std::string word; words >> word;) said += word + " ";
      EXPECT_NE(std::string::npos, said.find(c.refused)) << edited << outcome.output;
    }
  }
}

// make package's Debian step refuses them too, before it builds anything: scripts/build-deb.sh
// on the copy, beside the script it runs (and a stand-in for the one that installs packages).
TEST_F(VersionTest, DebianPackageStepRefusesAChangelogOfAnotherVersion) {
  if (RunCommand("command -v dpkg-parsechangelog").status != 0)
    GTEST_SKIP() << "no dpkg-parsechangelog (dpkg-dev)";
  const std::pair<const char*, const char*> cases[] = {
      {"pvr.dunelo/changelog.txt", "pvr.dunelo/changelog.txt starts with no entry"},
      {"debian/changelog", "not version " PACKAGE_VERSION "-<revision>"},
  };
  for (const auto& [file, refusal] : cases) {
    Copy();
    fs::create_directories(tree_.Path() / "scripts");
    fs::create_directories(tree_.Path() / "cmake");
    fs::copy_file(fs::path(PACKAGE_SOURCE_DIR) / "scripts/build-deb.sh",
                  tree_.Path() / "scripts/build-deb.sh", fs::copy_options::overwrite_existing);
    fs::copy_file(PACKAGE_VERSION_SCRIPT, tree_.Path() / "cmake/AddonVersion.cmake",
                  fs::copy_options::overwrite_existing);
    Write("scripts/ensure-packages.sh", "#!/bin/sh\nexit 0\n");
    fs::permissions(tree_.Path() / "scripts/ensure-packages.sh", fs::perms::owner_all);
    Bump(file, "9.8.7");
    const Outcome outcome =
        RunCommand("bash " + Quoted((tree_.Path() / "scripts/build-deb.sh").string()) + " " +
                   Quoted((tree_.Path() / "build").string()));
    EXPECT_EQ(1, outcome.status) << file << ":\n" << outcome.output;
    std::istringstream words(outcome.output);
    std::string said;
    for (std::string word; words >> word;) said += word + " ";
    EXPECT_NE(std::string::npos, said.find(refusal)) << file << ":\n" << outcome.output;
    EXPECT_FALSE(fs::exists(tree_.Path() / "build/deb")) << file << ": it went on to build";
  }
}

// The XBMC 12 zip: pvr.dunelo-<version>-linux-<processor>.zip.
TEST(ZipNameTest, XbmcZipNamesTheVersionAndTheProcessor) {
  EXPECT_EQ("pvr.dunelo-" + std::string(PACKAGE_VERSION) + "-linux-" +
                ZipCpu(PACKAGE_SYSTEM_PROCESSOR) + ".zip",
            fs::path(PACKAGE_ZIP).filename().string());
}

// One zip per Kodi major version, named for the Kodi whose kit built it.
TEST(KodiPackageTest, ZipIsNamedForTheKodiItIsFor) {
#ifndef PACKAGE_KODI_ZIP
  GTEST_SKIP() << "the Kodi add-on is not built";
#else
  const std::string name = fs::path(PACKAGE_KODI_ZIP).filename().string();
  const std::string prefix = "pvr.dunelo-" + std::string(PACKAGE_VERSION) + "-kodi";
  ASSERT_EQ(0u, name.rfind(prefix, 0)) << name;
  const std::string major =
      name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
  EXPECT_GE(std::stoi("0" + major), 20) << name;
  const std::string rest = name.substr(prefix.size() + major.size());
  EXPECT_EQ("-linux-" + ZipCpu(PACKAGE_SYSTEM_PROCESSOR) + ".zip", rest) << name;
#endif
}

#ifdef PACKAGE_KODI_ZIP
// The Kodi zip, unpacked once for the tests that look into it.
class KodiZipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::is_regular_file(PACKAGE_KODI_ZIP)) return;
    unpacked_ = std::make_unique<TemporaryDirectory>();
    Shell("unzip -q " + Quoted(PACKAGE_KODI_ZIP) + " -d " + Quoted(unpacked_->Path().string()));
  }
  static void TearDownTestSuite() { unpacked_.reset(); }
  void SetUp() override {
    if (!unpacked_) GTEST_SKIP() << "the Kodi zip is not built";
  }
  static fs::path Folder() { return unpacked_->Path() / kAddon; }

  static std::unique_ptr<TemporaryDirectory> unpacked_;
};
std::unique_ptr<TemporaryDirectory> KodiZipTest::unpacked_;

TEST_F(KodiZipTest, HoldsExactlyTheAddonFolderWithItsLicenceAndChangelog) {
  std::set<std::string> expected = {kAddon + "/", kAddon + "/resources/",
                                    kAddon + "/resources/language/",
                                    kAddon + "/resources/language/resource.language.en_gb/"};
  for (const std::string file :
       {"addon.xml", "icon.png", "changelog.txt", "LICENSE.txt", "resources/settings.xml",
        "resources/language/resource.language.en_gb/strings.po", PACKAGE_KODI_LIBRARY_NAME})
    expected.insert(kAddon + "/" + file);
  EXPECT_EQ(expected, ZipEntries(PACKAGE_KODI_ZIP));
  ExpectTheLicence(Folder() / "LICENSE.txt");
}

// Kodi resolves the entry points by name; nothing else leaves the library, none of the JsonCpp
// linked into it (a host or another add-on with a JsonCpp of its own would meet it) and none
// of the C++ library's templates.
TEST_F(KodiZipTest, ItsLibraryExportsOnlyKodisEntryPoints) {
  const std::string symbols =
      Shell("nm -D --defined-only " + Quoted((Folder() / PACKAGE_KODI_LIBRARY_NAME).string()));
  std::set<std::string> names;
  std::istringstream lines(symbols);
  for (std::string line; std::getline(lines, line);)
    names.insert(line.substr(line.find_last_of(' ') + 1));
  const std::set<std::string> expected = {"ADDON_Create", "ADDON_GetTypeMinVersion",
                                          "ADDON_GetTypeVersion"};
  EXPECT_EQ(expected, names) << symbols;
}

// What Kodi's add-on checker refuses in a repository: a file marked executable (the library is
// opened by Kodi, never run) and an icon with transparency (Kodi rounds icons itself).
TEST_F(KodiZipTest, HasNoExecutableFileAndASolidIcon) {
  ExpectNoExecutableFile(PACKAGE_KODI_ZIP);
  ExpectSolidPng(Folder() / "icon.png");
}

// Kodi shows <news> in the add-on's information: the changelog's newest entry, as XML escapes it.
TEST_F(KodiZipTest, AddonXmlNewsIsTheChangelogsNewestEntry) {
  const std::string entry = NewestChangelogEntry(Folder() / "changelog.txt");
  const fs::path manifest = Folder() / "addon.xml";
  const std::string metadata = "/addon/extension[@point='kodi.addon.metadata']";
  ASSERT_EQ("1", XPath(manifest, "count(" + metadata + "/news)"));
  EXPECT_EQ(entry, XPath(manifest, "string(" + metadata + "/news)"));
  EXPECT_EQ("GPL-2.0-or-later", XPath(manifest, "string(" + metadata + "/license)"));
}

// The dialog shows each text once (a group that repeats its category's label shows it twice),
// and a setting's help says more than its label.
TEST_F(KodiZipTest, SettingsShowEachLabelOnceAndHelpThatExplains) {
  const fs::path file = Folder() / "resources/settings.xml";
  const pvrhost::StringTable strings = pvrhost::ReadPoStrings(
      (Folder() / "resources/language/resource.language.en_gb/strings.po").string());
  auto text = [&](const std::string& id) {
    const int number = std::stoi("0" + id);
    return strings.count(number) ? strings.at(number) : "";
  };
  const int categories = std::stoi(XPath(file, "count(//category)"));
  ASSERT_GE(categories, 1);
  for (int c = 1; c <= categories; ++c) {
    const std::string category = "(//category)[" + std::to_string(c) + "]";
    std::vector<std::string> shown = {text(XPath(file, "string(" + category + "/@label)"))};
    const int labels = std::stoi(XPath(file, "count(" + category + "//*[@label])"));
    for (int l = 1; l <= labels; ++l)
      shown.push_back(text(
          XPath(file, "string((" + category + "//*[@label])[" + std::to_string(l) + "]/@label)")));
    std::set<std::string> once(shown.begin(), shown.end());
    EXPECT_EQ(shown.size(), once.size()) << category;
    EXPECT_EQ(0u, once.count("")) << category << ": a label not in strings.po";
  }

  struct Expected {
    const char* id;
    const char* label;
    const char* says;  // what the help tells beyond the label
  };
  for (const Expected& setting :
       {Expected{"login", "Login", "e-mail address"},
        Expected{"password", "Password", "used as soon as it is saved"}}) {
    const std::string at = "//setting[@id='" + std::string(setting.id) + "']";
    ASSERT_EQ("1", XPath(file, "count(" + at + ")")) << setting.id;
    EXPECT_EQ(setting.label, text(XPath(file, "string(" + at + "/@label)"))) << setting.id;
    const std::string help = text(XPath(file, "string(" + at + "/@help)"));
    EXPECT_NE(std::string::npos, help.find(setting.says)) << setting.id << ": " << help;
    EXPECT_NE(std::string::npos, help.find("Dunelo.TV")) << setting.id << ": " << help;
  }
}

TEST_F(KodiZipTest, StringsPoHeaderIsAsKodisOwn) {
  ExpectPoHeader(Folder() / "resources/language/resource.language.en_gb/strings.po");
}

// Kodi's own add-on checker (xbmc/addon-check), offline, over the add-on folder as the build
// lays it out and as the zip carries it, with the licence check on that a repository's
// configuration turns on. It may warn about the library's file ending (a rule for script
// add-ons: a binary add-on's library has no other), and nothing else.
class AddonCheckerTest : public ::testing::TestWithParam<std::string> {};

TEST_P(AddonCheckerTest, FindsNoProblem) {
  const fs::path checker = PACKAGE_ADDON_CHECKER;
  if (!fs::is_regular_file(checker))
    GTEST_SKIP() << "Kodi's add-on checker is not at " << checker << " (DUNELO_ADDON_CHECKER)";
  if (geteuid() != 0)
    GTEST_SKIP() << "Kodi's add-on checker cuts its own network (unshare -n): root only";
  TemporaryDirectory scratch;
  const fs::path folder = scratch.Path() / kAddon;
  if (GetParam() == "Zip") {
    if (!fs::is_regular_file(PACKAGE_KODI_ZIP)) GTEST_SKIP() << "the Kodi zip is not built";
    Shell("unzip -q " + Quoted(PACKAGE_KODI_ZIP) + " -d " + Quoted(scratch.Path().string()));
  } else {
    fs::copy(PACKAGE_KODI_ADDON_DIR, folder, fs::copy_options::recursive);
  }
  std::ofstream(folder / ".tests-config.json") << "{\"check_license_file_exists\": true}\n";

  // A run takes about 2 s; the bound leaves room on a loaded machine, inside ctest's 60 s.
  const Outcome outcome = RunCommand("timeout --kill-after=5 45 " + Quoted(checker.string()) + " " +
                                     Quoted(folder.string()));
  ASSERT_NE(124, outcome.status) << "the checker did not finish within 45 s:\n" << outcome.output;
  const std::string allowed =
      "Found non whitelisted file ending in filename ./pvr.dunelo/" PACKAGE_KODI_LIBRARY_NAME;
  std::vector<std::string> problems, warnings;
  std::istringstream lines(outcome.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("ERROR: ") != std::string::npos) problems.push_back(line);
    if (line.find("WARN: ") == std::string::npos) continue;
    if (line.find(allowed) != std::string::npos) {
      std::cout << "the checker warns, for script add-ons: " << allowed << "\n";
    } else if (line.find("We found no problems and ") == std::string::npos) {
      warnings.push_back(line);
    }
  }
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_TRUE(problems.empty()) << outcome.output;
  EXPECT_TRUE(warnings.empty()) << outcome.output;
  // It ran its checks: a folder it could not read would report nothing either.
  EXPECT_NE(std::string::npos, outcome.output.find("PO files are valid")) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(KodiAddon, AddonCheckerTest, ::testing::Values("BuiltFolder", "Zip"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });
#endif

TEST(InstallTest, LaysOutTheLibraryAndTheDataAsXbmcLooksForThem) {
  TemporaryDirectory prefix;
  Shell("'" + std::string(PACKAGE_CMAKE) + "' --install '" + PACKAGE_BINARY_DIR + "' --prefix '" +
        prefix.Path().string() + "'");
  const fs::path library = prefix.Path() / "lib/xbmc/addons" / kAddon / PACKAGE_LIBRARY_NAME;
  EXPECT_TRUE(fs::is_regular_file(library));
  EXPECT_FALSE(Executable(library)) << library;
  for (const std::string& file : kDataFiles) {
    EXPECT_TRUE(fs::is_regular_file(prefix.Path() / "share/xbmc/addons" / kAddon / file)) << file;
  }
}

// Kodi looks for a system add-on's library in its own library folder, beside kodi.bin, and for
// the rest in share/kodi/addons; on Debian, with a multiarch lib folder, the library goes into
// lib/<multiarch>/kodi/addons. Fixed here as Kodi's Debian packages lay Kodi out, rather than
// read from the build's own install folders, which are what is under test.
TEST(InstallTest, LaysOutTheKodiAddonWhereKodiLooksForIt) {
#ifndef PACKAGE_KODI_LIBRARY_DIR
  GTEST_SKIP() << "the Kodi add-on is not built";
#else
  const std::string multiarch = PACKAGE_MULTIARCH;
  const std::string kodiLibraryDir = "lib/" + (multiarch.empty() ? "" : multiarch + "/") + "kodi";
  const fs::path libraryDir = fs::path(kodiLibraryDir) / "addons" / kAddon;
  const fs::path dataDir = fs::path("share/kodi/addons") / kAddon;
  // The Kodi on this machine, where there is one, is where that layout has it.
  if (fs::exists("/usr/bin/kodi")) {
    EXPECT_TRUE(fs::is_regular_file("/usr/" + kodiLibraryDir + "/kodi.bin")) << kodiLibraryDir;
  }
  EXPECT_EQ(libraryDir.string(), PACKAGE_KODI_LIBRARY_DIR) << "the build's library folder";
  EXPECT_EQ(dataDir.string(), PACKAGE_KODI_DATA_DIR) << "the build's data folder";

  TemporaryDirectory prefix;
  Shell("'" + std::string(PACKAGE_CMAKE) + "' --install '" + PACKAGE_BINARY_DIR + "' --prefix '" +
        prefix.Path().string() + "'");
  const fs::path library = prefix.Path() / libraryDir / PACKAGE_KODI_LIBRARY_NAME;
  EXPECT_TRUE(fs::is_regular_file(library)) << library;
  EXPECT_FALSE(Executable(library)) << library;
  for (const std::string file : {"addon.xml", "icon.png", "changelog.txt", "resources/settings.xml",
                                 "resources/language/resource.language.en_gb/strings.po"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix.Path() / dataDir / file)) << file;
  }
  // The Debian package is made from this tree and has its licence in debian/copyright alone,
  // as Debian's policy asks (lintian: extra-license-file).
  for (const std::string file : {"LICENSE.txt", "addon.xml.in"})
    EXPECT_FALSE(fs::exists(prefix.Path() / dataDir / file)) << file;
  EXPECT_EQ(PACKAGE_KODI_LIBRARY_NAME,
            XPath(prefix.Path() / dataDir / "addon.xml",
                  "string(/addon/extension[@point='kodi.pvrclient']/@library_linux)"));
#endif
}

}  // namespace
