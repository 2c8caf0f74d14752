#include "app/widgets/thumbnail_pixels.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/widgets/crafted_images.h"
#include "app/widgets/crafted_webp.h"
#include "app/widgets/webp_pixels.h"

namespace vorn::test {
namespace {

const std::uint8_t* dataOf(const std::string& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

std::string withoutLastBytes(const std::string& bytes, std::size_t count) {
  return bytes.substr(0, bytes.size() - count);
}

std::optional<ThumbnailFormat> sniff(const std::string& bytes) {
  return sniffThumbnailFormat(dataOf(bytes), bytes.size());
}

TEST(ThumbnailPixelsTest, OnlyPngJpegAndWebpAreRecognised) {
  EXPECT_EQ(sniff(pictureAs("png", 4, 3)), ThumbnailFormat::png);
  EXPECT_EQ(sniff(pictureAs("jpeg", 4, 3)), ThumbnailFormat::jpeg);
  EXPECT_EQ(sniff(std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16)), ThumbnailFormat::webp);
  const std::vector<std::string> others = {
      "",
      "\x89PN",
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"/>",
      "GIF89a\x01\x00\x01\x00",
      std::string("II*\0", 4),
      "BM\x36\x00\x00\x00",
      std::string("RIFF\x10\x00\x00\x00"
                  "ACON",
                  12),                     // an animated cursor
      std::string("\x00\x00\x01\x00", 4),  // an icon
  };
  for (const std::string& bytes : others) {
    EXPECT_EQ(sniff(bytes), std::nullopt) << bytes;
  }
}

TEST(ThumbnailPixelsTest, PicturesAreDecodedAtTheSizeThatCoversTheBox) {
  struct Case {
    const char* type;
    int width, height;  // the picture
    int boxWidth, boxHeight;
    int expectedWidth, expectedHeight;
  };
  const std::vector<Case> cases = {
      {"png", 1200, 900, 300, 225, 300, 225},
      {"jpeg", 1200, 900, 300, 225, 300, 225},
      {"png", 1200, 900, 0, 0, 1200, 900},             // no box: its own size
      {"jpeg", 400, 300, 800, 600, 400, 300},          // never enlarged
      {"png", kMaxThumbnailSide, 1, 100, 1, 4096, 1},  // at the limit, and nothing to scale down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string bytes = pictureAs(c.type, c.width, c.height);
    PixbufPtr pixbuf = decodeThumbnailPixels(dataOf(bytes), bytes.size(), c.boxWidth, c.boxHeight);
    ASSERT_TRUE(pixbuf);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), c.expectedWidth);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf.get()), c.expectedHeight);
  }
}

