#include "app/widgets/thumbnail_pixels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/widgets/crafted_images.h"

namespace vorn::test {
namespace {

const std::uint8_t* dataOf(const std::string& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

std::string withoutLastBytes(const std::string& bytes, std::size_t count) { return bytes.substr(0, bytes.size() - count); }

std::optional<ThumbnailFormat> sniff(const std::string& bytes) { return sniffThumbnailFormat(dataOf(bytes), bytes.size()); }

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
      std::string("RIFF\x10\x00\x00\x00" "ACON", 12),  // an animated cursor
      std::string("\x00\x00\x01\x00", 4),               // an icon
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
      {"png", 1200, 900, 0, 0, 1200, 900},    // no box: its own size
      {"jpeg", 400, 300, 800, 600, 400, 300},  // never enlarged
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

}  // namespace
}  // namespace vorn::test
