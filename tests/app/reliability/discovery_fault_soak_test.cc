// Fault soak of the discovery page: it lists the avatars and fetches their
// thumbnails from the CDN; a fault catches the listing or one of the
// thumbnails. A run ends when the listing is over (its indicator idle) and
// every card shows its thumbnail or the missing-image placeholder. Two of
// the thumbnails are WebP, as any creator's may be: a still picture and an
// animation, read by libwebp whatever loaders the desktop has.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/reliability/fault_soak_fixture.h"
#include "app/screens/discovery_screen.h"
#include "app/widgets/avatar_image_widget.h"
#include "app/widgets/crafted_webp.h"
#include "app/widgets/thumbnail_cache.h"

namespace vorn::test {
namespace {

class DiscoveryFaultSoakTest : public FaultSoakTest {
 protected:
  std::vector<AvatarImage*> images() { return findAllByType<AvatarImage>(page_->widget(), Visibility::all); }
  int imagesIn(AvatarImage::State state) {
    int count = 0;
    for (AvatarImage* image : images()) count += image->state() == state ? 1 : 0;
    return count;
  }
  // The listing has been asked for and is over, and every card's thumbnail
  // has come or failed (the few cards are all near the view).
  bool ended() {
    if (requestsTo("api", "GET", "/discover").empty()) return false;
    if (page_->tasks().pending() != 0 || page_->refreshView().refreshing()) return false;
    const std::vector<AvatarImage*> shown = images();
    if (shown.size() != page_->grid().count()) return false;
    return imagesIn(AvatarImage::State::image) + imagesIn(AvatarImage::State::placeholder) ==
           static_cast<int>(shown.size());
  }

  // Nothing cached, so every run fetches its thumbnails.
  void prepare() {
    ThumbnailCache::shared().clear();
    standIn_.state().avatarById(101)->thumbnailPng = webpStill(1200, 900, 0x3366cc);
    standIn_.state().avatarById(103)->thumbnailPng = webpAnimation(1200, 900, 24, 0xe76f51);
    newWindow();
  }

  std::optional<std::string> list() {
    page_ = show(std::make_unique<DiscoveryScreen>());
    if (!runUntilSettled([&] { return ended(); })) return std::nullopt;
    if (page_->grid().count() == 0) return "empty listing";
    return imagesIn(AvatarImage::State::placeholder) == 0 ? "listed" : "listed, a thumbnail missing";
  }

  DiscoveryScreen* page_ = nullptr;
};

TEST_F(DiscoveryFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  soak(
      "discovery", {{"api", 1}, {"cdn", 5}}, [&](int) { prepare(); }, [&](int) { return list(); }, "listed");
}

}  // namespace
}  // namespace vorn::test
