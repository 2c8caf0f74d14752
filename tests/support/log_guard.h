// GLib's and GTK's warnings and criticals fail the test that caused them.
// A test that provokes one on purpose declares it for as long as it may
// come:
//
//   test::ExpectLog refused("Gtk", "gtk_widget_get_toplevel: assertion");
//   ...                                  // the message fails nothing now
//   EXPECT_EQ(refused.seen(), 1);
#pragma once

#include <string>

namespace vorn::test {

// Routes every GLib log message through the guard; called once by main().
void installLogGuard();

class ExpectLog {
 public:
  // A warning or critical of `domain` whose text contains `fragment`.
  ExpectLog(std::string domain, std::string fragment);
  ExpectLog(const ExpectLog&) = delete;
  ExpectLog& operator=(const ExpectLog&) = delete;
  ~ExpectLog();

  // How many matching messages came so far.
  int seen() const;

 private:
  friend bool claimLogMessage(const std::string& domain, const std::string& message);
  std::string domain_;
  std::string fragment_;
  int seen_ = 0;
};

}  // namespace vorn::test
