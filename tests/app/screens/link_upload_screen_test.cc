// The quick-upload page of a deep link, opened through its route on a shown
// window against the stand-in: the wait for the start-up restore, the
// sign-in in place, and "Redeem and upload" with every kind of code.
#include "app/screens/link_upload_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/spinner.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/my_app.h"
#include "app/screens/profile/profile_user_screen.h"
#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/theme.h"
#include "app/widgets/error_sheet.h"
#include "engine/theme/theme_manager.h"
#include "support/theme_scope.h"

namespace vorn::test {
namespace {

// Appears only once the restore has ended and an account is signed in, so the tests use it as the
// sign that the page has reached its upload form.
constexpr const char* kAbout = "You are about to redeem this code to";
constexpr const char* kUnable = "Unable to process upload";

class LinkUploadScreenTest : public BuyerScreenTest {
 protected:
  // Routes are resolved by the app's own generator, so a link takes the same way as in the
  // program. The page put beneath gives a depth of 1, which makes the link's page depth 2 and the
  // uploading page depth 3.
  void SetUp() override {
    BuyerScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    navigator().setRouteGenerator(&MyApp::generateRoute);
    show(std::make_unique<BeneathPage>());
  }

  // Signs the buyer in and ends the start-up restore.
  void signedIn() {
    // Signing in and ending the restore are separate steps, which lets a test stop between them
    // and look at the waiting page.
    signInBuyer();
    VrcUser::instance().setLoaded();
  }

  // Puts the code into the route as it stands, without escaping, and remembers the opened page for
  // the helpers below. A later call replaces the remembered page.
  LinkUploadScreen* openLink(const std::string& code) {
    EXPECT_TRUE(navigator().pushNamed("/upload/" + code));
    page_ = dynamic_cast<LinkUploadScreen*>(navigator().top());
    EXPECT_NE(page_, nullptr);
    return page_;
  }
  // Waits until the last link's page has read the avatar summary.
  void summaryRead() {
    // Needs both the id and the name, so it cannot succeed for a refused summary or one without a
    // name. Tests of those wait for the request or the dialog instead.
    ASSERT_TRUE(runUntil([&] { return page_->linkedAvatarId() && page_->linkedAvatarName(); }));
    drainPending();
  }
  // False both for an inactive button and for a page that does not show the button at all.
  bool buttonActive() {
    Gtk::Widget* button = findByText(window(), "Redeem and upload");
    return button != nullptr && button->is_sensitive();
  }
  bool uploading() { return dynamic_cast<UploadingScreen*>(navigator().top()) != nullptr; }
  bool spinning() { return findByType<Gtk::Spinner>(window()) != nullptr; }
  // Not owned by the fixture: use it only while the page is still open.
  LinkUploadScreen* page_ = nullptr;

