// SPDX-License-Identifier: GPL-2.0-or-later
#include "json_array_split.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes a container scan stops at; every other byte is skipped at once.
struct StopBytes {
  bool stop[256] = {};
  constexpr StopBytes() {
    for (const char c : {'"', '{', '[', '}', ']', '/'}) stop[static_cast<unsigned char>(c)] = true;
  }
  bool operator()(char c) const { return stop[static_cast<unsigned char>(c)]; }
};
constexpr StopBytes kContainerStop;

// Walks the structure of a JSON text the way the parser delimits it, without building values.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : m_text(text) {}

  std::size_t Position() const { return m_position; }
  bool At(char c) const { return m_position < m_text.size() && m_text[m_position] == c; }
  void Advance() { ++m_position; }
  void SkipBlanks() {
    while (m_position < m_text.size() && IsBlank(m_text[m_position])) ++m_position;
  }

  // A string from its opening quote past its closing one; a backslash takes the next byte
  // with it. `escaped` tells whether the string held any backslash.
  bool SkipString(bool* escaped = nullptr) {
    ++m_position;
    while (m_position < m_text.size()) {
      const char c = m_text[m_position++];
      if (c == '"') return true;
      if (c == '\\') {
        if (escaped) *escaped = true;
        ++m_position;
      }
    }
    return false;
  }

  // Any value: a string, an object or array up to its matching bracket, or a bare word.
  // A comment anywhere refuses: it could hide brackets and quotes.
  bool SkipValue() {
    if (At('"')) return SkipString();
    if (At('{') || At('[')) return SkipContainer();
    const std::size_t start = m_position;
    while (m_position < m_text.size()) {
      const char c = m_text[m_position];
      if (IsBlank(c) || c == ',' || c == '}' || c == ']') break;
      if (c == '/' || c == '"' || c == '{' || c == '[') return false;
      ++m_position;
    }
    return m_position > start;
  }

 private:
  bool SkipContainer() {
    std::size_t depth = 0;
    while (m_position < m_text.size()) {
      const char c = m_text[m_position];
      if (!kContainerStop(c)) {
        ++m_position;
        continue;
      }
      if (c == '"') {
        if (!SkipString()) return false;
        continue;
      }
      ++m_position;
      if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return true;
      } else if (c == '/') {
        return false;
      }
    }
    return false;
  }

  std::string_view m_text;
  std::size_t m_position = 0;
};

// The elements of the array at the scanner's position; the scanner ends past its ']'.
bool ScanObjectElements(Scanner& scanner, std::vector<TextSpan>& elements) {
  scanner.Advance();  // '['
  scanner.SkipBlanks();
  if (scanner.At(']')) {
    scanner.Advance();
    return true;
  }
  for (;;) {
    if (!scanner.At('{')) return false;
    const std::size_t start = scanner.Position();
    if (!scanner.SkipValue()) return false;
    elements.push_back({start, scanner.Position() - start});
    scanner.SkipBlanks();
    if (scanner.At(']')) {
      scanner.Advance();
      return true;
    }
    if (!scanner.At(',')) return false;
    scanner.Advance();
    scanner.SkipBlanks();
  }
}

}  // namespace

std::optional<ArrayMemberSplit> SplitArrayMember(std::string_view text, std::string_view key) {
  Scanner scanner(text);
  scanner.SkipBlanks();
  if (!scanner.At('{')) return std::nullopt;
  scanner.Advance();
  scanner.SkipBlanks();

  ArrayMemberSplit split;
  std::size_t valueStart = 0;
  std::size_t valueEnd = 0;
  bool found = false;
  if (scanner.At('}')) return std::nullopt;
  for (;;) {
    if (!scanner.At('"')) return std::nullopt;
    const std::size_t keyStart = scanner.Position() + 1;
    bool escaped = false;
    if (!scanner.SkipString(&escaped) || escaped) return std::nullopt;
    const std::string_view name = text.substr(keyStart, scanner.Position() - 1 - keyStart);
    scanner.SkipBlanks();
    if (!scanner.At(':')) return std::nullopt;
    scanner.Advance();
    scanner.SkipBlanks();
    if (name == key) {
      // A repeated key: the parser keeps the last one, so the layout is not plain.
      if (found || !scanner.At('[')) return std::nullopt;
      found = true;
      valueStart = scanner.Position();
      if (!ScanObjectElements(scanner, split.elements)) return std::nullopt;
      valueEnd = scanner.Position();
    } else if (!scanner.SkipValue()) {
      return std::nullopt;
    }
    scanner.SkipBlanks();
    if (scanner.At('}')) break;
    if (!scanner.At(',')) return std::nullopt;
    scanner.Advance();
    scanner.SkipBlanks();
  }
  if (!found) return std::nullopt;

  split.rest.reserve(text.size() - (valueEnd - valueStart) + 2);
  split.rest.append(text.substr(0, valueStart)).append("[]").append(text.substr(valueEnd));
  return split;
}
