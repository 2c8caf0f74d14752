// Fault soak: 200 publish runs back to back through the uploading page,
// against the stand-in with a random fault in most runs (a refusal status, a
// body that is not what the step expects, a dropped connection, a delay).
// Every run must end: the page closes on success, or shows its failure line
// with "Exit", which closes it. Resident memory after the last run stays
// within 10 % of what it was after the tenth. Prints the count of each
// outcome.
//
// Disabled in ordinary runs (it takes minutes); scripts/fault-soak.sh runs
// it from the sanitizer build with leak detection.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/screens/screen_test_fixture.h"
#include "app/screens/user/upload/publish_fixture.h"
#include "app/screens/user/upload/uploading_screen.h"

namespace vorn::test {
namespace {

constexpr int kRuns = 200;
constexpr const char* kWarning = "Do not close or hide the app or you risk loosing your upload";

class BeneathPage : public engine::Page {
 public:
  Gtk::Widget& widget() override { return box_; }

 private:
  Gtk::Box box_;
};

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What one run meets, drawn from the run's random source.
struct DrawnFault {
  std::string kind;  // "none", "status", "garbage", "drop", "delay"
  standin::Fault fault;
  int skip = 0;
};

DrawnFault draw(std::mt19937& random) {
  static const std::vector<int> statuses = {400, 401, 403, 404, 409, 429, 500, 502, 503};
  static const std::vector<std::string> garbage = {
      "garbage", "{", "[]", "null", "{\"id\":null}", "{\"id\":\"x\",\"versions\":\"no\"}", "\xff\xfe\x00",
      "[{\"file\":1}]", "{\"url\":5,\"etag\":[]}", ""};
  static const std::vector<std::string> kinds = {"none", "status", "status", "garbage", "garbage", "drop", "delay"};
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

  DrawnFault drawn;
  drawn.kind = kinds[pick(kinds.size())];
  drawn.fault.service = pick(2) == 0 ? "api" : "vrc";
  drawn.fault.pathPattern = "*";
  drawn.fault.remaining = 1;
  drawn.skip = static_cast<int>(pick(drawn.fault.service == "api" ? 12 : 24));
  if (drawn.kind == "status") drawn.fault.status = statuses[pick(statuses.size())];
  if (drawn.kind == "garbage") {
    drawn.fault.status = 200;
    drawn.fault.body = garbage[pick(garbage.size())];
  }
  if (drawn.kind == "drop") drawn.fault.drop = true;
  if (drawn.kind == "delay") drawn.fault.delayMs = 1 + static_cast<int>(pick(40));
  return drawn;
}

class PublishFaultSoakTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    signInDemoBuyer();
    if (HasFatalFailure()) return;
    for (const SeedCode& seed : {kPcCode, kAndroidCode, kMultiCode}) codes_.push_back(redeemedCode(seed.code));
    show(std::make_unique<BeneathPage>());
  }

  // The stand-in as before a first publish: the code unused, no files, no
  // published avatars, no faults, an empty request log (so its memory does
  // not grow from run to run).
  void freshStandIn(const std::string& code) {
    standin::StandInState& state = standIn_.state();
    state.codeByText(code)->used = false;
    state.codeByText(code)->uploads.clear();
    state.vrcFiles.clear();
    state.publishedAvatars.clear();
    state.uploadRuns.clear();
    standIn_.faults().clear();
    standIn_.requestLog().clear();
  }

  void inject(const DrawnFault& drawn) {
    if (drawn.kind == "none") return;
    if (drawn.skip > 0) {
      standin::Fault pass;
      pass.service = drawn.fault.service;
      pass.pathPattern = drawn.fault.pathPattern;
      pass.remaining = drawn.skip;
      standIn_.faults().add(pass);
    }
    standIn_.faults().add(drawn.fault);
  }

  // The failure line the page shows: its one label that is neither the
  // title, the warning nor the button.
  std::string failureLine(const std::string& title) {
    for (Gtk::Label* label : findAllByType<Gtk::Label>(window())) {
      const std::string text = label->get_text();
      if (text.empty() || text == title || text == kWarning || text == "Exit") continue;
      return text;
    }
    return "";
  }

  std::vector<VrcCode> codes_;
};

TEST_F(PublishFaultSoakTest, DISABLED_EveryRunEndsAndMemoryStaysFlat) {
  const char* seedText = std::getenv("VORN_SOAK_SEED");
  const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261215u;
  std::mt19937 random(seed);
  std::map<std::string, int> outcomes;
  std::map<std::string, int> faultKinds;
  long afterTenth = 0;

  for (int run = 1; run <= kRuns; ++run) {
    const VrcCode& code = codes_[static_cast<std::size_t>(run) % codes_.size()];
    freshStandIn(code.code);
    const DrawnFault drawn = draw(random);
    ++faultKinds[drawn.kind];
    inject(drawn);

    const std::string title = "Uploading " + code.avatar.name;
    navigator().push(std::make_unique<UploadingScreen>(code.avatar.name, code.avatar.id, code));
    const bool ended = runUntil([&] { return navigator().depth() == 1 || findByText(window(), "Exit") != nullptr; });
    if (!ended) {
      ++outcomes["hung"];
      ADD_FAILURE() << "run " << run << " (seed " << seed << ", " << drawn.kind << " on " << drawn.fault.service
                    << " after " << drawn.skip << ") did not end";
      newWindow();
      show(std::make_unique<BeneathPage>());
      continue;
    }
    if (navigator().depth() == 1) {
      ++outcomes["published"];
    } else {
      const std::string line = failureLine(title);
      EXPECT_FALSE(line.empty()) << "run " << run << " shows Exit without a failure line";
      ++outcomes["failed: " + line];
      press("Exit");
      EXPECT_TRUE(runUntil([&] { return navigator().depth() == 1; })) << "run " << run << ": Exit did not close";
    }
    drainPending();
    if (run == 10) afterTenth = residentKiB();
  }
  // What the last run left behind settles before the measure.
  standIn_.faults().clear();
  drainPending();
  const long afterLast = residentKiB();

  std::cout << "fault soak: " << kRuns << " runs, seed " << seed << "\n";
  for (const auto& [kind, count] : faultKinds) std::cout << "  fault " << kind << ": " << count << "\n";
  for (const auto& [outcome, count] : outcomes) std::cout << "  " << outcome << ": " << count << "\n";
  std::cout << "  resident after run 10: " << afterTenth << " KiB, after run " << kRuns << ": " << afterLast
            << " KiB (" << (afterTenth > 0 ? 100.0 * (afterLast - afterTenth) / afterTenth : 0.0) << " %)"
            << std::endl;

  EXPECT_EQ(outcomes.count("hung"), 0u);
  EXPECT_GT(outcomes["published"], 0);
  EXPECT_LE(afterLast, afterTenth + afterTenth / 10);
}

}  // namespace
}  // namespace vorn::test