  // Requires the sheet to be the only open dialog, so a second one stacked on it counts as a
  // failure.
  bool errorSheetShown() { return navigator().openDialogs() == 1 && findByText(window(), kUnable) != nullptr; }
};

TEST_F(LinkUploadScreenTest, WaitsForTheRestoreThenNamesTheAccount) {
  // Signed in but with the restore not yet ended, so the page must wait although the account is
  // already known.
  signInBuyer();
  addCode("FREE-AURO-9", kAurora);
  openLink("FREE-AURO-9");
  EXPECT_TRUE(spinning());
  EXPECT_EQ(findByText(window(), kAbout), nullptr);
  // The summary is read while the page is still waiting, so the restore does not hold that request
  // back.
  summaryRead();

  VrcUser::instance().setLoaded();
  ASSERT_TRUE(waitForText(kAbout));
  EXPECT_FALSE(spinning());
  EXPECT_NE(findByText(window(), "Quick upload"), nullptr);
  EXPECT_NE(findByText(window(), kBuyerDisplayName), nullptr);
  EXPECT_NE(findByText(window(), "FREE-AURO-9"), nullptr);
  EXPECT_NE(findByText(window(), "If this is the wrong account return home and change logins"), nullptr);
  EXPECT_TRUE(buttonActive());
}

TEST_F(LinkUploadScreenTest, SignedOutItOffersTheSignInInPlace) {
  // The restore has ended without an account, which is what makes the page offer the sign-in
  // instead of the spinner.
  VrcUser::instance().setLoaded();
  addCode("FREE-AURO-9", kAurora);
  openLink("FREE-AURO-9");
  ASSERT_TRUE(waitForText("VrChat Login"));
  EXPECT_EQ(findByText(window(), "Quick upload"), nullptr);
  EXPECT_EQ(findByText(window(), kAbout), nullptr);

  typeInto(entry("Username or email"), kBuyerName);
  typeInto(entry("Password"), kBuyerPassword);
  press("Login");
  // The same page moves on to the upload form after the login, without the link being opened
  // again.
  ASSERT_TRUE(waitForText(kAbout));
  EXPECT_NE(findByText(window(), kBuyerDisplayName), nullptr);
  EXPECT_NE(findByText(window(), "Quick upload"), nullptr);
  EXPECT_EQ(findByText(window(), "VrChat Login"), nullptr);
}

// One kind of code, described by who holds it and whether it is used, with the expected outcome.
struct UploadCase {
  const char* name;
  BuyerScreenTest::Holder holder;
  bool used;
  bool uploads;  // the uploading page opens and publishes
  bool unable;   // "Unable to process upload" is shown
};

class LinkUploadCaseTest : public LinkUploadScreenTest, public ::testing::WithParamInterface<UploadCase> {};

// The redeem is sent for each kind of code, even one that the buyer already holds. When it is
// refused, the buyer's own codes decide: an unused match is uploaded all the same, otherwise the
// error sheet appears.
TEST_P(LinkUploadCaseTest, RedeemAndUpload) {
  const UploadCase& c = GetParam();
  signedIn();
  addCode("LINK-AURO-1", kAurora, c.holder, c.used);
  openLink("LINK-AURO-1");
  summaryRead();
  press("Redeem and upload");

  if (c.uploads) {
    ASSERT_TRUE(runUntil([&] { return uploading(); }));
    // The uploading page closes after the publish, and this page with it.
    ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));
    EXPECT_TRUE(standIn_.state().codeByText("LINK-AURO-1")->used);
    EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
  } else {
    // The listing of the buyer's codes comes after the redeem, so its arrival means the decision
    // is near. The pending work is then run so that the sheet can open.
    ASSERT_TRUE(runUntil([&] { return apiCalls("POST", "/codes") == 1; }));
    drainPending();
    EXPECT_EQ(errorSheetShown(), c.unable);
    // The link's page stays open after a refusal, above the page beneath it.
    EXPECT_EQ(navigator().depth(), 2u);
    EXPECT_TRUE(standIn_.state().publishedAvatars.empty());
  }
  EXPECT_EQ(apiCalls("POST", "/redeem/LINK-AURO-1"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LinkUploadCaseTest,
    ::testing::Values(UploadCase{"Free", BuyerScreenTest::Holder::nobody, false, true, false},
                      // Refused as already redeemed, yet found unused among the buyer's codes.
                      UploadCase{"RedeemedEarlier", BuyerScreenTest::Holder::buyer, false, true, false},
                      UploadCase{"Used", BuyerScreenTest::Holder::buyer, true, false, true},
                      UploadCase{"AnotherBuyers", BuyerScreenTest::Holder::someoneElse, false, false, true}),
    [](const ::testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });

// A second press while the first action still runs would publish twice.
TEST_F(LinkUploadScreenTest, ASecondPressWhileTheActionRunsIsIgnored) {
  signedIn();
  addCode("LINK-AURO-1", kAurora);
  // Holds the redeem's answer back, so that the first action is surely still running when the
  // second press comes.
  holdRequests("POST", "/redeem/*");
  openLink("LINK-AURO-1");
  summaryRead();
  auto* button = dynamic_cast<Gtk::Button*>(findByText(window(), "Redeem and upload"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(activate(*button));
  // Set within the activation itself, before the button is drawn inactive. This is what covers the
  // gap in which another click could still get through.
  EXPECT_TRUE(page_->busy());
  ASSERT_TRUE(runUntil([&] { return !button->is_sensitive(); }));
  ASSERT_EQ(navigator().depth(), 2u) << "the action ended before the second press";
  // Even a click that reaches it (one queued before the redraw) starts nothing.
  button->clicked();

  ASSERT_TRUE(runUntil([&] { return standIn_.heldRequests() == 1; }));
  standIn_.releaseHeld();
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));
  // Checked after the whole action has ended, so that a second redeem started by the extra click
  // would have been counted by now.
  EXPECT_EQ(apiCalls("POST", "/redeem/LINK-AURO-1"), 1u);
  EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
}

TEST_F(LinkUploadScreenTest, TheRefusalSheetIsInTheErrorContainerColour) {
  ThemeScope theme(GlobalTheme::seedColor);
  signedIn();
  // A used code held by the buyer is refused and not found unused, which is the way to the error
  // sheet.
  addCode("LINK-AURO-1", kAurora, Holder::buyer, true);
  openLink("LINK-AURO-1");
  summaryRead();
  press("Redeem and upload");
  ASSERT_TRUE(runUntil([&] { return errorSheetShown(); }));
  Gtk::Widget* surface = findByText(window(), kUnable);
  // Climbs from the text to the sheet that contains it, because the colours belong to the sheet's
  // surface and not to the label. Without such a parent the loop ends at null, which the next
  // assertion catches.
  while (surface != nullptr && !surface->get_style_context()->has_class("m3-bottom-sheet")) {
    surface = surface->get_parent();
  }
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->get_style_context()->has_class(ErrorSheet::surfaceClass));
  // The theme's rule for that class is what colours the surface.
  auto css = [](std::uint32_t argb) {
    return "rgb(" + std::to_string((argb >> 16) & 0xFF) + "," + std::to_string((argb >> 8) & 0xFF) + "," +
           std::to_string(argb & 0xFF) + ")";
  };
  const engine::ColorScheme& scheme = engine::ThemeManager::instance().theme().colorScheme;
  auto style = surface->get_style_context();
  EXPECT_EQ(std::string(style->get_background_color(surface->get_state_flags()).to_string()),
            css(scheme.errorContainer));
  EXPECT_EQ(std::string(style->get_color(surface->get_state_flags()).to_string()), css(scheme.onErrorContainer));
}

TEST_F(LinkUploadScreenTest, AnAcceptedRedeemThatIsNotListedShowsNothing) {
  signedIn();
  addCode("LINK-AURO-1", kAurora);
  // The redeem itself still succeeds; only the listing that follows it comes back empty.
  injectFault("api", "POST", "/codes", 200, "[]");
  openLink("LINK-AURO-1");
  summaryRead();
  press("Redeem and upload");
  ASSERT_TRUE(runUntil([&] { return apiCalls("POST", "/codes") == 1; }));
  drainPending();
  EXPECT_EQ(navigator().openDialogs(), 0u);
  EXPECT_FALSE(uploading());
  // The code belongs to the buyer although nothing was uploaded and no error was shown.
  EXPECT_EQ(standIn_.state().codeByText("LINK-AURO-1")->redeemedBy, kBuyerId);
}

TEST_F(LinkUploadScreenTest, ExitFromAFailedUploadClosesBothPages) {
  signedIn();
  addCode("LINK-AURO-1", kAurora, Holder::buyer);
  // Fails the upload after the code was accepted, so the uploading page opens and stays, offering
  // "Exit".
  injectFault("api", "POST", "/code/upload/*", 500);
  openLink("LINK-AURO-1");
  summaryRead();
  press("Redeem and upload");
  ASSERT_TRUE(runUntil([&] { return uploading() && findByText(window(), "Exit") != nullptr; }));
  press("Exit");
  // From depth 3 down to 1: leaving the failed upload also closes the link's page beneath it.
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));
}

