/*
 * Drives the creator's avatar list page against a test service and checks what a user sees or
 * causes: the cards, the version drop-down, record changes, and the "Prepare SDK" chain of
 * download, folder choice, import run and editor start. Tests prepare folders and sandbox first,
 * then call open(), which waits for the first listing and the versions; choosing a version or
 * pressing a card button comes after that. Results are read from recorded requests, files on disk
 * and records of the launched program. The sandbox tests run the same chain through a fake
 * flatpak-spawn and document portal, so the host's paths can be compared.
 */
#include "app/screens/creator/avatars/avatars_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/creator/avatars/edit_avatar_screen.h"
#include "app/services/key_handoff_server.h"
#include "app/services/unity_controller.h"
#include "app/widgets/clipboard_field_widget.h"
#include "creator_avatars_fixture.h"
#include "doubles/fake_document_portal.h"
#include "support/console_lines.h"

namespace vorn::test {
namespace {

// Holds the page under test and the helpers that find its widgets. The void helpers use ASSERT,
// which returns from the helper alone; the test body carries on after a failure there.
class AvatarScreenTest : public CreatorAvatarsTest {
 protected:
  // Shows the page and waits for its first listing, the cards that the
  // list builds once it has its size, and the version list.
  AvatarScreen& open(std::size_t versions = 1) {
    // open() returns a reference, so its waits use EXPECT: gtest's ASSERT macros need a void
    // function.
    page_ = show(std::make_unique<AvatarScreen>());
    // Both conditions matter: the service may have recorded the request while the page is still
    // working on the answer.
    EXPECT_TRUE(runUntil([&] { return listings() >= 1 && !page_->refreshHandle().refreshing(); }));
    // An empty list is accepted as it stands, because it never gets an "Edit" button to wait for.
    EXPECT_TRUE(runUntil([&] { return page_->avatars().empty() || !buttonsShowing("Edit").empty(); }));
    // The count must match exactly. A test that adds an editor folder or points at a missing one
    // passes the new number, 2 or 0, or this wait fails.
    EXPECT_TRUE(runUntil([&] { return page_->unityVersions().size() == versions; }));
    drainPending();
    return *page_;
  }

  // The count runs from the start of the test, so the listing made while opening is number 1 and
  // the first refresh after it is number 2.
  std::size_t listings() { return requestsTo("api", "GET", "/avatars").size(); }
  std::size_t downloads() { return requestsTo("api", "GET", "/sdk/download/latest").size(); }

  // Throws instead of returning null, so callers can use the reference directly; gtest reports the
  // exception as a failure of the test.
  Gtk::ComboBoxText& versionBox() {
    auto* box = dynamic_cast<Gtk::ComboBoxText*>(findByAccessibleName(window(), "Unity Version"));
    if (box == nullptr) throw std::runtime_error("no version drop-down");
    return *box;
  }

  // Selects by item id, which is the version's own text, and waits until the page reports the same
  // choice. An empty string picks the empty item, meaning no version.
  void chooseVersion(const std::string& version) {
    versionBox().set_active_id(version);
    ASSERT_TRUE(runUntil([&] { return page_->selectedUnityVersion() == version; }));
  }

  // The buttons that show `text`, in card order.
  std::vector<Gtk::Button*> buttonsShowing(const std::string& text) {
    std::vector<Gtk::Button*> buttons;
    // The text search can also return widgets that are not buttons, such as labels; the cast drops
    // them, so the positions in the result count buttons alone.
    for (Gtk::Widget* widget : findAllByText(window(), text)) {
      if (auto* button = dynamic_cast<Gtk::Button*>(widget)) buttons.push_back(button);
    }
    return buttons;
  }

  // Presses the card button `text` of the record at `index`.
  void pressOnCard(const std::string& text, std::size_t index) {
    std::vector<Gtk::Button*> buttons = buttonsShowing(text);
    // The index starts at 0 and must be below the number of buttons. With the three listed
    // records, index 1 is Id 102 and index 2 is Id 103.
    ASSERT_GT(buttons.size(), index) << text;
    ASSERT_TRUE(activate(*buttons[index])) << text;
  }

