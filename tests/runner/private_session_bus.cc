/*
 * Runs a dbus-daemon for the life of one object. The constructor writes a configuration to a
 * temporary file, starts the daemon on it and takes the bus address from the daemon's standard
 * output. A failed step leaves the address empty, and the destructor cleans up whatever was
 * reached.
 */
#include "private_session_bus.h"

#include <glib/gstdio.h>
#include <unistd.h>

namespace vorn::test {
namespace {

// A session bus on which anyone may connect and talk; owning names is
// allowed or refused.
std::string configuration(PrivateSessionBus::Names names) {
  const std::string own = names == PrivateSessionBus::Names::refused ? R"(<deny own="*"/>)" : R"(<allow own="*"/>)";
  return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    )" + own +
         R"(
  </policy>
</busconfig>
)";
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(Names names) {
  GError* error = nullptr;
  char* path = nullptr;
  const int fd = g_file_open_tmp("vorn-bus-XXXXXX.conf", &path, &error);
  if (fd < 0) {
    g_printerr("bus configuration: %s\n", error->message);
    g_error_free(error);
    return;
  }
  close(fd);
  configPath_ = path;
  g_free(path);
  const std::string text = configuration(names);
  g_file_set_contents(configPath_.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);

  const std::string configArgument = "--config-file=" + configPath_;
  // --nofork keeps the daemon as the direct child, so the destructor's kill reaches it;
  // --print-address=1 sends the address to descriptor 1, the pipe read below.
  daemon_ = g_subprocess_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                             &error, "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1", nullptr);
  if (daemon_ == nullptr) {
    g_printerr("dbus-daemon: %s\n", error->message);
    g_error_free(error);
    return;
  }
  GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
  // Blocks until the daemon prints a line or closes its output. Null, at end of output, leaves
  // address_ empty.
  char* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
  if (line != nullptr) address_ = line;
  g_free(line);
  g_object_unref(lines);
}

PrivateSessionBus::~PrivateSessionBus() {
  if (daemon_ != nullptr) {
    // Killed and then waited for, so the daemon has gone before its configuration file is removed.
    g_subprocess_force_exit(daemon_);
    g_subprocess_wait(daemon_, nullptr, nullptr);
    g_object_unref(daemon_);
  }
  if (!configPath_.empty()) g_remove(configPath_.c_str());
}

}  // namespace vorn::test
