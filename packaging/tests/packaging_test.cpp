// The zip and the install tree hold a complete add-on that XBMC can install.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "hostkit/addon_library.h"
#include "po_strings.h"
#include "xml_reader.h"

namespace {

namespace fs = std::filesystem;
using pvrhost::XmlElement;

const std::string kAddon = PACKAGE_ADDON_ID;

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

// Output of a shell command that must succeed.
std::string Shell(const std::string& command) {
  std::unique_ptr<FILE, PipeCloser> pipe(popen((command + " 2>&1").c_str(), "r"));
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) output.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  if (status != 0) throw std::runtime_error(command + " failed:\n" + output);
  return output;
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

const std::set<std::string> kDataFiles = {"addon.xml", "icon.png", "changelog.txt", "resources/settings.xml",
                                          "resources/language/English/strings.po",
                                          "resources/language/English/strings.xml"};

class ZipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unpacked_ = std::make_unique<TemporaryDirectory>();
    Shell("unzip -q '" + std::string(PACKAGE_ZIP) + "' -d '" + unpacked_->Path().string() + "'");
  }
  static void TearDownTestSuite() { unpacked_.reset(); }
  static fs::path Folder() { return unpacked_->Path() / kAddon; }
  static XmlElement Xml(const std::string& file) { return pvrhost::ReadXmlFile((Folder() / file).string()); }

  static std::unique_ptr<TemporaryDirectory> unpacked_;
};
std::unique_ptr<TemporaryDirectory> ZipTest::unpacked_;

TEST_F(ZipTest, HoldsExactlyTheAddonFolder) {
  std::set<std::string> entries;
  std::istringstream lines(Shell("unzip -Z1 '" + std::string(PACKAGE_ZIP) + "'"));
  for (std::string line; std::getline(lines, line);) entries.insert(line);

  std::set<std::string> expected = {kAddon + "/", kAddon + "/resources/", kAddon + "/resources/language/",
                                    kAddon + "/resources/language/English/", kAddon + "/" + PACKAGE_LIBRARY_NAME};
  for (const std::string& file : kDataFiles) expected.insert(kAddon + "/" + file);
  EXPECT_EQ(expected, entries);
}

TEST_F(ZipTest, AddonXmlDeclaresAPvrClientWhoseLibraryIsInTheZip) {
  const XmlElement addon = Xml("addon.xml");
  ASSERT_EQ("addon", addon.name);
  EXPECT_EQ(kAddon, addon.Attribute("id"));
  EXPECT_EQ(PACKAGE_VERSION, addon.Attribute("version"));
  EXPECT_EQ("Dunelo.TV PVR Client", addon.Attribute("name"));
  EXPECT_FALSE(addon.Attribute("provider-name").value_or("").empty());

  const auto imports = addon.Descendants("import");
  ASSERT_EQ(1u, imports.size());
  EXPECT_EQ("xbmc.pvr", imports[0]->Attribute("addon"));
  EXPECT_EQ("1.6.0", imports[0]->Attribute("version"));

  std::map<std::string, const XmlElement*> extensions;
  for (const XmlElement* extension : addon.Children("extension")) extensions[extension->Attribute("point").value_or("")] = extension;
  ASSERT_EQ(1u, extensions.count("xbmc.pvrclient"));
  const XmlElement& client = *extensions["xbmc.pvrclient"];
  const std::string library = client.Attribute("library_linux").value_or("");
  EXPECT_EQ(PACKAGE_LIBRARY_NAME, library);
  for (const char* platform : {"library_osx", "library_windx", "library_wingl", "library_android"}) {
    EXPECT_FALSE(client.Attribute(platform).value_or("").empty()) << platform;
  }
  // The library loads and has every entry point the host resolves.
  EXPECT_NO_THROW(hostkit::AddonLibrary((Folder() / library).string()));

  ASSERT_EQ(1u, extensions.count("xbmc.addon.metadata"));
  const XmlElement& metadata = *extensions["xbmc.addon.metadata"];
  for (const char* element : {"summary", "description", "disclaimer"}) {
    const auto found = metadata.Children(element);
    ASSERT_EQ(1u, found.size()) << element;
    EXPECT_EQ("en", found[0]->Attribute("lang")) << element;
    EXPECT_FALSE(found[0]->text.empty()) << element;
  }
  ASSERT_EQ(1u, metadata.Children("platform").size());
  EXPECT_TRUE(metadata.Children("platform")[0]->text == "linux" || metadata.Children("platform")[0]->text == "all");
}

TEST_F(ZipTest, SettingsAreLoginAndAHiddenPasswordWithLabelsInTheStrings) {
  const XmlElement settings = Xml("resources/settings.xml");
  ASSERT_EQ("settings", settings.name);
  const auto entries = settings.Descendants("setting");
  ASSERT_EQ(2u, entries.size());
  const pvrhost::StringTable strings = pvrhost::ReadPoStrings((Folder() / "resources/language/English/strings.po").string());

  struct Expected {
    const char* id;
    const char* label;
    bool hidden;
  };
  const Expected expected[] = {{"login", "Login", false}, {"password", "Password", true}};
  for (std::size_t i = 0; i < 2; ++i) {
    const XmlElement& setting = *entries[i];
    EXPECT_EQ(expected[i].id, setting.Attribute("id"));
    EXPECT_EQ("text", setting.Attribute("type"));
    EXPECT_EQ("", setting.Attribute("default"));
    EXPECT_EQ(expected[i].hidden, setting.Attribute("option") == "hidden") << expected[i].id;
    const int label = std::stoi(setting.Attribute("label").value_or("-1"));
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
  auto number = [&](std::size_t at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(256, number(16));
  EXPECT_EQ(256, number(20));
}

TEST(InstallTest, LaysOutTheLibraryAndTheDataAsXbmcLooksForThem) {
  TemporaryDirectory prefix;
  Shell("'" + std::string(PACKAGE_CMAKE) + "' --install '" + PACKAGE_BINARY_DIR + "' --prefix '" + prefix.Path().string() + "'");
  EXPECT_TRUE(fs::is_regular_file(prefix.Path() / "lib/xbmc/addons" / kAddon / PACKAGE_LIBRARY_NAME));
  for (const std::string& file : kDataFiles) {
    EXPECT_TRUE(fs::is_regular_file(prefix.Path() / "share/xbmc/addons" / kAddon / file)) << file;
  }
}

}  // namespace