  // Null until open() has run. The pointer does not own the page, which was moved into show().
  AvatarScreen* page_ = nullptr;
};

TEST_F(AvatarScreenTest, ListsTheCreatorsRecordsAsCards) {
  open();
  for (const char* text :
       {"Unity Version: ", "Id: 101", "Aurora Fox", "Id: 102", "Pixel Moth", "Id: 103", "Cinder Drake"}) {
    EXPECT_NE(findByText(window(), text), nullptr) << text;
  }
  EXPECT_EQ(buttonsShowing("Edit").size(), 3u);
  EXPECT_EQ(buttonsShowing("Prepare SDK").size(), 3u);
  EXPECT_EQ(findByText(window(), "No avatars!"), nullptr);
  // Takes the latest listing request and checks that it carried the signed-in user's session.
  const standin::RecordedRequest listing = requestsTo("api", "GET", "/avatars").back();
  EXPECT_EQ(listing.headers.at("x-api-session"), User::instance().session);
}

TEST_F(AvatarScreenTest, TheDropDownOffersTheEmptyItemFirst) {
  // The second editor folder has to exist before the page opens, since open(2) waits for both
  // versions to be listed.
  std::filesystem::create_directories(editorsFolder() + "/6000.0.23f1");
  open(2);
  Gtk::ComboBoxText& box = versionBox();
  Glib::RefPtr<Gtk::TreeModel> model = box.get_model();
  std::vector<std::string> shown;
  for (const Gtk::TreeRow& row : model->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    shown.push_back(text);
  }
  // One empty item and two versions make three rows. The assertion also guards the index and the
  // iterator arithmetic below.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "");
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), page_->unityVersions());
  EXPECT_EQ(box.get_active_row_number(), 0);
  EXPECT_EQ(page_->selectedUnityVersion(), "");
  // Going to a version and back shows that the empty item can be chosen again, not just that it is
  // the starting state.
  chooseVersion(kVersion);
  chooseVersion("");
}

TEST_F(AvatarScreenTest, AnEditorsFolderThatCannotBeListedLeavesOnlyTheEmptyItem) {
  // The setting is changed before opening, so the first look at the editors folder already fails;
  // open(0) then expects no versions.
  store("unity", folder_.path() + "/no-such-folder");
  open(0);
  EXPECT_EQ(versionBox().get_model()->children().size(), 1u);
  // Still a drop-down to read, not a bare arrow.
  settle(versionBox());
  EXPECT_GE(versionBox().get_allocated_width(), 200);
}

TEST_F(AvatarScreenTest, AnEmptyListingShowsTheHelpLine) {
  // Refusing the very first listing leaves the page with no earlier records to keep, so it ends up
  // empty and shows the help line.
  injectFault("api", "GET", "/avatars", 401);
  open();
  EXPECT_NE(findByText(window(), "No avatars!"), nullptr);
  for (const char* text : {"Create a avatar record via the '", "' and '", "' buttons"}) {
    EXPECT_NE(findByText(window(), text), nullptr) << text;
  }
  EXPECT_TRUE(page_->avatars().empty());
  // The floating buttons still work.
  press("Show options");
  press("Create avatar");
  EXPECT_TRUE(waitForText("Create New Avatar?"));
}

TEST_F(AvatarScreenTest, AFailedListingKeepsWhatWasShown) {
  open();
  // The answer has status 200, but its one record has nothing except an id. The page must turn
  // down the listing as a whole: the three earlier records stay and no half-filled card replaces
  // them.
  injectFault("api", "GET", "/avatars", 200, R"([{"id":1}])");
  ASSERT_TRUE(page_->refreshHandle().show());
  // Listing 1 came from opening the page, so 2 is the one asked for here. Waiting for the refresh
  // to end as well makes sure the bad answer has been handled before the records are checked.
  ASSERT_TRUE(runUntil([&] { return listings() == 2 && !page_->refreshHandle().refreshing(); }));
  drainPending();
  EXPECT_EQ(page_->avatars().size(), 3u);
  EXPECT_NE(findByText(window(), "Aurora Fox"), nullptr);
}

