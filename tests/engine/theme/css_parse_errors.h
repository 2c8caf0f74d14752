// What GTK reports while it parses a stylesheet: every property or value it
// does not understand, each a rule lost in silence at run time. `load`
// fills the provider it is given (from data, a file or a resource).
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn::test {

inline std::vector<std::string> cssParseErrors(const std::function<void(Gtk::CssProvider&)>& load) {
  auto sheet = Gtk::CssProvider::create();
  std::vector<std::string> errors;
  sheet->signal_parsing_error().connect(
      [&](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& error) {
        errors.push_back("line " + std::to_string(section->get_start_line() + 1) + ": " + error.what());
      });
  try {
    load(*sheet.get());
  } catch (const Glib::Error& error) {
    errors.push_back(error.what());
  }
  return errors;
}

}  // namespace vorn::test
