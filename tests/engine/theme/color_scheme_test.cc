// Compares our tonal-spot schemes role by role with the reference package,
// run through node by oracle/scheme.mjs.
#include "engine/theme/color_scheme.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_environment.h"

namespace vorn::engine {
namespace {

struct SchemeCase {
  uint32_t seed;
  bool dark;
  double contrast;
};

// Pads to eight digits, so a seed with zero alpha prints as 0x003F51B5. That is ten characters and
// the terminator, which fit the buffer.
std::string hex(uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

// Builds the form the script takes, for example 0xFF3F51B5:dark:0.000000. The same text names the
// case in failure messages.
std::string argument(const SchemeCase& c) {
  return hex(c.seed) + (c.dark ? ":dark:" : ":light:") + std::to_string(c.contrast);
}

// The reference schemes for `cases`, in order. Sets `skip` when node or the
// package is missing (the test then skips, naming what is missing).
nlohmann::json runOracle(const std::vector<SchemeCase>& cases, std::string& skip) {
  const std::string script = test::sourcePath("tests/engine/theme/oracle/scheme.mjs");
  std::vector<std::string> args = {"node", script};
  for (const auto& c : cases) {
    args.push_back(argument(c));
  }
  // The spawn call wants a null-terminated array of writable pointers. They point into the strings
  // of args, so args must be complete before this loop and stay unchanged until the call returns.
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool spawned =
      g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status, &error);
  // When the program could not be started only the error is set, so there is no output to free on
  // this path.
  if (!spawned) {
    skip = std::string("node is not available: ") + error->message;
    g_error_free(error);
    return {};
  }
  const std::string output = out ? out : "";
  const std::string diagnostics = err ? err : "";
  g_free(out);
  g_free(err);
  if (g_spawn_check_wait_status(status, nullptr) == FALSE) {
    // Exit status 3 is how the script says that something it needs is missing; any other failure
    // is a real one and fails the test.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
      skip = diagnostics;
      return {};
    }
    ADD_FAILURE() << "colour oracle failed: " << diagnostics;
    // The empty result has size 0, so the size check in the caller stops the comparison.
    return {};
  }
  return nlohmann::json::parse(output);
}

void expectMatchesOracle(const std::vector<SchemeCase>& cases) {
  std::string skip;
  const nlohmann::json expected = runOracle(cases, skip);
  if (!skip.empty()) {
    // This returns only from the helper, so a test should have nothing left to do after calling
    // it.
    GTEST_SKIP() << skip;
  }
  ASSERT_EQ(expected.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const SchemeCase& c = cases[i];
    const ColorScheme scheme = ColorScheme::tonalSpot(c.seed, c.dark, c.contrast);
    const auto& roles = expected[i].at("roles");
    for (const auto& role : ColorScheme::roles()) {
      // Asserted, because looking up a role that is not there would throw.
      ASSERT_TRUE(roles.contains(role.name)) << "oracle lacks " << role.name;
      EXPECT_EQ(hex(scheme.*role.field), hex(roles.at(std::string(role.name)).get<uint32_t>()))
          << role.name << " of " << argument(c);
    }
  }
}

TEST(ColorSchemeTest, MatchesReferenceForAppSeedAndNamedSeeds) {
  const uint32_t seeds[] = {
      0xFF3F51B5,  // the app's indigo
      0xFF6750A4, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFEB3B, 0xFF009688, 0xFFE91E63,
      0xFF795548, 0xFF00BCD4, 0xFFFF9800, 0xFF000000, 0xFFFFFFFF, 0xFF808080,  // achromatic extremes
      0x003F51B5,                                                              // alpha is ignored
  };
  // Each of the 15 seeds is tried in light and in dark, which makes 30 schemes for one run of the
  // script.
  std::vector<SchemeCase> cases;
  for (uint32_t seed : seeds) {
    cases.push_back({seed, false, 0.0});
    cases.push_back({seed, true, 0.0});
  }
  expectMatchesOracle(cases);
}

TEST(ColorSchemeTest, MatchesReferenceAtOtherContrastLevels) {
  std::vector<SchemeCase> cases;
  for (double contrast : {-1.0, -0.5, 0.5, 1.0}) {
    for (uint32_t seed : {0xFF3F51B5u, 0xFFFFEB3Bu, 0xFF009688u}) {
      cases.push_back({seed, false, contrast});
      cases.push_back({seed, true, contrast});
    }
  }
  expectMatchesOracle(cases);
}

// A deterministic spread over the whole RGB cube catches rounding that the
// named seeds happen to miss.
TEST(ColorSchemeTest, MatchesReferenceAcrossManySeeds) {
  std::vector<SchemeCase> cases;
  uint32_t state = 12345;
  for (int i = 0; i < 300; ++i) {
    // The unsigned product wraps at 32 bits, and the fixed start gives the same seeds on every
    // run. Shifting by 8 drops the low bits, which vary least in such a generator, and leaves 24
    // bits for red, green and blue under a full alpha.
    state = state * 1664525u + 1013904223u;
    cases.push_back({0xFF000000u | (state >> 8), (i % 2) == 1, 0.0});
  }
  expectMatchesOracle(cases);
}

TEST(ColorSchemeTest, RolesListEveryFieldOnce) {
  // Holds as long as the struct has nothing but 32-bit colours. With no field listed twice, an
  // equal count means that none is left out.
  EXPECT_EQ(ColorScheme::roles().size(), sizeof(ColorScheme) / sizeof(uint32_t));
  ColorScheme scheme;
  // Starts at 1 so that a field already visited is never 0, which is what the check in the loop
  // looks for.
  uint32_t value = 1;
  for (const auto& role : ColorScheme::roles()) {
    EXPECT_EQ(scheme.*role.field, 0u) << role.name << " listed twice";
    scheme.*role.field = value++;
  }
}

}  // namespace
}  // namespace vorn::engine