TEST_F(AvatarScreenTest, CreatingClosesTheDialogAtOnceAndRefreshesAfterTheAnswer) {
  open();
  press("Show options");
  press("Create avatar");
  ASSERT_TRUE(waitForText("Do you wish to create a new avatar record for the service?"));
  press("No");
  ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  // Declining must not reach the service. This is checked before the accepted creation below,
  // which sends the one PUT counted later.
  EXPECT_TRUE(requestsTo("api", "PUT", "/avatars").empty());

  // The options are still unfolded from the first round, so "Show options" is not pressed again.
  press("Create avatar");
  ASSERT_TRUE(waitForText("Create New Avatar?"));
  press("Yes");
  EXPECT_EQ(navigator().openDialogs(), 0u);  // before the service answered
  // The three records from the start plus the new one make four, which shows that the list was
  // fetched again after the creation.
  ASSERT_TRUE(runUntil([&] { return page_->avatars().size() == 4; }));
  EXPECT_EQ(requestsTo("api", "PUT", "/avatars").size(), 1u);
  EXPECT_TRUE(waitForText("New Avatar"));

  // A refused creation refreshes all the same.
  injectFault("api", "PUT", "/avatars", 500);
  press("Create avatar");
  ASSERT_TRUE(waitForText("Create New Avatar?"));
  press("Yes");
  // The expected count is one listing from opening, one after the accepted creation and one after
  // the refused one. The declined dialog adds none.
  ASSERT_TRUE(runUntil([&] { return listings() == 3 && !page_->refreshHandle().refreshing(); }));
  EXPECT_EQ(page_->avatars().size(), 4u);
}

TEST_F(AvatarScreenTest, AHandoffPortHeldByAnotherProgramIsToldInOneLine) {
  // Another program (another local user's, say) took the port first: the
  // Unity-side SDK would get its key, not the creator's.
  auto holder = std::make_unique<KeyHandoffServer>([] { return std::string("someone else's key\n1"); }, 0);
  ASSERT_TRUE(holder->start());
  // Kept as text because the notice is still looked for after the holder, and its port() with it,
  // is gone.
  const std::string port = std::to_string(holder->port());
  listenOn(holder->port());
  // Capturing starts before the sign-in, because that is when listening on the taken port fails
  // and the line is printed.
  test::ConsoleLines console;
  signInCreator();
  const std::string output = console.output();
  EXPECT_NE(output.find("127.0.0.1:" + port), std::string::npos) << output;  // the line stays

  open();
  const std::string notice = "The Unity SDK cannot receive the key: another program holds port " + port;
  EXPECT_NE(findByText(window(), notice), nullptr);

  // The other program goes; the next sign-in listens, and the line goes.
  holder.reset();
  signInCreator();
  // A port of 0 means that the hand-off is not listening. The page stays open throughout, so the
  // notice has to disappear without the page being shown again.
  ASSERT_NE(UnityController::handoffPort(), 0);
  EXPECT_TRUE(runUntil([&] { return findByText(window(), notice) == nullptr; }));
}

TEST_F(AvatarScreenTest, NoLineWhileTheHandoffListens) {
  open();
  EXPECT_NE(UnityController::handoffPort(), 0);
  EXPECT_EQ(findByText(window(), "The Unity SDK cannot receive the key: another program holds port 0"), nullptr);
  // The exact text above covers just port 0. Searching the labels for the middle of the sentence
  // catches the notice with any other port number.
  for (Gtk::Widget* widget : allWidgets(window())) {
    if (auto* label = dynamic_cast<Gtk::Label*>(widget)) {
      EXPECT_EQ(std::string(label->get_text()).find("another program holds port"), std::string::npos);
    }
  }
}

TEST_F(AvatarScreenTest, PrepareWithoutAVersionOnlyNamesTheAvatar) {
  open();
  pressOnCard("Prepare SDK", 1);
  // The checks below expect that nothing happened, so work the press may have queued gets its
  // chance to run first.
  drainPending();
  EXPECT_EQ(UnityController::sdkAvatarId, 102);
  EXPECT_EQ(downloads(), 0u);
  EXPECT_TRUE(chooser_->requests().empty());
  EXPECT_FALSE(std::filesystem::exists(packagePath()));
  EXPECT_FALSE(std::filesystem::exists(launchRecord()));
}

