// GTK's own texts stay in English (US) whatever language the desktop asks
// for, as every text of the program does.
#include <glib.h>
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "my_application.h"

namespace vorn::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = g_getenv(name)) old_ = old;
    g_setenv(name, value, TRUE);
  }
  ~ScopedEnvironment() {
    if (old_) {
      g_setenv(name_, old_->c_str(), TRUE);
    } else {
      g_unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string gtkText(const char* text) { return g_dgettext("gtk30", text); }

TEST(EnglishTextsTest, GtkTextsStayEnglishWhenTheDesktopAsksForGerman) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  {
    ScopedEnvironment locale("LC_ALL", "C.UTF-8");
    ScopedEnvironment language("LANGUAGE", "de");
    // What GTK itself would do at start: the desktop's locale for all.
    std::setlocale(LC_ALL, "");
    if (gtkText("_Cancel") == "_Cancel") {
      std::setlocale(LC_ALL, saved.c_str());
      GTEST_SKIP() << "GTK's German texts are not installed";
    }

    my_application_use_english_texts();
    EXPECT_EQ(gtkText("_Cancel"), "_Cancel");
    EXPECT_EQ(gtkText("Select _All"), "Select _All");
    // The rest of the locale is still the desktop's.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    // Programs started from here still get the user's language.
    EXPECT_STREQ(g_getenv("LANGUAGE"), "de");
  }
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace vorn::test
