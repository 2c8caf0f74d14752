/*
 * Builds HttpResponse objects by hand and checks the UTF-8 that text() makes of their bytes. Each
 * row of the table becomes one parameterised test: its content type goes into the headers, its
 * bytes into the body, and text() picks the decoder from the two. The plain tests below cover the
 * steps underneath, reading the charset parameter out of a content type and looking up a header.
 * No server or main loop is involved.
 */
#include "engine/net/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/net/http_response.h"
#include "support/generated_bytes.h"

namespace vorn::engine {
namespace {

using test::bytesOf;

// `body` holds the bytes as received, in whatever charset they are, and `text` what they must
// decode to. `name` doubles as the test's suffix, so it has to be unique and made of letters and
// digits.
struct CharsetCase {
  const char* name;
  std::string contentType;
  std::string body;
  std::string text;  // UTF-8
};

void PrintTo(const CharsetCase& c, std::ostream* out) { *out << c.name; }

class ResponseText : public testing::TestWithParam<CharsetCase> {};

TEST_P(ResponseText, IsDecodedByTheNamedCharset) {
  const CharsetCase& c = GetParam();
  HttpResponse response;
  // An empty content type stands for a response without the header, not for one with an empty
  // value.
  if (!c.contentType.empty()) response.headers["content-type"] = c.contentType;
  response.body = bytesOf(c.body);
  EXPECT_EQ(response.text(), c.text);
}

// Bytes that are not valid become U+FFFD (ef bf bd) one by one: in "a\xff" "b\xc3" both the stray
// ff and the cut-off c3 are replaced. Latin-1 never fails, since each byte is its own code point:
// e4 becomes c3 a4. The literals are split where a letter such as b follows an escape, because it
// would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseText,
    testing::Values(
        CharsetCase{"utf8", "application/json; charset=utf-8", "K\xc3\xa4se \xe2\x82\xac", "K\xc3\xa4se \xe2\x82\xac"},
        CharsetCase{"utf8UpperCaseQuoted", "text/plain; Charset=\"UTF-8\"", "\xc3\xa4", "\xc3\xa4"},
        CharsetCase{"utf8Alias", "text/plain;charset=utf8", "\xc3\xa4", "\xc3\xa4"},
        CharsetCase{"utf8InvalidReplaced", "text/plain; charset=utf-8",
                    "a\xff"
                    "b\xc3",
                    "a\xef\xbf\xbd"
                    "b\xef\xbf\xbd"},
        CharsetCase{"utf8KeepsNul", "text/plain; charset=utf-8", std::string("a\0b", 3), std::string("a\0b", 3)},
        CharsetCase{"latin1WhenNoneNamed", "application/json", "K\xe4se", "K\xc3\xa4se"},
        CharsetCase{"latin1WithoutContentType", "", "\xff", "\xc3\xbf"},
        CharsetCase{"latin1EvenForUtf8Bytes", "text/html", "\xc3\xa4", "\xc3\x83\xc2\xa4"},
        CharsetCase{"iso88591Named", "text/plain; charset=ISO-8859-1", "caf\xe9", "caf\xc3\xa9"},
        CharsetCase{"usAscii", "text/plain; charset=us-ascii", "ok\x80", "ok\xef\xbf\xbd"},
        // Outside the four charsets read: Latin-1, as with none.
        CharsetCase{"utf16AsLatin1", "text/plain; charset=utf-16",
                    std::string("\xff\xfe"
                                "a\0",
                                4),
                    std::string("\xc3\xbf\xc3\xbe"
                                "a\0",
                                6)},
        CharsetCase{"utf7AsLatin1", "text/plain; charset=UTF-7", "+AOk-\xe9", "+AOk-\xc3\xa9"},
        CharsetCase{"shiftJisAsLatin1", "text/plain; charset=Shift_JIS", "\x82\xa0", "\xc2\x82\xc2\xa0"},
        CharsetCase{"cp1252Alias", "text/plain; charset=CP1252", "\x93ok\x94", "\xe2\x80\x9cok\xe2\x80\x9d"},
        CharsetCase{"windows1252", "text/plain; charset=windows-1252", "\x80", "\xe2\x82\xac"},
        CharsetCase{"unknownCharsetAsLatin1", "text/plain; charset=x-no-such-charset", "\xe9", "\xc3\xa9"},
        CharsetCase{"charsetAfterOtherParameters", "text/plain; format=flowed; charset=utf-8", "\xc3\xa9", "\xc3\xa9"},
        CharsetCase{"emptyBody", "text/plain; charset=utf-8", "", ""}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

TEST(CharsetOf, ReadsOnlyTheCharsetParameter) {
  EXPECT_EQ(charsetOf("text/plain"), "");
  EXPECT_EQ(charsetOf("text/plain; charset=UTF-8"), "UTF-8");
  // The parameter's name matches in any case and spaces and quotes are dropped, but the value
  // keeps its own case, as the line above shows.
  EXPECT_EQ(charsetOf("text/plain ;  CHARSET = \"latin1\" ; q=1"), "latin1");
  EXPECT_EQ(charsetOf("text/plain; notcharset=utf-8"), "");
  EXPECT_EQ(charsetOf(""), "");
}

TEST(ResponseHeader, IsFoundInAnyCase) {
  HttpResponse response;
  response.headers["set-cookie"] = "a=1";
  EXPECT_EQ(response.header("Set-Cookie"), "a=1");
  // An absent header is nullopt, which callers can tell from an empty one.
  EXPECT_EQ(response.header("content-type"), std::nullopt);
}

}  // namespace
}  // namespace vorn::engine
