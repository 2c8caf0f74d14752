// A fresh folder under the system's temporary directory, removed with all
// it holds when the test ends.
#pragma once

#include <glib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vorn::test {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    gchar* made = g_dir_make_tmp("vorn-platform-XXXXXX", nullptr);
    if (made == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = made;
    g_free(made);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace vorn::test
