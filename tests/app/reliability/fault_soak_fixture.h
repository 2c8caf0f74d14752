// FaultSoakTest: one user flow run many times back to back against the
// stand-in, with a fault drawn at random for most runs: a refusal status, a
// body that is not what the step expects, a dropped connection, a delay, a
// request accepted and never answered (stall), a body past the reply cap
// (oversized), or a redirect to a listener on another loopback address.
// The idle limits and the reply cap are shortened so that a stalled or
// oversized run ends quickly: a stalled API call after 400 ms, a stalled
// relay copy after 5 s.
//
// soak() checks what holds for every flow: every run ends with what its page
// shows for it; no credential ever reaches the other address; resident
// memory after the last run is within 10 % of what it was after the tenth.
// It prints how often each fault kind led to each outcome.
//
// The soaks are disabled in ordinary runs (they take minutes);
// scripts/fault-soak.sh runs them from the sanitizer build with leak
// detection. VORN_SOAK_SEED draws other faults, VORN_SOAK_RUNS sets the
// number of runs of each flow.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/constants.h"
#include "app/screens/screen_test_fixture.h"
#include "engine/net/http_client.h"
#include "support/local_http_server.h"

namespace vorn::test {

// Where a flow's faults land: one of the stand-in's services, and how many
// of its requests one run makes at most (the fault catches one of them).
struct FaultTarget {
  const char* service;
  int requests;
};

// What one run meets.
struct DrawnFault {
  std::string kind;  // "none", "status", "garbage", "drop", "delay", "stall", "oversized", "redirect"
  standin::Fault fault;
  int skip = 0;  // matching requests let through before the fault
};

// A page with nothing on it, for the flows' pages to be pushed over.
class SoakBasePage : public engine::Page {
 public:
  Gtk::Widget& widget() override { return box_; }

 private:
  Gtk::Box box_;
};

class FaultSoakTest : public ScreenTest {
 protected:
  static constexpr int kDefaultRuns = 120;
  static constexpr std::chrono::milliseconds kIdle{400};
  // Long enough for the stand-in relay to copy a whole asset bundle under
  // the sanitizers; a stalled copy then ends after it.
  static constexpr std::chrono::milliseconds kRelayIdle{5000};
  static constexpr std::size_t kBodyCap = std::size_t{256} << 10;
  // Thumbnails keep their own, larger cap, whatever the client's is.
  static constexpr std::size_t kThumbnailCap = std::size_t{10} << 20;

  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::HttpClient& client = engine::HttpClient::shared();
    previousLimits_ = client.limits();
    client.setLimits(engine::HttpLimits{previousLimits_.connect, kIdle, kBodyCap});
    // The fixture puts the settings back when the test ends.
    Settings shortened = settings();
    shortened.relayIdleLimit = kRelayIdle;
    overrideSettingsForTests(shortened);

    const char* seedText = std::getenv("VORN_SOAK_SEED");
    seed_ = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261215u;
  }

  void TearDown() override {
    engine::HttpClient::shared().setLimits(previousLimits_);
    ScreenTest::TearDown();
  }

