// Every write and sign-in step that the user starts runs to its end when its
// page is left at once: against services that answer slowly, each case
// starts its write, leaves the page in the same breath, and pumps until the
// service has applied it. The service must have received the request
// exactly once, and the shared state (records, the account) must match it.
// Only the page's own reaction (closing, a sheet, a dialog) is skipped.
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "app/models/api/code.h"
#include "app/models/api/user.h"
#include "app/models/vrchat/vrc_user.h"
#include "app/screens/creator/avatars/avatars_screen.h"
#include "app/screens/creator/avatars/creator_avatars_fixture.h"
#include "app/screens/creator/avatars/edit_avatar_screen.h"
#include "app/screens/creator/codes/avatar_codes_screen.h"
#include "app/screens/creator/codes/codes_screen.h"
#include "app/screens/creator/codes/lookup_code_screen.h"
#include "app/screens/profile/profile_creator_screen.h"
#include "app/screens/profile/profile_user_screen.h"
#include "app/screens/user/upload/upload_screen.h"
#include "app/widgets/widget_host_page.h"
#include "doubles/memory_clipboard.h"
#include "engine/net/http_client.h"
#include "engine/net/soup/soup_transport.h"
#include "engine/state/process_reset.h"
#include "engine/ui/card.h"
#include "support/pump.h"
#include "support/session_traffic.h"
#include "support/widget_finder.h"

namespace vorn::test {
namespace {

// How long the services take over each request: long enough that the page
// is left well before any answer.
constexpr int kSlowServiceMs = 200;

class WritesOutliveTheirPageTest : public CreatorAvatarsTest {
 public:
  // Reached by the table's steps.
  using AccountTest::isStored;
  using AccountTest::standIn_;
  using AccountTest::stored;
  using CreatorAvatarsTest::chooser_;
  using CreatorAvatarsTest::fileText;
  using CreatorAvatarsTest::kVersion;
  using CreatorAvatarsTest::launches;
  using CreatorAvatarsTest::packagePath;
  using CreatorAvatarsTest::projectFolder;
  using ScreenTest::entry;
  using ScreenTest::navigator;
  using ScreenTest::press;
  using ScreenTest::requestsTo;
  using ScreenTest::waitForText;
  using ScreenTest::window;
  static constexpr const char* kCreatorName = ScreenTest::kCreatorName;
  static constexpr const char* kCreatorPassword = ScreenTest::kCreatorPassword;
  static constexpr const char* kBuyerName = ScreenTest::kBuyerName;
  static constexpr const char* kBuyerPassword = ScreenTest::kBuyerPassword;
  static constexpr const char* kBuyerId = "usr_plain-0004";

  // One kind of write, as data for the table below.
  struct Write {
    std::string name;
    // Opens the write's page over a plain one and starts the write; the
    // page is on top of the navigator afterwards.
    std::function<void(WritesOutliveTheirPageTest&)> start;
    // The write's request.
    std::string service;
    std::string method;
    std::string path;
    // True once the service has applied the write.
    std::function<bool(WritesOutliveTheirPageTest&)> applied;
    // The shared state matches the service.
    std::function<void(WritesOutliveTheirPageTest&)> matches;
  };

  test::SessionTraffic traffic_{engine::soupSessionOf(engine::HttpClient::shared())};

  void SetUp() override {
    CreatorAvatarsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::Platform::instance().setClipboard(std::make_unique<engine::MemoryClipboard>());
  }

  // Starts `write`, leaves its page at once, and waits for the service.
  void leaveDuring(const Write& write) {
    SCOPED_TRACE(write.name);
    ASSERT_NO_FATAL_FAILURE(write.start(*this));
    const std::size_t shown = navigator().depth();
    ASSERT_TRUE(navigator().pop());
    ASSERT_TRUE(runUntil([&] { return write.applied(*this); }));
    // Later replies (a read-back, the answer itself) land, and whatever the
    // page would have done next has had its chance to run: a duplicate
    // request would be under way or counted by now.
    ASSERT_TRUE(traffic_.waitUntilQuiet());
    EXPECT_EQ(requestsTo(write.service, write.method, write.path).size(), 1u);
    EXPECT_EQ(navigator().depth(), shown - 1);
    EXPECT_EQ(navigator().openDialogs(), 0u);
    write.matches(*this);
  }

