// Thumbnails that a broken or hostile CDN might serve, shown by a real
// AvatarImage fetched over HTTP from the stand-in: each ends as the
// missing-image placeholder, and the app's memory stays bounded.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/screens/discovery_screen.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "app/widgets/crafted_images.h"
#include "app/widgets/crafted_webp.h"
#include "app/widgets/thumbnail_fixture.h"
#include "support/generated_bytes.h"
#include "support/peak_resident_memory.h"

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

// WebP thumbnails on the public discovery page, where anyone's avatar may
// show. The desktop's own WebP loader for gdk-pixbuf is installed here (as
// on many users' machines); it is never used for network bytes, so these
// pictures are read within the limits all the same.
class HostileWebpDiscoveryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ThumbnailCache::shared().clear();
  }
  void TearDown() override {
    ThumbnailCache::shared().clear();
    ScreenTest::TearDown();
  }

  // The discovery page listing only avatar 101, with `bytes` as its
  // thumbnail; its card's image once it has settled.
  AvatarImage& showOnDiscovery(const std::string& bytes) {
    standIn_.state().avatarById(101)->thumbnailPng = bytes;
    injectFault("api", "GET", "/discover", 200, R"([{"id":101,"name":"Aurora Fox","url":null}])");
    auto* page = show(std::make_unique<DiscoveryScreen>());
    EXPECT_TRUE(runUntil([&] { return page->grid().count() == 1 && page->grid().cellAt(0) != nullptr; }));
    auto* card = dynamic_cast<AvatarDiscoveryCard*>(page->grid().cellAt(0));
    if (card == nullptr) throw std::runtime_error("no card");
    AvatarImage& image = card->image();
    EXPECT_TRUE(runUntil([&] {
      return image.state() == AvatarImage::State::image || image.state() == AvatarImage::State::placeholder;
    }));
    return image;
  }
};

TEST_F(HostileWebpDiscoveryTest, TheDesktopHasAWebpLoader) {
  bool found = false;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* format = formats; format != nullptr; format = format->next) {
    gchar* name = gdk_pixbuf_format_get_name(static_cast<GdkPixbufFormat*>(format->data));
    found = found || std::string(name) == "webp";
    g_free(name);
  }
  g_slist_free(formats);
  EXPECT_TRUE(found) << "install webp-pixbuf-loader (scripts/install-deps.sh)";
}

TEST_F(HostileWebpDiscoveryTest, HostileWebpThumbnailsKeepTheAppAliveAndItsMemoryBounded) {
  struct Case {
    const char* name;
    std::string bytes;
    AvatarImage::State shown;
  };
  std::string cut = webpStill(1200, 900);
  cut.resize(cut.size() - 6);
  const std::vector<Case> cases = {
      // Decoded frame by frame on the whole canvas: 64 MiB a frame.
      {"animation of 300 one-pixel frames on a 4096 x 4096 canvas", webpAnimation(4096, 4096, 300),
       AvatarImage::State::image},
      // 576 MB of pixels from 32 bytes.
      {"still 12000 x 12000, lossless, one colour", webpStill(12000, 12000), AvatarImage::State::placeholder},
      {"still cut short", cut, AvatarImage::State::placeholder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThumbnailCache::shared().clear();
    // The peak counts: a decode may take gigabytes and give them back
    // before the image settles.
    ASSERT_TRUE(startPeakResidentMemory());
    const long before = residentKib();
    AvatarImage& image = showOnDiscovery(c.bytes);
    EXPECT_EQ(image.state(), c.shown);
    const long rise = peakResidentKib() - before;
    EXPECT_LT(rise, 100 * 1024);
    RecordProperty(std::string("rise_kib_") + c.name, std::to_string(rise));
    std::printf("%s: resident memory rose by %.1f MiB\n", c.name, rise / 1024.0);
  }
}

}  // namespace
}  // namespace vorn::test
