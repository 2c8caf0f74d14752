/*
 * Runs GioFiles against a real folder on disk and checks what it did by other means:
 * std::filesystem, readdir, streams and process environment calls. The fixture gives each test a
 * fresh TemporaryFolder, and operations that return a task are driven to completion with runToEnd,
 * which hands back the result or lets the task's exception out. The write tests share one rule:
 * once a write has ended, failed or been dropped, no name other than the target may remain in the
 * folder. Listing is compared with the raw readdir order, so the entries must come back unsorted
 * and unfiltered.
 */
#include "engine/platform/gio_files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/file_error.h"
#include "support/generated_bytes.h"
#include "support/pump.h"
#include "temporary_folder.h"

namespace vorn::engine {
namespace {

using test::bytesOf;

using test::runToEnd;

// Gives bare names, since filename() cuts the folder off each path. The iterator leaves out "."
// and "..", so an empty folder yields an empty vector, which the checks for leftover files rely
// on. A folder that cannot be opened throws.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// The folder's entries as the kernel hands them out, the order to match.
std::vector<std::string> readdirOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Unlike directory_iterator, readdir also reports the folder itself and its parent, which a
    // listing is not expected to contain.
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

class GioFilesTest : public ::testing::Test {
 protected:
  test::TemporaryFolder folder;
  // Declared after the folder and so destroyed before it: GioFiles is gone by the time the folder
  // is deleted.
  GioFiles files;
};

TEST_F(GioFilesTest, TemporaryDirectoryIsAnExistingFolder) {
  std::string tmp = files.temporaryDirectory();
  EXPECT_TRUE(std::filesystem::is_directory(tmp));
  // Callers can add "/" and a name without getting a double slash.
  EXPECT_NE(tmp.back(), '/');
}

TEST_F(GioFilesTest, WrittenBytesReadBackUnchanged) {
  std::vector<std::uint8_t> binary;
  // All 256 byte values, zero included, so a path that treats the content as text or stops at a
  // NUL would show.
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<std::uint8_t>(i));
  // 3145745 bytes: the odd 17 at the end keep the size from being a multiple of any usual block
  // size, so the last piece is a partial one.
  std::vector<std::uint8_t> large(3 * 1024 * 1024 + 17);
  // 31 is odd, so the low byte runs through all 256 values before it repeats: 0, 31, 62 and so on
  // to 248, then 279 - 256 = 23. Bytes moved or repeated within a block would differ from the
  // original.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 31);
  const std::vector<std::vector<std::uint8_t>> cases = {{}, bytesOf("unitypackage"), binary, large};

  std::string target = folder / "vorn_sdk.unitypackage";
  // The cases share one target, so from the second on each write also replaces an existing file.
  // The listing must then hold that single name, with no helper file beside it.
  for (const auto& bytes : cases) {
    SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes");
    runToEnd(files.writeBytes(target, bytes));
    EXPECT_EQ(runToEnd(files.readBytes(target)), bytes);
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"vorn_sdk.unitypackage"});
  }
}

TEST_F(GioFilesTest, WriteReplacesALongerFileWhole) {
  std::string target = folder / "package";
  { std::ofstream(target) << std::string(100000, 'o'); }
  // Five bytes over 100000: a write in place without truncation would leave the old tail behind
  // the new text.
  runToEnd(files.writeBytes(target, bytesOf("short")));
  EXPECT_EQ(runToEnd(files.readBytes(target)), bytesOf("short"));
}