  // Runs the flow `runs` times (or VORN_SOAK_RUNS times). Before each run
  // `prepare` makes the state fresh and opens the page (a fatal failure
  // there stops the soak); then a fault is drawn on one of `targets` and put
  // in place, and `run` does what the user does and waits for the outcome:
  // what the page shows, or nothing when the run did not end. `success`
  // names the outcome of a run that went through; some runs must.
  void soak(const std::string& flow, const std::vector<FaultTarget>& targets,
            const std::function<void(int run)>& prepare, const std::function<std::optional<std::string>(int run)>& run,
            const std::string& success, int runs = kDefaultRuns) {
    const char* runsText = std::getenv("VORN_SOAK_RUNS");
    runs = runsText ? std::max(11, std::atoi(runsText)) : runs;
    std::mt19937 random(seed_);
    std::map<std::string, std::map<std::string, int>> outcomes;  // fault kind → outcome → runs
    long afterTenth = 0;
    for (int number = 1; number <= runs; ++number) {
      standIn_.faults().clear();
      standIn_.requestLog().clear();
      prepare(number);
      if (HasFatalFailure()) return;
      const DrawnFault drawn = draw(random, targets);
      inject(drawn);
      const std::optional<std::string> outcome = run(number);
      const std::string kind = drawn.kind + (drawn.kind == "none" || faultReached() ? "" : " (not reached)");
      ++outcomes[kind][outcome.value_or("hung")];
      if (!outcome) {
        ADD_FAILURE() << flow << " run " << number << " (seed " << seed_ << ", " << drawn.kind << " on "
                      << drawn.fault.service << " after " << drawn.skip << ") did not end";
      }
      expectNoCredentialElsewhere(flow, number);
      drainPending();
      if (number == 10) afterTenth = residentKiB();
    }
    // What the last run left behind goes before the measure.
    standIn_.faults().clear();
    newWindow();
    drainPending();
    const long afterLast = residentKiB();

    std::cout << flow << " fault soak: " << runs << " runs, seed " << seed_ << "\n";
    for (const auto& [kind, results] : outcomes) {
      for (const auto& [outcome, count] : results) {
        std::cout << "  " << kind << " -> " << outcome << ": " << count << "\n";
      }
    }
    std::cout << "  requests that reached the other address: " << elsewhere_.received().size() << "\n";
    std::cout << "  resident after run 10: " << afterTenth << " KiB, after run " << runs << ": " << afterLast
              << " KiB (" << (afterTenth > 0 ? 100.0 * (afterLast - afterTenth) / afterTenth : 0.0) << " %)"
              << std::endl;

    int hung = 0, succeeded = 0;
    for (const auto& [kind, results] : outcomes) {
      for (const auto& [outcome, count] : results) {
        if (outcome == "hung") hung += count;
        if (outcome == success) succeeded += count;
      }
    }
    EXPECT_EQ(hung, 0);
    EXPECT_GT(succeeded, 0) << "no run of " << flow << " ended as " << success;
    EXPECT_LE(afterLast, afterTenth + afterTenth / 10);
  }

  // Pumps until `ended` holds and still holds once what it set off has run
  // (a closing page, a reload it started); false if it never does.
  bool runUntilSettled(const std::function<bool()>& ended,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
    for (int round = 0; round < 20; ++round) {
      if (!runUntil(ended, limit)) return false;
      drainPending();
      if (ended()) return true;
    }
    return false;
  }

  // Pumps until the stand-in has received no request for `quiet`: whatever
  // the client sent has been answered, refused or given up by then.
  bool runUntilQuiet(std::chrono::milliseconds quiet, const std::function<bool()>& orDone) {
    std::size_t seen = standIn_.requestLog().requests().size();
    auto since = std::chrono::steady_clock::now();
    return runUntil(
        [&] {
          if (orDone()) return true;
          const std::size_t now = standIn_.requestLog().requests().size();
          if (now != seen) {
            seen = now;
            since = std::chrono::steady_clock::now();
          }
          return std::chrono::steady_clock::now() - since >= quiet;
        },
        std::chrono::milliseconds(15000));
  }

  // A pause of a page's own: long enough for a stalled request to run out.
  static constexpr std::chrono::milliseconds kQuiet{kIdle + std::chrono::milliseconds(600)};

  LocalHttpServer elsewhere_{"127.0.0.2"};

