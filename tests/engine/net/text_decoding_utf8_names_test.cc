// Charset names that only iconv knows as UTF-8 ("UTF-8//", the ISO 10646
// form; found by fuzzing the response decoding) are no names of ours: they
// never reach iconv, and the body decodes as Latin-1, as without a charset.
// The text is valid UTF-8 either way.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/net/http_response.h"
#include "engine/net/text_decoding.h"

namespace vorn::engine {
namespace {

struct NamedUtf8 {
  const char* name;
  std::string contentType;
  std::string body;
  std::string text;
};

void PrintTo(const NamedUtf8& c, std::ostream* out) { *out << c.name; }

class ResponseTextByIconvName : public testing::TestWithParam<NamedUtf8> {};

TEST_P(ResponseTextByIconvName, IsValidUtf8) {
  HttpResponse response;
  response.headers["content-type"] = GetParam().contentType;
  response.body.assign(GetParam().body.begin(), GetParam().body.end());

  const std::string text = response.text();

  EXPECT_EQ(text, GetParam().text);
  EXPECT_TRUE(g_utf8_validate(text.c_str(), -1, nullptr));
}

// What the same body gives without a charset.
std::string asWithoutCharset(const std::string& body) {
  HttpResponse response;
  response.body.assign(body.begin(), body.end());
  return response.text();
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, ResponseTextByIconvName,
    testing::Values(
        // The fuzzer's input: a name that iconv reads as UTF-8 after
        // dropping what is not a letter or digit.
        NamedUtf8{"FuzzFinding",
                  "text/plain; charset=ut\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                  "f-8",
                  std::string("\xf5\x9d\x9d\x9d"
                              "ab",
                              6),
                  "\xc3\xb5\xc2\x9d\xc2\x9d\xc2\x9d"
                  "ab"},
        NamedUtf8{"SlashedName", "text/plain; charset=UTF-8//", "\xf5\x9d", asWithoutCharset("\xf5\x9d")},
        NamedUtf8{"Iso10646Name", "text/plain; charset=ISO-10646/UTF8/", "caf\xc3\xa9",
                  asWithoutCharset("caf\xc3\xa9")},
        NamedUtf8{"Latin1NotUtf8", "text/plain; charset=UTF-8//", "caf\xc3\xa9", "caf\xc3\x83\xc2\xa9"}),
    [](const testing::TestParamInfo<NamedUtf8>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::engine