TEST_F(LinkUploadScreenTest, ASummaryWithoutANameKeepsTheButtonInactive) {
  signedIn();
  addCode("LINK-AURO-1", kAurora);
  injectFault("api", "GET", "/link/avatar/*", 200, R"({"avatar":{"id":101,"name":null}})");
  LinkUploadScreen* page = openLink("LINK-AURO-1");
  // Waits for the request itself, since the helper for a read summary would wait for a name that
  // does not come.
  ASSERT_TRUE(runUntil([&] { return apiCalls("GET", "/link/avatar/LINK-AURO-1") == 1; }));
  ASSERT_TRUE(waitForText(kAbout));
  drainPending();
  // The id is kept even though the name is missing, but the id alone does not make the button
  // active.
  EXPECT_EQ(page->linkedAvatarId(), 101);
  EXPECT_EQ(page->linkedAvatarName(), std::nullopt);
  EXPECT_FALSE(buttonActive());
}

TEST_F(LinkUploadScreenTest, ARefusedSummaryOffersReturn) {
  signedIn();
  // The code was never added to the service, so its summary is refused.
  openLink("NO-SUCH-CODE");
  ASSERT_TRUE(waitForText(kNoDetails));
  EXPECT_FALSE(buttonActive());

  // Escape (like a click outside) closes only the dialog.
  navigator().maybePop();
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  // The page itself remains after its dialog is dismissed, with the button still inactive.
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_FALSE(buttonActive());

  // A second link of the same code asks again; "Return" closes the dialog
  // and its page.
  openLink("NO-SUCH-CODE");
  ASSERT_TRUE(waitForText(kNoDetails));
  press("Return");
  // The second link lies on the first, at depth 3, so closing the dialog and its page leaves depth
  // 2 with the first link's page on top.
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 2 && navigator().openDialogs() == 0; }));
  EXPECT_NE(dynamic_cast<LinkUploadScreen*>(navigator().top()), nullptr);
}

