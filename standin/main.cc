// vorn-standin: the stand-in services on 127.0.0.1 until SIGINT or SIGTERM.
// Prints one JSON line with the addresses once it listens.

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "stand_in.h"
#include "vorn/build_settings.h"

namespace {

// The control port's default is set here, while the other four ports take theirs from the build
// settings.
constexpr int kDefaultControlPort = 8794;

const char kUsage[] =
    "usage: vorn-standin [--seed FILE] [--api-port N] [--vrc-port N] [--cdn-port N]\n"
    "                    [--site-port N] [--control-port N] [--log-requests FILE]\n"
    "                    [--discovery-entries N]\n"
    "A port of 0 picks a free one.\n";

// Accepts a whole decimal number from 0 to 65535 and leaves port untouched otherwise. "8794"
// passes; "" has no digits, "80a" leaves end on the 'a', and "70000" is out of range.
bool parsePort(const char* text, int& port) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

// GLib calls this from the main loop, not inside the signal handler, so it may use GLib freely.
// Keeping the source installed means a second signal also just asks the loop to quit.
gboolean onSignal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

}  // namespace

// Exit status 0 means help was shown or the program was stopped by a signal, 1 that the services
// did not start, 2 a bad command line.
int main(int argc, char** argv) {
  vorn::standin::StandInOptions options;
  options.apiPort = vorn::build::kStandinApiPort;
  options.vrcPort = vorn::build::kStandinVrcPort;
  options.cdnPort = vorn::build::kStandinCdnPort;
  options.sitePort = vorn::build::kStandinSitePort;
  options.controlPort = kDefaultControlPort;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every option except help takes a value, so this test comes before the name is looked at: an
    // unknown option in last place is reported as lacking a value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vorn-standin: %s needs a value\n%s", arg.c_str(), kUsage);
      return 2;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--seed")
      options.seedPath = value;
    else if (arg == "--log-requests")
      options.requestLogPath = value;
    else if (arg == "--api-port")
      ok = parsePort(value, options.apiPort);
    else if (arg == "--vrc-port")
      ok = parsePort(value, options.vrcPort);
    else if (arg == "--cdn-port")
      ok = parsePort(value, options.cdnPort);
    else if (arg == "--site-port")
      ok = parsePort(value, options.sitePort);
    else if (arg == "--control-port")
      ok = parsePort(value, options.controlPort);
    else if (arg == "--discovery-entries") {
      // The count borrows the port parser and so shares its limit of 65535.
      int count = 0;
      ok = parsePort(value, count);
      options.discoveryEntries = count;
    } else {
      std::fprintf(stderr, "vorn-standin: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "vorn-standin: bad value for %s\n", arg.c_str());
      return 2;
    }
  }

  // A client that goes away mid-reply must not end the process.
  std::signal(SIGPIPE, SIG_IGN);

  // Signals are caught before the ready line, so a supervisor that stops
  // the program right after reading it still gets a clean stop.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, onSignal, loop);
  g_unix_signal_add(SIGTERM, onSignal, loop);

  vorn::standin::StandIn standIn(options);
  std::string error;
  // On failure the reason goes to stderr and no ready line is printed, so a reader of stdout never
  // sees addresses that do not work.
  if (!standIn.start(&error)) {
    std::fprintf(stderr, "vorn-standin: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", standIn.readyLine().c_str());
  // Into a pipe stdout is block-buffered; without the flush the reader would wait for a line that
  // stays in the buffer.
  std::fflush(stdout);

  // A signal that arrived during start-up is dispatched here, on the loop's first turn, and ends
  // it at once.
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  standIn.stop();
  return 0;
}
