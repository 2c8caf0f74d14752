// Thumbnails that a broken or hostile CDN might serve, shown by a real
// AvatarImage fetched over HTTP from the stand-in: each ends as the
// missing-image placeholder, and the app's memory stays bounded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/crafted_images.h"
#include "app/widgets/thumbnail_fixture.h"
#include "support/generated_bytes.h"

namespace vorn::test {
namespace {

class HostileThumbnailTest : public ThumbnailTest {
 protected:
  // The creator's avatar 101, shown 300 wide, with `png` as its thumbnail.
  AvatarImage& showThumbnail(const std::string& png) {
    standIn_.state().avatarById(101)->thumbnailPng = png;
    return addImage(101, true, 300);
  }
};

TEST_F(HostileThumbnailTest, APngDeclaringAHugeSizeShowsThePlaceholderWithMemoryBounded) {
  const std::string huge = pngDeclaring(20000, 20000);
  const long before = residentKib();
  AvatarImage& image = showThumbnail(huge);
  ASSERT_TRUE(settled(image));
  EXPECT_EQ(image.state(), AvatarImage::State::placeholder);
  // Decoded, it would take 1.6 GB.
  EXPECT_LT(residentKib() - before, 100 * 1024);
}

TEST_F(HostileThumbnailTest, WhatIsNoThumbnailOfOursShowsThePlaceholder) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"JPEG declaring 60000 x 60000", jpegDeclaring(60000, 60000)},
      {"SVG served as a PNG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"900\"/>"},
      {"a body past the thumbnail limit", std::string(11 << 20, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AvatarImage& image = showThumbnail(c.bytes);
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image.state(), AvatarImage::State::placeholder);
  }
  // A real thumbnail still shows.
  AvatarImage& image = showThumbnail(pictureAs("png", 1200, 900));
  ASSERT_TRUE(settled(image));
  EXPECT_EQ(image.state(), AvatarImage::State::image);
}

}  // namespace
}  // namespace vorn::test
