// Card: a Surface (.m3-card) around one child. With an action it is
// clickable: a click, Enter or Space activates it, it takes the keyboard
// focus (drawing the theme's focus ring when reached by keyboard), and it is
// announced as a button named by setAccessibleName(). Tab reaches the card
// first and then the controls inside it, if it has any.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/surface.h"

namespace vorn::engine {

class Card : public Surface {
 public:
  Card();

  // Makes the card clickable; an empty action makes it plain again.
  void setOnActivate(std::function<void()> action);
  void setAccessibleName(const std::string& name);
  // Runs the action, as a click would.
  void activate();
  bool clickable() const { return static_cast<bool>(action_); }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_focus(Gtk::DirectionType direction) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::function<void()> action_;
  bool pressed_ = false;
};

}  // namespace vorn::engine