TEST_F(AvatarScreenTest, PrepareDownloadsImportsAndStartsTheEditor) {
  open();
  chooseVersion(kVersion);
  // The answer is queued before the press, so it is ready when the page asks for the project
  // folder in the middle of the chain.
  chooser_->queueAnswer(projectFolder());
  pressOnCard("Prepare SDK", 2);
  EXPECT_EQ(UnityController::sdkAvatarId, 103);
  // Two launches are expected: the first imports the package and quits, the second is the editor
  // itself.
  ASSERT_TRUE(runUntil([&] { return launches().size() == 2; }));

  // The package, whole, under the temporary directory; no partial file beside it.
  EXPECT_EQ(fileText(packagePath()), standIn_.state().sdkPackage);
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path() + "/tmp")) {
    EXPECT_EQ(entry.path().string(), packagePath());
  }
  const standin::RecordedRequest download = requestsTo("api", "GET", "/sdk/download/latest").back();
  EXPECT_EQ(download.headers.at("x-api-session"), User::instance().session);
  ASSERT_EQ(chooser_->requests().size(), 1u);
  EXPECT_EQ(chooser_->requests()[0].kind, engine::ScriptedFileChooser::Request::Kind::directory);
  EXPECT_EQ(chooser_->requests()[0].title, "Unity Project Folder");

  const std::vector<engine::Json> launched = launches();
  // "-projectPath" has no folder after it; the project is passed as the working directory, checked
  // on the next line. The comparison is exact, down to "-batchMode" here and "-batchmode" in the
  // second launch.
  EXPECT_EQ(launched[0].at("args"),
            engine::Json({"-importPackage", packagePath(), "-projectPath", "-quit", "-batchMode"}));
  EXPECT_EQ(launched[0].at("cwd"), projectFolder());
  // The import run must not ask for the key; the hand-off belongs to the editor start that
  // follows.
  EXPECT_FALSE(launched[0].contains("handoff"));
  EXPECT_EQ(launched[1].at("args"), engine::Json({"-projectPath", "-batchmode"}));
  EXPECT_EQ(launched[1].at("cwd"), projectFolder());
  // The editor's SDK then asks for the key: it names the prepared avatar.
  EXPECT_EQ(launched[1].at("handoff").at("avatarId"), "103");
  // The length is compared with that of the user's key, so the key itself does not have to appear
  // in the launch record.
  EXPECT_EQ(launched[1].at("handoff").at("keyLength"), User::instance().apiKey.size());
}

TEST_F(AvatarScreenTest, APackageNameTakenInTheTemporaryFolderSendsThePackageToAPrivateFolder) {
  // Each way the shared name may be unusable: another user's file (when
  // this test may give one away), a folder, a link to elsewhere.
  struct Case {
    const char* name;
    std::function<bool()> take;  // false: cannot be set up here
  };
  const std::string elsewhere = folder_.path() + "/elsewhere";
  const std::vector<Case> cases = {
      {"another user's file",
       [&] {
         std::ofstream(packagePath()) << "not ours";
         // The stream is a temporary that closes at the end of its own statement, so the text is
         // on disk before the owner changes. Without the right to give files away chown fails, and
         // the case is skipped.
         return chown(packagePath().c_str(), 65534, 65534) == 0;
       }},
      {"a folder", [&] { return std::filesystem::create_directory(packagePath()); }},
      {"a link",
       [&] {
         // The link's target does not exist. Had the download been written through the link, the
         // target would have appeared, which is what the check on it further down looks for.
         std::filesystem::create_symlink(elsewhere, packagePath());
         return true;
       }},
  };
  open();
  chooseVersion(kVersion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one open page, so what the last one left is cleared first. A launch record
    // left over would already hold two launches and end the wait below too early, and an old
    // private package could pass for a new one. For a link, remove_all deletes the link and not
    // its target.
    std::filesystem::remove_all(packagePath());
    std::filesystem::remove_all(folder_.path() + "/home/.cache");
    std::filesystem::remove_all(launchRecord());
    if (!c.take()) continue;
    // Queued after the skip above, so a case that cannot be set up leaves no unused answer for the
    // next one.
    chooser_->queueAnswer(projectFolder());
    pressOnCard("Prepare SDK", 2);
    ASSERT_TRUE(runUntil([&] { return launches().size() == 2; }));
    // The editor imports the package from where it was written.
    EXPECT_EQ(fileText(privatePackagePath()), standIn_.state().sdkPackage);
    // Argument 0 is "-importPackage", so argument 1 is the path the editor was told to import.
    EXPECT_EQ(launches()[0].at("args").at(1), privatePackagePath());
    const auto mode = std::filesystem::status(folder_.path() + "/home/.cache/vorn-uploader").permissions();
    // Masking with the group and other bits must leave nothing: a folder with mode 0700 passes,
    // one with 0755 does not.
    EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // The name in the temporary folder is left as it was found.
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    // The taken name is the one entry allowed here, so a partial download left beside it would
    // fail the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path() + "/tmp")) {
      EXPECT_EQ(entry.path().string(), packagePath());
    }
  }
}

