#include "app/widgets/verify_widget.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/screen_test_fixture.h"

namespace vorn::test {
namespace {

constexpr const char* kEmailText = "your verification code has been sent to your email";
constexpr const char* kAppText = "please input your authentication code from your selected app";

class VerifyTest : public ScreenTest {
 protected:
  // A page under the dialog, as the VRChat profile page would be.
  void openDialog(const std::string& kind) {
    auto base = std::make_unique<BlankPage>();
    show(std::move(base));
    navigator().showDialog(std::make_unique<Verify>(kind), Verify::dialogOptions());
  }

  struct BlankPage : engine::Page {
    Gtk::Box box;
    Gtk::Widget& widget() override { return box; }
  };
};

TEST_F(VerifyTest, CodeValidatorTable) {
  struct Case {
    std::string code;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {"", "Field cannot be empty"},
      {"12345", "Field should only contain 6 numbers"},
      {"1234567", "Field should only contain 6 numbers"},
      {"12a456", "Field must only be whole numbers"},
      {"12 456", "Field must only be whole numbers"},
      {"abcdef", "Field must only be whole numbers"},
      {"123456", std::nullopt},
      {"000000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.code + "\"");
    EXPECT_EQ(Verify::validateCode(c.code), c.message);
  }
}

TEST_F(VerifyTest, TheKindDecidesTheTextAndTheResendButton) {
  struct Case {
    std::string kind;
    bool byEmail;
  };
  const std::vector<Case> cases = {
      {"emailOtp", true}, {"EMAILOTP", true}, {"emailotp", true}, {"totp", false}, {"otp", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    openDialog(c.kind);
    ASSERT_TRUE(waitForText("Vrc Verification"));
    EXPECT_EQ(findByText(window(), kEmailText) != nullptr, c.byEmail);
    EXPECT_EQ(findByText(window(), kAppText) != nullptr, !c.byEmail);
    EXPECT_EQ(findByText(window(), "Resend code") != nullptr, c.byEmail);
    ASSERT_NE(findByText(window(), "Verify"), nullptr);
    EXPECT_NE(findEntry(window(), "Code"), nullptr);
    navigator().maybePop();
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
    navigator().pop();
  }
}

TEST_F(VerifyTest, AnInvalidCodeIsShownAndNotSent) {
  struct Case {
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "Field cannot be empty"},
      {"12345", "Field should only contain 6 numbers"},
      {"1234567", "Field should only contain 6 numbers"},
      {"12x456", "Field must only be whole numbers"},
  };
  openDialog("emailOtp");
  ASSERT_TRUE(waitForText("Vrc Verification"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    typeInto(entry("Code"), c.code);
    press("Verify");
    EXPECT_EQ(field("Code").error(), c.message);
  }
  // Enter submits as well.
  typeInto(entry("Code"), "1234");
  ASSERT_TRUE(activate(entry("Code")));
  EXPECT_EQ(field("Code").error(), "Field should only contain 6 numbers");
  drainPending();
  EXPECT_TRUE(requestsTo("vrc").empty());
  EXPECT_EQ(navigator().openDialogs(), 1u);
}

TEST_F(VerifyTest, SixDigitsAreSentWithTheKindLowerCased) {
  openDialog("emailOtp");
  ASSERT_TRUE(waitForText("Vrc Verification"));
  typeInto(entry("Code"), "000000");
  press("Verify");
  ASSERT_TRUE(runUntil([&] { return !requestsTo("vrc").empty(); }));
  const standin::RecordedRequest sent = requestsTo("vrc").front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/api/1/auth/twofactorauth/emailotp/verify");
  EXPECT_EQ(sent.body, "code=000000");
  EXPECT_EQ(field("Code").error(), std::nullopt);
}

// The form's page fills the window: a click beside the card is not a click
// outside, and the typed code stays; Escape still closes it.
TEST_F(VerifyTest, AClickBesideTheCardKeepsTheDialog) {
  openDialog("totp");
  ASSERT_TRUE(waitForText("Vrc Verification"));
  typeInto(entry("Code"), "123");
  // The dialog's surface is the first event box around the form's card.
  GtkWidget* surface = gtk_widget_get_ancestor(GTK_WIDGET(entry("Code").gobj()), GTK_TYPE_EVENT_BOX);
  ASSERT_NE(surface, nullptr);
  Gtk::Widget* scrim = Glib::wrap(gtk_widget_get_parent(surface));
  ASSERT_NE(scrim, nullptr);
  settle(*scrim);
  sendClick(*scrim, 3, 3);
  drainPending();
  EXPECT_EQ(navigator().openDialogs(), 1u);
  EXPECT_EQ(entry("Code").get_text(), "123");
  sendKey(window(), GDK_KEY_Escape);
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

}  // namespace
}  // namespace vorn::test
