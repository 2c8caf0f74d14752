// A shown window holding a navigator, for the tests of the UI layer.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>

#include "engine/ui/navigator.h"
#include "support/pump.h"
#include "support/test_environment.h"

namespace vorn::engine {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(800, 600);
    navigator_ = std::make_unique<Navigator>();
    window_->add(*navigator_);
    navigator_->show();
    window_->show();
  }

  void TearDown() override {
    navigator_.reset();
    window_.reset();
    test::drainPending();
  }

  // Pumps until every widget has its size (events need a place to land).
  void settle(Gtk::Widget& widget) {
    ASSERT_TRUE(test::runUntil([&] { return widget.get_mapped() && widget.get_allocated_width() > 1; }));
  }

  Gtk::Window& window() { return *window_; }
  Navigator& navigator() { return *navigator_; }

  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<Navigator> navigator_;
};

}  // namespace vorn::engine
