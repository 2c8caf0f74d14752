/*
 * Checks how a text field validates, reports errors, names itself and submits, and how a form
 * drives several fields, on real widgets that sit in no window. A validator takes the text and
 * returns a message, or nothing for valid text; validate() runs it, keeps and shows the message,
 * and returns true when there is none. Changing the text does not run the validator, so tests set
 * the text first and then validate before they look at the error.
 */
#include "engine/ui/text_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/theme/theme_manager.h"
#include "engine/theme/theme_seed.h"
#include "engine/ui/form.h"
#include "support/test_environment.h"
#include "support/widget_finder.h"

namespace vorn::engine {
namespace {

using testing::kSeed;

std::optional<std::string> notEmpty(const std::string& text) {
  if (text.empty()) return "Empty field";
  return std::nullopt;
}

// The order of the checks picks the message: empty text would also fail the length check, and
// "12a45" is reported for its length, while "12a456" gets as far as the digit check. The length is
// counted in bytes.
std::optional<std::string> sixDigits(const std::string& text) {
  if (text.empty()) return "Field cannot be empty";
  if (text.size() != 6) return "Field should only contain 6 numbers";
  if (text.find_first_not_of("0123456789") != std::string::npos) return "Field must only be whole numbers";
  return std::nullopt;
}

TEST(TextFieldTest, ValidatesOnlyWhenAsked) {
  VORN_REQUIRE_DISPLAY();
  TextField field("Code");
  field.setValidator(sixDigits);
  field.show();
  struct Case {
    std::string text;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"", "Field cannot be empty"},
      {"12345", "Field should only contain 6 numbers"},
      {"1234567", "Field should only contain 6 numbers"},
      {"12a456", "Field must only be whole numbers"},
      {"123456", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the text and the message of the case before, so the check for no error after typing
    // is about this case alone.
    field.reset();
    test::typeInto(field.entry(), c.text);
    // Typing alone shows nothing.
    EXPECT_EQ(field.error(), std::nullopt);
    // The valid case has no message to look for, so it searches for "-", which neither the label
    // nor the text contains.
    EXPECT_TRUE(test::findAllByText(field, c.error.value_or("-")).empty());
    EXPECT_EQ(field.validate(), !c.error.has_value());
    EXPECT_EQ(field.error(), c.error);
    if (c.error) {
      // Exactly one match: the message is shown, and shown once.
      EXPECT_EQ(test::findAllByText(field, *c.error).size(), 1u);
    }
  }
}

TEST(TextFieldTest, MessageStaysWhileTypingUntilTheNextValidation) {
  VORN_REQUIRE_DISPLAY();
  TextField field("Code");
  bool refused = true;
  // The answer depends on a flag outside the field, so the same text can be refused now and
  // accepted later, as with a refusal that comes from elsewhere.
  field.setValidator([&refused](const std::string& text) -> std::optional<std::string> {
    if (refused) return "Unable to redeem code";
    return notEmpty(text);
  });
  field.show();
  test::typeInto(field.entry(), "ABC");
  EXPECT_FALSE(field.validate());
  refused = false;
  test::typeInto(field.entry(), "ABCD");
  // The new text would pass now that the flag is down, but the old message stays until validate()
  // asks again.
  EXPECT_EQ(field.error(), "Unable to redeem code");
  EXPECT_TRUE(field.validate());
  EXPECT_TRUE(test::findAllByText(field, "Unable to redeem code").empty());
}

TEST(TextFieldTest, FormValidatesEveryFieldAndResets) {
  VORN_REQUIRE_DISPLAY();
  TextField user("", "Username or email");
  TextField password("", "Password");
  user.setValidator(notEmpty);
  password.setValidator(notEmpty);
  Form form;
  form.add(user);
  form.add(password);
  // If the field were held twice, the single remove() below would leave one entry behind and the
  // last validation would set its error again.
  form.add(user);  // twice is once
  struct Case {
    std::string user;
    std::string password;
    bool valid;
    bool userError;
    bool passwordError;
  };
  // The first case expects both errors, so the form must go on to the second field after the first
  // has failed.
  const std::vector<Case> cases = {
      {"", "", false, true, true},
      {"me", "", false, false, true},
      {"", "secret", false, true, false},
      {"me", "secret", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user + "/" + c.password);
    user.setText(c.user);
    password.setText(c.password);
    EXPECT_EQ(form.validate(), c.valid);
    EXPECT_EQ(user.error().has_value(), c.userError);
    EXPECT_EQ(password.error().has_value(), c.passwordError);
  }
  // The password is still "secret" from the last case, so only the user field fails here. reset()
  // then has to clear both texts as well as the error.
  user.setText("");
  EXPECT_FALSE(form.validate());
  form.reset();
  EXPECT_EQ(user.error(), std::nullopt);
  EXPECT_EQ(user.text(), "");
  EXPECT_EQ(password.text(), "");
  form.remove(user);
  EXPECT_FALSE(form.validate());  // password empty
  // The removed field is empty too, yet gets no error: the form no longer visits it.
  EXPECT_EQ(user.error(), std::nullopt);
}

TEST(TextFieldTest, AccessibleNameIsTheLabelOrTheHint) {
  VORN_REQUIRE_DISPLAY();
  struct Case {
    std::string label;
    std::string hint;
    std::string name;
  };
  // The label wins when both are given, as in the third case; the hint serves only when the label
  // is empty.
  const std::vector<Case> cases = {
      {"Code", "", "Code"},
      {"", "Password", "Password"},
      {"User", "Your name", "User"},
  };
  for (const auto& c : cases) {
    TextField field(c.label, c.hint);
    field.show();
    EXPECT_EQ(test::accessibleName(field.entry()), c.name);
    EXPECT_EQ(test::findEntry(field, c.name), &field.entry());
  }
}

TEST(TextFieldTest, ObscuredAndSubmit) {
  VORN_REQUIRE_DISPLAY();
  TextField field("", "Password");
  field.setObscured(true);
  EXPECT_FALSE(field.entry().get_visibility());
  int submits = 0;
  field.signalSubmit().connect([&submits] { ++submits; });
  // Activating the entry, as the Enter key does, is passed on as one submit signal.
  test::activate(field.entry());
  EXPECT_EQ(submits, 1);
  field.setObscured(false);
  EXPECT_TRUE(field.entry().get_visibility());
}

// A field in error is outlined in the theme's error colour, and back in
// its usual outline once it is valid again.
TEST(TextFieldTest, AFieldInErrorTakesTheErrorOutline) {
  VORN_REQUIRE_DISPLAY();
  // The manager is one shared instance, so it is started here and stopped at the end of the test.
  // With the portal off, the desktop's own settings take no part in the colours.
  ThemeManager::instance().start(kSeed, BrightnessSource::Options{.usePortal = false});
  // Not in a window, so nothing gives it the focus (and its focus outline).
  TextField field("Code");
  field.setValidator(notEmpty);
  const ColorScheme& scheme = ThemeManager::instance().theme().colorScheme;
  auto outline = [&] {
    GdkRGBA* colour = nullptr;
    GtkStyleContext* context = field.entry().get_style_context()->gobj();
    // GTK returns the colour as a newly allocated copy, which is why the lambda frees it before it
    // returns.
    gtk_style_context_get(context, gtk_style_context_get_state(context), "border-top-color", &colour, nullptr);
    // Maps 0..1 to 0..255, rounded to the nearest: 0.5 gives 127.5 + 0.5 = 128. The four bytes are
    // packed as alpha, red, green, blue, so opaque red is 0xFFFF0000, the form the scheme's
    // colours are compared in.
    auto channel = [](double v) { return static_cast<uint32_t>(v * 255.0 + 0.5); };
    const uint32_t argb = (channel(colour->alpha) << 24) | (channel(colour->red) << 16) |
                          (channel(colour->green) << 8) | channel(colour->blue);
    gdk_rgba_free(colour);
    return argb;
  };
  EXPECT_EQ(outline(), scheme.outline);
  EXPECT_FALSE(field.validate());
  EXPECT_EQ(outline(), scheme.error);
  field.setText("filled");
  EXPECT_TRUE(field.validate());
  EXPECT_EQ(outline(), scheme.outline);
  ThemeManager::instance().stop();
}

}  // namespace
}  // namespace vorn::engine
