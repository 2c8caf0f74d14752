/*
 * Drives the login form through its visible entries and button, with the sign-in action replaced
 * by a reply each test chooses. showForm() wraps that reply so that each submission is recorded in
 * calls_ before it is answered. A reply of nullopt means accepted, a string is a refusal shown
 * under both fields, and an exception stands for a failed request. Tests fill the fields, submit,
 * wait until busy() is false, and then compare the field errors and recorded calls.
 */
#include "app/widgets/login_widget.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/screen_test_fixture.h"
#include "engine/net/transport_error.h"
#include "support/gate.h"

namespace vorn::test {
namespace {

// This text must match the form's own wording, while kRefused is handed to the form by the tests
// as the reply.
constexpr const char* kEmpty = "Empty field";
constexpr const char* kRefused = "Username and/or Password incorrect";

// A page that only shows the form, with a sign-in action the test controls.
class LoginHostPage : public engine::Page {
 public:
  // The base Page is constructed before form_, so tasks() can be called in the initializer.
  explicit LoginHostPage(LoginWidget::OnSubmit onSubmit) : form_(tasks(), std::move(onSubmit)) {}
  Gtk::Widget& widget() override { return form_; }
  LoginWidget form_;
};

// Finishes without waiting; taking the message by value keeps it in the coroutine's own frame.
engine::Task<std::optional<std::string>> answer(std::optional<std::string> message) { co_return message; }
// The frame keeps only a reference, so the gate must stay alive for as long as this coroutine may
// wait on it.
engine::Task<std::optional<std::string>> answerLater(Gate<std::optional<std::string>>& gate) {
  co_return co_await gate;
}
engine::Task<std::optional<std::string>> failTransport() {
  throw engine::TransportError("connection refused");
  // Never reached, but the co_return makes this function a coroutine. Without it the exception
  // would leave the plain call before there was a task to await.
  co_return std::nullopt;
}

class LoginWidgetTest : public ScreenTest {
 protected:
  struct Call {
    std::string username;
    std::string password;
    bool operator==(const Call&) const = default;
  };

  // Shows the form; each submission is recorded and answered by `reply`.
  LoginWidget& showForm(std::function<engine::Task<std::optional<std::string>>()> reply) {
    // The reply is captured by copy because the form calls it long after showForm() has returned.
    auto page = std::make_unique<LoginHostPage>([this, reply](std::string username, std::string password) {
      calls_.push_back({std::move(username), std::move(password)});
      return reply();
    });
    return show(std::move(page))->form_;
  }

  void fill(const std::string& username, const std::string& password) {
    // Typing replaces what the entry held: the case with an empty username relies on this to
    // remove the "buyer" left by the case before.
    typeInto(entry("Username or email"), username);
    typeInto(entry("Password"), password);
  }

  std::optional<std::string> usernameError() { return field("Username or email").error(); }
  std::optional<std::string> passwordError() { return field("Password").error(); }

  std::vector<Call> calls_;
};

TEST_F(LoginWidgetTest, EmptyFieldsAreMarkedAndNothingIsCalled) {
  struct Case {
    std::string username;
    std::string password;
    std::optional<std::string> usernameError;
    std::optional<std::string> passwordError;
    bool called;
  };
  const std::vector<Case> cases = {
      {"", "", kEmpty, kEmpty, false},
      {"buyer", "", std::nullopt, kEmpty, false},
      {"", "secret", kEmpty, std::nullopt, false},
      {"buyer", "secret", std::nullopt, std::nullopt, true},
  };
  // One form serves all the cases, so they also show that old marks go away: the username error of
  // the first case must be gone in the second.
  LoginWidget& form = showForm([] { return answer(std::nullopt); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username + "/" + c.password);
    calls_.clear();
    fill(c.username, c.password);
    press("Login");
    ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
    EXPECT_EQ(usernameError(), c.usernameError);
    EXPECT_EQ(passwordError(), c.passwordError);
    EXPECT_EQ(calls_.empty(), !c.called);
    if (c.called) {
      EXPECT_EQ(calls_, (std::vector<Call>{{c.username, c.password}}));
    }
  }
}

TEST_F(LoginWidgetTest, ARefusalShowsUnderBothFieldsUntilTheNextSubmission) {
  // Keeps the second submission open, so that the form can be inspected between the press and the
  // answer.
  Gate<std::optional<std::string>> second;
  int submissions = 0;
  LoginWidget& form =
      showForm([&]() { return ++submissions == 1 ? answer(std::string(kRefused)) : answerLater(second); });
  fill("buyer", "wrong");
  press("Login");
  ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
  EXPECT_EQ(usernameError(), kRefused);
  EXPECT_EQ(passwordError(), kRefused);
  EXPECT_EQ(findAllByText(window(), kRefused).size(), 2u);

  // The next submission clears the message first; the button waits for it.
  typeInto(entry("Password"), "right");
  press("Login");
  // Checked without running the loop: the press itself must start the submission, which then stays
  // busy until the gate opens.
  EXPECT_TRUE(form.busy());
  EXPECT_EQ(usernameError(), std::nullopt);
  EXPECT_EQ(passwordError(), std::nullopt);
  EXPECT_FALSE(findByText(window(), "Login")->get_sensitive());
  second.open(std::nullopt);
  ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
  EXPECT_TRUE(findByText(window(), "Login")->get_sensitive());
  EXPECT_EQ(usernameError(), std::nullopt);
  EXPECT_EQ(calls_, (std::vector<Call>{{"buyer", "wrong"}, {"buyer", "right"}}));
}

TEST_F(LoginWidgetTest, ARefusalMarksOnlyTheFilledFieldAfterAnEmptyOne) {
  LoginWidget& form = showForm([] { return answer(std::string(kRefused)); });
  fill("buyer", "wrong");
  press("Login");
  ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
  // Both fields still carry the refusal here. Submitting with an empty password must clear the
  // username's message and turn the password's into kEmpty, without a new call, so the count stays
  // at 1.
  typeInto(entry("Password"), "");
  press("Login");
  ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
  EXPECT_EQ(usernameError(), std::nullopt);
  EXPECT_EQ(passwordError(), kEmpty);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(LoginWidgetTest, EnterInEitherFieldSubmits) {
  LoginWidget& form = showForm([] { return answer(std::nullopt); });
  fill("buyer", "secret");
  // The form keeps its contents after an accepted submission, so the second Enter sends the same
  // pair again.
  for (const char* name : {"Username or email", "Password"}) {
    ASSERT_TRUE(activate(entry(name))) << name;
    ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
  }
  EXPECT_EQ(calls_, (std::vector<Call>{{"buyer", "secret"}, {"buyer", "secret"}}));
}

TEST_F(LoginWidgetTest, AFailedRequestEndsTheSubmissionWithoutAMessage) {
  LoginWidget& form = showForm([] { return failTransport(); });
  fill("buyer", "secret");
  press("Login");
  // The exception must still end the busy state, otherwise this wait fails and the button would
  // stay disabled.
  ASSERT_TRUE(runUntil([&] { return !form.busy(); }));
  EXPECT_EQ(usernameError(), std::nullopt);
  EXPECT_EQ(passwordError(), std::nullopt);
  EXPECT_TRUE(findByText(window(), "Login")->get_sensitive());
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(LoginWidgetTest, ThePasswordIsHidden) {
  showForm([] { return answer(std::nullopt); });
  // An entry with visibility off shows placeholder characters instead of its text.
  EXPECT_FALSE(entry("Password").get_visibility());
  EXPECT_TRUE(entry("Username or email").get_visibility());
}

}  // namespace
}  // namespace vorn::test
