#include "engine/net/encoded_body.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn::engine {
namespace {

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct BodyCase {
  const char* name;
  HttpBody body;
  bool present;
  std::string contentType;
  std::string bytes;
};

void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class EncodeBody : public testing::TestWithParam<BodyCase> {};

TEST_P(EncodeBody, GivesTheWireBytesAndContentType) {
  const BodyCase& c = GetParam();
  EncodedBody encoded = encodeBody(c.body, "BOUNDARY");
  EXPECT_EQ(encoded.present, c.present);
  EXPECT_EQ(encoded.contentType, c.contentType);
  EXPECT_EQ(asText(encoded.bytes), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeBody,
    testing::Values(
        BodyCase{"none", NoBody{}, false, "", ""},
        BodyCase{"text", TextBody{"{\"a\":\"\xc3\xa4\"}"}, true, "text/plain; charset=utf-8", "{\"a\":\"\xc3\xa4\"}"},
        BodyCase{"emptyText", TextBody{""}, true, "text/plain; charset=utf-8", ""},
        BodyCase{"form", FormBody{{{"code", "123 456"}, {"next", "a&b=c+\xc3\xa4"}}}, true,
                 "application/x-www-form-urlencoded", "code=123+456&next=a%26b%3Dc%2B%C3%A4"},
        BodyCase{"formKeepsOrderAndRepeats", FormBody{{{"z", "1"}, {"a", "2"}, {"z", "3"}}}, true,
                 "application/x-www-form-urlencoded", "z=1&a=2&z=3"},
        BodyCase{"emptyForm", FormBody{}, true, "application/x-www-form-urlencoded", ""},
        BodyCase{"multipart",
                 MultipartBody{{{"name", "Fox"}}, {{"image", "thumb.png", "image/png", Bytes{0x89, 'P', 0x00, 'G'}}}},
                 true, "multipart/form-data; boundary=BOUNDARY",
                 std::string("--BOUNDARY\r\n"
                             "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
                             "Fox\r\n"
                             "--BOUNDARY\r\n"
                             "Content-Disposition: form-data; name=\"image\"; filename=\"thumb.png\"\r\n"
                             "Content-Type: image/png\r\n\r\n"
                             "\x89P") +
                     std::string(1, '\0') + "G\r\n--BOUNDARY--\r\n"},
        BodyCase{"multipartQuotesAndLineBreaks", MultipartBody{{{"a\"b", "v"}}, {{"f", "x\r\n\".txt", "", Bytes{}}}},
                 true, "multipart/form-data; boundary=BOUNDARY",
                 "--BOUNDARY\r\n"
                 "Content-Disposition: form-data; name=\"a%22b\"\r\n\r\n"
                 "v\r\n"
                 "--BOUNDARY\r\n"
                 "Content-Disposition: form-data; name=\"f\"; filename=\"x%0D%0A%22.txt\"\r\n"
                 "Content-Type: application/octet-stream\r\n\r\n"
                 "\r\n"
                 "--BOUNDARY--\r\n"},
        BodyCase{"multipartFileWithoutName", MultipartBody{{}, {{"thumbnail", "", "image/png", Bytes{'P'}}}}, true,
                 "multipart/form-data; boundary=BOUNDARY",
                 "--BOUNDARY\r\n"
                 "Content-Disposition: form-data; name=\"thumbnail\"\r\n"
                 "Content-Type: image/png\r\n\r\n"
                 "P\r\n"
                 "--BOUNDARY--\r\n"},
        BodyCase{"emptyMultipart", MultipartBody{}, true, "multipart/form-data; boundary=BOUNDARY", "--BOUNDARY--\r\n"},
        BodyCase{"bytes", BytesBody{"application/octet-stream", Bytes{1, 2, 255}}, true, "application/octet-stream",
                 "\x01\x02\xff"}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(MultipartBoundary, IsFreshEachTimeAndMadeOfSafeCharacters) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string boundary = newMultipartBoundary();
    EXPECT_EQ(boundary.size(), 37u);
    EXPECT_EQ(boundary.rfind("vorn-", 0), 0u);
    EXPECT_EQ(boundary.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"),
              std::string::npos);
    seen.insert(boundary);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(HttpRequest, FindsHeadersWithoutRegardToCase) {
  HttpRequest request = HttpRequest::post("http://x/", {{"content-TYPE", "application/json"}, {"X", "1"}});
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("Missing"), std::nullopt);
  EXPECT_EQ(request, HttpRequest::post("http://x/", {{"content-TYPE", "application/json"}, {"X", "1"}}));
  EXPECT_NE(request, HttpRequest::put("http://x/", {{"content-TYPE", "application/json"}, {"X", "1"}}));
}

}  // namespace
}  // namespace vorn::engine
