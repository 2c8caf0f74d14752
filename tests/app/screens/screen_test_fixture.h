// ScreenTest: pages in a shown window under the root navigator, against the
// stand-in services (see AccountTest), with a URL opener that records what
// it was asked to open.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "doubles/recording_url_opener.h"
#include "engine/ui/navigator.h"
#include "engine/ui/page.h"
#include "engine/ui/text_field.h"
#include "support/pump.h"
#include "support/test_environment.h"
#include "support/widget_finder.h"

namespace vorn::test {

// An empty page to stand beneath the page under test: where it was opened
// from, and where it returns to.
class BeneathPage : public engine::Page {
 public:
  Gtk::Widget& widget() override { return box_; }

 private:
  Gtk::Box box_;
};

// What a sign-in page says when no secret store keeps the account.
inline constexpr const char* kSessionOnly =
    "Signed in for this session only: no secret store is available, so you will need to sign in again next time.";

class ScreenTest : public AccountTest {
 protected:
  // The demo seed's creator, and a VRChat account without two-factor
  // verification that may upload.
  static constexpr const char* kCreatorName = "demo-creator";
  static constexpr const char* kCreatorPassword = "creator-pass-1";
  static constexpr const char* kBuyerName = "buyer-plain";
  static constexpr const char* kBuyerPassword = "buyer-pass-4";
  static constexpr const char* kBuyerDisplayName = "Plain Buyer";

  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    addPlainBuyer();
    auto opener = std::make_unique<engine::RecordingUrlOpener>();
    urlOpener_ = opener.get();
    engine::Platform::instance().setUrlOpener(std::move(opener));
    newWindow();
    ready_ = true;
  }

  // A new window with an empty root navigator, in place of the current one
  // (whose pages go with it).
  void newWindow() {
    navigator_.reset();
    window_.reset();
    drainPending();
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(1280, 720);
    navigator_ = std::make_unique<engine::Navigator>();
    navigator_->makeRoot();
    window_->add(*navigator_);
    navigator_->show();
    window_->show();
  }

  void TearDown() override {
    if (!ready_) return;
    navigator_.reset();
    window_.reset();
    drainPending();
    AccountTest::TearDown();
  }

  Gtk::Window& window() { return *window_; }
  engine::Navigator& navigator() { return *navigator_; }

  // Shows `page` on top of the navigator and returns it.
  template <typename P>
  P* show(std::unique_ptr<P> page) {
    P* shown = page.get();
    if (navigator_->depth() == 0) {
      auto holder = std::make_shared<std::unique_ptr<P>>(std::move(page));
      navigator_->setHome([holder]() -> std::unique_ptr<engine::Page> { return std::move(*holder); });
    } else {
      navigator_->push(std::move(page));
    }
    return shown;
  }

  // Pumps until every widget of `widget` has its size, so real clicks land.
  void settle(Gtk::Widget& widget) {
    ASSERT_TRUE(runUntil([&] { return widget.get_mapped() && widget.get_allocated_width() > 1; }));
  }

  // Waits until the window shows `text` (false if it never does).
  bool waitForText(const std::string& text) {
    return runUntil([&] { return findByText(window(), text) != nullptr; });
  }

  Gtk::Entry& entry(const std::string& name) {
    Gtk::Entry* found = findEntry(window(), name);
    if (found == nullptr) throw std::runtime_error("no field " + name);
    return *found;
  }
  // The text field around the entry named `name`.
  engine::TextField& field(const std::string& name) {
    for (Gtk::Widget* widget = &entry(name); widget != nullptr; widget = widget->get_parent()) {
      if (auto* textField = dynamic_cast<engine::TextField*>(widget)) return *textField;
    }
    throw std::runtime_error("no text field around " + name);
  }
  // Clicks the button that shows `text`, or the button or card named by it
  // (a card's label is not itself clickable).
  void press(const std::string& text) {
    Gtk::Widget* shown = findByText(window(), text);
    if (shown != nullptr && activate(*shown)) return;
    Gtk::Widget* named = findByAccessibleName(window(), text);
    ASSERT_NE(named, nullptr) << text;
    ASSERT_TRUE(activate(*named)) << text;
  }

  void signInCreator() { ASSERT_EQ(runToEnd(User::instance().login(kCreatorName, kCreatorPassword)), 200); }
  void signInBuyer() {
    runToEnd(VrcUser::instance().login(kBuyerName, kBuyerPassword));
    ASSERT_TRUE(VrcUser::instance().loggedIn);
  }

  using AccountTest::requestsTo;
  // The requests of one method and path that a service received.
  std::vector<standin::RecordedRequest> requestsTo(const std::string& service, const std::string& method,
                                                   const std::string& path) {
    std::vector<standin::RecordedRequest> found = AccountTest::requestsTo(service);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const standin::RecordedRequest& r) { return r.method != method || r.path != path; }),
                found.end());
    return found;
  }

  engine::RecordingUrlOpener* urlOpener_ = nullptr;
  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<engine::Navigator> navigator_;

 private:
  bool ready_ = false;
};

}  // namespace vorn::test
