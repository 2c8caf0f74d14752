// LookupCodeScreen: one code in full, with its code and user ready to copy,
// and "Reset" / "Use" to mark it unused or used. The mark shows at once and
// is never reported as failed; the opening page reloads on return and shows
// what the service really holds.
//
//   root_ (vertical)
//   ├── appBar_ "Id: " + id
//   └── scroller_ → card_ (centred, 500 wide)
//       └── content_ (vertical, left-aligned)
//           ├── codeField_  ClipboardField "Code"
//           ├── avatar_     "Avatar: " + name ("Unknown" without one)
//           ├── created_    "Created: " + created
//           ├── status_     "Used" (green) / "Unused" (red)
//           ├── userCard_ → userField_  ClipboardField "User"
//           └── buttons_ (centred row, 16 apart): reset_ "Reset", use_ "Use"
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entrybuffer.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>

#include "app/models/api/code.h"
#include "app/screens/creator/codes/code_status_label.h"
#include "app/widgets/clipboard_field_widget.h"
#include "engine/ui/app_bar.h"
#include "engine/ui/card.h"
#include "engine/ui/navigator.h"
#include "engine/ui/page.h"

namespace vorn {

class LookupCodeScreen : public engine::Page {
 public:
  // `code` is the opening page's own record: a mark made here shows there.
  LookupCodeScreen(std::shared_ptr<Code> code, std::string avatarName);

  // Pushes the page on `navigator`; `onBack` runs when the user has gone
  // back from it.
  static void open(engine::Navigator& navigator, std::shared_ptr<Code> code, std::string avatarName,
                   std::function<void()> onBack);

  Gtk::Widget& widget() override { return root_; }
  void redraw() override;

  // The two buttons.
  void reset();
  void use();

  bool usedShown() const { return used_; }

 private:
  void mark(bool use);

  std::shared_ptr<Code> code_;
  bool used_;
  Glib::RefPtr<Gtk::EntryBuffer> codeText_;
  Glib::RefPtr<Gtk::EntryBuffer> userText_;

  Gtk::Box root_;
  engine::AppBar appBar_;
  Gtk::ScrolledWindow scroller_;
  engine::Card card_;
  Gtk::Box content_;
  ClipboardField codeField_;
  Gtk::Label avatar_;
  Gtk::Label created_;
  CodeStatusLabel status_;
  engine::Card userCard_;
  ClipboardField userField_;
  Gtk::Box buttons_;
  Gtk::Button reset_;
  Gtk::Button use_;
};

}  // namespace vorn
