// Measures, in one run, vorn_uploader against a bare gtkmm window:
//  - start-up: from just before exec to the first drawn frame, which each
//    program reports on standard output when VORN_REPORT_FIRST_FRAME is set;
//  - resident memory (VmRSS) after two seconds of idling.
// The two programs alternate, one unmeasured warm-up each first; medians of
// N runs are printed with their ratios. Needs a display and a session bus:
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
#include <optional>
#include <string>
#include <vector>

namespace {

struct Sample {
  double startupMs;
  double rssMiB;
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

// Reads the program's output until its first-frame line; its time in µs.
std::optional<gint64> waitForFirstFrame(int fd) {
  std::string buffer;
  char chunk[512];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) return std::nullopt;
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(count));
    const auto at = buffer.find("first-frame ");
    if (at != std::string::npos && buffer.find('\n', at) != std::string::npos) {
      return g_ascii_strtoll(buffer.c_str() + at + 12, nullptr, 10);
    }
  }
}

std::optional<Sample> measure(const std::string& program) {
  char** environment = g_environ_setenv(g_get_environ(), "VORN_REPORT_FIRST_FRAME", "1", TRUE);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  GPid pid = 0;
  int out = -1;
  const gint64 start = g_get_monotonic_time();
  const bool spawned = g_spawn_async_with_pipes(nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                                nullptr, &pid, nullptr, &out, nullptr, nullptr);
  g_strfreev(environment);
  if (!spawned) return std::nullopt;

  std::optional<Sample> sample;
  if (const auto frame = waitForFirstFrame(out)) {
    g_usleep(2 * G_USEC_PER_SEC);
    if (const auto rss = residentMiB(pid)) sample = Sample{(*frame - start) / 1000.0, *rss};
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
    std::printf("run %d: bare %.1f ms %.1f MiB, vorn_uploader %.1f ms %.1f MiB\n", i + 1, b->startupMs, b->rssMiB,
                v->startupMs, v->rssMiB);
  }

  const double bs = median(bareStartup), vs = median(vornStartup);
  const double bm = median(bareRss), vm = median(vornRss);
  std::printf("\nmedians of %d runs\n", runs);
  std::printf("start-up to first frame: bare %.1f ms, vorn_uploader %.1f ms, ratio %.2f (target <= 1.30)\n", bs, vs,
              vs / bs);
  std::printf("resident memory idle:    bare %.1f MiB, vorn_uploader %.1f MiB, ratio %.2f, "
              "vorn - 1.3 x bare = %.1f MiB (target <= 20)\n",
              bm, vm, vm / bm, vm - 1.3 * bm);
  return 0;
}
