// The publish journal on disk: what it keeps, how it is written, and the
// journals that cannot be used (cut short, empty, not JSON, of a version
// this app does not know, of another account), which never stop the app.
#include "app/models/vrchat/publish_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"
#include "app/models/vrchat/publish_run.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "engine/json/json_text.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

// A journal of a run stopped midway, with each file at a different stage: the thumbnail finished,
// the PC bundle only with a file id, the Android bundle with its signature relayed but not
// finished. The code goes in only as a digest. avatarCreated is not set here, which lets a test
// change it and see the difference after saving again.
PublishJournal sample(const std::string& code, const std::string& account) {
  PublishJournal journal;
  journal.codeDigest = PublishJournals::digestOf(code);
  journal.accountId = account;
  journal.avatarRecordId = 103;
  journal.avatar.id = "avtr_1";
  journal.avatar.name = "Cinder Drake";
  journal.avatar.unityVersion = "2022.3.22f1";
  journal.avatar.platform = PlatformType::Multiplatform;
  journal.avatar.tags = {"content_violence"};
  journal.uploadId = 7;
  journal.thumbnail.fileId = "file_a";
  journal.thumbnail.versionCreated = true;
  journal.thumbnail.fileFinished = true;
  journal.thumbnail.signatureFinished = true;
  // The bundles are optional, so each has to be created before its fields are set.
  journal.pcBundle.emplace();
  journal.pcBundle->fileId = "file_b";
  journal.androidBundle.emplace();
  journal.androidBundle->fileId = "file_c";
  journal.androidBundle->signatureRelayed = true;
  journal.androidBundle->signatureEtag = "etag-1";
  journal.spendSent = true;
  journal.spent = true;
  return journal;
}

class PublishJournalTest : public AccountTest {
 protected:
  // Bare names, in no particular order. With the error code passed in, a folder that does not
  // exist yet gives an empty list instead of an exception.
  std::vector<std::string> filesInFolder() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PublishJournals::folder(), error)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // The one journal file's path (after a save).
  std::string onlyFile() {
    const std::vector<std::string> names = filesInFolder();
    // Throws because the fatal gtest assertions work only in functions returning void. A leftover
    // file beside the journal fails here too.
    if (names.size() != 1) throw std::runtime_error("not one journal file");
    return PublishJournals::folder() + "/" + names[0];
  }
};

TEST_F(PublishJournalTest, KeepsWhatTheRunDidInAPrivateFileUnderTheDataFolder) {
  EXPECT_EQ(PublishJournals::folder(), dataHome() + "/vorn-uploader/publish");
  const PublishJournal saved = sample("DRAK-REDM-0004", "usr_1");
  runToEnd(PublishJournals::save(saved));

  const std::string path = onlyFile();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(path.find("DRAK"), std::string::npos) << "the code text does not name the file";
  std::ifstream file(path);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("DRAK-REDM-0004"), std::string::npos) << "nor is it written in it";
  EXPECT_NE(text.find(R"("platform":2)"), std::string::npos) << "the platform is written as its number";

  const std::optional<PublishJournal> loaded = runToEnd(PublishJournals::load("DRAK-REDM-0004"));
  ASSERT_TRUE(loaded.has_value());
  // Compared through their JSON, which covers each field the journal writes.
  EXPECT_EQ(loaded->toJson(), saved.toJson());
  EXPECT_FALSE(runToEnd(PublishJournals::load("OTHER-CODE")).has_value());

  // Saved again: replaced whole, nothing left beside it.
  PublishJournal later = saved;
  later.avatarCreated = true;
  runToEnd(PublishJournals::save(later));
  // A count of one shows both that the same code maps to the same file and that saving leaves no
  // temporary file behind.
  EXPECT_EQ(filesInFolder().size(), 1u);
  EXPECT_TRUE(runToEnd(PublishJournals::load("DRAK-REDM-0004"))->avatarCreated);

  runToEnd(PublishJournals::remove("DRAK-REDM-0004"));
  EXPECT_TRUE(filesInFolder().empty());
  runToEnd(PublishJournals::remove("DRAK-REDM-0004"));  // twice is fine
}

