#include "app/models/vrchat/vrc_code_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn::test {
namespace {

VrcCode codeOf(std::string text, bool used = false) {
  VrcCode code;
  code.code = std::move(text);
  code.used = used;
  return code;
}

TEST(VrcCodeStateTest, StartsEmpty) {
  auto state = vrcCodeStateProvider().acquire();
  EXPECT_TRUE(state->codes().empty());
}

TEST(VrcCodeStateTest, SetCodesReplacesTheListWholeAndTellsEveryObserver) {
  int first = 0;
  int second = 0;
  auto watchA = vrcCodeStateProvider().watch([&] { ++first; });
  auto watchB = vrcCodeStateProvider().watch([&] { ++second; });
  ASSERT_EQ(watchA.get(), watchB.get());

  watchA->setCodes({codeOf("A"), codeOf("B")});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  watchB->setCodes({codeOf("C")});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  ASSERT_EQ(watchA->codes().size(), 1u);
  EXPECT_EQ(watchA->codes()[0].code, "C");
}

TEST(VrcCodeStateTest, IsDiscardedWithItsLastObserver) {
  {
    auto watch = vrcCodeStateProvider().watch([] {});
    watch->setCodes({codeOf("A")});
    EXPECT_TRUE(vrcCodeStateProvider().alive());
  }
  EXPECT_FALSE(vrcCodeStateProvider().alive());
  auto later = vrcCodeStateProvider().watch([] {});
  EXPECT_TRUE(later->codes().empty());
}

struct FindCase {
  const char* name;
  std::vector<std::string> stored;
  const char* wanted;
  std::optional<std::size_t> foundAt;
};

class VrcCodeStateFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(VrcCodeStateFindTest, FindsTheFirstExactMatch) {
  VrcCodeState state;
  std::vector<VrcCode> codes;
  for (std::size_t i = 0; i < GetParam().stored.size(); ++i) {
    VrcCode code = codeOf(GetParam().stored[i]);
    code.id = static_cast<std::int64_t>(i);
    codes.push_back(code);
  }
  state.setCodes(codes);
  const std::optional<VrcCode> found = state.find(GetParam().wanted);
  ASSERT_EQ(found.has_value(), GetParam().foundAt.has_value());
  if (found) {
    EXPECT_EQ(found->id, static_cast<std::int64_t>(*GetParam().foundAt));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VrcCodeStateFindTest,
                         ::testing::Values(FindCase{"EmptyList", {}, "A", std::nullopt},
                                           FindCase{"Present", {"A", "B"}, "B", 1},
                                           FindCase{"FirstOfTwo", {"A", "B", "A"}, "A", 0},
                                           FindCase{"OtherLetterCase", {"abc"}, "ABC", std::nullopt},
                                           FindCase{"Absent", {"A"}, "B", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
