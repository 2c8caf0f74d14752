// Image files made for tests of the image limits: small files that declare
// a huge size, and real pictures of a given size and format.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/generated_bytes.h"

namespace vorn::test {

// CRC-32 of PNG chunks (ISO 3309), bit by bit: these files are small.
inline std::uint32_t pngCrc(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline std::string bigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
  return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian32(pngCrc(type + data));
}

// `size` zero bytes in a zlib stream, as PNG's image data.
inline std::string zlibOfZeros(std::size_t size) { return compressedZeros(size, G_ZLIB_COMPRESSOR_FORMAT_ZLIB); }

// A valid PNG header declaring width × height (8-bit RGB), with the first
// rows of black pixels: a few kilobytes that would decode to width × height
// × 4 bytes.
inline std::string pngDeclaring(std::uint32_t width, std::uint32_t height) {
  const std::string header = bigEndian32(width) + bigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  const std::size_t rows = std::min<std::uint32_t>(height, 16);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
         pngChunk("IDAT", zlibOfZeros(rows * (1 + 3 * static_cast<std::size_t>(width)))) + pngChunk("IEND", "");
}

// A real picture of width × height, saved as `type` ("png", "jpeg", …).
inline std::string pictureAs(const char* type, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr);
  g_object_unref(pixbuf);
  if (!saved) throw std::runtime_error(std::string("cannot save a picture as ") + type);
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// A real JPEG whose frame header is rewritten to declare width × height.
inline std::string jpegDeclaring(std::uint16_t width, std::uint16_t height) {
  std::string jpeg = pictureAs("jpeg", 16, 16);
  const std::size_t frame = jpeg.find("\xFF\xC0");
  if (frame == std::string::npos) throw std::runtime_error("no baseline frame header");
  // FF C0, length (2), precision (1), height (2), width (2).
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width);
  return jpeg;
}

}  // namespace vorn::test
