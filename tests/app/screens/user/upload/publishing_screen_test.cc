// The publish page of one redeemed code in a shown window against the
// stand-in: the summary and its failures, the terms box, the page's
// following of the shared code list, and the list refresh when it is left.
#include "app/screens/user/upload/publishing_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <string>

#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "doubles/memory_clipboard.h"
#include "engine/ui/app_bar.h"

namespace vorn::test {
namespace {

constexpr const char* kUploaded = "Avatar has been uploaded";

class PublishScreenTest : public BuyerScreenTest {
 protected:
  void SetUp() override {
    BuyerScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInBuyer();
    codes_ = vrcCodeStateProvider().acquire();
    show(std::make_unique<BeneathPage>());
  }
  void TearDown() override {
    codes_.reset();
    BuyerScreenTest::TearDown();
  }

  // Fills the shared list as the upload page would, then opens the code.
  PublishScreen* open(const std::string& text) {
    codes_->setCodes(runToEnd(VrcCode::myCodes()));
    page_ = static_cast<PublishScreen*>(navigator().push(std::make_unique<PublishScreen>(listed(text))));
    return page_;
  }
  void summaryRead() {
    ASSERT_TRUE(runUntil([&] { return !page_->loading(); }));
    drainPending();
  }

  std::string title() {
    auto* bar = findByType<engine::AppBar>(page_->widget());
    return bar == nullptr ? "" : bar->title();
  }
  Gtk::CheckButton* termsBox() { return findByType<Gtk::CheckButton>(window()); }
  Gtk::Widget* startButton() { return findByText(window(), "Start upload"); }
  bool spinning() {
    for (Gtk::Spinner* spinner : findAllByType<Gtk::Spinner>(page_->widget())) {
      if (spinner->get_visible()) return true;
    }
    return false;
  }
  bool closed() { return navigator().depth() == 1; }

  std::shared_ptr<VrcCodeState> codes_;
  PublishScreen* page_ = nullptr;
};

TEST_F(PublishScreenTest, ShowsTheCodeTheAvatarAndItsCreator) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  holdRequests("GET", "/link/avatar/*");
  open("PUB-AURO-1");
  ASSERT_TRUE(runUntil([&] { return title() == std::string(kAuroraName) + " by ..."; }));
  EXPECT_TRUE(spinning());
  EXPECT_EQ(entry("Code").get_text(), "PUB-AURO-1");
  // The column is usable while the summary is on its way.
  ASSERT_NE(termsBox(), nullptr);
  EXPECT_TRUE(activate(*termsBox()));

  ASSERT_TRUE(runUntil([&] { return standIn_.heldRequests() == 1; }));
  releaseHeldAndSettle();
  summaryRead();
  EXPECT_EQ(title(), std::string(kAuroraName) + " by demo-creator");
  EXPECT_FALSE(spinning());
  EXPECT_EQ(page_->creator(), "demo-creator");
  const auto summary = requestsTo("api", "GET", "/link/avatar/PUB-AURO-1");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].headers.count("x-api-session"), 0u);
  EXPECT_EQ(summary[0].headers.count("content-type"), 0u);
}

TEST_F(PublishScreenTest, StartUploadFollowsTheTermsBox) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  open("PUB-AURO-1");
  summaryRead();
  ASSERT_NE(startButton(), nullptr);
  EXPECT_NE(findByText(window(), "You agree to Vrchats "), nullptr);
  EXPECT_FALSE(startButton()->is_sensitive());
  const std::vector<bool> ticks = {true, false, true};
  for (bool ticked : ticks) {
    ASSERT_TRUE(activate(*termsBox()));
    drainPending();
    EXPECT_EQ(page_->agreed(), ticked);
    EXPECT_EQ(startButton()->is_sensitive(), ticked);
  }
}

TEST_F(PublishScreenTest, TermsOfServiceOpensVrchatsTerms) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  open("PUB-AURO-1");
  press("Terms of service");
  ASSERT_TRUE(runUntil([&] { return !urlOpener_->opened().empty(); }));
  EXPECT_EQ(urlOpener_->opened().back(), settings().vrcTermsUrl);
}