 private:
  static long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
  }

  // A JSON body just past `cap`: one long string, which the stand-in reads
  // quickly (a list of millions of numbers would hold its loop for seconds).
  static const std::string& oversizedBody(std::size_t cap) {
    static std::map<std::size_t, std::string> bodies;
    std::string& body = bodies[cap];
    if (body.empty()) body = "{\"padding\":\"" + std::string(cap + 1024, 'x') + "\"}";
    return body;
  }

  DrawnFault draw(std::mt19937& random, const std::vector<FaultTarget>& targets) {
    static const std::vector<int> statuses = {400, 401, 403, 404, 409, 429, 500, 502, 503};
    static const std::vector<int> redirects = {301, 302, 303, 307, 308};
    static const std::vector<std::string> garbage = {"garbage",
                                                     "{",
                                                     "[]",
                                                     "null",
                                                     "{\"id\":null}",
                                                     "{\"id\":\"x\",\"versions\":\"no\"}",
                                                     "\xff\xfe\x00",
                                                     "[{\"file\":1}]",
                                                     "{\"url\":5,\"etag\":[]}",
                                                     "{\"verified\":\"yes\"}",
                                                     "{\"session\":7}",
                                                     ""};
    static const std::vector<std::string> kinds = {"none", "status", "status", "garbage",   "garbage",
                                                   "drop", "delay",  "stall",  "oversized", "redirect"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    DrawnFault drawn;
    drawn.kind = kinds[pick(kinds.size())];
    const FaultTarget& target = targets[pick(targets.size())];
    drawn.fault.service = target.service;
    drawn.fault.pathPattern = "*";
    drawn.fault.remaining = 1;
    drawn.skip = static_cast<int>(pick(static_cast<std::size_t>(target.requests)));
    if (drawn.kind == "status") drawn.fault.status = statuses[pick(statuses.size())];
    if (drawn.kind == "garbage") {
      drawn.fault.status = 200;
      drawn.fault.body = garbage[pick(garbage.size())];
    }
    if (drawn.kind == "drop") drawn.fault.drop = true;
    if (drawn.kind == "delay") drawn.fault.delayMs = 1 + static_cast<int>(pick(40));
    if (drawn.kind == "stall") drawn.fault.stall = true;
    if (drawn.kind == "oversized") {
      drawn.fault.status = 200;
      drawn.fault.body = oversizedBody(drawn.fault.service == "cdn" ? kThumbnailCap : kBodyCap);
    }
    if (drawn.kind == "redirect") {
      drawn.fault.status = redirects[pick(redirects.size())];
      drawn.fault.location = elsewhere_.url("/collect");
    }
    return drawn;
  }

  void inject(const DrawnFault& drawn) {
    if (drawn.kind == "none") return;
    if (drawn.skip > 0) {
      // Earlier matches pass through a fault that only counts them.
      standin::Fault pass;
      pass.service = drawn.fault.service;
      pass.pathPattern = drawn.fault.pathPattern;
      pass.remaining = drawn.skip;
      standIn_.faults().add(pass);
    }
    faultId_ = standIn_.faults().add(drawn.fault);
  }

  bool faultReached() {
    for (const standin::Fault& fault : standIn_.faults().faults()) {
      if (fault.id == faultId_) return fault.hits > 0;
    }
    return false;
  }

  // A redirect may take a credential-free request (a thumbnail) to the
  // other address, never one that carries the user's credential.
  void expectNoCredentialElsewhere(const std::string& flow, int run) {
    static const std::vector<std::string> credentials = {"authorization", "proxy-authorization", "cookie",
                                                         "x-api-session", "x-api-key"};
    const std::vector<ReceivedRequest>& received = elsewhere_.received();
    for (; checkedElsewhere_ < received.size(); ++checkedElsewhere_) {
      const ReceivedRequest& request = received[checkedElsewhere_];
      for (const std::string& name : credentials) {
        EXPECT_EQ(request.count(name), 0) << flow << " run " << run << ": " << name << " reached the other address on "
                                          << request.method << " " << request.path;
      }
    }
  }

  engine::HttpLimits previousLimits_ = engine::HttpLimits::fromBuild();
  unsigned seed_ = 0;
  std::int64_t faultId_ = 0;
  std::size_t checkedElsewhere_ = 0;
};

}  // namespace vorn::test