TEST_F(AvatarScreenTest, ARefusedDownloadStillOpensTheEditorWithoutImport) {
  open();
  chooseVersion(kVersion);
  injectFault("api", "GET", "/sdk/download/latest", 404);
  chooser_->queueAnswer(projectFolder());
  pressOnCard("Prepare SDK", 0);
  // One launch instead of two: with no package the import run is dropped, but the folder is still
  // asked for and the editor still starts.
  ASSERT_TRUE(runUntil([&] { return launches().size() == 1; }));
  EXPECT_EQ(chooser_->requests().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(packagePath()));
  EXPECT_EQ(launches()[0].at("args"), engine::Json({"-projectPath", "-batchmode"}));
  EXPECT_EQ(launches()[0].at("cwd"), projectFolder());
  EXPECT_EQ(launches()[0].at("handoff").at("avatarId"), "101");
}

TEST_F(AvatarScreenTest, CancellingTheChooserKeepsThePackageAndStartsNothing) {
  open();
  chooseVersion(kVersion);
  // An empty optional stands for a user who closes the chooser without picking a folder.
  chooser_->queueAnswer(std::nullopt);
  pressOnCard("Prepare SDK", 0);
  ASSERT_TRUE(runUntil([&] { return chooser_->requests().size() == 1; }));
  drainPending();
  // The package is already complete although no folder was chosen, because the download comes
  // before the chooser.
  EXPECT_EQ(fileText(packagePath()), standIn_.state().sdkPackage);
  EXPECT_FALSE(std::filesystem::exists(launchRecord()));
  EXPECT_EQ(UnityController::sdkAvatarId, 101);
}

TEST_F(AvatarScreenTest, TheHelpDialogOffersTheCommandToCopy) {
  open();
  press("SDK Help");
  ASSERT_TRUE(waitForText("SDK Help"));
  for (const char* text :
       {"Ensure the Vorn SDK is installed into your unity project",
        "'Prepare SDK' will attempt to launch unity with additional settings with the selected unity version",
        "If unable to open unity you can add the following to unity hub (under 'add command line arguments' of your "
        "project), do make sure to have no unity version selected when pressing 'Prepare SDK' to ensure the Vorn SDK "
        "receives commands"}) {
    EXPECT_NE(findByText(window(), text), nullptr) << text;
  }
  EXPECT_EQ(entry("command").get_text(), "-batchmode");
  auto* field = findByType<ClipboardField>(window());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->copiedText(), "-batchmode");
}

TEST_F(AvatarScreenTest, EditOpensTheRecordAndASaveRefreshesTheList) {
  open();
  pressOnCard("Edit", 1);
  ASSERT_TRUE(waitForText("Editing Avatar Pixel Moth"));
  auto* edit = dynamic_cast<AvatarEditScreen*>(navigator().top());
  ASSERT_NE(edit, nullptr);
  // The very record of the list, not a copy.
  EXPECT_EQ(&edit->avatar(), page_->avatars()[1].get());
  typeInto(entry("Name"), "Pixel Moth Deluxe");
  press("Save avatar details");
  // Saving closes the edit screen, which puts the list page back on top, and causes the second
  // listing. The new name is looked for after that refresh has ended.
  ASSERT_TRUE(runUntil([&] { return navigator().top() == page_ && listings() == 2; }));
  ASSERT_TRUE(runUntil([&] { return !page_->refreshHandle().refreshing(); }));
  EXPECT_TRUE(waitForText("Pixel Moth Deluxe"));
}

