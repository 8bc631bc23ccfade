/*
 * Measures UTF-8 text in terminal columns and cuts or pads it to a given width. Decode() steps
 * through the text one character at a time, and CodePointWidth() looks each one up in two fixed
 * range tables. The fitting functions build on that sum, so they count columns rather than bytes.
 * Nothing here keeps state between calls.
 */
#include "text_width.h"

#include <iterator>

namespace pvrhost {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Both ends of a range belong to it. The scan is linear, so the order of the table entries does
// not matter.
bool InRanges(char32_t c, const Range* begin, const Range* end) {
  for (const Range* r = begin; r != end; ++r) {
    if (c >= r->first && c <= r->last) return true;
  }
  return false;
}

constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Shares no code point with kZeroWidth: the gap between 0x3098 and 0x309B leaves out the combining
// marks 0x3099 and 0x309A.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x3098},   {0x309B, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// One character starting at text[pos]: its code point and byte length. An invalid
// sequence yields U+FFFD for a single byte, so that every byte is consumed.
char32_t Decode(const std::string& text, std::size_t pos, std::size_t* length) {
  // Expects pos to lie inside the text. The lead byte gives the length and the first bits, each
  // further byte adds six: E2 80 A6 goes 0x02, 0x80, 0x2026.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t count = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    *length = 1;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    count = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4;
    value = lead & 0x07;
  }
  *length = 1;
  // A count of 0 means a stray continuation byte or an impossible lead byte; the other case is a
  // sequence cut off by the end of the text. The length stays 1 until the whole sequence has been
  // read.
  if (count == 0 || pos + count > text.size()) return 0xFFFD;
  for (std::size_t i = 1; i < count; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (next & 0x3F);
  }
  *length = count;
  return value;
}

}  // namespace

int CodePointWidth(char32_t c) {
  if (c == 0) return 0;
  // Control characters take no column. U+FFFD, which Decode() returns for a bad byte, is in
  // neither table and so counts as one.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  if (InRanges(c, std::begin(kZeroWidth), std::end(kZeroWidth))) return 0;
  if (InRanges(c, std::begin(kWide), std::end(kWide))) return 2;
  return 1;
}

int DisplayWidth(const std::string& text) {
  int width = 0;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    width += CodePointWidth(Decode(text, pos, &length));
  }
  return width;
}

std::string FitToWidth(const std::string& text, int width) {
  if (width <= 0) return std::string();
  if (DisplayWidth(text) <= width) return PadToWidth(text, width);
  static const std::string kEllipsis = "\xE2\x80\xA6";  // "…", one column
  std::string cut;
  int used = 0;
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const int w = CodePointWidth(Decode(text, pos, &length));
    // One column is kept for the ellipsis. Three wide characters in width 4: the first uses 2, the
    // second would make 4 > 3, so the result is one character, the ellipsis and one blank.
    // Combining marks add 0 and stay with their base character.
    if (used + w > width - 1) break;
    cut.append(text, pos, length);
    used += w;
  }
  return PadToWidth(cut + kEllipsis, width);
}

// Text that is already wider comes back unchanged, not cut.
std::string PadToWidth(const std::string& text, int width) {
  const int missing = width - DisplayWidth(text);
  return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}

}  // namespace pvrhost
