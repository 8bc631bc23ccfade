// Writes 8-bit RGBA images as PNG files (zlib-compressed, no filtering).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// Throws std::runtime_error when the file cannot be written.
void WritePng(const Image& image, const std::string& path);

}  // namespace icon
