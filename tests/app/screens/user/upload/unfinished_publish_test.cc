// Publishes that do not end on their first try, in a shown window against
// the stand-in: a refused avatar record after the code was spent, finished
// by "Try again", by the publish page's "Finish upload" and by the upload
// page's notice; an uploading page covered by a quick-upload page while its
// run ends; and the quick-upload page's refusal dialog while it is covered.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/publish_journal.h"
#include "app/models/vrchat/publish_operation.h"
#include "app/screens/link_upload_screen.h"
#include "app/screens/user/upload/buyer_screen_fixture.h"
#include "app/screens/user/upload/publishing_screen.h"
#include "app/screens/user/upload/upload_screen.h"
#include "app/screens/user/upload/uploading_screen.h"

namespace vorn::test {
namespace {

constexpr const char* kCode = "FIN-DRAK-1";
constexpr const char* kAvatarFailed = "Failed to create avatar";

class UnfinishedPublishTest : public BuyerScreenTest {
 protected:
  void SetUp() override {
    BuyerScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    signInBuyer();
    addCode(kCode, kDrake, Holder::buyer);
    codes_ = vrcCodeStateProvider().acquire();
    codes_->setCodes(runToEnd(VrcCode::myCodes()));
  }
  void TearDown() override {
    codes_.reset();
    BuyerScreenTest::TearDown();
  }

  // VRChat refuses the next avatar record once.
  void refuseTheAvatarOnce() {
    standin::Fault refused;
    refused.service = "vrc";
    refused.method = "POST";
    refused.pathPattern = "/api/1/avatars";
    refused.status = 500;
    refused.remaining = 1;
    standIn_.faults().add(refused);
  }

  std::optional<PublishJournal> journal() { return runToEnd(PublishJournals::load(kCode)); }

  // The requests since `from` to one service, as "METHOD path".
  std::vector<std::string> requestsSince(std::size_t from, const std::string& service) {
    std::vector<std::string> lines;
    const auto& all = standIn_.requestLog().requests();
    for (std::size_t i = from; i < all.size(); ++i) {
      if (all[i].service == service) lines.push_back(all[i].method + " " + all[i].path);
    }
    return lines;
  }

  // One avatar on VRChat with the PC bundle, then the Android one.
  void expectOneAvatarWithBothBundles() {
    ASSERT_EQ(standIn_.state().publishedAvatars.size(), 1u);
    const standin::PublishedAvatar& avatar = standIn_.state().publishedAvatars.front();
    EXPECT_EQ(avatar.create.json["platform"], "standalonewindows");
    ASSERT_EQ(avatar.updates.size(), 1u);
    EXPECT_EQ(avatar.updates[0].json["platform"], "android");
    EXPECT_FALSE(journal().has_value());
  }

  UploadingScreen* openUploading() {
    const VrcCode code = listed(kCode);
    return static_cast<UploadingScreen*>(
        navigator().push(std::make_unique<UploadingScreen>(code.avatar.name, code.avatar.id, code)));
  }

  std::shared_ptr<VrcCodeState> codes_;
};

TEST_F(UnfinishedPublishTest, TryAgainFinishesASpentCodeWithoutTheRelay) {
  show(std::make_unique<BeneathPage>());
  refuseTheAvatarOnce();
  UploadingScreen* page = openUploading();
  ASSERT_TRUE(waitForText(kAvatarFailed));
  EXPECT_TRUE(page->failed());
  EXPECT_NE(findByText(window(), "Try again"), nullptr);
  EXPECT_NE(findByText(window(), "Exit"), nullptr);
  // The service has used the code; the journal knows what is left.
  EXPECT_TRUE(standIn_.state().codeByText(kCode)->used);
  const std::optional<PublishJournal> left = journal();
  ASSERT_TRUE(left.has_value());
  EXPECT_TRUE(left->spent);
  EXPECT_FALSE(left->avatarCreated);

  const std::size_t from = standIn_.requestLog().requests().size();
  press("Try again");
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));

  // Only VRChat, and the code list at the end.
  EXPECT_EQ(requestsSince(from, "api"), std::vector<std::string>{"POST /codes"});
  const std::vector<std::string> vrc = requestsSince(from, "vrc");
  ASSERT_EQ(vrc.size(), 3u);
  EXPECT_EQ(vrc[0].rfind("GET /api/1/avatars/avtr_", 0), 0u) << vrc[0];
  EXPECT_EQ(vrc[1], "POST /api/1/avatars");
  EXPECT_EQ(vrc[2].rfind("PUT /api/1/avatars/avtr_", 0), 0u) << vrc[2];
  expectOneAvatarWithBothBundles();
  ASSERT_TRUE(codes_->find(kCode).has_value());
  EXPECT_TRUE(codes_->find(kCode)->used);
}

