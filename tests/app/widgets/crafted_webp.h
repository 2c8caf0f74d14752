// WebP files written bit by bit for tests of the image limits: lossless
// pictures of one colour, whose pixels take no bits at all (every prefix
// code has a single symbol), so a file of a few dozen bytes can declare
// any size; and animations of such frames.
#pragma once

#include <cstdint>
#include <string>

namespace vorn::test {

// VP8L writes its fields least significant bit first.
class LosslessBits {
 public:
  void put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) bytes_.push_back('\0');
      if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int used_ = 0;
};

inline std::string littleEndian(std::uint32_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text.push_back(static_cast<char>(value >> (8 * i)));
  return text;
}

// A RIFF chunk, padded to an even size.
inline std::string webpChunk(const std::string& fourcc, const std::string& data) {
  return fourcc + littleEndian(static_cast<std::uint32_t>(data.size()), 4) + data +
         (data.size() % 2 != 0 ? std::string(1, '\0') : std::string());
}

inline std::string riffWebp(const std::string& chunks) {
  return "RIFF" + littleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WEBP" + chunks;
}

// The "VP8L" chunk of a width × height picture filled with one opaque
// colour 0xRRGGBB.
inline std::string losslessChunk(std::uint32_t width, std::uint32_t height, std::uint32_t rgb) {
  LosslessBits bits;
  bits.put(0x2f, 8);  // signature
  bits.put(width - 1, 14);
  bits.put(height - 1, 14);
  bits.put(0, 1);  // no alpha
  bits.put(0, 3);  // version 0
  bits.put(0, 1);  // no transform
  bits.put(0, 1);  // no colour cache
  bits.put(0, 1);  // one set of prefix codes for the whole picture
  // Green, red, blue, alpha: one 8-bit symbol each; distance: symbol 0.
  for (std::uint32_t symbol : {(rgb >> 8) & 0xffu, (rgb >> 16) & 0xffu, rgb & 0xffu, 0xffu}) {
    bits.put(1, 1);  // a simple code
    bits.put(0, 1);  // of one symbol
    bits.put(1, 1);  // written in 8 bits
    bits.put(symbol, 8);
  }
  bits.put(1, 1);
  bits.put(0, 1);
  bits.put(0, 1);  // written in 1 bit
  bits.put(0, 1);
  return webpChunk("VP8L", bits.bytes());
}

// A still lossless WebP of width × height in one colour: a few dozen bytes.
inline std::string webpStill(std::uint32_t width, std::uint32_t height, std::uint32_t rgb = 0x3366cc) {
  return riffWebp(losslessChunk(width, height, rgb));
}

// An animation on a canvasWidth × canvasHeight canvas of `frames` frames of
// one pixel each, the first at (0, 0) in `rgb`, the others spread along the
// top edge.
inline std::string webpAnimation(std::uint32_t canvasWidth, std::uint32_t canvasHeight, int frames,
                                 std::uint32_t rgb = 0x3366cc) {
  std::string vp8x;
  vp8x += static_cast<char>(0x02);  // animation
  vp8x += std::string(3, '\0');
  vp8x += littleEndian(canvasWidth - 1, 3) + littleEndian(canvasHeight - 1, 3);
  std::string chunks = webpChunk("VP8X", vp8x);
  chunks += webpChunk("ANIM", littleEndian(0, 4) + littleEndian(0, 2));  // background, loop forever
  const std::string pixel = losslessChunk(1, 1, rgb);
  for (int i = 0; i < frames; ++i) {
    const std::uint32_t x = (static_cast<std::uint32_t>(i) * 2) % canvasWidth;  // offsets are stored halved
    std::string frame = littleEndian(x / 2, 3) + littleEndian(0, 3) + littleEndian(0, 3) + littleEndian(0, 3) +
                        littleEndian(100, 3) + std::string(1, '\0');
    chunks += webpChunk("ANMF", frame + pixel);
  }
  return riffWebp(chunks);
}

}  // namespace vorn::test
