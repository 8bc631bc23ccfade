// SPDX-License-Identifier: GPL-2.0-or-later
// Lenient, never-throwing reading of the service's JSON answers.
//
// JsonCpp throws on lookups in and conversions of values of the wrong type, and
// on deep nesting. The service's answers nest a few levels only, so parsing stops
// far below what a small host thread stack holds, and every read goes through the
// conversions below, which answer "refused" (an empty optional) instead of throwing.
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

// Nesting deeper than this is not an answer of the service: the parse fails.
constexpr unsigned kMaxNesting = 64;

// Parses one document, comments tolerated. False on any syntax error or too deep nesting.
bool Parse(const std::string& text, Json::Value& root) noexcept;

// A parsed value takes some 100 to 200 bytes, so a text of tiny values takes many times its
// own size once parsed: documents with more values than this are not parsed whole.
constexpr std::size_t kMaxParsedValues = 1000000;
// Whether `text` may hold more than kMaxParsedValues values, judged without parsing: every
// value but the first follows a comma or opens a list or object.
bool HoldsTooManyValues(std::string_view text) noexcept;

// The same parse, set up once for many documents (the pieces of one large answer).
// `nesting` is the depth still allowed; a piece that sits `d` levels down in its answer is
// parsed with kMaxNesting - d, so that it fails exactly when the whole answer would.
// `wholeText` also refuses text after the value, which a piece must not have.
class DocumentParser {
 public:
  explicit DocumentParser(unsigned nesting = kMaxNesting, bool wholeText = false) noexcept;
  // False on any syntax error, too deep nesting or a failure to set up.
  bool Parse(const char* begin, const char* end, Json::Value& root) noexcept;

 private:
  std::unique_ptr<Json::CharReader> m_reader;
};

// The member `key` of an object, or null for an absent member or a null value;
// refused for any other value.
std::optional<const Json::Value*> Member(const Json::Value& value, const char* key);

// string: itself; null: ""; true/false: "true"/"false"; numbers: decimal text;
// refused for arrays and objects.
std::optional<std::string> AsText(const Json::Value& value);

// integers and reals (truncated toward zero) within the signed 32-bit range;
// null: 0; true/false: 1/0; refused otherwise.
std::optional<std::int32_t> AsInt(const Json::Value& value);

// true/false: itself; null: false; numbers: not zero; refused otherwise.
std::optional<bool> AsBool(const Json::Value& value);

// The elements of an array, or the member values of an object in ascending byte
// order of their keys; nothing for any other value.
std::vector<const Json::Value*> Elements(const Json::Value& value);

// Member lookups chained with a conversion: refused if either step refuses.
std::optional<std::string> MemberText(const Json::Value& object, const char* key);
std::optional<std::int32_t> MemberInt(const Json::Value& object, const char* key);
std::optional<bool> MemberBool(const Json::Value& object, const char* key);
// The elements of a member (see Elements); nothing when the lookup is refused.
std::vector<const Json::Value*> MemberElements(const Json::Value& object, const char* key);

}  // namespace json
