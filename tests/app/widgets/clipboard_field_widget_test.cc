/*
 * Puts real ClipboardField widgets on a shown page and checks that a click, Enter or a click on
 * the label writes the field's copy text to the platform clipboard and raises the confirmation
 * sheet. The fixture installs an in-memory clipboard in the engine's Platform before it shows the
 * page, so tests can count writes and read back the text. A test adds a field, lets it settle,
 * acts on it, then polls the window for the sheet. Shown text and copied text are kept different
 * in several cases, so that mixing them up fails.
 */
#include "app/widgets/clipboard_field_widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/screens/screen_test_fixture.h"
#include "app/widgets/widget_host_page.h"
#include "doubles/memory_clipboard.h"
#include "engine/theme/theme_manager.h"

namespace vorn::test {
namespace {

// A clipboard that takes nothing.
class RefusingClipboard : public engine::Clipboard {
 public:
  // Thrown from inside the write; ARefusedCopyShowsNoSheet expects copy() to turn this into a
  // false return rather than let it escape.
  void setText(std::string) override { throw std::runtime_error("clipboard unavailable"); }
  std::string text() const override { return ""; }
};

class ClipboardFieldTest : public ScreenTest {
 protected:
  static constexpr std::uint32_t kSeed = 0xFF3F51B5;

  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal failure or skip in the base SetUp only returns from that function, so without this
    // check the code below would run on a half-built fixture.
    if (IsSkipped() || HasFatalFailure()) return;
    auto clipboard = std::make_unique<engine::MemoryClipboard>();
    // The pointer is taken before the move because Platform then owns the clipboard. A test that
    // installs another clipboard must not use clipboard_ afterwards.
    clipboard_ = clipboard.get();
    engine::Platform::instance().setClipboard(std::move(clipboard));
    host_ = show(std::make_unique<WidgetHostPage>());
  }

  ClipboardField& add(std::unique_ptr<ClipboardField> field) {
    // Held by unique_ptr so that growth of the vector moves only pointers: references returned by
    // earlier calls stay valid. The box does not own the widget.
    fields_.push_back(std::move(field));
    host_->box().pack_start(*fields_.back(), Gtk::PACK_SHRINK);
    fields_.back()->show();
    return *fields_.back();
  }

  bool sheetShown() { return findByText(window(), "Copied to clipboard") != nullptr; }