struct UnreadableCase {
  const char* name;
  std::string contents;
};

class UnreadableJournalTest : public PublishJournalTest, public ::testing::WithParamInterface<UnreadableCase> {};

// A valid journal is saved first so that the file has its real name, then its contents are swapped
// for the broken ones.
TEST_P(UnreadableJournalTest, IsSetAsideAndTheCodeHasNoJournal) {
  runToEnd(PublishJournals::save(sample("DRAK-REDM-0004", "usr_1")));
  const std::string path = onlyFile();
  // The unnamed stream closes at the end of this statement, so the contents are on disk before the
  // journals are read.
  std::ofstream(path, std::ios::trunc) << GetParam().contents;

  test::ConsoleLines console;
  // Listing is what discovers the bad file: it reports it on the error output, renames it and goes
  // on without throwing.
  const std::vector<PublishJournal> listed = runToEnd(PublishJournals::ofAccount("usr_1"));
  const std::string told = console.errors();
  EXPECT_TRUE(listed.empty());
  EXPECT_NE(told.find("set aside"), std::string::npos) << told;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(path + ".unreadable"));
  // The original name is gone, so the code now counts as one without a journal.
  EXPECT_FALSE(runToEnd(PublishJournals::load("DRAK-REDM-0004")).has_value());
}

std::string wholeJournal() { return engine::writeJson(sample("DRAK-REDM-0004", "usr_1").toJson()); }

// Valid in everything but the version, so only the version check can turn it down.
std::string otherVersion() {
  engine::Json json = sample("DRAK-REDM-0004", "usr_1").toJson();
  json["version"] = 2;
  return engine::writeJson(json);
}

std::string unknownPlatform() {
  engine::Json json = sample("DRAK-REDM-0004", "usr_1").toJson();
  // Multiplatform is written as 2, so 3 is a well-formed number that stands for no platform known
  // here.
  json["avatar"]["platform"] = 3;
  return engine::writeJson(json);
}

// Forty characters end long before the closing brace, so "Truncated" is broken JSON, while the
// last two cases parse and fail on a value. The case names become test names, which may not
// contain spaces.
INSTANTIATE_TEST_SUITE_P(Journals, UnreadableJournalTest,
                         ::testing::Values(UnreadableCase{"Truncated", wholeJournal().substr(0, 40)},
                                           UnreadableCase{"Empty", ""}, UnreadableCase{"NotJson", "not a journal"},
                                           UnreadableCase{"UnknownVersion", otherVersion()},
                                           UnreadableCase{"UnknownPlatform", unknownPlatform()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublishJournalTest, AnotherAccountsJournalIsNeitherListedNorFinished) {
  signInDemoBuyer();
  // Spent, says the journal, but for someone else: this buyer's publish of
  // the code starts from its details as usual.
  runToEnd(PublishJournals::save(sample(kMultiCode.code, "usr_someone-else")));
  EXPECT_TRUE(runToEnd(PublishJournals::ofAccount(VrcUser::instance().id)).empty());
  // Listing for one buyer leaves the other account's journal in place.
  EXPECT_EQ(runToEnd(PublishJournals::ofAccount("usr_someone-else")).size(), 1u);

  PublishRun run(kMultiCode.code, nullptr, kMultiCode.avatarRecordId);
  EXPECT_EQ(runToEnd(run.run()), std::nullopt);
  // One start request shows that the run opened an upload of its own instead of trusting the
  // journal's "spent" and upload id 7.
  EXPECT_EQ(countOf(standIn_, "api", "POST", "/code/upload/*/start"), 1u);
  EXPECT_EQ(standIn_.state().publishedAvatars.size(), 1u);
  // After a successful run no journal for this code is left, not even the other account's.
  EXPECT_TRUE(filesInFolder().empty());
}

}  // namespace
}  // namespace vorn::test
