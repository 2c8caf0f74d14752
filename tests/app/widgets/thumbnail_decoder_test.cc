#include "app/widgets/thumbnail_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "asset_generator.h"
#include "support/pump.h"

namespace vorn::test {
namespace {

Glib::RefPtr<const Glib::Bytes> thumbnail() {
  static const std::string png = standin::asset_generator::thumbnailPng("Aurora Fox", 0x1d3557, 0xe76f51);
  return Glib::Bytes::create(png.data(), png.size());
}

TEST(ThumbnailDecoderTest, TheKeptPictureJustCoversTheBox) {
  struct Case {
    int width;
    int height;
    int expectedWidth;
    int expectedHeight;
  };
  const std::vector<Case> cases = {
      {300, 225, 300, 225},     // a 4:3 box
      {292, 292, 390, 292},     // a square card: covered, the sides overflow
      {600, 100, 600, 450},     // a wide strip
      {2000, 2000, 1200, 900},  // never enlarged
      {1200, 900, 1200, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Cairo::RefPtr<Cairo::ImageSurface> picture = runToEnd(decodeThumbnail(thumbnail(), c.width, c.height));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), c.expectedWidth);
    EXPECT_EQ(picture->get_height(), c.expectedHeight);
  }
}

TEST(ThumbnailDecoderTest, BytesThatAreNoImageFail) {
  const std::vector<std::string> cases = {"", "not an image", std::string("\x89PNG\r\n\x1a\n", 8) + "broken"};
  for (const std::string& bytes : cases) {
    EXPECT_THROW(runToEnd(decodeThumbnail(Glib::Bytes::create(bytes.data(), bytes.size()), 100, 75)),
                 ThumbnailDecodeError);
  }
  EXPECT_THROW(runToEnd(decodeThumbnail({}, 100, 75)), ThumbnailDecodeError);
}

TEST(ThumbnailDecoderTest, DecodesQueueAndAbandonedOnesGiveWay) {
  // More decodes than may run at once; some are dropped while they wait or
  // run, and every other still finishes.
  std::vector<std::unique_ptr<engine::Task<Cairo::RefPtr<Cairo::ImageSurface>>>> decodes;
  for (int i = 0; i < 8; ++i) {
    decodes.push_back(
        std::make_unique<engine::Task<Cairo::RefPtr<Cairo::ImageSurface>>>(decodeThumbnail(thumbnail(), 120, 90)));
  }
  decodes[0].reset();  // running
  decodes[3].reset();  // waiting
  decodes[4].reset();
  ASSERT_TRUE(runUntil([&] {
    for (const auto& decode : decodes) {
      if (decode && !decode->done()) return false;
    }
    return true;
  }));
  for (const auto& decode : decodes) {
    if (decode) {
      EXPECT_EQ(decode->result()->get_width(), 120);
    }
  }
  // The queue is free again.
  EXPECT_EQ(runToEnd(decodeThumbnail(thumbnail(), 40, 30))->get_height(), 30);
}

TEST(ThumbnailDecoderTest, ADroppedDecodeKeepsItsPlaceUntilTheWorkerHasEnded) {
  ASSERT_EQ(thumbnailDecodesRunning(), 0);
  using Decode = engine::Task<Cairo::RefPtr<Cairo::ImageSurface>>;
  auto first = std::make_unique<Decode>(decodeThumbnail(thumbnail(), 300, 225));
  auto second = std::make_unique<Decode>(decodeThumbnail(thumbnail(), 300, 225));
  auto third = std::make_unique<Decode>(decodeThumbnail(thumbnail(), 300, 225));
  EXPECT_EQ(thumbnailDecodesRunning(), 2);  // the third waits
  // Both running decodes are dropped before the main loop has turned, so
  // neither worker can have reported back: their places stay taken, and
  // the waiting decode does not start beside two workers still decoding.
  first.reset();
  second.reset();
  EXPECT_EQ(thumbnailDecodesRunning(), 2);
  ASSERT_TRUE(runUntil([&] { return third->done(); }));
  EXPECT_EQ(third->result()->get_width(), 300);
  third.reset();
  // Every place is free once the dropped workers have ended.
  EXPECT_TRUE(runUntil([] { return thumbnailDecodesRunning() == 0; }));
}

}  // namespace
}  // namespace vorn::test