TEST(ThumbnailPixelsTest, RefusedBytesFailWithTheirReason) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;  // a part of the error's message
  };
  const std::vector<Case> cases = {
      {"PNG declaring 20000 x 20000", pngDeclaring(20000, 20000), "size beyond 4096"},
      {"PNG one pixel too wide", pictureAs("png", kMaxThumbnailSide + 1, 1), "size beyond 4096"},
      {"PNG far too tall", pngDeclaring(1, 100000), "size beyond 4096"},
      {"JPEG declaring 60000 x 60000", jpegDeclaring(60000, 60000), "size beyond 4096"},
      {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"/>", "not a PNG, JPEG or WebP"},
      {"TIFF", std::string("II*\0\x08\x00\x00\x00", 8), "not a PNG, JPEG or WebP"},
      {"GIF", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13), "not a PNG, JPEG or WebP"},
      {"PNG cut short", pictureAs("png", 64, 48).substr(0, 60), "cut short"},
      {"PNG cut short, decoded smaller", withoutLastBytes(pictureAs("png", 1200, 900), 20), "cut short"},
      {"JPEG cut short", withoutLastBytes(pictureAs("jpeg", 64, 48), 200), ""},
      {"JPEG magic, then nothing", "\xFF\xD8\xFF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decodeThumbnailPixels(dataOf(c.bytes), c.bytes.size(), 300, 225);
      ADD_FAILURE() << "decoded";
    } catch (const ThumbnailDecodeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

// A lossy WebP from libwebp's own encoder, of one colour 0xRRGGBB.
std::string lossyWebp(int width, int height, std::uint32_t rgb) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = static_cast<std::uint8_t>(rgb >> 16);
    pixels[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    pixels[i + 2] = static_cast<std::uint8_t>(rgb);
  }
  std::uint8_t* encoded = nullptr;
  const std::size_t size = WebPEncodeRGB(pixels.data(), width, height, width * 3, 90, &encoded);
  std::string bytes(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  return bytes;
}

// The first pixel's colour and alpha, 0xRRGGBBAA.
std::uint32_t firstPixel(const PixbufPtr& pixbuf) {
  const guchar* pixel = gdk_pixbuf_get_pixels(pixbuf.get());
  const std::uint32_t alpha = gdk_pixbuf_get_has_alpha(pixbuf.get()) ? pixel[3] : 0xff;
  return (std::uint32_t{pixel[0]} << 24) | (std::uint32_t{pixel[1]} << 16) | (std::uint32_t{pixel[2]} << 8) | alpha;
}

TEST(ThumbnailPixelsTest, WebpIsDecodedByLibwebpAtTheSizeThatCoversTheBox) {
  struct Case {
    const char* name;
    std::string bytes;
    int boxWidth, boxHeight;
    int expectedWidth, expectedHeight;
    std::uint32_t expectedFirstPixel;  // 0 where lossy colours may drift
  };
  const std::vector<Case> cases = {
      {"lossless 1200 x 900", webpStill(1200, 900, 0x3366cc), 300, 225, 300, 225, 0x3366ccff},
      {"lossless, no box", webpStill(640, 480, 0x3366cc), 0, 0, 640, 480, 0x3366ccff},
      {"lossless, never enlarged", webpStill(40, 30, 0x3366cc), 300, 225, 40, 30, 0x3366ccff},
      {"lossless at the limit", webpStill(kMaxThumbnailSide, kMaxThumbnailSide, 0x3366cc), 300, 225, 300, 300,
       0x3366ccff},
      {"lossy 1200 x 900", lossyWebp(1200, 900, 0x3366cc), 300, 225, 300, 225, 0},
      // Only the first frame, a pixel at the top left, on a transparent canvas.
      {"animation on a 4096 canvas", webpAnimation(4096, 4096, 50, 0x3366cc), 300, 225, 300, 300, 0x3366ccff},
      {"animation on a small canvas", webpAnimation(8, 6, 3, 0x3366cc), 0, 0, 8, 6, 0x3366ccff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixbufPtr pixbuf = decodeThumbnailPixels(dataOf(c.bytes), c.bytes.size(), c.boxWidth, c.boxHeight);
    ASSERT_TRUE(pixbuf);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), c.expectedWidth);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf.get()), c.expectedHeight);
    if (c.expectedFirstPixel != 0) {
      EXPECT_EQ(firstPixel(pixbuf), c.expectedFirstPixel);
    }
  }
  // The rest of an animation's canvas stays transparent.
  const std::string animation = webpAnimation(8, 6, 3, 0x3366cc);
  PixbufPtr canvas = decodeThumbnailPixels(dataOf(animation), animation.size(), 0, 0);
  EXPECT_EQ(gdk_pixbuf_get_pixels(canvas.get())[gdk_pixbuf_get_rowstride(canvas.get()) * 5 + 4 * 7 + 3], 0);
}

TEST(ThumbnailPixelsTest, RefusedWebpFailsWithItsReason) {
  const std::string still = webpStill(1200, 900);
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"still 12000 x 12000", webpStill(12000, 12000), "size beyond 4096"},
      {"one pixel too wide", webpStill(kMaxThumbnailSide + 1, 1), "size beyond 4096"},
      {"animation on a 12000 canvas", webpAnimation(12000, 12000, 2), "size beyond 4096"},
      {"cut short", withoutLastBytes(still, 6), "cut short"},
      {"cut in the header", still.substr(0, 22), "broken"},
      {"animation cut short", withoutLastBytes(webpAnimation(64, 64, 20), 30), "cut short"},
      {"RIFF WEBP and nothing else", std::string("RIFF\x04\x00\x00\x00WEBP", 12), "broken"},
  };
  for (const auto& [name, bytes, reason] : cases) {
    SCOPED_TRACE(name);
    try {
      decodeThumbnailPixels(dataOf(bytes), bytes.size(), 300, 225);
      ADD_FAILURE() << "decoded";
    } catch (const ThumbnailDecodeError& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
  }
}

TEST(ThumbnailPixelsTest, TheWebpHeaderTellsTheCanvasBeforeAnyPixel) {
  const std::string animation = webpAnimation(4096, 2048, 2);
  const std::string huge = webpStill(12000, 12000);
  EXPECT_EQ(readWebpHeader(dataOf(animation), animation.size()), (WebpHeader{4096, 2048, true}));
  EXPECT_EQ(readWebpHeader(dataOf(huge), huge.size()), (WebpHeader{12000, 12000, false}));
  EXPECT_EQ(readWebpHeader(dataOf(huge), 20), std::nullopt);
  EXPECT_EQ(readWebpHeader(nullptr, 0), std::nullopt);
}

}  // namespace
}  // namespace vorn::test
