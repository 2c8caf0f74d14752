// Thumbnails that a broken or hostile CDN might serve, shown by a real
// AvatarImage fetched over HTTP from the stand-in: each ends as the
// missing-image placeholder, and the app's memory stays bounded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/screen_test_fixture.h"
#include "app/widgets/avatar_image_widget.h"
#include "app/widgets/crafted_images.h"
#include "app/widgets/thumbnail_cache.h"
#include "app/widgets/widget_host_page.h"
#include "support/generated_bytes.h"

namespace vorn::test {
namespace {

class HostileThumbnailTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ThumbnailCache::shared().clear();
    host_ = show(std::make_unique<WidgetHostPage>());
  }
  void TearDown() override {
    images_.clear();
    ThumbnailCache::shared().clear();
    ScreenTest::TearDown();
  }

  // The creator's avatar 101, shown 300 wide, with `png` as its thumbnail.
  AvatarImage& showThumbnail(const std::string& png) {
    standIn_.state().avatarById(101)->thumbnailPng = png;
    images_.push_back(std::make_unique<AvatarImage>(101, true));
    AvatarImage& image = *images_.back();
    image.set_size_request(300, -1);
    host_->box().pack_start(image, Gtk::PACK_SHRINK);
    image.show();
    return image;
  }
  bool settled(AvatarImage& image) {
    return runUntil([&] {
      return image.state() == AvatarImage::State::image || image.state() == AvatarImage::State::placeholder;
    });
  }

  WidgetHostPage* host_ = nullptr;
  std::vector<std::unique_ptr<AvatarImage>> images_;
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
