#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::standin {

// Deterministic stand-ins for what creators upload: thumbnails are real
// 1200 × 900 PNGs drawn at start; bundles and the SDK package are seeded
// pseudo-random bytes; signatures follow the layout of an rsync signature
// (magic, block length, strong sum length, then per 2 KiB block a rolling
// checksum and a truncated MD5), so they change whenever the content does.
namespace asset_generator {

inline constexpr int kThumbnailWidth = 1200;
inline constexpr int kThumbnailHeight = 900;

// A PNG with a diagonal gradient between two colours (0xRRGGBB) and the
// label written across it.
std::string thumbnailPng(const std::string& label, uint32_t fromColour, uint32_t toColour);

// size bytes from a xorshift generator started at seed; a fake bundle header
// leads so that the bytes look like what they stand for.
std::string pseudoRandomBytes(size_t size, uint64_t seed, const std::string& header = "UnityFS");

std::string signatureOf(const std::string& content);

// Width and height of a PNG from its header, or false when the bytes are
// not a PNG.
bool pngSize(const std::string& bytes, int& width, int& height);

}  // namespace asset_generator
}  // namespace vorn::standin
