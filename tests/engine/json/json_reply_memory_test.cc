// What reading a long JSON reply costs: the values read from it, not a
// document of every element besides, nor a reader per element, nor a
// growing array's old storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/json_list.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "support/generated_bytes.h"
#include "support/peak_resident_memory.h"

namespace vorn::test {
namespace {

// A reply of the client's largest size: one array of `element(i)`s.
template <typename Element>
std::string longArrayReply(Element element) {
  const std::size_t limit = std::size_t{16} << 20;
  std::string text = "[";
  text.reserve(limit);
  for (std::int64_t i = 0;; ++i) {
    std::string next = element(1000000 + i);
    if (text.size() + next.size() + 2 > limit) break;
    if (i != 0) text += ',';
    text += next;
  }
  text += ']';
  return text;
}

struct Entry {
  std::int64_t id = 0;
  std::string name;
};

TEST(JsonReplyMemoryTest, ALongListCostsAtMostFourTimesItsSizeToRead) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer has an allocator of its own";
  struct Case {
    const char* name;
    std::function<std::string(std::int64_t)> element;
    std::function<std::size_t(const std::string&)> read;  // gives the number of values
  };
  const std::vector<Case> cases = {
      {"numbers", [](std::int64_t i) { return std::to_string(i); },
       [](const std::string& reply) {
         return engine::readJsonList(reply, [](const engine::JsonReader& e) { return e.asInteger(); }).size();
       }},
      {"short strings", [](std::int64_t i) { return "\"code-" + std::to_string(i) + "\""; },
       [](const std::string& reply) {
         return engine::readJsonList(reply, [](const engine::JsonReader& e) { return e.asString(); }).size();
       }},
      {"small objects",
       [](std::int64_t i) { return R"({"id":)" + std::to_string(i) + R"(,"name":"Aurora Fox","note":null})"; },
       [](const std::string& reply) {
         return engine::readJsonList(reply,
                                     [](const engine::JsonReader& e) {
                                       return Entry{e.integer("id"), e.string("name")};
                                     })
             .size();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = longArrayReply(c.element);
    std::size_t read = 0;
    const double cost = peakCostTimes(reply.size(), [&] { read = c.read(reply); });
    EXPECT_GT(read, 300'000u);
    EXPECT_GE(cost, 0.0) << "the kernel keeps no peak memory";
    EXPECT_LE(cost, 4.0) << "read at " << cost << " times the reply's size";
    std::printf("a %zu-byte reply of %zu %s read at %.2f times its size\n", reply.size(), read, c.name, cost);
  }
}

TEST(JsonReplyMemoryTest, AWholeDocumentOfALongArrayHoldsNoGrowthSlack) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer has an allocator of its own";
  const std::string reply = longArrayReply([](std::int64_t i) { return std::to_string(i); });
  // The document and the values are kept alive past the measurement:
  // dropping a document costs a moment more (nlohmann's destructor moves a
  // container's elements to a stack of their own first).
  engine::Json document;
  std::vector<std::int64_t> values;
  const double cost = peakCostTimes(reply.size(), [&] {
    document = engine::parseJson(reply);
    values = engine::JsonReader(document).list([](const engine::JsonReader& element) { return element.asInteger(); });
  });
  const std::size_t read = values.size();
  EXPECT_EQ(values.back(), 1000000 + static_cast<std::int64_t>(read) - 1);
  EXPECT_GT(read, 2'000'000u);
  EXPECT_GE(cost, 0.0) << "the kernel keeps no peak memory";
  EXPECT_LE(cost, 4.0) << "read at " << cost << " times the reply's size";
  std::printf("a %zu-byte document of %zu numbers read at %.2f times its size\n", reply.size(), read, cost);
}

TEST(JsonReplyMemoryTest, ReadingTwiceGivesTheParsersOwnDocument) {
  // The counting pass and the building pass agree on every shape,
  // repeated keys included (the later value wins, in the first place).
  const std::vector<std::string> texts = {
      R"([])",
      R"({})",
      R"([[],[[]],{}])",
      R"({"a":[1,{"b":[true,null]}],"c":"d","e":2.5})",
      R"({"k":1,"x":[],"k":2})",
      R"("text")",
      R"(-1)",
      R"([18446744073709551615,-9223372036854775808])",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(engine::writeJson(engine::parseJson(text)), engine::writeJson(engine::Json::parse(text)));
  }
}

}  // namespace
}  // namespace vorn::test