TEST_F(GioFilesTest, FailedWriteLeavesNoTargetAndNoPartialFile) {
  struct Case {
    const char* name;
    std::string target;
  };
  std::filesystem::create_directory(folder / "taken");
  std::filesystem::create_directory(folder / "locked");
  // Read and execute without write: the folder can still be listed, as the loop below does, but no
  // file can be created in it.
  std::filesystem::permissions(folder / "locked",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::vector<Case> cases = {
      {"a folder in the way", folder / "taken"},
      {"missing parent folder", folder / "missing/vorn_sdk.unitypackage"},
      {"folder without write permission", folder / "locked/vorn_sdk.unitypackage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "folder without write permission" && geteuid() == 0) continue;  // root writes anyway
    EXPECT_THROW(runToEnd(files.writeBytes(c.target, std::vector<std::uint8_t>(200000, 7))), FileError);
    // The two are "taken" and "locked". A partial file beside the target, or a "missing" folder
    // made on the way, would raise the count to three.
    EXPECT_EQ(readdirOrder(folder.path()).size(), 2u);
    EXPECT_TRUE(entriesOf(folder / "taken").empty());
    EXPECT_TRUE(entriesOf(folder / "locked").empty());
  }
  // With the write bit back, the fixture could also delete a file left inside by a failing case;
  // its destructor ignores errors and would otherwise leave it on disk.
  std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
}

TEST_F(GioFilesTest, ReadingAMissingFileThrows) {
  EXPECT_THROW(runToEnd(files.readBytes(folder / "absent")), FileError);
}

TEST_F(GioFilesTest, ListingKeepsTheFileSystemsOrderAndEveryKindOfEntry) {
  for (const char* name : {"2022.3.6f1", "2019.4.31f1", "2021.3.1f1", "Beta 6000", "z", "a", "m", "0", "Ünïcode"}) {
    std::filesystem::create_directory(folder / name);
  }
  { std::ofstream(folder / "stray.txt") << "x"; }
  { std::ofstream(folder / ".hidden") << "x"; }
  std::filesystem::create_symlink(folder / "z", folder / "link");
  // The link's target does not exist, yet the link is still an entry, so a listing that follows
  // links to look at them must not lose it.
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");

  std::vector<std::string> listed = runToEnd(files.listDirectory(folder.path()));

  EXPECT_EQ(listed, readdirOrder(folder.path()));
  // Nine folders, two files (one hidden) and two links (one dangling).
  EXPECT_EQ(listed.size(), 13u);
}

TEST_F(GioFilesTest, ListingAnEmptyFolderGivesNoNames) {
  EXPECT_TRUE(runToEnd(files.listDirectory(folder.path())).empty());
}

TEST_F(GioFilesTest, ListingWhatIsNotAFolderThrows) {
  { std::ofstream(folder / "file") << "x"; }
  EXPECT_THROW(runToEnd(files.listDirectory(folder / "missing")), FileError);
  EXPECT_THROW(runToEnd(files.listDirectory(folder / "file")), FileError);
}

// The variable belongs to the whole process, hence a name nothing else uses and the removal at the
// end. An empty value must come back as an empty string, and only an unset one as nullopt.
TEST_F(GioFilesTest, EnvironmentTellsUnsetFromEmpty) {
  const std::string name = "VORN_PLATFORM_TEST_VARIABLE";
  g_setenv(name.c_str(), "/home/creator", TRUE);
  EXPECT_EQ(files.environment(name), "/home/creator");
  g_setenv(name.c_str(), "", TRUE);
  EXPECT_EQ(files.environment(name), "");
  g_unsetenv(name.c_str());
  EXPECT_EQ(files.environment(name), std::nullopt);
}

TEST_F(GioFilesTest, AWriteDroppedMidwayReadsNothingFreedAndLeavesNoPartialFile) {
  // The bytes are handed to a write that runs in a worker; the frame that
  // asked for it goes while it runs. (The address sanitizer build is where
  // a read of the freed vector would show.)
  const std::string target = folder.path() + "/vorn_sdk.unitypackage";
  // Held by pointer so the task can be destroyed at a chosen moment. 64 MiB make it likely that
  // the write is still going on when the first entry shows up.
  auto write = std::make_unique<Task<void>>(files.writeBytes(target, std::vector<std::uint8_t>(64u << 20, 'p')));
  // An entry in the folder proves that the worker has begun; dropping the task sooner might end
  // the write before it had made anything to clean up.
  ASSERT_TRUE(test::runUntil([&] { return !entriesOf(folder.path()).empty(); }));
  write.reset();
  // No partial file is left (a write dropped as it was renamed may still
  // leave the whole target).
  EXPECT_TRUE(test::runUntil([&] {
    // Polled rather than checked once, because the worker may still be cleaning up after the task
    // is gone. An empty folder passes, and so does one that holds the target alone.
    for (const std::string& name : entriesOf(folder.path())) {
      if (name != "vorn_sdk.unitypackage") return false;
    }
    return true;
  })) << ::testing::PrintToString(entriesOf(folder.path()));
}

TEST_F(GioFilesTest, ANameIsOursToReplaceOnlyWhenNothingOrOurOwnFileIsThere) {
  const std::string path = folder.path() + "/vorn_sdk.unitypackage";
  // Nothing is there, but the parent folder exists. The last check of this test has nothing there
  // either, yet expects false because the parent is missing.
  EXPECT_TRUE(runToEnd(files.mayReplace(path)));
  std::ofstream(path) << "ours";
  EXPECT_TRUE(runToEnd(files.mayReplace(path)));
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(runToEnd(files.mayReplace(path)));
  std::filesystem::remove(path);
  std::filesystem::create_symlink(folder.path() + "/elsewhere", path);
  EXPECT_FALSE(runToEnd(files.mayReplace(path)));
  std::filesystem::remove(path);
  std::ofstream(path) << "theirs";
  // Giving a file to another user takes privilege. For an ordinary user chown fails, the file
  // stays theirs and the check is passed over.
  if (chown(path.c_str(), 65534, 65534) == 0) {
    EXPECT_FALSE(runToEnd(files.mayReplace(path)));
  }
  EXPECT_FALSE(runToEnd(files.mayReplace(folder.path() + "/missing/vorn_sdk.unitypackage")));
}

TEST_F(GioFilesTest, APrivateFolderIsForThisUserAlone) {
  const std::string made = folder.path() + "/cache/vorn-uploader";
  // Neither "cache" nor the folder in it exists yet, so the parent has to be made as well.
  runToEnd(files.makePrivateDirectory(made));
  // Masking with these bits leaves only what group and others may do: 0700 gives none, while 0777
  // would leave 0077.
  const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  EXPECT_EQ(std::filesystem::status(made).permissions() & others, std::filesystem::perms::none);
  // One that exists open to others is closed; a link is refused.
  std::filesystem::permissions(made, std::filesystem::perms::all);
  runToEnd(files.makePrivateDirectory(made));
  EXPECT_EQ(std::filesystem::status(made).permissions() & others, std::filesystem::perms::none);
  const std::string link = folder.path() + "/link";
  // The link leads to a folder that is already private, so only its being a link can be the reason
  // for the refusal.
  std::filesystem::create_directory_symlink(made, link);
  EXPECT_THROW(runToEnd(files.makePrivateDirectory(link)), FileError);
}

}  // namespace
}  // namespace vorn::engine
