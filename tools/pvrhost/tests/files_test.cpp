// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on's files as the host reads them: XML, strings, settings, API versions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "api_version.h"
#include "po_strings.h"
#include "settings_files.h"
#include "settings_store.h"
#include "xml_reader.h"

namespace {

using pvrhost::ParseXml;
using pvrhost::XmlError;

// The verdict is read from whether ParseXml throws XmlError. An exception of another type is not
// caught in the loop and fails the whole test.
struct XmlCase {
  const char* text;
  bool wellFormed;
};

TEST(XmlReaderTest, AcceptsWellFormedAndRefusesBrokenDocuments) {
  // The first case must stay first: its content is checked again after the loop through cases[0].
  const XmlCase cases[] = {
      {"<?xml version=\"1.0\"?>\n<!-- c --><a x='1' "
       "y=\"&lt;&#65;&#x42;\"><b/>t<![CDATA[<raw>]]></a>\n",
       true},
      {"<a><b></a></b>", false},
      {"<a x=1/>", false},
      {"<a x='1' x='2'/>", false},
      {"<a>&nbsp;</a>", false},
      {"<a/><b/>", false},
      {"<a>", false},
      {"<a><!-- bad -- comment --></a>", false},
      {"text", false},
      {"<a/>text", false},
      {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", false},
      {"<a>&#0;</a>", false},
      {"<a>&#xD800;</a>", false},
      {"<a>&#x110000;</a>", false},
      {"<a>fish & chips</a>", false},
      {"<a x='&bogus;'/>", false},
      {"<!-- a -- b --><a/>", false},
      {"\xEF\xBB\xBF<a>&#x1F4FA;&amp;</a>", true},
  };
  for (const XmlCase& c : cases) {
    bool parsed = true;
    try {
      ParseXml(c.text);
    } catch (const XmlError&) {
      parsed = false;
    }
    EXPECT_EQ(c.wellFormed, parsed) << c.text;
  }
  const auto root = ParseXml(cases[0].text);
  // The three references are a named, a decimal and a hexadecimal one: &lt; gives <, 65 gives A
  // and 0x42 gives B.
  EXPECT_EQ("<AB", root.Attribute("y"));
  // Character data and CDATA join into one string, and the markup inside the CDATA section stays
  // text instead of becoming a child.
  EXPECT_EQ("t<raw>", root.text);
  EXPECT_EQ(1u, root.Children("b").size());
  // U+1F4FA does not fit in 16 bits, so it must come out as one four-byte UTF-8 sequence.
  EXPECT_EQ("\xF0\x9F\x93\xBA&", ParseXml("<a>&#x1F4FA;&amp;</a>").text);
}

// Nested(2, true) gives <a><a></a></a>. With `closed` false the second loop stops at its first
// test, leaving the opening tags alone.
std::string Nested(int depth, bool closed) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; closed && i < depth; ++i) text += "</a>";
  return text;
}

struct NestingCase {
  int depth;
  bool closed;
  bool accepted;
};

TEST(XmlReaderTest, RefusesDeepNestingWithAnErrorInsteadOfCrashing) {
  const NestingCase cases[] = {
      {50, true, true},
      {100000, true, false},
      {100000, false, false},
  };
  for (const NestingCase& c : cases) {
    try {
      const auto root = ParseXml(Nested(c.depth, c.closed));
      EXPECT_TRUE(c.accepted) << c.depth;
      // The root is itself one of the nested elements but not its own descendant, so a depth of 50
      // must give 49.
      EXPECT_EQ(static_cast<std::size_t>(c.depth - 1), root.Descendants("a").size());
    } catch (const XmlError& error) {
      EXPECT_FALSE(c.accepted) << c.depth;
      // The unclosed document must give this same message, so the depth limit has to strike before
      // the parser reaches the end of the text.
      EXPECT_STREQ("line 1: elements nested more than 100 deep", error.what());
    }
  }
}