  // A fresh start for each case: the seed's state, the creator signed in
  // again, a new window with a plain page at its bottom; then the services
  // turn slow.
  void startOver() {
    standIn_.faults().setGlobalDelayMs(0);
    ASSERT_TRUE(standIn_.reset());
    addPlainBuyer();
    engine::resetProcessState();
    signInCreator();
    newWindow();
    show(std::make_unique<WidgetHostPage>());
    standIn_.requestLog().clear();
  }
  void slowDown() { standIn_.faults().setGlobalDelayMs(kSlowServiceMs); }

  // Shows `page` over the plain one and waits until it has settled.
  template <typename P>
  P* open(std::unique_ptr<P> page) {
    P* shown = show(std::move(page));
    settle(shown->widget());
    drainPending();
    return shown;
  }

  // The record of `id` as the creator's listing has it.
  std::shared_ptr<Avatar> record(std::int64_t id) {
    for (Avatar& avatar : runToEnd(Avatar::getMyAvatars())) {
      if (avatar.id == id) return std::make_shared<Avatar>(std::move(avatar));
    }
    throw std::runtime_error("no record " + std::to_string(id));
  }
  // The codes entry of avatar `id`, as the codes page has it.
  std::shared_ptr<AvatarCodeList> codesOf(std::int64_t id) {
    for (std::shared_ptr<AvatarCodeList>& entry : runToEnd(Code::getCodes(50))) {
      if (entry->id == id) return entry;
    }
    throw std::runtime_error("no codes entry " + std::to_string(id));
  }
  std::shared_ptr<Code> codeIn(const AvatarCodeList& entry, const std::string& text) {
    for (const std::shared_ptr<Code>& code : entry.codes) {
      if (code->code == text) return code;
    }
    throw std::runtime_error("no code " + text);
  }
  std::size_t codesOnService(std::int64_t avatar) {
    const std::vector<standin::CodeRecord>& codes = standIn_.state().codes;
    return static_cast<std::size_t>(
        std::count_if(codes.begin(), codes.end(), [&](const standin::CodeRecord& c) { return c.avatarId == avatar; }));
  }
  bool anyUsedOnService(std::int64_t avatar) {
    const std::vector<standin::CodeRecord>& codes = standIn_.state().codes;
    return std::any_of(codes.begin(), codes.end(),
                       [&](const standin::CodeRecord& c) { return c.avatarId == avatar && c.used; });
  }

  // The button `label` on the card that shows `text`.
  void pressOnCard(const std::string& text, const std::string& label) {
    for (Gtk::Widget* shown : findAllByText(window(), text)) {
      for (Gtk::Widget* widget = shown; widget != nullptr; widget = widget->get_parent()) {
        if (auto* card = dynamic_cast<engine::Card*>(widget)) {
          Gtk::Widget* button = findByText(*card, label);
          ASSERT_NE(button, nullptr) << label << " on " << text;
          ASSERT_TRUE(activate(*button)) << label << " on " << text;
          return;
        }
      }
    }
    FAIL() << "no card shows " << text;
  }
  // Waits for the cards that a list builds once it has its size.
  void waitForCard(const std::string& text) { ASSERT_TRUE(waitForText(text)); }

  std::string writePng(int width, int height) {
    Glib::RefPtr<Gdk::Pixbuf> image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
    image->fill(0x22bb44ff);
    const std::string path = folder_.path() + "/thumbnail.png";
    image->save(path, "png");
    return path;
  }

