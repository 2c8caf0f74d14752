// What reading a long JSON reply costs: the document and the values read
// from it, not a reader per element, nor a growing array's old storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "support/generated_bytes.h"
#include "support/peak_resident_memory.h"

namespace vorn::test {
namespace {

// A reply of the client's largest size: one array of numbers.
std::string longArrayReply() {
  const std::size_t limit = std::size_t{16} << 20;
  std::string text = "[";
  text.reserve(limit);
  for (std::int64_t i = 0; text.size() + 24 < limit; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(1000000 + i);
  }
  text += ']';
  return text;
}

TEST(JsonReplyMemoryTest, ALongArrayCostsAtMostFourTimesItsSizeToRead) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer has an allocator of its own";
  const std::string reply = longArrayReply();
  ASSERT_TRUE(startPeakResidentMemory());
  const long before = residentKib();
  // Measured with the document and the values alive: what reading holds.
  // (Dropping the document costs a moment more: nlohmann's destructor
  // moves a container's elements to a stack of their own first.)
  const engine::Json document = engine::parseJson(reply);
  const std::vector<std::int64_t> values =
      engine::JsonReader(document).list([](const engine::JsonReader& element) { return element.asInteger(); });
  const std::size_t read = values.size();
  EXPECT_EQ(values.back(), 1000000 + static_cast<std::int64_t>(read) - 1);
  const double cost = static_cast<double>(peakResidentKib() - before) * 1024 / static_cast<double>(reply.size());
  EXPECT_GT(read, 2'000'000u);
  EXPECT_LE(cost, 4.0) << "read at " << cost << " times the reply's size";
  RecordProperty("cost_times_reply", std::to_string(cost));
  std::printf("a %zu-byte reply of %zu numbers read at %.2f times its size\n", reply.size(), read, cost);
}

TEST(JsonReplyMemoryTest, ReadingTwiceGivesTheParsersOwnDocument) {
  // The counting pass and the building pass agree on every shape,
  // repeated keys included (the later value wins, in the first place).
  const std::vector<std::string> texts = {
      R"([])", R"({})", R"([[],[[]],{}])", R"({"a":[1,{"b":[true,null]}],"c":"d","e":2.5})",
      R"({"k":1,"x":[],"k":2})", R"("text")", R"(-1)", R"([18446744073709551615,-9223372036854775808])",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(engine::writeJson(engine::parseJson(text)), engine::writeJson(engine::Json::parse(text)));
  }
}

}  // namespace
}  // namespace vorn::test