// "Prepare SDK" inside a Flatpak sandbox, simulated: Flatpak's marker in
// the test's folder, a flatpak-spawn on PATH that records its arguments and
// runs the host command in the folder it is given (the test's machine is
// the "host"), and a document portal on the test's bus connection.
class SandboxedPrepareTest : public AvatarScreenTest {
 protected:
  void SetUp() override {
    AvatarScreenTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before building on what it prepared.
    if (HasFatalFailure()) return;
    std::ofstream(folder_.path() + "/.flatpak-info") << "[Application]\nname=app.vorn.Uploader\n";
    // Flatpak makes the app's cache folder before the app starts.
    std::filesystem::create_directories(cacheFolder());
    writeFakeFlatpakSpawn();
    // Copied into a string before PATH is changed, because the pointer from getenv may not stay
    // valid after setenv.
    savedPath_ = getenv("PATH") != nullptr ? getenv("PATH") : "";
    // The fake's folder goes first so that it is found before a real flatpak-spawn. The old
    // entries stay, since the script itself needs dirname, ls and wc.
    setenv("PATH", (folder_.path() + "/bin:" + savedPath_).c_str(), 1);
  }

  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    AvatarScreenTest::TearDown();
  }

  // The sandbox, with the portal of `portal` (or of nobody).
  void useSandbox(const std::string& documentsBusName) {
    engine::FlatpakSandbox::Options options = sandboxOptions();
    options.documentsBusName = documentsBusName;
    auto sandbox = std::make_unique<engine::FlatpakSandbox>(options);
    // Makes sure the marker file written in SetUp was recognised; otherwise the test would go on
    // to exercise the ordinary, unsandboxed path.
    ASSERT_TRUE(sandbox->sandboxed());
    // The platform takes over ownership of the sandbox, so the local pointer is empty afterwards.
    engine::Platform::instance().setSandbox(std::move(sandbox));
  }

  void writeFakeFlatpakSpawn() {
    const std::string bin = folder_.path() + "/bin";
    // Creates both bin and bin/calls. The script names its record after the number of files
    // already in calls, so the first call writes file 0 and the second file 1.
    std::filesystem::create_directories(bin + "/calls");
    // The script leaves with 2 when --host is missing and with 3 when the folder cannot be
    // entered, so a wrong call never reaches the editor and no launch is recorded.
    std::ofstream(bin + "/flatpak-spawn")
        << "#!/bin/sh\n"
           "# Records its arguments (one a line, a file a call), then runs the\n"
           "# command after --host and --directory=DIR in DIR.\n"
           "calls=\"$(dirname \"$0\")/calls\"\n"
           "printf '%s\\n' \"$@\" > \"$calls/$(ls \"$calls\" | wc -l)\"\n"
           "[ \"$1\" = --host ] || exit 2\n"
           "shift\n"
           "case \"$1\" in --directory=*) cd \"${1#--directory=}\" || exit 3; shift ;; esac\n"
           "exec \"$@\"\n";
    // A file written through a stream is not executable; without this the fake could not be run.
    // The stream has closed by now, so the script is complete.
    std::filesystem::permissions(bin + "/flatpak-spawn", std::filesystem::perms::owner_all);
  }

  // The arguments of each flatpak-spawn call, in order.
  std::vector<std::vector<std::string>> spawnCalls() const {
    std::vector<std::vector<std::string>> calls;
    // Reads files 0, 1, 2 and so on until one is missing, matching the way the script numbers
    // them. No calls at all gives an empty list.
    for (std::size_t index = 0;; ++index) {
      std::ifstream call(folder_.path() + "/bin/calls/" + std::to_string(index));
      if (!call) return calls;
      std::vector<std::string> args;
      for (std::string line; std::getline(call, line);) args.push_back(line);
      calls.push_back(std::move(args));
    }
  }

  std::string cacheFolder() const { return folder_.path() + "/home/.var/app/app.vorn.Uploader/cache"; }
  std::string sandboxPackagePath() const { return cacheFolder() + "/vorn_sdk.unitypackage"; }
  // The project as the file chooser portal lends it to the app.
  std::string lentProject() const { return documentMount() + "/5e1d07aa/project"; }

  std::string savedPath_;
};

