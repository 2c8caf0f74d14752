// The uploading page in a shown window against the stand-in services: whole
// publishes of each kind of avatar, every failure line with its "Exit", the
// refused back navigation, and a page that goes away in the middle.
#include "app/screens/user/upload/uploading_screen.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/models/vrchat/vrc_code_state.h"
#include "app/screens/screen_test_fixture.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "app/widgets/avatar_image_widget.h"
#include "doubles/recording_notifications.h"
#include "engine/net/http_client.h"
#include "engine/platform/gtk/platform.h"
#include "engine/theme/theme_manager.h"

namespace vorn::test {
namespace {

constexpr const char* kWarning = "Do not close or hide the app or you risk loosing your upload";

class UploadingScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    signInDemoBuyer();
    if (HasFatalFailure()) return;
    show(std::make_unique<BeneathPage>());
  }

  UploadingScreen* open(const SeedCode& seed) {
    const VrcCode code = redeemedCode(seed.code);
    return static_cast<UploadingScreen*>(
        navigator().push(std::make_unique<UploadingScreen>(code.avatar.name, code.avatar.id, code)));
  }

  bool closed() { return navigator().depth() == 1; }

  // The requests of the run: to the uploader service and to VRChat (the
  // thumbnail comes from the CDN whenever the view asks for it).
  std::vector<standin::RecordedRequest> runRequests() {
    std::vector<standin::RecordedRequest> found;
    for (const standin::RecordedRequest& request : standIn_.requestLog().requests()) {
      if (request.service == "api" || request.service == "vrc") found.push_back(request);
    }
    return found;
  }
  bool spinning() { return findByType<Gtk::Spinner>(window()) != nullptr; }
};

struct PlatformCase {
  const char* name;
  SeedCode code;
  const char* title;
  const char* assetKey;  // the stored bundle that the avatar record points at
};

class UploadingScreenPlatformTest : public UploadingScreenTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(UploadingScreenPlatformTest, PublishesTheCreatorsPartsAndCloses) {
  const PlatformCase& c = GetParam();
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();

  open(c.code);
  EXPECT_TRUE(waitForText(c.title));
  EXPECT_NE(findByText(window(), kWarning), nullptr);
  EXPECT_TRUE(spinning());
  const AvatarImage* image = findByType<AvatarImage>(window());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->avatarId(), c.code.avatarRecordId);
  EXPECT_EQ(image->address(), AvatarImage::addressFor(c.code.avatarRecordId, false, 0));
  ASSERT_TRUE(runUntil([&] { return closed(); }));

  // VRChat holds the avatar, pointing at records that hold the creator's
  // stored parts byte for byte.
  ASSERT_EQ(standIn_.state().publishedAvatars.size(), 1u);
  const standin::PublishedAvatar& avatar = standIn_.state().publishedAvatars.front();
  const std::int64_t record = c.code.avatarRecordId;
  EXPECT_TRUE(holdsParts(standIn_, avatar.create.json["imageUrl"].get<std::string>(), record, "image"));
  EXPECT_TRUE(holdsParts(standIn_, avatar.create.json["assetUrl"].get<std::string>(), record, c.assetKey));
  if (c.code.platform == 2) {
    ASSERT_EQ(avatar.updates.size(), 1u);
    EXPECT_TRUE(holdsParts(standIn_, avatar.updates[0].json["assetUrl"].get<std::string>(), record, "android"));
  } else {
    EXPECT_TRUE(avatar.updates.empty());
  }
  // The page replaced the shared list; the code is now used.
  const std::optional<VrcCode> used = codes->find(c.code.code);
  ASSERT_TRUE(used.has_value());
  EXPECT_TRUE(used->used);
}

