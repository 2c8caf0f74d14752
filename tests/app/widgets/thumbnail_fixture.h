// ThumbnailTest: thumbnails and the cards that hold them, shown in a page
// against the stand-in services. The shared thumbnail cache is empty when a
// test starts and when it ends, so no test sees another's pictures; the
// images a test adds live until its window goes.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/screens/screen_test_fixture.h"
#include "app/widgets/avatar_image_widget.h"
#include "app/widgets/thumbnail_cache.h"
#include "app/widgets/widget_host_page.h"

namespace vorn::test {

class ThumbnailTest : public ScreenTest {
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

  // An image `width` wide in the page (or in `box`), as a card would hold it.
  AvatarImage& addImage(std::int64_t avatarId, bool timestamp, int width, Gtk::Box* box = nullptr) {
    images_.push_back(std::make_unique<AvatarImage>(avatarId, timestamp));
    AvatarImage& image = *images_.back();
    image.set_size_request(width, -1);
    image.set_halign(Gtk::ALIGN_START);
    (box != nullptr ? *box : host_->box()).pack_start(image, Gtk::PACK_SHRINK);
    image.show();
    return image;
  }

  // Waits until the image shows its picture or the placeholder.
  bool settled(AvatarImage& image) {
    return runUntil(
        [&] { return image.state() == AvatarImage::State::image || image.state() == AvatarImage::State::placeholder; });
  }

  WidgetHostPage* host_ = nullptr;
  std::vector<std::unique_ptr<AvatarImage>> images_;
};

}  // namespace vorn::test
