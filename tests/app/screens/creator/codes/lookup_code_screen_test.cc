// The code lookup page: what it shows of a code, copying the code and its
// user, and "Reset" / "Use" that flip at once whatever the service answers.
#include "app/screens/creator/codes/lookup_code_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/creator/codes/avatar_codes_screen.h"
#include "app/screens/creator/codes/creator_codes_fixture.h"

namespace vorn::test {
namespace {

class LookupCodeScreenTest : public CreatorCodesTest {
 protected:
  // Runs the lookup to its end and throws when it yields null, so a test with a mistyped or
  // unseeded code stops here instead of failing later on a null pointer.
  std::shared_ptr<Code> lookUp(const std::string& text) {
    std::shared_ptr<Code> code = runToEnd(Code::lookupCode(text));
    if (!code) throw std::runtime_error("no code " + text);
    return code;
  }
  // The base page is shown first so that the lookup page has something beneath it to go back to.
  // The close callback counts into backs_. A wrong top page is only recorded as a failure, and the
  // caller then gets null.
  LookupCodeScreen* openPage(std::shared_ptr<Code> code, const std::string& avatarName) {
    showBasePage();
    LookupCodeScreen::open(navigator(), std::move(code), avatarName, [this] { ++backs_; });
    auto* page = dynamic_cast<LookupCodeScreen*>(navigator().top());
    EXPECT_NE(page, nullptr);
    return page;
  }
  Gtk::Widget& button(const std::string& label) {
    Gtk::Widget* found = findByText(window(), label);
    if (found == nullptr) throw std::runtime_error("no button " + label);
    return *found;
  }
  // Counts both kinds of mark, since "Use" and "Reset" post to the same path and differ only in
  // the body.
  int marksSent() { return static_cast<int>(requestsTo("api", "POST", "/portal/codes").size()); }

  int backs_ = 0;
};

TEST_F(LookupCodeScreenTest, ShowsTheCodeInFull) {
  openPage(lookUp(kUsedCode), "Cinder Drake");
  ASSERT_TRUE(waitForText("Id: 5"));
  EXPECT_EQ(entry("Code").get_text(), kUsedCode);
  EXPECT_FALSE(entry("Code").get_editable());
  EXPECT_NE(findByText(window(), "Avatar: Cinder Drake"), nullptr);
  EXPECT_NE(findByText(window(), "Created: 2024-04-20T18:00:00.000Z"), nullptr);
  EXPECT_NE(findByText(window(), "Used"), nullptr);
  EXPECT_EQ(entry("User").get_text(), kRedeemer);
  EXPECT_TRUE(button("Reset").is_sensitive());
  EXPECT_FALSE(button("Use").is_sensitive());
}

TEST_F(LookupCodeScreenTest, WithoutAnAvatarNameItSaysUnknown) {
  // Built by hand rather than looked up, so the page has to cope with a code whose other fields
  // keep their defaults.
  auto code = std::make_shared<Code>();
  code->id = 9;
  code->code = "FLAT-9";
  openPage(code, "");
  ASSERT_TRUE(waitForText("Avatar: Unknown"));
  EXPECT_NE(findByText(window(), "Unused"), nullptr);
}

TEST_F(LookupCodeScreenTest, TheFieldsCopyTheCodeAndTheUser) {
  struct Case {
    std::string field;
    std::string user;
    std::string copied;
  };
  // The last case holds that an empty user is still copied: the clipboard is written once more,
  // with an empty text, and the notice appears.
  const std::vector<Case> cases = {
      {"Code", kRedeemer, "AURO-FREE-0001"},
      {"User", kRedeemer, kRedeemer},
      {"User", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + c.user);
    newWindow();
    auto code = lookUp("AURO-FREE-0001");
    // Changes the shared object before the page opens, so each case picks its user without another
    // code in the service.
    code->user = c.user;
    openPage(code, "Aurora Fox");
    // Taken per case, because only the difference shows that this activation wrote exactly once.
    const int writes = clipboard_->writes();
    ASSERT_TRUE(activate(entry(c.field)));
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 1; }));
    EXPECT_EQ(clipboard_->writes(), writes + 1);
    EXPECT_EQ(clipboard_->text(), c.copied);
    EXPECT_NE(findByText(window(), "Copied to clipboard"), nullptr);
  }
}

