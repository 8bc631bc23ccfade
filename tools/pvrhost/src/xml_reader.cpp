#include "xml_reader.h"

#include <fstream>
#include <sstream>

namespace pvrhost {
namespace {

bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Utf8(unsigned long code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  XmlElement Document() {
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    if (Starts("<?xml")) SkipPast("?>");
    SkipMisc();
    if (Starts("<!DOCTYPE")) Fail("document type declarations are not supported");
    if (!Starts("<")) Fail("no root element");
    XmlElement root = Element();
    SkipMisc();
    if (pos_ != s_.size()) Fail("content after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    int line = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
    throw XmlError("line " + std::to_string(line) + ": " + what);
  }

  bool Starts(const char* prefix) const { return s_.compare(pos_, std::char_traits<char>::length(prefix), prefix) == 0; }

  void SkipPast(const char* end) {
    const std::size_t found = s_.find(end, pos_);
    if (found == std::string::npos) Fail(std::string("missing '") + end + "'");
    pos_ = found + std::char_traits<char>::length(end);
  }

  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }

  // Blanks, comments and processing instructions outside the root.
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (Starts("<!--")) {
        Comment();
      } else if (Starts("<?")) {
        SkipPast("?>");
      } else {
        return;
      }
    }
  }

  void Comment() {
    pos_ += 4;
    const std::size_t end = s_.find("--", pos_);
    if (end == std::string::npos || s_.compare(end, 3, "-->") != 0) Fail("malformed comment");
    pos_ = end + 3;
  }

  std::string Name() {
    if (pos_ >= s_.size() || !IsNameStart(s_[pos_])) Fail("a name was expected");
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  std::string Reference() {
    const std::size_t end = s_.find(';', pos_);
    if (end == std::string::npos || end - pos_ > 12) Fail("malformed reference");
    const std::string body = s_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    if (body == "lt") return "<";
    if (body == "gt") return ">";
    if (body == "amp") return "&";
    if (body == "quot") return "\"";
    if (body == "apos") return "'";
    if (body.size() > 1 && body[0] == '#') {
      const bool hex = body[1] == 'x';
      const std::string digits = body.substr(hex ? 2 : 1);
      if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
        Fail("malformed character reference");
      }
      const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
      if (code == 0 || code > 0x10FFFF) Fail("character reference out of range");
      return Utf8(code);
    }
    Fail("unknown entity '&" + body + ";'");
  }

  std::string AttributeValue() {
    if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) Fail("attribute value must be quoted");
    const char quote = s_[pos_++];
    std::string value;
    while (pos_ < s_.size() && s_[pos_] != quote) {
      if (s_[pos_] == '<') Fail("'<' inside an attribute value");
      if (s_[pos_] == '&') {
        value += Reference();
      } else {
        value += s_[pos_++];
      }
    }
    if (pos_ >= s_.size()) Fail("unterminated attribute value");
    ++pos_;
    return value;
  }

  XmlElement Element() {
    ++pos_;  // '<'
    XmlElement element;
    element.name = Name();
    for (;;) {
      const bool spaced = pos_ < s_.size() && IsSpace(s_[pos_]);
      SkipSpace();
      if (Starts("/>")) {
        pos_ += 2;
        return element;
      }
      if (Starts(">")) {
        ++pos_;
        break;
      }
      if (!spaced) Fail("malformed start tag <" + element.name + ">");
      std::string key = Name();
      SkipSpace();
      if (!Starts("=")) Fail("attribute '" + key + "' lacks a value");
      ++pos_;
      SkipSpace();
      if (element.Attribute(key)) Fail("attribute '" + key + "' given twice");
      element.attributes.emplace_back(std::move(key), AttributeValue());
    }
    Content(element);
    return element;
  }

  void Content(XmlElement& element) {
    for (;;) {
      if (pos_ >= s_.size()) Fail("<" + element.name + "> is not closed");
      if (Starts("</")) {
        pos_ += 2;
        if (Name() != element.name) Fail("end tag does not match <" + element.name + ">");
        SkipSpace();
        if (!Starts(">")) Fail("malformed end tag");
        ++pos_;
        return;
      }
      if (Starts("<!--")) {
        Comment();
      } else if (Starts("<![CDATA[")) {
        pos_ += 9;
        const std::size_t end = s_.find("]]>", pos_);
        if (end == std::string::npos) Fail("unterminated CDATA section");
        element.text += s_.substr(pos_, end - pos_);
        pos_ = end + 3;
      } else if (Starts("<?")) {
        SkipPast("?>");
      } else if (Starts("<")) {
        element.children.push_back(Element());
      } else if (s_[pos_] == '&') {
        element.text += Reference();
      } else {
        element.text += s_[pos_++];
      }
    }
  }

  const std::string& s_;
  std::size_t pos_ = 0;
};

void CollectDescendants(const XmlElement& element, const std::string& name, std::vector<const XmlElement*>& out) {
  for (const XmlElement& child : element.children) {
    if (child.name == name) out.push_back(&child);
    CollectDescendants(child, name, out);
  }
}

}  // namespace

std::optional<std::string> XmlElement::Attribute(const std::string& key) const {
  for (const auto& [k, v] : attributes) {
    if (k == key) return v;
  }
  return std::nullopt;
}

std::vector<const XmlElement*> XmlElement::Children(const std::string& childName) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& child : children) {
    if (child.name == childName) found.push_back(&child);
  }
  return found;
}

std::vector<const XmlElement*> XmlElement::Descendants(const std::string& descendantName) const {
  std::vector<const XmlElement*> found;
  CollectDescendants(*this, descendantName, found);
  return found;
}

XmlElement ParseXml(const std::string& text) { return Parser(text).Document(); }

XmlElement ReadXmlFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw XmlError(path + ": cannot be read");
  std::ostringstream content;
  content << in.rdbuf();
  try {
    return ParseXml(content.str());
  } catch (const XmlError& error) {
    throw XmlError(path + ": " + error.what());
  }
}

}  // namespace pvrhost