TEST_F(PublishScreenTest, AUsedCodeSaysSoBeforeTheSummaryArrives) {
  addCode("PUB-DRAK-2", kDrake, Holder::buyer, true);
  holdRequests("GET", "/link/avatar/*");
  open("PUB-DRAK-2");
  ASSERT_TRUE(waitForText(kUploaded));
  EXPECT_TRUE(page_->loading());
  EXPECT_EQ(termsBox(), nullptr);
  EXPECT_EQ(startButton(), nullptr);
}

TEST_F(PublishScreenTest, TheCodeFieldCopiesTheCodeExactly) {
  auto clipboard = std::make_unique<engine::MemoryClipboard>();
  engine::MemoryClipboard* copied = clipboard.get();
  engine::Platform::instance().setClipboard(std::move(clipboard));
  addCode("Pub code/ü ", kAurora, Holder::buyer);
  open("Pub code/ü ");
  EXPECT_EQ(entry("Code").get_text(), "Pub code/ü ");
  ASSERT_TRUE(activate(entry("Code")));
  ASSERT_TRUE(waitForText("Copied to clipboard"));
  EXPECT_EQ(copied->text(), "Pub code/ü ");
}

TEST_F(PublishScreenTest, ACodeGoneFromTheSharedListClosesThePage) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  addCode("PUB-DRAK-2", kDrake, Holder::buyer);
  open("PUB-AURO-1");
  summaryRead();

  // Another state of the same code redraws the page.
  std::vector<VrcCode> replaced = codes_->codes();
  for (VrcCode& code : replaced) code.used = true;
  codes_->setCodes(replaced);
  ASSERT_TRUE(waitForText(kUploaded));
  EXPECT_FALSE(closed());

  std::vector<VrcCode> without = {listed("PUB-DRAK-2")};
  codes_->setCodes(without);
  ASSERT_TRUE(runUntil([&] { return closed(); }));
}

// While another page covers the publish page, it can neither close nor
// show a dialog; both wait until it is on top again.
TEST_F(PublishScreenTest, ACodeThatLeftTheListWhileCoveredClosesThePageOnReturn) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  addCode("PUB-DRAK-2", kDrake, Holder::buyer);
  open("PUB-AURO-1");
  summaryRead();
  navigator().push(std::make_unique<BeneathPage>());
  codes_->setCodes({listed("PUB-DRAK-2")});
  drainPending();
  EXPECT_EQ(navigator().depth(), 3u);

  navigator().pop();
  ASSERT_TRUE(runUntil([&] { return closed(); }));
}

TEST_F(PublishScreenTest, ARefusalThatCameWhileCoveredIsShownOnReturn) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  refuseSummariesLater();
  open("PUB-AURO-1");
  ASSERT_TRUE(runUntil([&] { return standIn_.heldRequests() == 1; }));
  navigator().push(std::make_unique<BeneathPage>());
  releaseHeldAndSettle();
  drainPending();
  EXPECT_EQ(findByText(window(), kNoDetails), nullptr);

  navigator().pop();
  ASSERT_TRUE(waitForText(kNoDetails));
  press("Return");
  ASSERT_TRUE(runUntil([&] { return closed() && navigator().openDialogs() == 0; }));
}

// In a small window the picture narrows so that the terms box and "Start
// upload" stay in sight without scrolling.
TEST_F(PublishScreenTest, TheWholePageFitsASmallWindow) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  window().resize(480, 480);
  open("PUB-AURO-1");
  summaryRead();
  Gtk::Widget* start = startButton();
  ASSERT_NE(start, nullptr);
  auto* scroller = findByType<Gtk::ScrolledWindow>(page_->widget());
  ASSERT_NE(scroller, nullptr);
  auto bottomOfStart = [&] {
    int x = 0;
    int y = 0;
    start->translate_coordinates(*scroller, 0, start->get_allocated_height(), x, y);
    return y;
  };
  EXPECT_TRUE(runUntil([&] {
    return window().get_allocated_width() <= 480 && scroller->get_allocated_height() > 1 &&
           bottomOfStart() <= scroller->get_allocated_height();
  })) << "window "
      << window().get_allocated_width() << "×" << window().get_allocated_height() << ", bottom of Start upload "
      << bottomOfStart() << ", view " << scroller->get_allocated_height();
  EXPECT_NE(termsBox(), nullptr);
}

