// SPDX-License-Identifier: GPL-2.0-or-later
#include "json_reader.h"

#include <limits>
#include <memory>

namespace json {

// Setting up allocates and may throw, which a noexcept constructor must not let out. On failure
// m_reader stays empty and each later Parse answers false.
DocumentParser::DocumentParser(unsigned nesting, bool wholeText) noexcept {
  try {
    Json::CharReaderBuilder builder;
    // The classic reader's default features, with comments collected, plus a nesting bound.
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    // A bare value such as 5 is accepted as a whole document, not only an object or array.
    builder["strictRoot"] = false;
    builder["allowDroppedNullPlaceholders"] = false;
    builder["allowNumericKeys"] = false;
    builder["allowSingleQuotes"] = false;
    builder["failIfExtra"] = wholeText;
    // Of a repeated key the last value wins, without an error.
    builder["rejectDupKeys"] = false;
    builder["allowSpecialFloats"] = false;
    // Answers are read as the classic reader reads them: no trailing commas, no byte-order mark.
    builder["allowTrailingCommas"] = false;
    builder["skipBom"] = false;
    builder["stackLimit"] = nesting;
    m_reader.reset(builder.newCharReader());
  } catch (...) {
    m_reader.reset();
  }
}

bool DocumentParser::Parse(const char* begin, const char* end, Json::Value& root) noexcept {
  try {
    // The empty-reader test comes first, for a parser whose setup failed. The reader's error text
    // is dropped (nullptr). A plain syntax error does not reset root here, so callers must go by
    // the result, not by root.
    return m_reader && m_reader->parse(begin, end, &root, nullptr);
  } catch (...) {
    // Too deep nesting throws; it is a failed parse like any other.
    root = Json::Value();
    return false;
  }
}

bool Parse(const std::string& text, Json::Value& root) noexcept {
  DocumentParser parser;
  return parser.Parse(text.data(), text.data() + text.size(), root);
}

// Counts separators outside strings and comments, so the result is an upper bound. {"a":[1,2]}
// gives 1 for the root, then {, [ and the comma: 4, its exact number of values. An empty [] gives
// 2 for one value.
bool HoldsTooManyValues(std::string_view text) noexcept {
  // Below this even a text of nothing but one-byte values stays well inside the bound.
  if (text.size() < kMaxParsedValues) return false;
  std::size_t values = 1;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // The escaped byte is stepped over, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '*' || text[i + 1] == '/')) {
      // A comment's quotes open no string; its commas may count, which errs on the safe side.
      const std::string_view close = text[i + 1] == '*' ? "*/" : "\n";
      const std::size_t end = text.find(close, i + 2);
      if (end == std::string_view::npos) return false;
      i = end + close.size() - 1;
    } else if (c == ',' || c == '[' || c == '{') {
      if (++values > kMaxParsedValues) return true;
    }
  }
  return false;
}

// An optional that holds a value never holds a null pointer. A null value counts as an object
// without members, so lookups can be chained through absent members. The pointer leads into
// `value` or to JsonCpp's shared null, so `value` must outlive its use.
std::optional<const Json::Value*> Member(const Json::Value& value, const char* key) {
  if (value.isNull()) return &Json::Value::nullSingleton();
  if (!value.isObject()) return std::nullopt;
  const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
  return found ? found : &Json::Value::nullSingleton();
}

std::optional<std::string> AsText(const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      return std::string();
    case Json::booleanValue:
      return std::string(value.asBool() ? "true" : "false");
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::stringValue:
      return value.asString();
    default:
      return std::nullopt;
  }
}

// Switches on the stored type, so a numeric string such as "5" is refused, not converted.
std::optional<std::int32_t> AsInt(const Json::Value& value) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  switch (value.type()) {
    case Json::nullValue:
      return 0;
    case Json::booleanValue:
      return value.asBool() ? 1 : 0;
    case Json::intValue: {
      const Json::Int64 number = value.asInt64();
      if (number < kMin || number > kMax) return std::nullopt;
      return static_cast<std::int32_t>(number);
    }
    case Json::uintValue: {
      // Read as unsigned, because asInt64 throws for values above the signed 64-bit range.
      const Json::UInt64 number = value.asUInt64();
      if (number > static_cast<Json::UInt64>(kMax)) return std::nullopt;
      return static_cast<std::int32_t>(number);
    }
    case Json::realValue: {
      const double number = value.asDouble();
      // Truncation toward zero stays in range for every value strictly inside these bounds.
      if (!(number > kMin - 1.0 && number < kMax + 1.0)) return std::nullopt;
      return static_cast<std::int32_t>(number);
    }
    default:
      return std::nullopt;
  }
}

std::optional<bool> AsBool(const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      return false;
    case Json::booleanValue:
      return value.asBool();
    case Json::intValue:
      return value.asInt64() != 0;
    case Json::uintValue:
      return value.asUInt64() != 0;
    case Json::realValue:
      // Not truncated first: 0.5 is true here, though AsInt makes it 0.
      return value.asDouble() != 0.0;
    default:
      return std::nullopt;
  }
}

// The pointers lead into `value` and hold only while it lives unchanged.
std::vector<const Json::Value*> Elements(const Json::Value& value) {
  std::vector<const Json::Value*> elements;
  if (value.isArray() || value.isObject()) {
    elements.reserve(value.size());
    // Objects iterate in their key order, which JsonCpp keeps byte-wise ascending.
    for (const Json::Value& element : value) elements.push_back(&element);
  }
  return elements;
}

std::optional<std::string> MemberText(const Json::Value& object, const char* key) {
  const auto member = Member(object, key);
  if (!member) return std::nullopt;
  return AsText(**member);
}

// An absent member reads as 0, just like a stored 0; only a non-object or an unconvertible value
// is refused.
std::optional<std::int32_t> MemberInt(const Json::Value& object, const char* key) {
  const auto member = Member(object, key);
  if (!member) return std::nullopt;
  return AsInt(**member);
}

std::optional<bool> MemberBool(const Json::Value& object, const char* key) {
  const auto member = Member(object, key);
  if (!member) return std::nullopt;
  return AsBool(**member);
}

std::vector<const Json::Value*> MemberElements(const Json::Value& object, const char* key) {
  const auto member = Member(object, key);
  // A refused lookup thus looks the same to the caller as an absent member or an empty list.
  if (!member) return {};
  return Elements(**member);
}

}  // namespace json
