#include "asset_generator.h"

#include <cairo.h>
#include <glib.h>

namespace vorn::standin::asset_generator {

namespace {

// Cairo hands over the PNG in several pieces, so each one is appended; closure is the std::string
// being filled.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Splits 0xRRGGBB into cairo's 0 to 1 range: 0xff8000 becomes 1.0, about 0.5 and 0.
void setColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// Writes the highest byte first whatever the machine's byte order: 2048 becomes 00 00 08 00.
void appendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

}  // namespace

std::string thumbnailPng(const std::string& label, uint32_t fromColour, uint32_t toColour) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kThumbnailWidth, kThumbnailHeight);
  cairo_t* cr = cairo_create(surface);

  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kThumbnailWidth, kThumbnailHeight);
  cairo_pattern_add_color_stop_rgb(gradient, 0, ((fromColour >> 16) & 0xff) / 255.0, ((fromColour >> 8) & 0xff) / 255.0,
                                   (fromColour & 0xff) / 255.0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, ((toColour >> 16) & 0xff) / 255.0, ((toColour >> 8) & 0xff) / 255.0,
                                   (toColour & 0xff) / 255.0);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so ours can go now.
  cairo_pattern_destroy(gradient);

  // A few soft circles so that thumbnails differ in more than colour.
  for (int i = 0; i < 5; ++i) {
    // Positions depend on the label's length, not its letters. A label of 5 bytes puts the first
    // circle at (485, 265) with radius 60 and the second at (726, 432) with radius 85.
    const double x = (label.size() * 97 + i * 241) % kThumbnailWidth;
    const double y = (label.size() * 53 + i * 167) % kThumbnailHeight;
    cairo_arc(cr, x, y, 60 + 25 * i, 0, 6.283185307);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
  }

  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 110);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.c_str(), &extents);
  // Centres the inked box, not the text origin, hence the bearing is subtracted. With a width of
  // 400 and a bearing of 10, x is (1200 - 400) / 2 - 10 = 390.
  const double x = (kThumbnailWidth - extents.width) / 2 - extents.x_bearing;
  const double y = (kThumbnailHeight - extents.height) / 2 - extents.y_bearing;
  // The black copy, 4 pixels down and right, must be drawn first to lie under the white one as a
  // shadow.
  cairo_move_to(cr, x + 4, y + 4);
  setColour(cr, 0x000000);
  cairo_show_text(cr, label.c_str());
  cairo_move_to(cr, x, y);
  setColour(cr, 0xffffff);
  cairo_show_text(cr, label.c_str());

  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendToString, &png);
  cairo_surface_destroy(surface);
  return png;
}

std::string pseudoRandomBytes(size_t size, uint64_t seed, const std::string& header) {
  std::string out;
  out.reserve(size);
  // A size shorter than the header cuts the header, so the result is exactly size bytes: 3 gives
  // "Uni".
  out.append(header.substr(0, size));
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  // Xorshift never leaves zero, which would fill the rest with zero bytes.
  if (state == 0) state = 1;
  while (out.size() < size) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Each step yields 8 bytes, lowest first, and the last step may be cut: size 20 with the
    // 7-byte default header takes 8 and then 5.
    for (int i = 0; i < 8 && out.size() < size; ++i) out.push_back(static_cast<char>((state >> (8 * i)) & 0xff));
  }
  return out;
}

// Writes a 12-byte header and then 12 bytes per block. Content of 5000 bytes has blocks of 2048,
// 2048 and 904, so its signature is 12 + 3 * 12 = 48 bytes; empty content gives the header alone.
std::string signatureOf(const std::string& content) {
  constexpr uint32_t kMagic = 0x72730136;  // rsync's MD4-style signature magic
  constexpr uint32_t kBlock = 2048;
  constexpr uint32_t kStrong = 8;
  std::string out;
  appendBigEndian(out, kMagic);
  appendBigEndian(out, kBlock);
  appendBigEndian(out, kStrong);
  for (size_t offset = 0; offset < content.size(); offset += kBlock) {
    const std::string block = content.substr(offset, kBlock);
    // Both sums may wrap, as only their low 16 bits are kept. For the single byte 'A' (65), a and
    // b are both 96, which is stored as 00 60 00 60.
    uint32_t a = 0, b = 0;
    for (unsigned char c : block) {
      a += c + 31;
      b += a;
    }
    appendBigEndian(out, (a & 0xffff) | (b << 16));
    GChecksum* sum = g_checksum_new(G_CHECKSUM_MD5);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(block.data()), static_cast<gssize>(block.size()));
    guint8 digest[16];
    // Goes in as the room in digest and comes back as the bytes written; only the first 8 of the
    // 16 are stored.
    gsize length = sizeof digest;
    g_checksum_get_digest(sum, digest, &length);
    g_checksum_free(sum);
    out.append(reinterpret_cast<const char*>(digest), kStrong);
  }
  return out;
}

bool pngSize(const std::string& bytes, int& width, int& height) {
  static const char kMagic[] = "\x89PNG\r\n\x1a\n";
  // 24 bytes cover the 8-byte PNG signature, the chunk's length and type, and the width and height
  // at offsets 16 and 20. Only these are checked, not the image data, and the outputs stay
  // untouched on false.
  if (bytes.size() < 24 || bytes.compare(0, 8, kMagic, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  auto read = [&](size_t at) {
    // The step through unsigned char keeps bytes of 0x80 and above from being sign-extended into
    // the higher bits. 00 00 04 B0 reads as 1200.
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  width = static_cast<int>(read(16));
  height = static_cast<int>(read(20));
  return true;
}

}  // namespace vorn::standin::asset_generator
