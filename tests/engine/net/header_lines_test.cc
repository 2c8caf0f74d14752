// A reply's header lines as the response keeps them: by lower-case name,
// each value trimmed at its end, repeated names joined with ",".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/http_response.h"

namespace vorn::engine {
namespace {

struct HeaderCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> lines;
  std::map<std::string, std::string> kept;
};

TEST(HttpResponseHeaderLines, AreKeptByLowerCaseNameTrimmedAndJoined) {
  const std::vector<HeaderCase> cases = {
      {"one line", {{"Content-Type", "text/plain"}}, {{"content-type", "text/plain"}}},
      {"end trimmed, start kept", {{"X-A", "  v \t\r\n"}}, {{"x-a", "  v"}}},
      {"repeated in order", {{"Set-Cookie", "a=1"}, {"set-cookie", "b=2 "}}, {{"set-cookie", "a=1,b=2"}}},
      {"empty values still join", {{"X", ""}, {"X", " "}, {"X", "z"}}, {{"x", ",,z"}}},
      {"others apart", {{"A", "1"}, {"B", "2"}, {"a", "3"}}, {{"a", "1,3"}, {"b", "2"}}},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    HttpResponse response;
    for (const auto& [name, value] : c.lines) response.addHeaderLine(name, value);
    EXPECT_EQ(response.headers, c.kept);
  }
}

TEST(HttpResponseHeaderLines, AreFoundByNameInAnyCase) {
  HttpResponse response;
  response.addHeaderLine("ETag", "\"abc\"");
  EXPECT_EQ(response.header("etag"), "\"abc\"");
  EXPECT_EQ(response.header("ETAG"), "\"abc\"");
  EXPECT_EQ(response.header("e-tag"), std::nullopt);
}

}  // namespace
}  // namespace vorn::engine
