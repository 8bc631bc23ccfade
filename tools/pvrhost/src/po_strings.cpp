// SPDX-License-Identifier: GPL-2.0-or-later
#include "po_strings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pvrhost {
namespace {

// The content of one "..." literal with its escapes resolved; empty if the line holds none.
std::string Literal(const std::string& line) {
  const std::size_t open = line.find('"');
  // Searched from the end, so that escaped quotes inside the text do not end it early.
  const std::size_t close = line.rfind('"');
  // A line with a single quote finds it from both ends, so close equals open and there is no
  // literal.
  if (open == std::string::npos || close <= open) return std::string();
  std::string out;
  for (std::size_t i = open + 1; i < close; ++i) {
    // A backslash right before the closing quote has nothing to escape and is kept as it is.
    if (line[i] != '\\' || i + 1 >= close) {
      out += line[i];
      continue;
    }
    const char next = line[++i];
    // Any other escaped character stands for itself, which covers the quote and the backslash.
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

// One entry while it is being read. An id of -1 means that it has no usable number, and Keep then
// drops it.
struct Entry {
  int id = -1;
  std::string msgid;
  std::string msgstr;
};

// Prefers the translation and falls back to the msgid. If a number occurs twice, the later entry
// replaces the earlier one.
void Keep(const Entry& entry, StringTable& table) {
  if (entry.id < 0) return;
  table[entry.id] = entry.msgstr.empty() ? entry.msgid : entry.msgstr;
}

}  // namespace

// Reads line by line and collects one entry at a time. A msgctxt line stores the entry before it
// and opens the next, so an entry's msgctxt must come ahead of its msgid and msgstr.
StringTable ParsePoStrings(const std::string& text) {
  StringTable table;
  Entry entry;
  std::string* continued = nullptr;  // where a following bare "..." line belongs
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    // A blank line or a comment also ends a text running over several lines.
    if (start == std::string::npos || line[start] == '#') {
      continued = nullptr;
      continue;
    }
    const std::string rest = line.substr(start);
    if (rest.rfind("msgctxt", 0) == 0) {
      Keep(entry, table);
      entry = Entry{};
      const std::string context = Literal(rest);
      if (context.size() > 1 && context[0] == '#') {
        char* end = nullptr;
        const long id = std::strtol(context.c_str() + 1, &end, 10);
        // The number must fill the whole context: "#30001" gives 30001, while "#30x" leaves the id
        // at -1.
        if (end != nullptr && *end == '\0' && id >= 0) entry.id = static_cast<int>(id);
      }
      continued = nullptr;
    } else if (rest.rfind("msgid", 0) == 0) {
      entry.msgid = Literal(rest);
      // Points into entry, which is reused for each one; that is why a msgctxt line clears it.
      continued = &entry.msgid;
    } else if (rest.rfind("msgstr", 0) == 0) {
      entry.msgstr = Literal(rest);
      continued = &entry.msgstr;
    } else if (rest[0] == '"' && continued != nullptr) {
      *continued += Literal(rest);
    }
  }
  // No msgctxt follows the last entry to store it.
  Keep(entry, table);
  return table;
}

StringTable ReadPoStrings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return StringTable();
  std::ostringstream content;
  content << in.rdbuf();
  return ParsePoStrings(content.str());
}

}  // namespace pvrhost
