// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on's own files (addon.xml, settings.xml) as a tree, read with tinyxml2 and held
// to XML's rules where tinyxml2 is lenient: one root element, no DTDs, only the five
// predefined entities and character references that name an XML character. Elements
// nested 100 deep (as tinyxml2 9 counts) are an error, not a deep recursion, whatever limit
// the installed tinyxml2 has of its own.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pvrhost {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::vector<XmlElement> children;
  std::string text;  // the element's own character data, joined

  std::optional<std::string> Attribute(const std::string& key) const;
  // Direct children with this name.
  std::vector<const XmlElement*> Children(const std::string& childName) const;
  // Every descendant with this name, depth first.
  std::vector<const XmlElement*> Descendants(const std::string& descendantName) const;
};

// The root element; throws XmlError ("line N: ...") when the text is not well-formed
// or nested too deeply.
XmlElement ParseXml(const std::string& text);

// Reads and parses a file; throws XmlError naming the file.
XmlElement ReadXmlFile(const std::string& path);

}  // namespace pvrhost
