// OutputCapture: everything the process writes to its standard output and
// standard error while it is alive, whoever writes it (iostreams, stdio,
// GLib's log handlers, the stand-in), by pointing fds 1 and 2 at a file.
//
//   OutputCapture capture;
//   ...run the flows...
//   std::string written = capture.finish();  // fds 1 and 2 restored
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace vorn::test {

class OutputCapture {
 public:
  // The file lives in `folder`, which the caller must keep out of any scan
  // for secrets (the file holds whatever was written).
  explicit OutputCapture(const std::string& folder) : path_(folder + "/captured-output-XXXXXX") {
    flushAll();
    int fd = mkstemp(path_.data());
    if (fd < 0) return;
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    active_ = true;
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  ~OutputCapture() { finish(); }

  bool active() const { return active_; }

  // Restores fds 1 and 2, removes the file and returns what it held.
  std::string finish() {
    if (!active_) return text_;
    flushAll();
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    active_ = false;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    text_ = read.str();
    std::remove(path_.c_str());
    return text_;
  }

 private:
  static void flushAll() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
  }

  std::string path_;
  std::string text_;
  int savedOut_ = -1;
  int savedErr_ = -1;
  bool active_ = false;
};

}  // namespace vorn::test
