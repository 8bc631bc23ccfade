/*
 * Builds a complete PNG in memory and writes it to disk in one go. WritePng lays out the rows,
 * Compress packs them, and PutChunk frames each part with its length and checksum. Nothing touches
 * the file until compression has succeeded, so a failure there leaves an existing file as it was.
 */
#include "png_writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace icon {
namespace {

// Most significant byte first, as PNG requires: 256 becomes 0, 0, 1, 0.
void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// length, type, data, CRC over type and data
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutUint32(out, static_cast<std::uint32_t>(data.size()));
  // Marks where the checksum starts, since the length field before it isn't covered.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutUint32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& raw) {
  // Holds the worst-case size going in and the real size after compress2, hence the resize below.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the image");
  }
  packed.resize(size);
  return packed;
}

}  // namespace

void WritePng(const Image& image, const std::string& path) {
  std::vector<std::uint8_t> header;
  PutUint32(header, static_cast<std::uint32_t>(image.width));
  PutUint32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace

  // Each scanline starts with its filter type, 0: none.
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> raw;
  // One extra byte per row for the filter type: 256 by 256 pixels need 1025 * 256 = 262400 bytes.
  raw.reserve((stride + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const auto row = image.rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
  }

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", Compress(raw));
  PutChunk(file, "IEND", {});

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // A failed open or write leaves the stream in a failed state, so this one check catches both.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace icon