  // What a case keeps between its start and its checks.
  std::size_t before_ = 0;
  std::shared_ptr<Avatar> record_;
  std::shared_ptr<AvatarCodeList> entry_;
  std::shared_ptr<Code> code_;
  std::string thumbnail_;
};

using T = WritesOutliveTheirPageTest;

TEST_F(WritesOutliveTheirPageTest, EachCreatorWriteCompletesAfterItsPageIsLeft) {
  const std::string generatePath = "/generate/" + User::instance().apiKey + "/102";
  const std::vector<T::Write> writes = {
      {"create an avatar record",
       [](T& t) {
         t.open(std::make_unique<AvatarScreen>());
         t.before_ = t.standIn_.state().avatars.size();
         t.slowDown();
         t.press("Show options");
         t.press("Create avatar");
         t.press("Yes");
       },
       "api", "PUT", "/avatars", [](T& t) { return t.standIn_.state().avatars.size() == t.before_ + 1; },
       // The new record arrives with the next listing; nothing local to compare.
       [](T&) {}},

      {"save an avatar record",
       [](T& t) {
         t.record_ = t.record(101);
         t.open(
             std::make_unique<AvatarEditScreen>(t.record_, [] { ADD_FAILURE() << "onSaved after the page was left"; }));
         typeInto(t.entry("Name"), "Aurora Fox Mk II");
         t.slowDown();
         t.press("Save avatar details");
       },
       "api", "POST", "/avatars", [](T& t) { return t.standIn_.state().avatars.at(101).name == "Aurora Fox Mk II"; },
       [](T& t) { EXPECT_EQ(t.record_->name, t.standIn_.state().avatars.at(101).name); }},

      {"upload a thumbnail",
       [](T& t) {
         t.thumbnail_ = t.writePng(AvatarEditScreen::kThumbnailWidth, AvatarEditScreen::kThumbnailHeight);
         t.chooser_->queueAnswer(t.thumbnail_);
         AvatarEditScreen* page = t.open(std::make_unique<AvatarEditScreen>(t.record(102), [] {}));
         t.slowDown();
         t.press("Upload Thumbnail");
         ASSERT_TRUE(runUntil([&] { return page->uploading(); }));
       },
       "api", "POST", "/portal/upload/thumbnail/102",
       [](T& t) { return t.standIn_.state().avatars.at(102).thumbnailPng == T::fileText(t.thumbnail_); }, [](T&) {}},

      {"download the SDK package",
       [](T& t) {
         AvatarScreen* page = t.open(std::make_unique<AvatarScreen>());
         ASSERT_TRUE(runUntil([&] { return page->unityVersions().size() == 1; }));
         ASSERT_TRUE(t.waitForText("Id: 101"));
         auto* versions = dynamic_cast<Gtk::ComboBoxText*>(findByAccessibleName(t.window(), "Unity Version"));
         ASSERT_NE(versions, nullptr);
         versions->set_active_id(T::kVersion);
         ASSERT_TRUE(runUntil([&] { return page->selectedUnityVersion() == T::kVersion; }));
         t.chooser_->queueAnswer(t.projectFolder());
         t.before_ = t.chooser_->requests().size();
         t.slowDown();
         t.pressOnCard("Id: 101", "Prepare SDK");
       },
       "api", "GET", "/sdk/download/latest",
       [](T& t) {
         return std::filesystem::exists(t.packagePath()) &&
                T::fileText(t.packagePath()) == t.standIn_.state().sdkPackage;
       },
       // The avatar is named for the hand-off; the chooser and the editor
       // were the page's and did not follow.
       [](T& t) {
         EXPECT_EQ(UnityController::sdkAvatarId, 101);
         EXPECT_EQ(t.chooser_->requests().size(), t.before_);
         EXPECT_TRUE(t.launches().empty());
       }},

      {"generate a code",
       [](T& t) {
         t.open(std::make_unique<CodesScreen>());
         ASSERT_TRUE(t.waitForText("Pixel Moth"));
         t.before_ = t.codesOnService(102);
         t.slowDown();
         t.pressOnCard("Pixel Moth", "New Code");
       },
       "api", "GET", generatePath,
       // Made, and read back by the operation itself.
       [](T& t) {
         return t.codesOnService(102) == t.before_ + 1 &&
                !t.requestsTo("api", "GET", "/portal/code/" + t.standIn_.state().codes.back().code).empty();
       },
       // The lookup page was the codes page's reaction: not opened.
       [](T&) {}},

      {"reset a used code",
       [](T& t) {
         t.entry_ = t.codesOf(103);
         t.code_ = t.codeIn(*t.entry_, "DRAK-USED-0005");
         AvatarCodes::open(
             t.navigator(), t.entry_, [] {}, 50);
         ASSERT_TRUE(t.waitForText("DRAK-USED-0005"));
         t.slowDown();
         t.pressOnCard("DRAK-USED-0005", "Reset");
       },
       "api", "POST", "/portal/codes", [](T& t) { return !t.standIn_.state().codeByText("DRAK-USED-0005")->used; },
       [](T& t) { EXPECT_FALSE(t.code_->used); }},

      {"reset all codes of an avatar",
       [](T& t) {
         t.entry_ = t.codesOf(103);
         AvatarCodes::open(
             t.navigator(), t.entry_, [] {}, 50);
         ASSERT_TRUE(t.waitForText("Reset all codes"));
         t.slowDown();
         t.press("Reset all codes");
       },
       "api", "POST", "/portal/codes", [](T& t) { return !t.anyUsedOnService(103); },
       [](T& t) { EXPECT_EQ(t.requestsTo("api", "POST", "/portal/codes").front().body, "{\"reset-avatar\":103}"); }},

      {"mark a code used",
       [](T& t) {
         t.entry_ = t.codesOf(101);
         t.code_ = t.codeIn(*t.entry_, "AURO-FREE-0001");
         LookupCodeScreen::open(t.navigator(), t.code_, t.entry_->name, [] {});
         ASSERT_TRUE(t.waitForText("Use"));
         t.slowDown();
         t.press("Use");
       },
       "api", "POST", "/portal/codes", [](T& t) { return t.standIn_.state().codeByText("AURO-FREE-0001")->used; },
       [](T& t) { EXPECT_TRUE(t.code_->used); }},

      {"save the creator account",
       [](T& t) {
         t.open(std::make_unique<ProfileCreatorScreen>());
         typeInto(t.entry("Email"), "moved@vorn.invalid");
         t.slowDown();
         t.press("Save");
       },
       "api", "POST", "/account",
       [](T& t) { return t.standIn_.state().creatorByName(T::kCreatorName)->email == "moved@vorn.invalid"; },
       [](T&) { EXPECT_EQ(User::instance().email, "moved@vorn.invalid"); }},

      {"sign the creator out",
       [](T& t) {
         t.open(std::make_unique<ProfileCreatorScreen>());
         t.slowDown();
         t.press("Logout");
       },
       "api", "GET", "/logout",
       [](T& t) { return !t.isStored("creator-session") && t.standIn_.state().creatorSessions.empty(); },
       [](T&) { EXPECT_FALSE(User::instance().loggedIn); }},

      {"sign the creator in",
       [](T& t) {
         runToEnd(User::instance().logout());
         t.standIn_.requestLog().clear();
         t.open(std::make_unique<ProfileCreatorScreen>());
         typeInto(t.entry("Username or email"), T::kCreatorName);
         typeInto(t.entry("Password"), T::kCreatorPassword);
         t.slowDown();
         t.press("Login");
       },
       "api", "POST", "/login", [](T& t) { return User::instance().loggedIn && t.isStored("creator-session"); },
       // Signed in with the session the service issued, and it is stored.
       [](T& t) {
         EXPECT_EQ(t.stored("creator-session"), User::instance().session);
         EXPECT_NE(t.standIn_.state().creatorBySession(User::instance().session), nullptr);
       }},
  };
  for (const T::Write& write : writes) {
    ASSERT_NO_FATAL_FAILURE(startOver());
    leaveDuring(write);
    if (HasFatalFailure()) return;
  }
}

TEST_F(WritesOutliveTheirPageTest, EachBuyerWriteCompletesAfterItsPageIsLeft) {
  const std::vector<T::Write> writes = {
      {"sign in to VRChat",
       [](T& t) {
         t.open(std::make_unique<ProfileUserScreen>());
         typeInto(t.entry("Username or email"), T::kBuyerName);
         typeInto(t.entry("Password"), T::kBuyerPassword);
         t.slowDown();
         t.press("Login");
       },
       "vrc", "GET", "/api/1/auth/user", [](T&) { return VrcUser::instance().loggedIn; },
       // Signed in whole: the identity, and the session the service issued.
       [](T& t) {
         const VrcUser& user = VrcUser::instance();
         EXPECT_EQ(user.id, T::kBuyerId);
         const standin::BuyerSession* session = t.standIn_.state().buyerBySession(user.session);
         ASSERT_NE(session, nullptr);
         EXPECT_EQ(session->vrcUserId, user.id);
         EXPECT_EQ(t.requestsTo("api", "POST", "/session").size(), 1u);
       }},

      {"redeem a code",
       [](T& t) {
         runToEnd(VrcUser::instance().login(T::kBuyerName, T::kBuyerPassword));
         ASSERT_TRUE(VrcUser::instance().loggedIn);
         t.open(std::make_unique<UploadScreen>());
         ASSERT_TRUE(runUntil([&] { return !t.requestsTo("api", "POST", "/codes").empty(); }));
         t.press("Show options");
         t.press("Redeem code");
         ASSERT_TRUE(runUntil([&] { return findEntry(t.window(), "Code") != nullptr; }));
         typeInto(t.entry("Code"), "MOTH-FREE-0006");
         t.slowDown();
         t.press("Redeem");
       },
       "api", "POST", "/redeem/MOTH-FREE-0006",
       [](T& t) { return t.standIn_.state().codeByText("MOTH-FREE-0006")->redeemedBy == T::kBuyerId; }, [](T&) {}},
  };
  for (const T::Write& write : writes) {
    ASSERT_NO_FATAL_FAILURE(startOver());
    leaveDuring(write);
    if (HasFatalFailure()) return;
  }
}

TEST_F(WritesOutliveTheirPageTest, ClosingTheVerificationDuringTheCheckStillSignsIn) {
  ASSERT_NO_FATAL_FAILURE(startOver());
  open(std::make_unique<ProfileUserScreen>());
  typeInto(entry("Username or email"), "buyer-email");
  typeInto(entry("Password"), "buyer-pass-1");
  press("Login");
  ASSERT_TRUE(waitForText("Vrc Verification"));
  typeInto(entry("Code"), "123456");
  slowDown();
  press("Verify");
  // The dialog goes first, then the page.
  ASSERT_TRUE(navigator().maybePop());
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  ASSERT_TRUE(navigator().pop());

  ASSERT_TRUE(runUntil([] { return VrcUser::instance().loggedIn; }));
  ASSERT_TRUE(traffic_.waitUntilQuiet());
  EXPECT_EQ(requestsTo("vrc", "POST", "/api/1/auth/twofactorauth/emailotp/verify").size(), 1u);
  EXPECT_EQ(requestsTo("api", "POST", "/session").size(), 1u);
  const VrcUser& user = VrcUser::instance();
  EXPECT_EQ(user.displayName, "Email Buyer");
  EXPECT_NE(standIn_.state().buyerBySession(user.session), nullptr);
  // No dialog of the closed form: neither a second verification nor a notice.
  EXPECT_EQ(navigator().openDialogs(), 0u);
  EXPECT_EQ(navigator().depth(), 1u);
}

}  // namespace
}  // namespace vorn::test
