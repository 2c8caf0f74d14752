#include "engine/net/percent_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::engine {
namespace {

struct EncodingCase {
  const char* name;
  std::string text;
  std::string pathSegment;
  std::string queryValue;
  std::string formComponent;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class PercentEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncoding, EncodesEverythingButUnreservedCharacters) {
  const EncodingCase& c = GetParam();
  EXPECT_EQ(encodePathSegment(c.text), c.pathSegment);
  EXPECT_EQ(encodeQueryValue(c.text), c.queryValue);
  EXPECT_EQ(encodeFormComponent(c.text), c.formComponent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncoding,
    testing::Values(EncodingCase{"empty", "", "", "", ""},
                    EncodingCase{"unreserved", "AZaz09-._~", "AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
                    EncodingCase{"code", "ABCD-1234", "ABCD-1234", "ABCD-1234", "ABCD-1234"},
                    EncodingCase{"slash", "a/b", "a%2Fb", "a%2Fb", "a%2Fb"},
                    EncodingCase{"queryAndFragment", "a?b#c", "a%3Fb%23c", "a%3Fb%23c", "a%3Fb%23c"},
                    EncodingCase{"percent", "100%", "100%25", "100%25", "100%25"},
                    EncodingCase{"space", "a b", "a%20b", "a%20b", "a+b"},
                    EncodingCase{"queryDelimiters", "a&b=c+d", "a%26b%3Dc%2Bd", "a%26b%3Dc%2Bd", "a%26b%3Dc%2Bd"},
                    EncodingCase{"dotSegments", "..", "..", "..", ".."},
                    EncodingCase{"subDelimiters", "!$'()*,;:@", "%21%24%27%28%29%2A%2C%3B%3A%40",
                                 "%21%24%27%28%29%2A%2C%3B%3A%40", "%21%24%27%28%29%2A%2C%3B%3A%40"},
                    EncodingCase{"nonAscii", "K\xc3\xa4se \xe2\x82\xac", "K%C3%A4se%20%E2%82%AC",
                                 "K%C3%A4se%20%E2%82%AC", "K%C3%A4se+%E2%82%AC"},
                    EncodingCase{"controlAndNul", std::string("a\nb\0c", 5), "a%0Ab%00c", "a%0Ab%00c", "a%0Ab%00c"},
                    EncodingCase{"invalidUtf8Bytes", "\xff\xfe", "%FF%FE", "%FF%FE", "%FF%FE"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::engine
