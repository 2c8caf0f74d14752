// Measures, in one run, vorn_uploader against a bare gtkmm window:
//  - start-up: from just before exec to the first drawn frame, which each
//    program reports on standard output when VORN_REPORT_FIRST_FRAME is set;
//  - resident memory (VmRSS) after two seconds of idling.
// The two programs alternate, one unmeasured warm-up each first; medians of
// N runs are printed with their ratios, and the median time of each mark
// that the programs report on their way to the first frame ("startup <what>
// <microseconds>" lines), side by side where both have it, so a slow start
// shows where it goes. Both open the display under one OpenGL policy.
// Targets: start-up at most 1.15 x the bare window's, resident memory at
// most 1.15 x the bare window's + 10 MiB. Needs a display and a session bus:
//
//   ./scripts/with-session.sh build/default/bin/bench_startup [runs]
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kStartupRatioTarget = 1.15;
constexpr double kMemoryRatioTarget = 1.15;
constexpr double kMemoryAllowanceMiB = 10;

// A mark on the way to the first frame, in ms after the spawn.
struct Mark {
  std::string what;
  double ms;
};

struct Sample {
  double startupMs;
  double rssMiB;
  std::vector<Mark> marks;
};

// What a program reported up to its first frame.
struct Report {
  gint64 firstFrame;
  std::vector<std::pair<std::string, gint64>> marks;
};

std::string programDirectory() {
  char* program = g_file_read_link("/proc/self/exe", nullptr);
  char* directory = g_path_get_dirname(program);
  std::string result = directory;
  g_free(directory);
  g_free(program);
  return result;
}

std::optional<double> residentMiB(GPid pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return std::nullopt;
}

// Reads the program's output until its first-frame line: the time of that
// line and of every mark before it, in µs.
std::optional<Report> waitForFirstFrame(int fd) {
  std::string buffer;
  char chunk[512];
  Report report{};
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) return std::nullopt;
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(count));
    for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
      std::istringstream line(buffer.substr(0, end));
      buffer.erase(0, end + 1);
      std::string kind;
      std::string what;
      gint64 at = 0;
      line >> kind;
      if (kind == "first-frame" && line >> at) {
        report.firstFrame = at;
        return report;
      }
      if (kind == "startup" && line >> what >> at) report.marks.emplace_back(what, at);
    }
  }
}

std::optional<Sample> measure(const std::string& program) {
  char** environment = g_environ_setenv(g_get_environ(), "VORN_REPORT_FIRST_FRAME", "1", TRUE);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  GPid pid = 0;
  int out = -1;
  const gint64 start = g_get_monotonic_time();
  const bool spawned = g_spawn_async_with_pipes(nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                                &pid, nullptr, &out, nullptr, nullptr);
  g_strfreev(environment);
  if (!spawned) return std::nullopt;

  std::optional<Sample> sample;
  if (const auto report = waitForFirstFrame(out)) {
    g_usleep(2 * G_USEC_PER_SEC);
    if (const auto rss = residentMiB(pid)) {
      sample = Sample{(report->firstFrame - start) / 1000.0, *rss, {}};
      for (const auto& [what, at] : report->marks) sample->marks.push_back(Mark{what, (at - start) / 1000.0});
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(out);
  return sample;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string directory = programDirectory();
  const std::string bare = directory + "/bench_bare_window";
  const std::string vorn = directory + "/vorn_uploader";

  measure(bare);
  measure(vorn);
  std::vector<double> bareStartup, vornStartup, bareRss, vornRss;
  // Each mark's times per program, kept in the order the marks first came.
  std::vector<std::string> markOrder;
  std::map<std::string, std::vector<double>> bareMarks, vornMarks;
  auto keep = [&markOrder](const Sample& sample, std::map<std::string, std::vector<double>>& times) {
    for (const Mark& mark : sample.marks) {
      if (std::find(markOrder.begin(), markOrder.end(), mark.what) == markOrder.end()) markOrder.push_back(mark.what);
      times[mark.what].push_back(mark.ms);
    }
  };
  for (int i = 0; i < runs; ++i) {
    const auto b = measure(bare);
    const auto v = measure(vorn);
    if (!b || !v) {
      std::fprintf(stderr, "run %d: a program did not report its first frame\n", i + 1);
      return 1;
    }
    bareStartup.push_back(b->startupMs);
    vornStartup.push_back(v->startupMs);
    bareRss.push_back(b->rssMiB);
    vornRss.push_back(v->rssMiB);
    keep(*v, vornMarks);
    keep(*b, bareMarks);
    std::printf("run %d: bare %.1f ms %.1f MiB, vorn_uploader %.1f ms %.1f MiB\n", i + 1, b->startupMs, b->rssMiB,
                v->startupMs, v->rssMiB);
  }

  const double bs = median(bareStartup), vs = median(vornStartup);
  const double bm = median(bareRss), vm = median(vornRss);
  std::printf("\non the way to the first frame (median ms after the spawn):\n");
  std::printf("  %-20s %7s %14s\n", "mark", "bare", "vorn_uploader");
  // A mark's median, with the number of runs that reported it when not all did.
  auto column = [runs](const std::map<std::string, std::vector<double>>& times, const std::string& what) {
    const auto found = times.find(what);
    if (found == times.end()) return std::string("-");
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", median(found->second));
    std::string text = figure;
    if (static_cast<int>(found->second.size()) < runs) text += " (" + std::to_string(found->second.size()) + " runs)";
    return text;
  };
  for (const std::string& what : markOrder) {
    std::printf("  %-20s %7s %14s\n", what.c_str(), column(bareMarks, what).c_str(), column(vornMarks, what).c_str());
  }
  std::printf("  %-20s %7.1f %14.1f\n", "first-frame", bs, vs);
  std::printf("\nmedians of %d runs\n", runs);
  std::printf("start-up to first frame: bare %.1f ms, vorn_uploader %.1f ms, ratio %.2f (target <= %.2f)\n", bs, vs,
              vs / bs, kStartupRatioTarget);
  std::printf(
      "resident memory idle:    bare %.1f MiB, vorn_uploader %.1f MiB, ratio %.2f, "
      "vorn - %.2f x bare = %.1f MiB (target <= %.0f)\n",
      bm, vm, vm / bm, kMemoryRatioTarget, vm - kMemoryRatioTarget * bm, kMemoryAllowanceMiB);
  return 0;
}
