// CreatorCodesTest: the codes pages in a shown window against the stand-in,
// with the demo creator signed in and a clipboard in memory.
//
// The demo creator's avatars, in the listing's order: "Aurora Fox" (101, two
// codes), "Pixel Moth" (102, two), "Cinder Drake" (103, four, one of them
// used: "DRAK-USED-0005").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/models/api/code.h"
#include "app/screens/screen_test_fixture.h"
#include "app/widgets/material_refresh.h"
#include "app/widgets/widget_host_page.h"
#include "doubles/memory_clipboard.h"
#include "engine/ui/card.h"

namespace vorn::test {

class CreatorCodesTest : public ScreenTest {
 protected:
  static constexpr const char* kUsedCode = "DRAK-USED-0005";
  static constexpr const char* kRedeemer = "usr_5b0f6a1e-2c3d-4e5f-8a9b-000000000001";

  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto clipboard = std::make_unique<engine::MemoryClipboard>();
    clipboard_ = clipboard.get();
    engine::Platform::instance().setClipboard(std::move(clipboard));
    signInCreator();
    standIn_.requestLog().clear();
  }

  // The listings the pages asked for, in order.
  std::vector<standin::RecordedRequest> listings() { return requestsTo("api", "GET", "/portal/codes"); }
  // Waits until `count` listings were asked for in all and the shown
  // refresh indicator is idle again.
  void waitForListings(std::size_t count) {
    ASSERT_TRUE(runUntil([&] { return listings().size() >= count && !refresh().refreshing(); }));
    drainPending();
    ASSERT_EQ(listings().size(), count);
  }
  std::string lastLimit() { return listings().back().query; }

  // The refresh wrapper of the page on top.
  MaterialRefresh& refresh() {
    auto* found = findByType<MaterialRefresh>(window());
    if (found == nullptr) throw std::runtime_error("no refresh wrapper shown");
    return *found;
  }

  // The card that shows `text` (an avatar's name, a code). The lists build
  // their cards once they have their size, so this waits for it.
  engine::Card& cardShowing(const std::string& text) {
    engine::Card* found = nullptr;
    runUntil([&] { return (found = findCard(text)) != nullptr; });
    if (found == nullptr) throw std::runtime_error("no card shows " + text);
    return *found;
  }
  engine::Card* findCard(const std::string& text) {
    for (Gtk::Widget* shown : findAllByText(window(), text)) {
      for (Gtk::Widget* widget = shown; widget != nullptr; widget = widget->get_parent()) {
        if (auto* card = dynamic_cast<engine::Card*>(widget)) return card;
      }
    }
    return nullptr;
  }
  // The button `label` on the card that shows `text`.
  Gtk::Button& buttonOn(const std::string& text, const std::string& label) {
    auto* button = dynamic_cast<Gtk::Button*>(findByText(cardShowing(text), label));
    if (button == nullptr) throw std::runtime_error("no " + label + " on the card of " + text);
    return *button;
  }
  // Whether the card of `text` says "Used" (or "Unused").
  bool cardSaysUsed(const std::string& text) {
    engine::Card& card = cardShowing(text);
    const bool used = findByText(card, "Used") != nullptr;
    const bool unused = findByText(card, "Unused") != nullptr;
    if (used == unused) throw std::runtime_error("the card of " + text + " says neither or both");
    return used;
  }

  // A placeholder beneath the page under test, so that it can be left.
  void showBasePage() { show(std::make_unique<WidgetHostPage>()); }

  // The stand-in's record of a code.
  standin::CodeRecord& storedCode(const std::string& text) {
    standin::CodeRecord* found = standIn_.state().codeByText(text);
    if (found == nullptr) throw std::runtime_error("no stored code " + text);
    return *found;
  }

  engine::MemoryClipboard* clipboard_ = nullptr;
};

}  // namespace vorn::test
