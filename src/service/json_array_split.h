// SPDX-License-Identifier: GPL-2.0-or-later
// Finding, without parsing, where the elements of one array member of a JSON object lie, so
// that a large answer can be parsed a piece at a time instead of as one big document.
//
// Only the plain layout is split: blanks between the tokens, the key spelled without escapes
// and present once, every element an object. Anything else (comments, an escaped or repeated
// key, a trailing comma) is refused, and the caller parses the whole text the usual way, so
// what is read never differs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

struct ArrayMemberSplit {
  // The text with that member's value replaced by [], to be parsed for the other members.
  std::string rest;
  // Each element's text within the given text, in order.
  std::vector<TextSpan> elements;
};

// `text` starts with one object value, blanks before it allowed; whatever follows the object
// is left for the parse of `rest` to judge.
std::optional<ArrayMemberSplit> SplitArrayMember(std::string_view text, std::string_view key);
