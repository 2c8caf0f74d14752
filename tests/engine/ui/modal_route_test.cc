// Dialogs and bottom sheets shown by the navigator.
#include "engine/ui/modal_route.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/theme/theme_seed.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/navigator.h"
#include "support/input_events.h"
#include "support/pump.h"
#include "support/theme_scope.h"
#include "support/widget_finder.h"
#include "test_page.h"
#include "ui_fixture.h"

namespace vorn::engine {
namespace {

class ModalTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (IsSkipped()) return;
    navigator().setHome([] { return std::make_unique<TestPage>("Home"); });
    home = static_cast<TestPage*>(navigator().top());
    content.pack_start(text, Gtk::PACK_SHRINK);
    content.pack_start(ok, Gtk::PACK_SHRINK);
    content.show_all();
  }

  // The scrim of the open dialog: the parent of the surface around content.
  Gtk::Widget* scrimOf(Gtk::Widget& shown) {
    Gtk::Widget* surface = shown.get_parent();
    return surface != nullptr ? surface->get_parent() : nullptr;
  }

  TestPage* home = nullptr;
  Gtk::Box content{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label text{"Dialog text"};
  Gtk::Button ok{"OK"};
};

TEST_F(ModalTest, OutsideClickClosesUnlessTheBarrierIsKept) {
  struct Case {
    const char* what;
    bool sheet;
    bool barrierDismissible;
    bool closed;
  };
  const std::vector<Case> cases = {
      {"dialog", false, true, true},
      {"dialog, barrier kept", false, false, false},
      {"sheet", true, true, true},
      {"sheet, barrier kept", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int closedCalls = 0;
    ModalHandle handle;
    if (c.sheet) {
      BottomSheetOptions options;
      options.barrierDismissible = c.barrierDismissible;
      handle = navigator().showBottomSheet(content, options);
    } else {
      DialogOptions options;
      options.barrierDismissible = c.barrierDismissible;
      handle = navigator().showDialog(content, options);
    }
    handle.onClosed([&closedCalls] { ++closedCalls; });
    Gtk::Widget* scrim = scrimOf(content);
    ASSERT_NE(scrim, nullptr);
    settle(content);
    // A click inside never closes.
    test::sendClick(text);
    EXPECT_TRUE(handle.isOpen());
    // A click in the top left corner is outside both a centred dialog and a
    // sheet at the bottom.
    test::sendClick(*scrim, 3, 3);
    EXPECT_EQ(handle.isOpen(), !c.closed);
    EXPECT_EQ(closedCalls, c.closed ? 1 : 0);
    EXPECT_EQ(navigator().depth(), 1u);
    handle.close();
    EXPECT_FALSE(handle.isOpen());
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(content.get_parent(), nullptr);  // handed back to its owner
    test::drainPending();
  }
}

TEST_F(ModalTest, EscapeClosesTheTopDialogOnly) {
  navigator().push(std::make_unique<TestPage>("Second"));
  DialogOptions kept;
  kept.barrierDismissible = false;
  ModalHandle first = navigator().showDialog(content, kept);
  Gtk::Label other("Other");
  ModalHandle second = navigator().showDialog(other);
  EXPECT_EQ(navigator().openDialogs(), 2u);
  test::sendKey(window(), GDK_KEY_Escape);
  EXPECT_FALSE(second.isOpen());
  EXPECT_TRUE(first.isOpen());
  test::sendKey(window(), GDK_KEY_Escape);
  EXPECT_FALSE(first.isOpen());
  EXPECT_EQ(navigator().depth(), 2u);
  test::sendKey(window(), GDK_KEY_Escape);
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(ModalTest, PageBeneathIsInsensitiveAndFocusStaysInside) {
  home->button_.grab_focus();
  ASSERT_EQ(window().get_focus(), &home->button_);
  ModalHandle handle = navigator().showDialog(content);
  EXPECT_FALSE(home->widget().is_sensitive());
  EXPECT_FALSE(home->button_.is_sensitive());
  EXPECT_EQ(window().get_focus(), &ok);
  EXPECT_TRUE(ok.is_sensitive());
  // A second dialog takes the keyboard; the first one waits insensitive.
  Gtk::Button other("Other");
  ModalHandle second = navigator().showBottomSheet(other);
  EXPECT_EQ(window().get_focus(), &other);
  EXPECT_FALSE(ok.is_sensitive());
  second.close();
  EXPECT_TRUE(ok.is_sensitive());
  EXPECT_EQ(window().get_focus(), &ok);
  handle.close();
  EXPECT_TRUE(home->button_.is_sensitive());
  EXPECT_EQ(window().get_focus(), &home->button_);
}

TEST_F(ModalTest, SheetSitsAtTheBottom) {
  BottomSheetOptions options;
  options.height = 60;
  navigator().showBottomSheet(content, options);
  Gtk::Widget* surface = content.get_parent();
  settle(*surface);
  Gtk::Widget* scrim = surface->get_parent();
  EXPECT_TRUE(surface->get_style_context()->has_class("m3-bottom-sheet"));
  EXPECT_TRUE(scrim->get_style_context()->has_class("m3-scrim"));
  auto sheet = surface->get_allocation();
  EXPECT_EQ(sheet.get_y() + sheet.get_height(), scrim->get_allocated_height());
  EXPECT_EQ(sheet.get_width(), scrim->get_allocated_width());
}

TEST_F(ModalTest, SheetThatClosesOnTap) {
  BottomSheetOptions options;
  options.closeOnTap = true;
  ModalHandle handle = navigator().showBottomSheet(content, options);
  settle(text);
  test::sendClick(text);
  EXPECT_FALSE(handle.isOpen());
}

// A sheet's content that may refuse to be closed, as a page may refuse Back.
class SheetContent : public DialogContent {
 public:
  explicit SheetContent(bool mayClose) : mayClose_(mayClose) { grip.show(); }
  Gtk::Widget& widget() override { return grip; }
  bool canPop() override { return mayClose_; }
  Gtk::Label grip{"Pull me down"};

 private:
  bool mayClose_;
};

TEST_F(ModalTest, ASheetPulledDownFarEnoughCloses) {
  struct Case {
    const char* what;
    double pull;
    bool mayClose;
    bool closed;
  };
  const std::vector<Case> cases = {
      {"a short pull springs back", 12, true, false},
      {"a pull upwards", -120, true, false},
      {"pulled well down", 240, true, true},
      {"a sheet that may not be closed stays", 240, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sheet = std::make_unique<SheetContent>(c.mayClose);
    Gtk::Label& grip = sheet->grip;
    ModalHandle handle = navigator().showBottomSheet(std::move(sheet));
    settle(grip);
    test::sendDrag(grip, -1, -1, 0, c.pull);
    EXPECT_EQ(handle.isOpen(), !c.closed);
    if (handle.isOpen()) {
      // Let go without closing: the sheet is drawn whole again.
      EXPECT_EQ(gtk_widget_get_opacity(gtk_widget_get_ancestor(GTK_WIDGET(grip.gobj()), GTK_TYPE_EVENT_BOX)), 1.0);
      handle.close();
    }
    test::drainPending();
  }
}

TEST_F(ModalTest, PoppingAPageClosesItsDialogs) {
  navigator().push(std::make_unique<TestPage>("Second"));
  ModalHandle handle = navigator().showDialog(content);
  bool closed = false;
  handle.onClosed([&closed] { closed = true; });
  navigator().pop();
  EXPECT_TRUE(closed);
  EXPECT_EQ(content.get_parent(), nullptr);
}

TEST_F(ModalTest, DialogsOfACoveredPageWaitForIt) {
  ModalHandle handle = navigator().showDialog(content);
  navigator().push(std::make_unique<TestPage>("Second"));
  EXPECT_EQ(navigator().openDialogs(), 0u);
  EXPECT_EQ(test::findByText(window(), "Dialog text"), nullptr);
  navigator().pop();
  EXPECT_TRUE(handle.isOpen());
  EXPECT_NE(test::findByText(window(), "Dialog text"), nullptr);
}

// An alert that records its own destruction.
class LoggedAlert : public AlertDialog {
 public:
  LoggedAlert(const std::string& title, const std::string& text, bool& destroyed)
      : AlertDialog(title, text), destroyed_(destroyed) {}
  ~LoggedAlert() override { destroyed_ = true; }
  bool& destroyed_;
};

TEST_F(ModalTest, AlertButtons) {
  bool destroyed = false;
  int yes = 0;
  auto alert = std::make_unique<LoggedAlert>("Image error", "Image needs to be 1200 pixels wide", destroyed);
  alert->addButton(
      "Yes", [&yes] { ++yes; }, AlertDialog::ButtonStyle::elevated);
  alert->addButton("Close");
  ModalHandle handle = navigator().showDialog(std::move(alert));
  ASSERT_NE(test::findByText(window(), "Image error"), nullptr);
  ASSERT_NE(test::findByText(window(), "Image needs to be 1200 pixels wide"), nullptr);
  // A button with an action leaves the dialog open.
  test::activate(*test::findByText(window(), "Yes"));
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(handle.isOpen());
  // A button without one closes it; the content goes on the main loop.
  test::activate(*test::findByText(window(), "Close"));
  EXPECT_FALSE(handle.isOpen());
  EXPECT_EQ(test::findByText(window(), "Image error"), nullptr);
  EXPECT_FALSE(destroyed);
  ASSERT_TRUE(test::runUntil([&] { return destroyed; }));
}

TEST_F(ModalTest, DialogContentClosesItselfAndIsMounted) {
  bool destroyed = false;
  auto alert = std::make_unique<LoggedAlert>("", "Failed to obtain avatar details", destroyed);
  LoggedAlert* shown = alert.get();
  shown->addButton("Return", [shown] {
    Navigator* navigator = shown->navigator();
    shown->close();
    navigator->pop();
  });
  navigator().push(std::make_unique<TestPage>("Second"));
  navigator().showDialog(std::move(alert));
  EXPECT_TRUE(shown->mounted());
  EXPECT_EQ(shown->navigator(), &navigator());
  EXPECT_FALSE(shown->titleLabel().get_visible());
  test::activate(*test::findByText(window(), "Return"));
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_EQ(navigator().openDialogs(), 0u);
  ASSERT_TRUE(test::runUntil([&] { return destroyed; }));
}

// The theme dims the page beneath a dialog or a sheet, unless its barrier
// is transparent.
TEST_F(ModalTest, TheThemeDimsThePageUnlessTheBarrierIsTransparent) {
  test::ThemeScope theme(testing::kSeed);
  struct Case {
    const char* what;
    bool sheet;
    bool transparentBarrier;
  };
  const std::vector<Case> cases = {
      {"dialog", false, false},
      {"dialog, transparent barrier", false, true},
      {"sheet", true, false},
      {"sheet, transparent barrier", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModalHandle handle;
    if (c.sheet) {
      BottomSheetOptions options;
      options.transparentBarrier = c.transparentBarrier;
      handle = navigator().showBottomSheet(content, options);
    } else {
      DialogOptions options;
      options.transparentBarrier = c.transparentBarrier;
      handle = navigator().showDialog(content, options);
    }
    Gtk::Widget* scrim = scrimOf(content);
    ASSERT_NE(scrim, nullptr);
    settle(content);
    const double alpha = scrim->get_style_context()->get_background_color(scrim->get_state_flags()).get_alpha();
    if (c.transparentBarrier) {
      EXPECT_EQ(alpha, 0.0);
    } else {
      EXPECT_GT(alpha, 0.5);
    }
    handle.close();
    EXPECT_EQ(content.get_parent(), nullptr);
    test::drainPending();
  }
}

TEST_F(ModalTest, TransparentBarrierAndFrameOptions) {
  DialogOptions options;
  options.framed = false;
  options.transparentBarrier = true;
  options.width = 500;
  navigator().showDialog(content, options);
  Gtk::Widget* surface = content.get_parent();
  settle(*surface);
  EXPECT_FALSE(surface->get_style_context()->has_class("m3-dialog"));
  EXPECT_EQ(surface->get_allocated_width(), 500);
  auto color = surface->get_parent()->get_style_context()->get_background_color();
  EXPECT_EQ(color.get_alpha(), 0.0);
}

}  // namespace
}  // namespace vorn::engine
