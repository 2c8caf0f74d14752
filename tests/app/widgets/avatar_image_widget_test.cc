/*
 * Checks how avatar thumbnails are addressed, fetched, decoded, cached and let go. Images are
 * added through the shared thumbnail fixture, and a test waits until one has settled before
 * reading its state; the requests recorded for the CDN then show whether the picture came over the
 * network or from the shared cache. The last test works on a cache of its own with a small budget,
 * to follow the order of eviction by byte counts.
 */
#include "app/widgets/avatar_image_widget.h"

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/thumbnail_cache.h"
#include "app/widgets/thumbnail_fixture.h"

namespace vorn::test {
namespace {

constexpr int kWidth = 300;

class AvatarImageTest : public ThumbnailTest {
 protected:
  AvatarImage& add(int avatarId, bool timestamp, Gtk::Box* box = nullptr) {
    return addImage(avatarId, timestamp, kWidth, box);
  }
  std::vector<standin::RecordedRequest> cdnRequests() { return requestsTo("cdn"); }
};

TEST_F(AvatarImageTest, AddressesFollowTheTimestampRule) {
  const std::string base = standIn_.cdnBase();
  // The time passed in counts only when the timestamp is asked for; here it leaves no trace in the
  // address.
  EXPECT_EQ(AvatarImage::addressFor(101, false, 1700000000123), base + "/uploader/avatar/101/thumbnail.png");
  EXPECT_EQ(AvatarImage::addressFor(101, true, 1700000000123),
            base + "/uploader/avatar/101/thumbnail.png?timestamp=1700000000123");
  EXPECT_EQ(AvatarImage::addressFor(0, false, 5), base + "/uploader/avatar/0/thumbnail.png");
  // Whole milliseconds of the wall clock.
  const std::int64_t before = g_get_real_time() / 1000;
  // The reading is held between two others of the same clock, each cut from microseconds to whole
  // milliseconds, so equality at either end is allowed.
  const std::int64_t now = AvatarImage::nowMs();
  EXPECT_GE(now, before);
  EXPECT_LE(now, g_get_real_time() / 1000);
}

TEST_F(AvatarImageTest, ARealThumbnailIsFetchedPlainlyAndDecodedAtTheShownSize) {
  AvatarImage& image = add(101, false);
  ASSERT_TRUE(settled(image));
  ASSERT_EQ(image.state(), AvatarImage::State::image);
  // 4:3 at 300 wide, and decoded for that box rather than at 1200 × 900.
  EXPECT_EQ(image.get_allocated_width(), kWidth);
  // 300 × 3 / 4 = 225.
  EXPECT_EQ(image.get_allocated_height(), 225);
  // Decoded sizes are in device pixels: at a scale factor of 2 the picture is 600 × 450 while the
  // widget stays 300 × 225.
  EXPECT_EQ(image.pictureWidth(), 300 * image.get_scale_factor());
  EXPECT_EQ(image.pictureHeight(), 225 * image.get_scale_factor());

  std::vector<standin::RecordedRequest> requests = cdnRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/uploader/avatar/101/thumbnail.png");
  EXPECT_EQ(requests[0].query, "");
  // The request must carry no session, cookie or other identifying header to the CDN.
  for (const char* header : {"x-api-session", "cookie", "authorization", "user-agent", "content-type"}) {
    EXPECT_EQ(requests[0].headers.count(header), 0u) << header;
  }
}

TEST_F(AvatarImageTest, FailuresShowThePlaceholderAndKeepFourToThree) {
  struct Case {
    std::string name;
    int avatarId;
    int status;  // injected on the CDN; 0 for none
    std::string body;
    bool drop;
  };
  // A status of 0 without a drop injects nothing, so the first case relies on the server having no
  // thumbnail for 424242. The others use a fault to force the failure.
  const std::vector<Case> cases = {
      {"no thumbnail yet", 424242, 0, "", false},
      {"server error", 101, 500, "", false},
      {"not an image", 103, 200, "these bytes are not a picture", false},
      {"empty body", 201, 200, "", false},
      {"connection dropped", 202, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.status != 0 || c.drop) {
      injectFault("cdn", "GET", "/uploader/avatar/" + std::to_string(c.avatarId) + "/*", c.status, c.body, c.drop);
    }
    AvatarImage& image = add(c.avatarId, false);
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image.state(), AvatarImage::State::placeholder);
    EXPECT_EQ(image.get_allocated_width(), kWidth);
    EXPECT_EQ(image.get_allocated_height(), 225);
    // Nothing is kept for a failure, so nothing wrong is reused.
    EXPECT_FALSE(ThumbnailCache::shared().find(image.address()).has_value());
  }
}

TEST_F(AvatarImageTest, WithoutATimestampTheCachedImageIsReused) {
  AvatarImage& first = add(101, false);
  ASSERT_TRUE(settled(first));
  // Added only after the first has settled, so its picture is already in the cache and no second
  // request is made.
  AvatarImage& second = add(101, false);
  ASSERT_TRUE(settled(second));
  EXPECT_EQ(second.state(), AvatarImage::State::image);
  EXPECT_EQ(first.address(), second.address());
  EXPECT_EQ(cdnRequests().size(), 1u);
}

TEST_F(AvatarImageTest, WithATimestampEveryBuildAsksForANewAddress) {
  AvatarImage& first = add(101, true);
  ASSERT_TRUE(settled(first));
  // The next build comes at least a millisecond later.
  const std::int64_t stamp = AvatarImage::nowMs();
  // The stamp was read after the first image was built, so once the clock has passed it the second
  // address cannot equal the first. Two builds within one millisecond would share an address.
  ASSERT_TRUE(runUntil([&] { return AvatarImage::nowMs() > stamp; }));
  AvatarImage& second = add(101, true);
  ASSERT_TRUE(settled(second));
  EXPECT_NE(first.address(), second.address());
  std::vector<standin::RecordedRequest> requests = cdnRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].query, requests[1].query);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(requests[0].query.rfind("timestamp=", 0), 0u);

  // Building the same view again takes a new stamp too.
  const std::string before = second.address();
  ASSERT_TRUE(runUntil([&] { return AvatarImage::nowMs() > stamp + 1; }));
  // The id and the flag are unchanged, yet setting them again counts as a new build and leads to a
  // third request.
  second.setAvatar(101, true);
  EXPECT_NE(second.address(), before);
  ASSERT_TRUE(settled(second));
  EXPECT_EQ(cdnRequests().size(), 3u);
}