TEST_F(PublishScreenTest, ARefusedSummaryOffersReturn) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  injectFault("api", "GET", "/link/avatar/*", 404);
  open("PUB-AURO-1");
  ASSERT_TRUE(waitForText(kNoDetails));

  // Escape (like a click outside) closes only the dialog; the page keeps
  // waiting, with "..." for the creator.
  navigator().maybePop();
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  EXPECT_FALSE(closed());
  EXPECT_TRUE(spinning());
  EXPECT_EQ(title(), std::string(kAuroraName) + " by ...");

  navigator().pop();
  ASSERT_TRUE(closed());
  open("PUB-AURO-1");
  ASSERT_TRUE(waitForText(kNoDetails));
  press("Return");
  ASSERT_TRUE(runUntil([&] { return closed() && navigator().openDialogs() == 0; }));
}

TEST_F(PublishScreenTest, AnUnreadableSummaryLeavesThePageLoading) {
  const std::vector<std::string> bodies = {R"({"avatar":{"id":101}})", R"({"avatar":{"creator":7}})", "not json"};
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    standIn_.faults().clear();
    injectFault("api", "GET", "/link/avatar/*", 200, body);
    const std::size_t before = apiCalls("GET", "/link/avatar/PUB-AURO-1");
    open("PUB-AURO-1");
    // The summary task has ended (with its reading error).
    ASSERT_TRUE(runUntil([&] { return page_->tasks().pending() == 0; }));
    EXPECT_EQ(apiCalls("GET", "/link/avatar/PUB-AURO-1"), before + 1);
    EXPECT_TRUE(page_->loading());
    EXPECT_TRUE(spinning());
    EXPECT_EQ(navigator().openDialogs(), 0u);
    navigator().pop();
  }
}

TEST_F(PublishScreenTest, LeavingRefreshesTheSharedList) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  open("PUB-AURO-1");
  summaryRead();
  addCode("PUB-DRAK-2", kDrake, Holder::buyer);
  const std::size_t before = apiCalls("POST", "/codes");
  navigator().maybePop();
  ASSERT_TRUE(runUntil([&] { return codes_->codes().size() == 2; }));
  EXPECT_EQ(apiCalls("POST", "/codes"), before + 1);
}

TEST_F(PublishScreenTest, APageLeftBeforeItsSummaryArrivesShowsNothing) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  refuseSummariesLater();
  open("PUB-AURO-1");
  ASSERT_TRUE(runUntil([&] { return apiCalls("GET", "/link/avatar/PUB-AURO-1") == 1; }));
  navigator().maybePop();
  ASSERT_TRUE(closed());
  releaseHeldAndSettle();
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

TEST_F(PublishScreenTest, AFinishedUploadShowsTheCodeAsUploaded) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  open("PUB-AURO-1");
  summaryRead();
  ASSERT_TRUE(activate(*termsBox()));
  drainPending();
  press("Start upload");
  ASSERT_TRUE(runUntil([&] { return dynamic_cast<UploadingScreen*>(navigator().top()) != nullptr; }));
  ASSERT_TRUE(runUntil([&] { return navigator().top() == page_; }));
  ASSERT_TRUE(waitForText(kUploaded));
  EXPECT_EQ(termsBox(), nullptr);
  EXPECT_EQ(startButton(), nullptr);
  EXPECT_TRUE(standIn_.state().codeByText("PUB-AURO-1")->used);
}

TEST_F(PublishScreenTest, AfterExitTheButtonIsBackWithTheBoxAsItWas) {
  addCode("PUB-AURO-1", kAurora, Holder::buyer);
  injectFault("api", "POST", "/code/upload/*", 500);
  open("PUB-AURO-1");
  summaryRead();
  ASSERT_TRUE(activate(*termsBox()));
  drainPending();
  press("Start upload");
  ASSERT_TRUE(runUntil([&] { return findByText(window(), "Exit") != nullptr; }));
  press("Exit");
  ASSERT_TRUE(runUntil([&] { return navigator().top() == page_; }));
  drainPending();
  ASSERT_NE(startButton(), nullptr);
  EXPECT_TRUE(startButton()->is_sensitive());
  EXPECT_TRUE(page_->agreed());
}

}  // namespace
}  // namespace vorn::test