TEST_F(LinkUploadScreenTest, TheCodeIsOnePathSegmentOfTheSummaryAndTheRedeem) {
  signedIn();
  addCode("A/B?C#D", kAurora);
  openLink("A/B?C#D");
  summaryRead();
  // The slash, question mark and number sign become %2F, %3F and %23. Unescaped, the slash would
  // split the code into two segments and the question mark would start a query.
  EXPECT_EQ(apiCalls("GET", "/link/avatar/A%2FB%3FC%23D"), 1u);
  press("Redeem and upload");
  ASSERT_TRUE(runUntil([&] { return uploading(); }));
  EXPECT_EQ(apiCalls("POST", "/redeem/A%2FB%3FC%23D"), 1u);
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));
}

TEST_F(LinkUploadScreenTest, DotCodesGetTheRefusalOfAnUnknownCodeWithoutAnyRequest) {
  signedIn();
  // "" is the code of vorn://uploader/upload/.
  for (const char* code : {"", ".", ".."}) {
    SCOPED_TRACE(code);
    // An empty code leaves no segment at all, and "." and ".." are path segments that URL handling
    // resolves away, so such a request would reach another path than the one meant.
    openLink(code);
    ASSERT_TRUE(waitForText(kNoDetails));
    EXPECT_FALSE(buttonActive());
    press("Return");
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0 && navigator().depth() == 1; }));
  }
  // Goes through all recorded requests of the service. A result of 0 from rfind with position 0
  // means that the path starts with the given prefix.
  for (const auto& request : requestsTo("api")) {
    EXPECT_NE(request.path.rfind("/link/avatar", 0), 0u) << request.path;
    EXPECT_NE(request.path.rfind("/redeem", 0), 0u) << request.path;
  }
}

TEST_F(LinkUploadScreenTest, APageLeftBeforeItsSummaryArrivesShowsNothing) {
  signedIn();
  refuseSummariesLater();
  openLink("NO-SUCH-CODE");
  // The request has to have arrived before the page is left, or there would be no late answer to
  // test.
  ASSERT_TRUE(runUntil([&] { return apiCalls("GET", "/link/avatar/NO-SUCH-CODE") == 1; }));
  navigator().maybePop();
  ASSERT_EQ(navigator().depth(), 1u);

  // Lets the refusal through only now, when the page that asked is gone, and no dialog may open
  // over the page beneath.
  releaseHeldAndSettle();
  EXPECT_EQ(navigator().openDialogs(), 0u);
  EXPECT_EQ(findByText(window(), kNoDetails), nullptr);
}

}  // namespace
}  // namespace vorn::test