TEST_F(AvatarImageTest, OnlyImagesNearTheViewAreFetched) {
  // Twenty images in a scrolled window one image high: those near the view
  // (one screen ahead) load, the rest wait until scrolled to.
  Gtk::ScrolledWindow scroller;
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
  scroller.set_size_request(kWidth, 225);
  scroller.add(column);
  host_->box().pack_start(scroller, Gtk::PACK_SHRINK);
  scroller.show_all();
  // Every image has the same untimed address, so one download can serve them all; what is tested
  // is which widgets hold a picture, not the number of requests.
  for (int i = 0; i < 20; ++i) add(101, false, &column);
  ASSERT_TRUE(settled(*images_[0]));
  ASSERT_TRUE(settled(*images_[1]));
  // Image 2 starts at 2 × 225 = 450, just where the view and the one screen ahead of it end, so
  // its state is not compared below.
  ASSERT_TRUE(settled(*images_[2]));
  drainPending();
  EXPECT_EQ(images_[0]->state(), AvatarImage::State::image);
  EXPECT_EQ(images_[1]->state(), AvatarImage::State::image);
  for (int i = 3; i < 20; ++i) EXPECT_EQ(images_[i]->state(), AvatarImage::State::empty) << i;

  Glib::RefPtr<Gtk::Adjustment> vertical = scroller.get_vadjustment();
  // The adjustment limits the value to upper less page size, so this scrolls to the very end: 20 ×
  // 225 - 225 = 4275.
  vertical->set_value(vertical->get_upper());
  ASSERT_TRUE(settled(*images_[19]));
  EXPECT_EQ(images_[19]->state(), AvatarImage::State::image);
  // Far behind now, the first ones let go of their pictures.
  EXPECT_EQ(images_[0]->state(), AvatarImage::State::empty);
  EXPECT_EQ(images_[10]->state(), AvatarImage::State::empty);
  // The images lie in column, a local of this test, while the fixture owns them. They are let go
  // before column is destroyed.
  images_.clear();
}

TEST(ThumbnailCacheTest, PicturesGoFirstThenWholeEntries) {
  ThumbnailCache cache(3000);
  // The bytes are copied out of the temporary string, which is gone when the statement ends.
  auto bytes = [](std::size_t size) { return Glib::Bytes::create(std::string(size, 'x').data(), size); };
  auto picture = [] { return Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10); };  // 400 bytes
  cache.store("a", {bytes(500), picture()});
  cache.store("b", {bytes(500), picture()});
  cache.store("c", {bytes(500), picture()});
  // Each entry counts 500 bytes of data and 400 of picture, so three make 2700 and still fit.
  EXPECT_EQ(cache.held(), 2700u);
  EXPECT_TRUE(cache.find("a").has_value());  // now the most recent
  // This brings the total to 3600. Dropping one picture leaves 3200, still over 3000, so more than
  // the picture of "b" has to go, while "a" is spared because it was just looked up.
  cache.store("d", {bytes(500), picture()});
  // Over budget: the oldest picture ("b") went, its bytes stayed.
  EXPECT_LE(cache.held(), 3000u);
  ASSERT_TRUE(cache.find("b").has_value());
  EXPECT_FALSE(cache.find("b")->picture);
  EXPECT_TRUE(cache.find("a")->picture);
  // Four entries without pictures would still hold 2000 bytes, so whole entries must go now. At
  // 500 bytes each, no more than two fit in 1000.
  cache.setBudget(1000);
  EXPECT_LE(cache.held(), 1000u);
  EXPECT_LE(cache.entries(), 2u);
  // Evicting a key that was never stored must do no harm.
  cache.evict("nothing");
  cache.clear();
  EXPECT_EQ(cache.held(), 0u);
  EXPECT_EQ(cache.entries(), 0u);
}

}  // namespace
}  // namespace vorn::test