INSTANTIATE_TEST_SUITE_P(Platforms, UploadingScreenPlatformTest,
                         ::testing::Values(PlatformCase{"Pc", kPcCode, "Uploading Aurora Fox", "asset"},
                                           PlatformCase{"Android", kAndroidCode, "Uploading Pixel Moth", "android"},
                                           PlatformCase{"Multiplatform", kMultiCode, "Uploading Cinder Drake",
                                                        "asset"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request of a kind: service, method, path pattern.
struct RequestKind {
  const char* service;
  const char* method;
  const char* path;
};

constexpr RequestKind kDetails{"api", "POST", "/code/upload/*/start"};
constexpr RequestKind kRecord{"vrc", "POST", "/api/1/file"};
constexpr RequestKind kVersion{"vrc", "POST", "/api/1/file/*"};
constexpr RequestKind kFileStart{"vrc", "PUT", "/api/1/file/*/1/file/start"};
constexpr RequestKind kBundleStart{"vrc", "PUT", "/api/1/file/*/1/file/start?partNumber=1"};
constexpr RequestKind kFileFinish{"vrc", "PUT", "/api/1/file/*/1/file/finish"};
constexpr RequestKind kSignatureStart{"vrc", "PUT", "/api/1/file/*/1/signature/start"};
constexpr RequestKind kSignatureFinish{"vrc", "PUT", "/api/1/file/*/1/signature/finish"};
constexpr RequestKind kRelay{"api", "POST", "/upload/*"};
constexpr RequestKind kCreateAvatar{"vrc", "POST", "/api/1/avatars"};
constexpr RequestKind kUpdateAvatar{"vrc", "PUT", "/api/1/avatars/*"};

// The (skip + 1)-th request of a kind answered with status and body, or
// dropped.
FaultAt at(const RequestKind& kind, int skip = 0, int status = 500, const char* body = "") {
  return {kind.service, kind.method, kind.path, skip, status, body, false};
}
FaultAt droppedAt(const RequestKind& kind, int skip = 0) {
  return {kind.service, kind.method, kind.path, skip, 0, "", true};
}

void removeParts(standin::StandIn& standIn, std::int64_t avatarRecordId, const std::string& key) {
  standIn.state().avatarById(avatarRecordId)->parts.erase(key);
  standIn.state().avatarById(avatarRecordId)->parts.erase(key + "_signature");
}

struct FailureCase {
  const char* name;
  std::optional<FaultAt> fault;
  const char* failure;
  RequestKind last;  // the failing step's request: nothing is sent after it
  SeedCode code = kMultiCode;
  std::function<void(standin::StandIn&)> prepare = {};
};

class UploadingScreenFailureTest : public UploadingScreenTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UploadingScreenFailureTest, StopsWithItsLineAndExit) {
  const FailureCase& c = GetParam();
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
  if (c.prepare) c.prepare(standIn_);
  if (c.fault) inject(standIn_, *c.fault);

  open(c.code);
  ASSERT_TRUE(waitForText(c.failure));
  drainPending();

  EXPECT_FALSE(spinning());
  ASSERT_NE(findByText(window(), "Exit"), nullptr);
  const standin::RecordedRequest last = runRequests().back();
  EXPECT_TRUE(matches(last, c.last.service, c.last.method, c.last.path)) << last.method << " " << last.path;

  // "Exit" closes the page without refreshing the shared list.
  const std::size_t sent = runRequests().size();
  press("Exit");
  ASSERT_TRUE(runUntil([&] { return closed(); }));
  drainPending();
  EXPECT_EQ(runRequests().size(), sent);
  EXPECT_TRUE(codes->codes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UploadingScreenFailureTest,
    ::testing::Values(
        FailureCase{"DetailsRefused", at(kDetails), "Failed to obtain avatar details", kDetails},
        FailureCase{"DetailsNotJson", at(kDetails, 0, 200, "not json"), "Failed to obtain avatar details", kDetails},
        FailureCase{"DetailsWithoutAvatar", at(kDetails, 0, 200, R"({"upload":{"id":1}})"),
                    "Failed to obtain avatar details", kDetails},
        FailureCase{"ThumbnailNotStarted", at(kFileStart), "Failed to begin thumbnail upload", kFileStart},
        FailureCase{"ThumbnailStartWithEmptyUrl", at(kFileStart, 0, 200, R"({"url":""})"),
                    "Failed to begin thumbnail upload", kFileStart},
        FailureCase{"ThumbnailNotFinished", at(kFileFinish), "Failed to upload thumbnail", kFileFinish},
        // A relay that copies nothing is not shown by itself: VRChat then
        // refuses the finish, which is.
        FailureCase{"ThumbnailNotRelayed", at(kRelay, 1), "Failed to upload thumbnail", kFileFinish},
        FailureCase{"ThumbnailRelayDropped", droppedAt(kRelay, 1), "Failed to upload thumbnail", kRelay},
        FailureCase{"ThumbnailRelayReportBroken", at(kRelay, 1, 200, R"({"uploaded":true})"),
                    "Failed to upload thumbnail", kRelay},
        FailureCase{"ThumbnailSignatureNotStarted", at(kSignatureStart), "Failed to begin thumbnail signature upload",
                    kSignatureStart},
        FailureCase{"ThumbnailSignatureNotFinished", at(kSignatureFinish), "Failed to upload thumbnail signature",
                    kSignatureFinish},
        FailureCase{"BundleNotStarted", at(kBundleStart), "Failed to start asset bundle upload", kBundleStart},
        FailureCase{"BundleStartWithNullUrl", at(kBundleStart, 0, 200, R"({"url":null})"),
                    "Failed to start asset bundle upload", kBundleStart},
        FailureCase{"BundleNotFinished", at(kFileFinish, 1), "Failed to upload asset bundle", kFileFinish},
        FailureCase{"BundleSignatureNotStarted", at(kSignatureStart, 1),
                    "Failed to start asset bundle signature upload", kSignatureStart},
        FailureCase{"BundleSignatureNotFinished", at(kSignatureFinish, 1), "Failed to upload asset bundle signature",
                    kSignatureFinish},
        FailureCase{"AndroidNotStarted", at(kBundleStart, 1), "Failed to start android asset bundle upload",
                    kBundleStart},
        FailureCase{"AndroidNotFinished", at(kFileFinish, 2), "Failed to upload android asset bundle", kFileFinish},
        FailureCase{"AndroidSignatureNotStarted", at(kSignatureStart, 2),
                    "Failed to start android asset bundle signature upload", kSignatureStart},
        FailureCase{"AndroidSignatureNotFinished", at(kSignatureFinish, 2),
                    "Failed to upload android asset bundle signature", kSignatureFinish},
        FailureCase{"AvatarRefused", at(kCreateAvatar), "Failed to create avatar", kCreateAvatar},
        FailureCase{"AvatarDropped", droppedAt(kCreateAvatar), "Failed to create avatar", kCreateAvatar},
        FailureCase{"AndroidNotApplied", at(kUpdateAvatar), "Failed to apply android avatar", kUpdateAvatar},
        // Errors of steps that have no line of their own.
        FailureCase{"ThumbnailRecordDropped", droppedAt(kRecord), "Failed to create thumbnail file record", kRecord},
        FailureCase{"ThumbnailRecordWithoutId", at(kRecord, 0, 200, "{}"), "Failed to create thumbnail file record",
                    kRecord},
        FailureCase{"BundleVersionDropped", droppedAt(kVersion, 1), "Failed to create asset bundle file record",
                    kVersion},
        FailureCase{"AndroidRecordDropped", droppedAt(kRecord, 2), "Failed to create android asset bundle file record",
                    kRecord},
        // What the details carry.
        FailureCase{"NoBundles", std::nullopt, "Failed to create avatar, broken assets", kSignatureFinish, kMultiCode,
                    [](standin::StandIn& s) {
                      removeParts(s, kMultiCode.avatarRecordId, "asset");
                      removeParts(s, kMultiCode.avatarRecordId, "android");
                    }},
        FailureCase{"AndroidAvatarWithOnlyAPcBundle", std::nullopt, "Failed to create avatar", kSignatureFinish,
                    kAndroidCode,
                    [](standin::StandIn& s) {
                      copyParts(s, kMultiCode.avatarRecordId, kAndroidCode.avatarRecordId, "asset");
                      removeParts(s, kAndroidCode.avatarRecordId, "android");
                    }},
        FailureCase{"MultiplatformAvatarWithoutAndroidBundle", std::nullopt, "Failed to apply android avatar",
                    kCreateAvatar, kMultiCode,
                    [](standin::StandIn& s) { removeParts(s, kMultiCode.avatarRecordId, "android"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UploadingScreenTest, RefusesBackNavigationDuringTheRun) {
  // The details are held back, so the run stays at its first step.
  standin::Fault hold;
  hold.service = "api";
  hold.pathPattern = kDetails.path;
  hold.delayMs = 600000;
  standIn_.faults().add(hold);
  UploadingScreen* page = open(kMultiCode);
  ASSERT_TRUE(runUntil([&] { return countOf(standIn_, kDetails.service, kDetails.method, kDetails.path) == 1; }));
  settle(page->widget());

  EXPECT_FALSE(navigator().maybePop());
  sendKey(window(), GDK_KEY_Escape);
  sendKey(window(), GDK_KEY_Left, GDK_MOD1_MASK);
  drainPending();

  EXPECT_EQ(navigator().top(), page);
  EXPECT_NE(findByText(window(), "Obtaining details"), nullptr);
  EXPECT_TRUE(spinning());
  EXPECT_EQ(findByText(window(), "Exit"), nullptr);
}

TEST_F(UploadingScreenTest, APageGoneMidRunLeavesTheRunToItsEnd) {
  // The page goes while the thumbnail's upload start is on its way, as when
  // the whole page stack is replaced: the publish is the application's and
  // ends all the same, with the shared list refreshed.
  std::shared_ptr<VrcCodeState> codes = vrcCodeStateProvider().acquire();
  open(kMultiCode);
  ASSERT_TRUE(runUntil([&] { return countOf(standIn_, kFileStart.service, kFileStart.method, kFileStart.path) == 1; }));
  ASSERT_TRUE(navigator().pop());
  EXPECT_TRUE(closed());

  ASSERT_TRUE(runUntil([&] {
    const std::optional<VrcCode> code = codes->find(kMultiCode.code);
    return code && code->used;
  }));
  ASSERT_EQ(standIn_.state().publishedAvatars.size(), 1u);
  EXPECT_EQ(standIn_.state().publishedAvatars.front().updates.size(), 1u);
}

// A second page of a code whose run is going shows that run.
TEST_F(UploadingScreenTest, ASecondPageOfTheCodeShowsTheRunThatIsGoing) {
  open(kMultiCode);
  ASSERT_TRUE(runUntil([&] { return countOf(standIn_, kFileStart.service, kFileStart.method, kFileStart.path) == 1; }));
  UploadingScreen* second = open(kMultiCode);
  EXPECT_NE(second->statusText(), "Obtaining details");
  // The second page closes with the run, and the first once it is on top.
  ASSERT_TRUE(runUntil([&] { return closed(); }));
  EXPECT_EQ(countOf(standIn_, kDetails.service, kDetails.method, kDetails.path), 1u);
  EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
}

// The colour GTK computes for `property` of `widget`, as 0xAARRGGBB.
std::uint32_t styledColor(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget.gobj());
  GdkRGBA* color = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &color, nullptr);
  auto channel = [](double v) { return static_cast<std::uint32_t>(v * 255.0 + 0.5); };
  const std::uint32_t argb =
      (channel(color->alpha) << 24) | (channel(color->red) << 16) | (channel(color->green) << 8) | channel(color->blue);
  gdk_rgba_free(color);
  return argb;
}

TEST_F(UploadingScreenTest, FailureLinesAndExitWearTheErrorColours) {
  engine::ThemeManager::instance().start(0xFF3F51B5, engine::BrightnessSource::Options{.usePortal = false});
  inject(standIn_, at(kDetails));
  open(kMultiCode);
  ASSERT_TRUE(waitForText("Failed to obtain avatar details"));

  const engine::ColorScheme& scheme = engine::ThemeManager::instance().theme().colorScheme;
  Gtk::Widget* exit = findByText(window(), "Exit");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(styledColor(*exit, "background-color"), scheme.errorContainer);
  EXPECT_EQ(styledColor(*exit, "color"), scheme.onErrorContainer);
  Gtk::Widget* warning = findByText(window(), kWarning);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(styledColor(*warning, "color"), scheme.error);
  // The failure line no longer looks like a step under way: error colour,
  // an error icon, no progress bar.
  Gtk::Widget* line = findByText(window(), "Failed to obtain avatar details");
  EXPECT_EQ(styledColor(*line, "color"), scheme.error);
  Gtk::Widget* icon = findByAccessibleName(window(), "Failed");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->is_visible());
  Gtk::Widget* bar = findByAccessibleName(window(), "Upload progress", Visibility::all);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->is_visible());
  // Keyboard users land on the way out.
  EXPECT_TRUE(exit->is_focus());
  engine::ThemeManager::instance().stop();
}

// The user who looks at another window hears of the run's end from the
// desktop; one who watches the page does not.
TEST_F(UploadingScreenTest, ARunThatEndsUnwatchedSendsADesktopNotification) {
  struct Case {
    const char* name;
    bool windowActive;
    bool fails;
    std::vector<std::string> shown;  // title: body
  };
  const std::vector<Case> cases = {
      {"watched success", true, false, {}},
      {"unwatched success", false, false, {"Upload finished: Aurora Fox is on your VRChat account"}},
      {"unwatched failure", false, true, {"Upload failed: Aurora Fox: Failed to obtain avatar details"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto notifications = std::make_unique<engine::RecordingNotifications>();
    engine::RecordingNotifications& recorded = *notifications;
    engine::Platform::instance().setNotifications(std::move(notifications));
    standin::StandInState& state = standIn_.state();
    state.codeByText(kPcCode.code)->used = false;
    state.codeByText(kPcCode.code)->uploads.clear();
    state.vrcFiles.clear();
    state.publishedAvatars.clear();
    standIn_.faults().clear();
    if (c.fails) inject(standIn_, at(kDetails));
    // The window, not the page: a run may end, and the page go, at once.
    settle(window());
    open(kPcCode);
    // Held as the case wants it: windows of other tests on the display may
    // take the focus meanwhile.
    auto focusAsWanted = [&] {
      if (window().is_active() != c.windowActive) sendFocusChange(window(), c.windowActive);
    };
    ASSERT_TRUE(runUntil([&] {
      focusAsWanted();
      return closed() || findByText(window(), "Exit") != nullptr;
    }));
    std::vector<std::string> shown;
    for (const auto& one : recorded.shown()) shown.push_back(one.title + ": " + one.body);
    EXPECT_EQ(shown, c.shown);
    if (!closed()) press("Exit");
    ASSERT_TRUE(runUntil([&] { return closed(); }));
  }
}

TEST_F(UploadingScreenTest, TheProgressBarFollowsTheRun) {
  // The avatar's creation is held, so the run waits with its files sent:
  // the details and two files of eight requests each are done, the avatar
  // and the code list are not.
  standin::Fault hold;
  hold.service = kCreateAvatar.service;
  hold.method = kCreateAvatar.method;
  hold.pathPattern = kCreateAvatar.path;
  hold.delayMs = 600000;
  standIn_.faults().add(hold);
  UploadingScreen* page = open(kPcCode);
  ASSERT_TRUE(runUntil(
      [&] { return countOf(standIn_, kCreateAvatar.service, kCreateAvatar.method, kCreateAvatar.path) == 1; }));
  drainPending();
  auto* bar = dynamic_cast<Gtk::ProgressBar*>(findByAccessibleName(window(), "Upload progress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->is_visible());
  EXPECT_DOUBLE_EQ(page->progress(), 17.0 / 19.0);
  EXPECT_DOUBLE_EQ(bar->get_fraction(), page->progress());
}

}  // namespace
}  // namespace vorn::test