TEST_F(UnfinishedPublishTest, ThePublishPageOffersToFinishAUsedCode) {
  show(std::make_unique<BeneathPage>());
  refuseTheAvatarOnce();
  openUploading();
  ASSERT_TRUE(waitForText(kAvatarFailed));
  press("Exit");
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1; }));

  // The list as the upload page fetches it: the code is used.
  codes_->setCodes(runToEnd(VrcCode::myCodes()));
  navigator().push(std::make_unique<PublishScreen>(listed(kCode)));
  ASSERT_TRUE(waitForText("Upload not finished"));
  EXPECT_EQ(findByText(window(), "Avatar has been uploaded"), nullptr);

  press("Finish upload");
  ASSERT_TRUE(runUntil([&] {
    return dynamic_cast<PublishScreen*>(navigator().top()) != nullptr && !standIn_.state().publishedAvatars.empty() &&
           !standIn_.state().publishedAvatars[0].updates.empty();
  }));
  ASSERT_TRUE(waitForText("Avatar has been uploaded"));
  EXPECT_EQ(findByText(window(), "Upload not finished"), nullptr);
  expectOneAvatarWithBothBundles();
}

TEST_F(UnfinishedPublishTest, AfterARestartTheUploadPageNamesTheUnfinishedAvatar) {
  refuseTheAvatarOnce();
  std::shared_ptr<PublishOperation> run = PublishOperation::start(kCode, kDrake);
  ASSERT_TRUE(runUntil([&] { return run->ended(); }));
  EXPECT_EQ(run->failure(), std::optional<std::string>(kAvatarFailed));
  run.reset();
  codes_.reset();

  // A new process: signed in again from nothing but the journal on disk.
  restart();
  signInBuyer();
  show(std::make_unique<UploadScreen>());
  ASSERT_TRUE(waitForText("Upload not finished"));
  EXPECT_NE(findByText(window(), kDrakeName), nullptr);

  press("Finish upload");
  ASSERT_TRUE(
      runUntil([&] { return navigator().depth() == 1 && findByText(window(), "Upload not finished") == nullptr; }));
  expectOneAvatarWithBothBundles();
}

// The uploading page's run ends while a quick-upload page of the same code
// covers it; Back shows what the end left.
struct CoveredCase {
  const char* name;
  bool fails;
};

class CoveredUploadingTest : public UnfinishedPublishTest, public ::testing::WithParamInterface<CoveredCase> {};

TEST_P(CoveredUploadingTest, BackShowsTheEndOfTheRun) {
  const CoveredCase& c = GetParam();
  if (c.fails) injectFault("api", "POST", "/code/upload/*/start", 500);
  show(std::make_unique<BeneathPage>());
  PublishScreen* publish =
      static_cast<PublishScreen*>(navigator().push(std::make_unique<PublishScreen>(listed(kCode))));
  ASSERT_TRUE(runUntil([&] { return !publish->loading(); }));
  auto* terms = findByType<Gtk::CheckButton>(window());
  ASSERT_NE(terms, nullptr);
  ASSERT_TRUE(activate(*terms));
  drainPending();
  press("Start upload");
  auto* uploading = dynamic_cast<UploadingScreen*>(navigator().top());
  ASSERT_NE(uploading, nullptr);
  // The link of the same code opens over it before the run has got far.
  navigator().push(std::make_unique<LinkUploadScreen>(kCode));

  std::shared_ptr<PublishOperation> run = PublishOperation::find(kCode);
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(runUntil([&] { return run->ended(); }));
  drainPending();
  EXPECT_EQ(navigator().depth(), 4u);

  navigator().maybePop();
  if (c.fails) {
    ASSERT_TRUE(runUntil([&] { return navigator().top() == uploading; }));
    EXPECT_TRUE(uploading->failed());
    EXPECT_NE(findByText(window(), kNoDetails), nullptr);
    EXPECT_NE(findByText(window(), "Exit"), nullptr);
    press("Exit");
    ASSERT_TRUE(runUntil([&] { return navigator().top() == publish; }));
  } else {
    ASSERT_TRUE(runUntil([&] { return navigator().top() == publish; }));
    ASSERT_TRUE(waitForText("Avatar has been uploaded"));
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, CoveredUploadingTest,
                         ::testing::Values(CoveredCase{"Success", false}, CoveredCase{"Failure", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnfinishedPublishTest, TheQuickUploadRefusalWaitsUntilThePageIsOnTop) {
  refuseSummariesLater();
  show(std::make_unique<BeneathPage>());
  navigator().push(std::make_unique<LinkUploadScreen>("NO-SUCH-CODE"));
  ASSERT_TRUE(runUntil([&] { return standIn_.heldRequests() == 1; }));
  navigator().push(std::make_unique<BeneathPage>());
  releaseHeldAndSettle();
  EXPECT_EQ(findByText(window(), kNoDetails), nullptr);
  EXPECT_EQ(navigator().openDialogs(), 0u);

  navigator().pop();
  ASSERT_TRUE(waitForText(kNoDetails));
  press("Return");
  ASSERT_TRUE(runUntil([&] { return navigator().depth() == 1 && navigator().openDialogs() == 0; }));
}

}  // namespace
}  // namespace vorn::test