TEST_F(SandboxedPrepareTest, TheEditorStartsOnTheHostWithHostPaths) {
  engine::FakeDocumentPortal portal;
  // Tells the portal which host folder stands behind the lent document. The chooser returns the
  // lent path, while the host commands must name this one.
  portal.setHostPath("5e1d07aa", projectFolder());
  useSandbox(portal.busName());
  open();
  chooseVersion(kVersion);
  chooser_->queueAnswer(lentProject());
  pressOnCard("Prepare SDK", 2);
  ASSERT_TRUE(runUntil([&] { return launches().size() == 2; }));

  // The package where the host sees it at the same path; none in the
  // sandbox's own temporary directory.
  EXPECT_EQ(fileText(sandboxPackagePath()), standIn_.state().sdkPackage);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path() + "/tmp"));
  // The portal is asked a single time, for the one document id, although two commands use the
  // answer.
  EXPECT_EQ(portal.calls(), (std::vector<std::vector<std::string>>{{"5e1d07aa"}}));

  const std::string directory = "--directory=" + projectFolder();
  // Both calls carry the project's host path in --directory, not the lent path, which would mean
  // nothing to a command run on the host.
  EXPECT_EQ(spawnCalls(), (std::vector<std::vector<std::string>>{
                              {"--host", directory, editorProgram(), "-importPackage", sandboxPackagePath(),
                               "-projectPath", "-quit", "-batchMode"},
                              {"--host", directory, editorProgram(), "-projectPath", "-batchmode"}}));
  // On the host the editor gets its usual arguments in the project folder,
  // and its SDK reaches the key hand-off: the sandbox shares the network.
  const std::vector<engine::Json> launched = launches();
  // The script has removed --host and --directory and entered the folder, so the editor sees the
  // same arguments as without a sandbox, apart from where the package lies.
  EXPECT_EQ(launched[0].at("args"),
            engine::Json({"-importPackage", sandboxPackagePath(), "-projectPath", "-quit", "-batchMode"}));
  EXPECT_EQ(launched[0].at("cwd"), projectFolder());
  EXPECT_EQ(launched[1].at("args"), engine::Json({"-projectPath", "-batchmode"}));
  EXPECT_EQ(launched[1].at("cwd"), projectFolder());
  EXPECT_EQ(launched[1].at("handoff").at("avatarId"), "103");
  EXPECT_EQ(launched[1].at("handoff").at("keyLength"), User::instance().apiKey.size());
}

TEST_F(SandboxedPrepareTest, AFolderWhoseHostPathCannotBeLearntIsToBeGranted) {
  // Without GetHostPaths the portal cannot say where the lent folder lies on the host, so there is
  // no folder to give to flatpak-spawn.
  engine::FakeDocumentPortal oldPortal(/*withGetHostPaths=*/false);
  useSandbox(oldPortal.busName());
  open();
  chooseVersion(kVersion);
  chooser_->queueAnswer(lentProject());
  pressOnCard("Prepare SDK", 0);
  ASSERT_TRUE(waitForText("Project Folder Not Granted"));

  auto* field = findByType<ClipboardField>(window());
  ASSERT_NE(field, nullptr);
  // PROJECT-FOLDER is literal text for the user to replace: the real path is exactly what the app
  // could not learn.
  EXPECT_EQ(field->copiedText(), "flatpak override --user --filesystem=PROJECT-FOLDER app.vorn.Uploader");
  EXPECT_EQ(entry("command").get_text(), field->copiedText());
  // The dialog comes instead of the editor: nothing was started.
  EXPECT_TRUE(spawnCalls().empty());
  EXPECT_FALSE(std::filesystem::exists(launchRecord()));
  // The package is there for the next try.
  EXPECT_EQ(fileText(sandboxPackagePath()), standIn_.state().sdkPackage);
  press("OK");
  EXPECT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
}

TEST_F(SandboxedPrepareTest, AFolderTheAppWasGrantedNeedsNoPortal) {
  engine::FakeDocumentPortal portal;
  useSandbox(portal.busName());
  open();
  chooseVersion(kVersion);
  // This path is not under the document mount, so it is already the host's own path and goes to
  // flatpak-spawn unchanged.
  chooser_->queueAnswer(projectFolder());
  pressOnCard("Prepare SDK", 0);
  ASSERT_TRUE(runUntil([&] { return launches().size() == 2; }));
  EXPECT_TRUE(portal.calls().empty());
  // Asserted before call 1 is indexed. Call 0 is the import run and call 1 the editor start
  // compared below.
  ASSERT_EQ(spawnCalls().size(), 2u);
  EXPECT_EQ(spawnCalls()[1], (std::vector<std::string>{"--host", "--directory=" + projectFolder(), editorProgram(),
                                                       "-projectPath", "-batchmode"}));
  EXPECT_EQ(launches()[1].at("cwd"), projectFolder());
}

}  // namespace
}  // namespace vorn::test
