// SPDX-License-Identifier: GPL-2.0-or-later
#include "textkit/safe_text.h"

namespace textkit {
namespace {

// Decodes UTF-8 strictly, one character at a time, and builds a validity check and two copying
// filters on that. Each of the three walks the text alike: decode at pos, act on the result,
// advance by its length. That length is at least 1 even for a bad sequence, so the walks end. The
// filters replace what they refuse and go on, while the check stops there.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

}  // namespace

// Characters a terminal would act on instead of showing, or that reorder what follows.
bool IsUnsafeForTerminal(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  if (c >= 0x202A && c <= 0x202E) return true;  // bidi embeddings and overrides
  if (c >= 0x2066 && c <= 0x2069) return true;  // bidi isolates
  return false;
}

// pos must be below text.size(), since the lead byte is read before any check; the callers' loops
// see to that.
Utf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t count = 0;
  char32_t value = 0;
  // The range allowed for the second byte rules out overlong forms, surrogates
  // and code points beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    value = lead & 0x0F;
    // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, 1, false};
  }
  for (std::size_t i = 1; i < count; ++i) {
    if (pos + i >= text.size()) return {kReplacement, i, false};
    const unsigned char next = byte(i);
    const bool fits = i == 1 ? IsContinuation(next, low, high) : IsContinuation(next);
    // The misfit byte is not counted, so it is decoded afresh: E2 41 gives one replacement and
    // then "A".
    if (!fits) return {kReplacement, i, false};
    // Six bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  return {value, count, true};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = DecodeUtf8(text, pos);
    if (!c.valid) return false;
    pos += c.length;
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = DecodeUtf8(text, pos);
    if (c.valid) {
      out.append(text.substr(pos, c.length));
    } else {
      out += kReplacementUtf8;
    }
    pos += c.length;
  }
  return out;
}

std::string SafeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = DecodeUtf8(text, pos);
    if (!c.valid || IsUnsafeForTerminal(c.codePoint)) {
      out += kReplacementUtf8;
    } else {
      out.append(text.substr(pos, c.length));
    }
    pos += c.length;
  }
  return out;
}

}  // namespace textkit
