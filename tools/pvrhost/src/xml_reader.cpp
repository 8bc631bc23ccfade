// SPDX-License-Identifier: GPL-2.0-or-later
#include "xml_reader.h"

#include <tinyxml2.h>

#include <fstream>
#include <sstream>

namespace pvrhost {
namespace {

// Nesting as tinyxml2 9 counts it: the document is depth 1 and an element's content one deeper,
// so an element 99 levels down is refused. tinyxml2 11 stops only at 500, hence a check here.
constexpr int kMaxDepth = 100;

[[noreturn]] void Fail(int line, const std::string& what) {
  throw XmlError("line " + std::to_string(line) + ": " + what);
}

std::string Describe(tinyxml2::XMLError error) {
  using namespace tinyxml2;
  switch (error) {
    case XML_ERROR_PARSING_ELEMENT:
      return "malformed element";
    case XML_ERROR_PARSING_ATTRIBUTE:
      return "malformed or repeated attribute";
    case XML_ERROR_PARSING_TEXT:
      return "malformed text, or text outside the root element";
    case XML_ERROR_PARSING_CDATA:
      return "unterminated CDATA section";
    case XML_ERROR_PARSING_COMMENT:
      return "malformed comment";
    case XML_ERROR_PARSING_DECLARATION:
      return "malformed or misplaced declaration";
    case XML_ERROR_PARSING_UNKNOWN:
      return "malformed markup";
    case XML_ERROR_EMPTY_DOCUMENT:
      return "no root element";
    case XML_ERROR_MISMATCHED_ELEMENT:
      return "an element is not closed or its end tag does not match";
    case XML_ELEMENT_DEPTH_EXCEEDED:
      return "elements nested more than " + std::to_string(kMaxDepth) + " deep";
    default:
      return XMLDocument::ErrorIDToName(error);
  }
}

// The characters XML allows a character reference to name.
bool IsXmlChar(unsigned long c) {
  // Left out are zero and most other control characters, the surrogates 0xD800 to 0xDFFF, and
  // 0xFFFE and 0xFFFF. Refusing zero also means that a reference cannot put a NUL into a value.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code that IsXmlChar has passed, so four bytes are enough and no surrogate is encoded.
// For 0x20AC the three-byte branch gives 0xE2 (0xE0 | 2), 0x82 (0x80 | 2) and 0xAC (0x80 | 0x2C).
void AppendUtf8(unsigned long c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// tinyxml2 keeps an unknown entity as text and encodes any number a reference gives, so
// it reads the raw text and the references are resolved here, strictly.
std::string ResolveReferences(const char* raw, int line) {
  std::string out;
  for (const char* p = raw; *p != '\0';) {
    if (*p != '&') {
      out += *p++;
      continue;
    }
    // The search gives up 13 characters past the '&', so a name or number may have up to 12
    // characters and a stray '&' does not run on to a distant ';'.
    const char* end = p + 1;
    while (*end != '\0' && *end != ';' && end - p <= 12) ++end;
    if (*end != ';') Fail(line, "'&' that starts no reference");
    const std::string body(p + 1, end);
    // Moving past the ';' keeps the result from being read again: "&amp;lt;" becomes the text
    // "&lt;", not "<".
    p = end + 1;
    if (body == "lt") {
      out += '<';
    } else if (body == "gt") {
      out += '>';
    } else if (body == "amp") {
      out += '&';
    } else if (body == "quot") {
      out += '"';
    } else if (body == "apos") {
      out += '\'';
    } else if (body.size() > 1 && body[0] == '#') {
      // A lower-case 'x' alone means hexadecimal; "&#X41;" fails below because 'X' is no decimal
      // digit. The size test above keeps body[1] in range, and "&#;" ends up as an unknown entity.
      const bool hex = body[1] == 'x';
      const std::string digits = body.substr(hex ? 2 : 1);
      // std::stoul would skip leading spaces, take a sign and stop quietly at the first bad
      // character, so the digits are checked before it sees them. "&#x;" leaves none and is
      // refused here too.
      if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                                         : "0123456789") != std::string::npos) {
        Fail(line, "malformed character reference '&" + body + ";'");
      }
      const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
      if (!IsXmlChar(code))
        Fail(line, "character reference '&" + body + ";' names no XML character");
      AppendUtf8(code, out);
    } else {
      Fail(line, "unknown entity '&" + body + ";'");
    }
  }
  return out;
}

// tinyxml2 takes a comment up to the first "-->"; XML forbids "--" inside one.
void CheckComment(const tinyxml2::XMLComment& comment) {
  const std::string body = comment.Value();
  // The value stops before the first "-->", so a comment closed with "--->" shows up as a body
  // ending in '-', which find alone would miss.
  if (body.find("--") != std::string::npos || (!body.empty() && body.back() == '-')) {
    Fail(comment.GetLineNum(), "'--' inside a comment");
  }
}

// The element at `level` (the root is 1) and everything below it, as deep as kMaxDepth allows.
XmlElement Convert(const tinyxml2::XMLElement& source, int level) {
  // The check comes before any child is visited, so the recursion is bounded too. At level 98 the
  // sum is 99 and passes; at level 99 it is 100 and the element is refused, even when it is empty.
  if (level + 1 >= kMaxDepth)
    Fail(source.GetLineNum(), Describe(tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED));
  XmlElement element;
  element.name = source.Name();
  for (const tinyxml2::XMLAttribute* a = source.FirstAttribute(); a != nullptr; a = a->Next()) {
    element.attributes.emplace_back(a->Name(), ResolveReferences(a->Value(), a->GetLineNum()));
  }
  for (const tinyxml2::XMLNode* node = source.FirstChild(); node != nullptr;
       node = node->NextSibling()) {
    if (const tinyxml2::XMLElement* child = node->ToElement()) {
      element.children.push_back(Convert(*child, level + 1));
    } else if (const tinyxml2::XMLText* text = node->ToText()) {
      // CDATA is taken as it stands, so "&lt;" inside it stays four characters, while plain text
      // has its references resolved. Pieces split by a child or comment are joined: "a<b/>c" gives
      // "ac".
      element.text += text->CData() ? std::string(text->Value())
                                    : ResolveReferences(text->Value(), text->GetLineNum());
    } else if (const tinyxml2::XMLComment* comment = node->ToComment()) {
      CheckComment(*comment);
    } else if (node->ToUnknown() != nullptr) {
      Fail(node->GetLineNum(), "document type declarations are not supported");
    }
  }
  return element;
}

void CollectDescendants(const XmlElement& element, const std::string& name,
                        std::vector<const XmlElement*>& out) {
  for (const XmlElement& child : element.children) {
    // A match is still searched for further matches, so nested elements of one name are all found,
    // the outer one first. The starting element itself is not tested.
    if (child.name == name) out.push_back(&child);
    CollectDescendants(child, name, out);
  }
}

}  // namespace

// An attribute that is missing gives nullopt, one that is present but empty gives "".
std::optional<std::string> XmlElement::Attribute(const std::string& key) const {
  for (const auto& [k, v] : attributes) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// The pointers lead into this element's own vector: they stay good while the tree lives and
// `children` is not changed, and must not be kept from a temporary XmlElement.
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

XmlElement ParseXml(const std::string& text) {
  // The false turns off tinyxml2's own entity decoding. With it on, "&amp;lt;" would be decoded
  // here and again in ResolveReferences, ending as "<".
  tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
  const tinyxml2::XMLError error = document.Parse(text.data(), text.size());
  if (error != tinyxml2::XML_SUCCESS) Fail(document.ErrorLineNum(), Describe(error));
  const tinyxml2::XMLElement* root = nullptr;
  // Convert sees just the root and its inside, so comments and document types beside it are
  // checked here. tinyxml2 also accepts several top-level elements, hence the test for a second
  // root.
  for (const tinyxml2::XMLNode* node = document.FirstChild(); node != nullptr;
       node = node->NextSibling()) {
    if (node->ToUnknown() != nullptr)
      Fail(node->GetLineNum(), "document type declarations are not supported");
    if (const tinyxml2::XMLComment* comment = node->ToComment()) CheckComment(*comment);
    if (const tinyxml2::XMLElement* element = node->ToElement()) {
      if (root != nullptr) Fail(node->GetLineNum(), "content after the root element");
      root = element;
    }
  }
  // A text with nothing but a comment parses without error, so the missing root shows up here.
  if (root == nullptr) Fail(1, "no root element");
  return Convert(*root, 1);
}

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
