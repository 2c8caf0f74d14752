// The codes page's limit rules, as a table.
#include "app/screens/creator/codes/code_limit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(CodeLimitTest, StartsAtFifty) {
  const CodeLimit limit;
  EXPECT_EQ(limit.value(), 50);
  EXPECT_EQ(limit.text(), "50");
  EXPECT_EQ(limit.sent(), 50);
}

TEST(CodeLimitTest, TypedTexts) {
  struct Case {
    std::string typed;
    std::optional<double> value;  // nothing: not a number, nothing changes
    std::int64_t sent = 0;
  };
  const std::vector<Case> cases = {
      {"12", 12, 12},        {"0", 1, 1},           {"-7", 1, 1},           {"1", 1, 1},
      {"2.5", 3, 3},         {"-0.5", 1, 1},        {"1.4", 1, 1},          {"999.4", 999, 999},
      {"999.5", 1000, 0},    {"1000", 1000, 0},     {"5000", 1000, 0},      {"1e3", 1000, 0},
      {" 8 ", 8, 8},         {"+9", 9, 9},          {".5", 1, 1},           {"inf", 1000, 0},
      {"abc", std::nullopt}, {"", std::nullopt},    {"7x", std::nullopt},   {"∞", std::nullopt},
      {"nan", std::nullopt}, {"+-3", std::nullopt}, {"0x10", std::nullopt}, {"1 000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    CodeLimit limit;
    const std::optional<double> typed = CodeLimit::parse(c.typed);
    EXPECT_EQ(typed.has_value(), c.value.has_value());
    if (!typed) continue;
    limit.setFromTyped(*typed);
    EXPECT_EQ(limit.value(), *c.value);
    EXPECT_EQ(limit.sent(), c.sent);
  }
}

TEST(CodeLimitTest, SliderPositions) {
  struct Case {
    double position;
    std::string text;
    std::int64_t sent;
    std::int64_t rounded;
  };
  const std::vector<Case> cases = {
      {1, "1", 1, 1},           {1.49, "1", 1, 1},         {2.5, "3", 3, 3},
      {640.5, "641", 641, 641}, {999.49, "999", 999, 999}, {999.5, "∞", 0, 1000},
      {1000, "∞", 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    CodeLimit limit;
    limit.setFromSlider(c.position);
    EXPECT_EQ(limit.text(), c.text);
    EXPECT_EQ(limit.sent(), c.sent);
    EXPECT_EQ(limit.rounded(), c.rounded);
  }
}

}  // namespace
}  // namespace vorn
