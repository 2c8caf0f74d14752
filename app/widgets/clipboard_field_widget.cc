#include "app/widgets/clipboard_field_widget.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "engine/platform/gtk/platform.h"
#include "engine/ui/alert_dialog.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

// A press and release this close together is a tap; farther apart it is a
// drag that selects text, which copies nothing.
constexpr double kTapSlop = 8;

}  // namespace

ClipboardField::ClipboardField(std::string text, Glib::RefPtr<Gtk::EntryBuffer> controller, const std::string& label)
    : engine::TextField(label), text_(std::move(text)), controller_(std::move(controller)) {
  if (!controller_) controller_ = Gtk::EntryBuffer::create(text_);
  entry().set_buffer(controller_);
  setReadOnly(true);
  // Shown in clear, whatever the text is.
  entry().set_visibility(true);
  entry().add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  // Before the entry's own handlers, which would otherwise take the press
  // for a selection and swallow the release.
  entry().signal_button_press_event().connect(sigc::mem_fun(*this, &ClipboardField::onPress), false);
  entry().signal_button_release_event().connect(sigc::mem_fun(*this, &ClipboardField::onRelease), false);
  // The label is part of the field: a tap on it copies as well.
  labelArea().add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  labelArea().signal_button_press_event().connect(sigc::mem_fun(*this, &ClipboardField::onPress), false);
  labelArea().signal_button_release_event().connect(sigc::mem_fun(*this, &ClipboardField::onRelease), false);
  // Enter in the focused field copies too, for keyboard users.
  signalSubmit().connect([this] { copy(); });
  show_all();
}

ClipboardField::ClipboardField(std::string text, const std::string& label)
    : ClipboardField(text, Gtk::EntryBuffer::create(text), label) {}

bool ClipboardField::onPress(GdkEventButton* event) {
  if (event->button == 1 && event->type == GDK_BUTTON_PRESS) {
    pressed_ = true;
    pressX_ = event->x;
    pressY_ = event->y;
  }
  return false;  // the entry still places the cursor and starts a selection
}

bool ClipboardField::onRelease(GdkEventButton* event) {
  if (event->button != 1 || !pressed_) return false;
  pressed_ = false;
  if (std::hypot(event->x - pressX_, event->y - pressY_) <= kTapSlop) copy();
  return false;
}

bool ClipboardField::copy() {
  try {
    engine::Platform::instance().clipboard().setText(text_);
  } catch (const std::exception&) {
    return false;
  }
  if (engine::Navigator* navigator = engine::Navigator::of(*this)) {
    engine::BottomSheetOptions options;
    options.transparentBarrier = true;
    options.barrierDismissible = true;
    navigator->showBottomSheet(std::make_unique<engine::AlertDialog>("", "Copied to clipboard"), options);
  }
  return true;
}

}  // namespace vorn
