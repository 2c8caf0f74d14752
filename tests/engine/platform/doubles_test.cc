// The small doubles and services: URL opener, clipboard, file chooser and
// version source.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "doubles/fixed_version_source.h"
#include "doubles/memory_clipboard.h"
#include "doubles/recording_url_opener.h"
#include "doubles/scripted_file_chooser.h"
#include "engine/platform/build_version_source.h"
#include "engine/platform/gtk/system_clipboard.h"
#include "engine/platform/gtk/system_url_opener.h"
#include "support/pump.h"
#include "support/test_environment.h"
#include "vorn/build_settings.h"

namespace vorn::engine {
namespace {

using test::runToEnd;

// The scripted result applies to the calls after setResult(), and an address is recorded even when
// the answer is false.
TEST(RecordingUrlOpenerTest, RecordsAddressesInOrderAndAnswersAsScripted) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(runToEnd(opener.open("https://example.invalid/download")));
  opener.setResult(false);
  EXPECT_FALSE(runToEnd(opener.open("https://example.invalid/terms-and-conditions")));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.invalid/download",
                                                       "https://example.invalid/terms-and-conditions"}));
}

// An unknown scheme, an empty string and text that is no address must each end in a plain false.
// An exception from open() would fail the test as well.
TEST(SystemUrlOpenerTest, AddressNobodyCanOpenGivesFalse) {
  SystemUrlOpener opener;
  for (const char* url : {"x-vorn-no-such-scheme://nowhere/path", "", "not a url at all"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(runToEnd(opener.open(url)));
  }
}

TEST(MemoryClipboardTest, KeepsTheLastTextAndCountsWrites) {
  MemoryClipboard clipboard;
  EXPECT_EQ(clipboard.text(), "");
  clipboard.setText("ABCD-1234");
  // Writing an empty text is still a write. The text alone could not show it, being empty before
  // the first write too, so the count has to be 2.
  clipboard.setText("");
  EXPECT_EQ(clipboard.text(), "");
  EXPECT_EQ(clipboard.writes(), 2);
}

TEST(SystemClipboardTest, TextReachesTheDesktopClipboard) {
  VORN_REQUIRE_DISPLAY();
  SystemClipboard clipboard;
  // Besides plain ASCII, the texts cover characters of several bytes in UTF-8 and one that starts
  // with a dash like a command line option.
  for (const std::string text : {"ABCD-1234", "Grüße 🌍", "-batchmode"}) {
    clipboard.setText(text);
    EXPECT_EQ(clipboard.text(), text);
    // A test may wait the round trip that the app never waits for.
    gchar* held = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    // GTK gives null when the clipboard holds no text, and building a std::string from null is
    // undefined, so the test stops here. Otherwise the string belongs to the caller, hence the
    // g_free() below.
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::string(held), text);
    g_free(held);
  }
}

// Folders and files draw on one queue of answers: the third answer, queued after two for folders,
// goes to the first chooseFile(). A queued nullopt is a cancelled dialog, and so is a call that
// finds the queue empty.
TEST(ScriptedFileChooserTest, AnswersInOrderAndRecordsRequests) {
  ScriptedFileChooser chooser;
  chooser.queueAnswer("/home/creator/MyProject");
  chooser.queueAnswer(std::nullopt);
  chooser.queueAnswer("/home/creator/thumb.png");

  EXPECT_EQ(runToEnd(chooser.chooseDirectory("Unity Project Folder")), "/home/creator/MyProject");
  EXPECT_EQ(runToEnd(chooser.chooseDirectory("Unity Project Folder")), std::nullopt);
  EXPECT_EQ(runToEnd(chooser.chooseFile("Thumbnail (1200x900)", {"png"})), "/home/creator/thumb.png");
  EXPECT_EQ(runToEnd(chooser.chooseFile("Thumbnail (1200x900)", {"png"})), std::nullopt) << "nothing queued: cancelled";

  // The call without a queued answer is recorded too, which makes four. The test stops if the
  // count is wrong, since the lines below index into the list.
  ASSERT_EQ(chooser.requests().size(), 4u);
  EXPECT_EQ(chooser.requests()[0].kind, ScriptedFileChooser::Request::Kind::directory);
  EXPECT_EQ(chooser.requests()[0].title, "Unity Project Folder");
  EXPECT_TRUE(chooser.requests()[0].extensions.empty());
  EXPECT_EQ(chooser.requests()[2].kind, ScriptedFileChooser::Request::Kind::file);
  EXPECT_EQ(chooser.requests()[2].title, "Thumbnail (1200x900)");
  EXPECT_EQ(chooser.requests()[2].extensions, std::vector<std::string>{"png"});
  EXPECT_EQ(chooser.unusedAnswers(), 0u);
}

// The build's source must give the configured constant, while the double gives whatever text it
// was made with.
TEST(VersionSourceTest, BuildVersionIsTheOneConfigured) {
  BuildVersionSource source;
  EXPECT_EQ(runToEnd(source.version()), vorn::build::kVersion);
  FixedVersionSource fixed("9.9.9");
  EXPECT_EQ(runToEnd(fixed.version()), "9.9.9");
}

}  // namespace
}  // namespace vorn::engine
