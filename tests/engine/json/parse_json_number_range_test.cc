// Replies whose numbers lie beyond the range of a double are valid JSON text
// that cannot be held: parseJson refuses them like any unreadable reply,
// with JsonError, and without quoting the number. The first cases are the
// inputs with which fuzzing found the parser's own error escaping.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/json_error.h"
#include "engine/json/json_text.h"

namespace vorn::engine {
namespace {

struct OutOfRange {
  const char* name;
  std::string text;
  const char* number;  // must not appear in the message
};

void PrintTo(const OutOfRange& c, std::ostream* out) { *out << c.name; }

class ParseJsonNumberRange : public testing::TestWithParam<OutOfRange> {};

TEST_P(ParseJsonNumberRange, RefusesWithJsonErrorNotQuotingTheNumber) {
  try {
    parseJson(GetParam().text);
    FAIL() << "parsed";
  } catch (const JsonError& error) {
    EXPECT_EQ(std::string(error.what()), "the text holds a number out of range");
    EXPECT_EQ(std::string(error.what()).find(GetParam().number), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseJsonNumberRange,
    testing::Values(
        OutOfRange{"AccountRecordFinding",
                   std::string(
                       "{\"usern:m)untvb\":5555555."
                       "555555555555444444444444444444444444444444444444444444444444e444444444444888888888891110tru\x0b"
                       "\x00"
                       "e,\"c\":true,\"cReatedr",
                       138),
                   "e444444444444888888888891110"},
        OutOfRange{"AvatarRecordsFinding",
                   std::string("[{\"id\":13333555755555553e33333\":\"Aurora Fox\",\"shopify\":\"\",,\"cont55\x00"
                               "e\x09"
                               "\x00"
                               "\x00"
                               "\x00"
                               "\xff"
                               "\xfe"
                               "\xff"
                               "\xff"
                               "\xff"
                               "\xff"
                               "\xff"
                               "\x0b"
                               "",
                               80),
                   "13333555755555553e33333"},
        OutOfRange{"CodeRecordsFinding", "[{\"id\":10e9999}]", "10e9999"},
        OutOfRange{"NegativeHuge", "{\"size\":-1e400}", "1e400"}, OutOfRange{"AloneAtTop", "1E+309", "1E+309"}),
    [](const testing::TestParamInfo<OutOfRange>& info) { return std::string(info.param.name); });

TEST(ParseJsonNumberRange, TheLargestDoubleStillReads) {
  EXPECT_DOUBLE_EQ(parseJson("1.7976931348623157e308").get<double>(), 1.7976931348623157e308);
  EXPECT_EQ(parseJson("1e-400").get<double>(), 0.0);
}

}  // namespace
}  // namespace vorn::engine