// A settings file written to a temporary place and removed again.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& content) {
    // A writable array, because mkstemp replaces the X's in place; path_ can be taken from it only
    // after that call.
    char pattern[] = "/tmp/pvrhost-files-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    path_ = pattern;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so a
    // reader opening the path afterwards finds the full content.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TemporaryFile() { unlink(path_.c_str()); }
  // A copy would hold the same path, and whichever object died first would delete the file under
  // the other.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(SettingsFilesTest, ABrokenOrDeeplyNestedFileIsASettingsErrorNamingIt) {
  const std::string deep = "<settings>" + Nested(100000, true) + "</settings>";
  for (const std::string& content :
       {deep, std::string("<settings><setting id='a' value='&x;'/></settings>")}) {
    const TemporaryFile file(content);
    try {
      pvrhost::ReadUserSettings(file.Path());
      // Reached when the read did not throw. The cut to 60 characters keeps some 700,000
      // characters of nested tags out of the log.
      ADD_FAILURE() << "read " << content.substr(0, 60);
    } catch (const pvrhost::SettingsError& error) {
      EXPECT_EQ(0u, std::string(error.what()).find(file.Path() + ": line 1: ")) << error.what();
    }
  }
  const TemporaryFile good(
      "<settings>\n  <setting id=\"login\" value=\"me &amp; you\"/>\n"
      "  <setting id=\"password\">p&#x41;ss</setting>\n</settings>\n");
  const std::map<std::string, std::string> expected = {{"login", "me & you"}, {"password", "pAss"}};
  // A value may stand in the attribute or in the element's text, and references are resolved in
  // both: p&#x41;ss becomes pAss.
  EXPECT_EQ(expected, pvrhost::ReadUserSettings(good.Path()));
}

TEST(PoStringsTest, TakesTheMsgidOfEachNumberedContext) {
  const auto strings = pvrhost::ParsePoStrings(
      "msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\n"
      "msgctxt \"#30000\"\nmsgid \"Login\"\nmsgstr \"\"\n\n"
      "# a comment\nmsgctxt \"#30001\"\nmsgid \"\"\n\"Pass\"\n\"word \\\"x\\\"\"\nmsgstr \"\"\n\n"
      "msgctxt \"#30002\"\nmsgid \"Name\"\nmsgstr \"Jméno\"\n");
  // The header entry has no msgctxt and leaves no trace. Continued msgid lines are joined and
  // unescaped, and a msgstr that has text, as for 30002, is taken over the msgid.
  const pvrhost::StringTable expected = {
      {30000, "Login"}, {30001, "Password \"x\""}, {30002, "Jméno"}};
  EXPECT_EQ(expected, strings);
}

TEST(ApiVersionTest, AcceptsAddonsThatSpeakThisHostsApi) {
  // The cases fit a range from the second version up to the first: a host at 1.6.0 lies within
  // 1.2.0 to 1.7.0, but above 1.5.9 and below 1.7.0 in the refused pairs.
  EXPECT_TRUE(pvrhost::ApiCompatible("1.6.0", "1.6.0"));
  EXPECT_TRUE(pvrhost::ApiCompatible("1.7.0", "1.2.0"));
  EXPECT_FALSE(pvrhost::ApiCompatible("1.5.9", "1.0.0"));
  EXPECT_FALSE(pvrhost::ApiCompatible("1.8.0", "1.7.0"));
  EXPECT_FALSE(pvrhost::ApiCompatible("", ""));
  // An absent part counts as zero, and parts compare as numbers: 6 is less than 10, though as text
  // "1.10" would sort before "1.6".
  EXPECT_EQ(0, pvrhost::CompareVersions("1.6", "1.6.0"));
  EXPECT_LT(pvrhost::CompareVersions("1.6.0", "1.10.0"), 0);
}

TEST(SettingsStoreTest, EnvironmentBeatsTheFileWhichBeatsTheDefault) {
  pvrhost::SettingDeclarations declarations;
  declarations["login"].defaultValue = "nobody";
  declarations["server"].defaultValue = "default.example";
  declarations["retries"].type = pvrhost::SettingType::Integer;
  declarations["retries"].defaultValue = "3";
  // Both variables are set before the store is built and cleared after the last answer, so it does
  // not matter at which of those moments the store reads them.
  setenv("DUNELO_LOGIN", "from-env", 1);
  setenv("PVRHOST_SETTING_SERVER", "generic-env", 1);
  pvrhost::SettingsStore store("pvr.dunelo", declarations,
                               {{"login", "from-file"}, {"password", "p"}}, false);

  char text[1024];
  ASSERT_TRUE(store.Answer("login", text));
  EXPECT_STREQ("from-env", text);
  ASSERT_TRUE(store.Answer("server", text));
  EXPECT_STREQ("generic-env", text);
  // The password is not among the declarations, yet its value from the file is still answered.
  ASSERT_TRUE(store.Answer("password", text));
  EXPECT_STREQ("p", text);
  int retries = 0;
  // The declared type decides what is written through the pointer: the default is the text "3",
  // but an Integer setting is answered as an int.
  ASSERT_TRUE(store.Answer("retries", &retries));
  EXPECT_EQ(3, retries);
  EXPECT_FALSE(store.Answer("unknown", text));
  unsetenv("DUNELO_LOGIN");
  unsetenv("PVRHOST_SETTING_SERVER");
}

}  // namespace