TEST_F(LookupCodeScreenTest, UseAndResetFlipAtOnceAndReachTheService) {
  std::shared_ptr<Code> code = lookUp("AURO-FREE-0001");
  LookupCodeScreen* page = openPage(code, "Aurora Fox");
  ASSERT_TRUE(waitForText("Unused"));
  EXPECT_FALSE(button("Reset").is_sensitive());

  press("Use");
  // Shown before any answer.
  EXPECT_TRUE(page->usedShown());
  // The page works on the caller's own Code object, so the flip is visible through the test's
  // pointer too.
  EXPECT_TRUE(code->used);
  ASSERT_TRUE(waitForText("Used"));
  EXPECT_TRUE(button("Reset").is_sensitive());
  EXPECT_FALSE(button("Use").is_sensitive());
  // The stored state changes only when the request arrives, so it is polled, unlike the page's own
  // state above.
  ASSERT_TRUE(runUntil([&] { return storedCode("AURO-FREE-0001").used; }));
  EXPECT_EQ(requestsTo("api", "POST", "/portal/codes").back().body, R"({"id":1,"use":true})");

  press("Reset");
  EXPECT_FALSE(page->usedShown());
  EXPECT_FALSE(code->used);
  ASSERT_TRUE(waitForText("Unused"));
  ASSERT_TRUE(runUntil([&] { return !storedCode("AURO-FREE-0001").used; }));
  EXPECT_EQ(requestsTo("api", "POST", "/portal/codes").back().body, R"({"id":1,"reset":true})");
  EXPECT_EQ(marksSent(), 2);
}

TEST_F(LookupCodeScreenTest, UseRefusedStillShowsUsedAndTheOpenerShowsTheServicesState) {
  showBasePage();
  AvatarCodes::open(
      navigator(), runToEnd(Code::getCodes(50)).front(), [] {}, 50);
  waitForListings(2);
  ASSERT_TRUE(activate(buttonOn("AURO-FREE-0001", "View")));
  ASSERT_TRUE(runUntil([&] { return dynamic_cast<LookupCodeScreen*>(navigator().top()) != nullptr; }));
  ASSERT_TRUE(waitForText("Unused"));

  // Added only after the page is open, so that the listings succeed and the mark is what gets
  // refused.
  injectFault("api", "POST", "/portal/codes", 500);
  press("Use");
  // Waits until the refusal has been served, then lets the page handle it. Checking earlier would
  // prove only the immediate flip, not that it survives the answer.
  ASSERT_TRUE(runUntil([&] { return standIn_.faults().faults().front().hits == 1; }));
  drainPending();
  EXPECT_NE(findByText(window(), "Used"), nullptr);
  EXPECT_FALSE(button("Use").is_sensitive());
  EXPECT_FALSE(storedCode("AURO-FREE-0001").used);

  // Going back makes the opener list its codes again, the third listing after the two awaited
  // above. Its card therefore follows the service, which never stored the mark.
  ASSERT_TRUE(navigator().maybePop());
  waitForListings(3);
  EXPECT_FALSE(cardSaysUsed("AURO-FREE-0001"));
}

TEST_F(LookupCodeScreenTest, AMarkIsSentEvenWhenTheUserGoesStraightBack) {
  openPage(lookUp("MOTH-FREE-0006"), "Pixel Moth");
  ASSERT_TRUE(waitForText("Unused"));
  press("Use");
  // Popped without waiting for the request, so the mark has to outlive the page that sent it.
  ASSERT_TRUE(navigator().maybePop());
  EXPECT_EQ(backs_, 1);
  ASSERT_TRUE(runUntil([&] { return storedCode("MOTH-FREE-0006").used; }));
}

}  // namespace
}  // namespace vorn::test
