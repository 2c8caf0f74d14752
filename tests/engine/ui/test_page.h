// A page that records its life, for the tests of the UI layer.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "engine/ui/app_bar.h"
#include "engine/ui/page.h"

namespace vorn::engine {

// Counts of the calls a page received. The test holds it by shared pointer, so it can still be
// read after the page is destroyed.
struct PageLog {
  int initStates = 0;
  int redraws = 0;
  int disposes = 0;
  int destroyed = 0;
  int uncovered = 0;
};

class TestPage : public Page {
 public:
  // Without a log the page gets one of its own, so the counting methods never need a null check.
  explicit TestPage(const std::string& text, std::shared_ptr<PageLog> log = std::make_shared<PageLog>())
      : log_(std::move(log)), box_(Gtk::ORIENTATION_VERTICAL), appBar_(text), label_(text), button_("Next") {
    box_.pack_start(appBar_, Gtk::PACK_SHRINK);
    box_.pack_start(label_, Gtk::PACK_SHRINK);
    box_.pack_start(button_, Gtk::PACK_SHRINK);
    box_.show_all();
  }
  // The last count to change, since it marks the end of the page.
  ~TestPage() override { ++log_->destroyed; }

  Gtk::Widget& widget() override { return box_; }
  void initState() override { ++log_->initStates; }
  void redraw() override { ++log_->redraws; }
  void dispose() override { ++log_->disposes; }
  void uncovered() override { ++log_->uncovered; }
  // Only a polite request to leave asks this; Navigator::pop() goes ahead whatever it says.
  bool canPop() override { return allowPop; }

  bool allowPop = true;
  std::shared_ptr<PageLog> log_;
  // Declared before the widgets packed into it, so they are destroyed first and leave the box
  // while it still exists.
  Gtk::Box box_;
  AppBar appBar_;
  Gtk::Label label_;
  Gtk::Button button_;
};

}  // namespace vorn::engine