  engine::MemoryClipboard* clipboard_ = nullptr;
  WidgetHostPage* host_ = nullptr;
  // Clearing this destroys the fields, which also takes them out of the host's box.
  std::vector<std::unique_ptr<ClipboardField>> fields_;
};

TEST_F(ClipboardFieldTest, ATapCopiesTheTextAndTheSheetStaysUntilDismissed) {
  struct Case {
    std::string label;
    std::string text;
    std::string shown;  // the controller's text
  };
  const std::vector<Case> cases = {
      {"Code", "QX7-42LM-99", "QX7-42LM-99"},
      {"User", "", ""},                             // an empty text still copies
      {"command", "-batchmode", "something else"},  // shows one text, copies the other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Earlier fields stay in the box, so each case needs its own label for findEntry to reach the
    // new one.
    ClipboardField& field = add(std::make_unique<ClipboardField>(c.text, Gtk::EntryBuffer::create(c.shown), c.label));
    settle(field.entry());
    Gtk::Entry* entry = findEntry(window(), c.label);
    ASSERT_EQ(entry, &field.entry());
    EXPECT_EQ(entry->get_text(), c.shown);
    EXPECT_FALSE(entry->get_editable());
    EXPECT_TRUE(entry->get_visibility());

    // The clipboard is shared by the cases, so the count is relative: the second case starts at 1
    // and must end at 2. This also catches a click that copies twice.
    const int writesBefore = clipboard_->writes();
    sendClick(*entry);
    EXPECT_EQ(clipboard_->writes(), writesBefore + 1);
    EXPECT_EQ(clipboard_->text(), c.text);
    ASSERT_TRUE(runUntil([&] { return sheetShown(); }));
    // Nothing closes it on its own: the loop runs on and it is still there.
    drainPending();
    EXPECT_TRUE(sheetShown());
    EXPECT_EQ(navigator().openDialogs(), 1u);
    // The sheet must be gone before the next case, or sheetShown() would be satisfied by the old
    // one.
    ASSERT_TRUE(navigator().maybePop());  // dismissed by the user
    ASSERT_TRUE(runUntil([&] { return !sheetShown(); }));
    // The text of the field stays as it was: selectable, never edited.
    EXPECT_EQ(entry->get_text(), c.shown);
  }
}

TEST_F(ClipboardFieldTest, EnterCopiesForKeyboardUsers) {
  // Without a controller the entry shows the copy text itself.
  ClipboardField& field = add(std::make_unique<ClipboardField>("ABC", "Code"));
  settle(field.entry());
  EXPECT_EQ(field.entry().get_text(), "ABC");
  ASSERT_TRUE(activate(field.entry()));
  EXPECT_EQ(clipboard_->text(), "ABC");
  EXPECT_TRUE(runUntil([&] { return sheetShown(); }));
}

TEST_F(ClipboardFieldTest, ATapOnTheLabelCopiesToo) {
  ClipboardField& field =
      add(std::make_unique<ClipboardField>("QX7-42LM-99", Gtk::EntryBuffer::create("shown"), "Code"));
  settle(field.entry());
  Gtk::Widget* label = findByText(field, "Code");
  ASSERT_NE(label, nullptr);
  // On a display the press lands in the input window laid over the label,
  // which belongs to the area around it.
  ASSERT_NE(label->get_parent(), nullptr);
  sendClick(*label->get_parent());
  // An absolute count works here because each test gets a fresh clipboard.
  EXPECT_EQ(clipboard_->writes(), 1);
  EXPECT_EQ(clipboard_->text(), "QX7-42LM-99");
  EXPECT_TRUE(runUntil([&] { return sheetShown(); }));
}

TEST_F(ClipboardFieldTest, ShowsNoCaretWhileAnEditableFieldDoes) {
  engine::ThemeManager::instance().start(kSeed, engine::BrightnessSource::Options{.usePortal = false});
  ClipboardField& copyField = add(std::make_unique<ClipboardField>("ABC", "Code"));
  engine::TextField editable("Name");
  host_->box().pack_start(editable, Gtk::PACK_SHRINK);
  editable.show();
  settle(copyField.entry());
  auto caretAlpha = [](Gtk::Entry& entry) {
    GdkRGBA* caret = nullptr;
    gtk_style_context_get(entry.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, "caret-color", &caret, nullptr);
    // A missing colour gives -1, which fails both the check for 0 and the check for more than 0.
    const double alpha = caret != nullptr ? caret->alpha : -1;
    if (caret != nullptr) gdk_rgba_free(caret);
    return alpha;
  };
  EXPECT_EQ(caretAlpha(copyField.entry()), 0.0);
  EXPECT_GT(caretAlpha(editable.entry()), 0.0);
  host_->box().remove(editable);
  engine::ThemeManager::instance().stop();
}

TEST_F(ClipboardFieldTest, ARefusedCopyShowsNoSheet) {
  engine::Platform::instance().setClipboard(std::make_unique<RefusingClipboard>());
  ClipboardField& field = add(std::make_unique<ClipboardField>("ABC", "Code"));
  settle(field.entry());
  EXPECT_FALSE(field.copy());
  sendClick(field.entry());
  // Absence cannot be waited for, so pending work is run first to give a wrongly raised sheet the
  // chance to appear.
  drainPending();
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

TEST_F(ClipboardFieldTest, TheControllerOutlivesARebuild) {
  // The page keeps the controller; a new field built with it shows its text.
  Glib::RefPtr<Gtk::EntryBuffer> controller = Gtk::EntryBuffer::create("kept");
  add(std::make_unique<ClipboardField>("copied", controller, "Code"));
  // Destroys the first field; the local RefPtr keeps the buffer and its text alive for the second.
  fields_.clear();
  ClipboardField& again = add(std::make_unique<ClipboardField>("copied", controller, "Code"));
  EXPECT_EQ(again.entry().get_text(), "kept");
  EXPECT_EQ(again.copiedText(), "copied");
}

}  // namespace
}  // namespace vorn::test
