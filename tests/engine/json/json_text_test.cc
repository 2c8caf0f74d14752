#include "engine/json/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/json/json_error.h"

namespace vorn::engine {
namespace {

struct BadText {
  const char* name;
  std::string text;
  std::string message;
};

void PrintTo(const BadText& c, std::ostream* out) { *out << c.name; }

class ParseJsonRefuses : public testing::TestWithParam<BadText> {};

TEST_P(ParseJsonRefuses, TextThatIsNotOneJsonValue) {
  try {
    parseJson(GetParam().text);
    FAIL() << "parsed";
  } catch (const JsonError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseJsonRefuses,
                         testing::Values(BadText{"empty", "", "the text is not valid JSON (at byte 1)"},
                                         BadText{"html", "<html>secret-token</html>",
                                                 "the text is not valid JSON (at byte 1)"},
                                         BadText{"trailing", "{\"a\":1} x", "the text is not valid JSON (at byte 9)"},
                                         BadText{"truncated", "{\"a\":", "the text is not valid JSON (at byte 6)"},
                                         BadText{"comment", "{/* c */}", "the text is not valid JSON (at byte 2)"},
                                         BadText{"singleQuotes", "{'a':1}", "the text is not valid JSON (at byte 2)"},
                                         BadText{"invalidUtf8", "\"\xff\"", "the text is not valid JSON (at byte 2)"}),
                         [](const testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });

TEST(ParseJson, KeepsTheKeyOrderOfTheText) {
  Json doc = parseJson(R"({"z":1,"a":2,"m":3})");
  std::string keys;
  for (auto& [key, value] : doc.items()) keys += key;
  EXPECT_EQ(keys, "zam");
}

TEST(ParseJson, ErrorMessagesDoNotQuoteTheText) {
  try {
    parseJson("session=abcdef");
    FAIL() << "parsed";
  } catch (const JsonError& error) {
    EXPECT_EQ(std::string(error.what()).find("abcdef"), std::string::npos);
  }
}

struct WriteCase {
  const char* name;
  Json value;
  std::string bytes;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteJsonBytes : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteJsonBytes, AreCompactAndInTheGivenOrder) { EXPECT_EQ(writeJson(GetParam().value), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteJsonBytes,
    testing::Values(WriteCase{"session", Json{{"id", "usr_1"}, {"username", "fox"}, {"displayName", "Fox"}},
                              R"({"id":"usr_1","username":"fox","displayName":"Fox"})"},
                    WriteCase{"orderNotSorted", Json{{"z", 1}, {"a", true}, {"m", nullptr}},
                              R"({"z":1,"a":true,"m":null})"},
                    WriteCase{"nested", Json{{"tags", Json::array({"a", "b"})}, {"o", Json::object()}, {"n", 1.5}},
                              R"({"tags":["a","b"],"o":{},"n":1.5})"},
                    WriteCase{"nonAscii", Json{{"name", "K\xc3\xa4the \xf0\x9f\x98\x80"}},
                              "{\"name\":\"K\xc3\xa4the \xf0\x9f\x98\x80\"}"},
                    WriteCase{"escapes", Json{{"t", "a\"b\\c\nd\x01"}}, "{\"t\":\"a\\\"b\\\\c\\nd\\u0001\"}"},
                    WriteCase{"slashNotEscaped", Json{{"u", "https://x/y"}}, R"({"u":"https://x/y"})"},
                    WriteCase{"invalidUtf8Replaced",
                              Json{{"t",
                                    "a\xff"
                                    "b"}},
                              "{\"t\":\"a\xef\xbf\xbd"
                              "b\"}"},
                    WriteCase{"truncatedUtf8Replaced", Json{{"t", "a\xc3"}}, "{\"t\":\"a\xef\xbf\xbd\"}"},
                    WriteCase{"integers", Json{{"big", 9223372036854775807LL}, {"neg", -3}},
                              R"({"big":9223372036854775807,"neg":-3})"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::engine
