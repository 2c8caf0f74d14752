#include "engine/json/json_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/json/json_error.h"
#include "engine/json/json_text.h"

namespace vorn::engine {
namespace {

// One read of a document; the result is rendered as text to compare.
struct ReadCase {
  const char* name;
  const char* document;
  std::function<std::string(const JsonReader&)> read;
  const char* expected;  // the rendered result, or the error message
  bool fails;
};

std::string show(const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : "none"; }

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class JsonReaderCases : public testing::TestWithParam<ReadCase> {};

TEST_P(JsonReaderCases, ReadsOrFailsWithTheKeyPath) {
  const ReadCase& c = GetParam();
  Json doc = parseJson(c.document);
  JsonReader reader(doc);
  if (c.fails) {
    try {
      std::string got = c.read(reader);
      FAIL() << "read gave " << got;
    } catch (const JsonError& error) {
      EXPECT_EQ(std::string(error.what()), c.expected);
    }
  } else {
    EXPECT_EQ(c.read(reader), c.expected);
  }
}

const ReadCase kReadCases[] = {
    {"string", R"({"code":"ABC-123"})", [](auto& r) { return r.string("code"); }, "ABC-123", false},
    {"unicodeString", R"({"name":"K\u00e4the \ud83d\ude00"})", [](auto& r) { return r.string("name"); },
     "K\xc3\xa4the \xf0\x9f\x98\x80", false},
    {"missingString", R"({"other":1})", [](auto& r) { return r.string("code"); }, "JSON key \"code\" is missing", true},
    {"nullString", R"({"code":null})", [](auto& r) { return r.string("code"); },
     "JSON key \"code\" is not a string (it is null)", true},
    {"numberForString", R"({"code":5})", [](auto& r) { return r.string("code"); },
     "JSON key \"code\" is not a string (it is a number)", true},
    {"integer", R"({"id":42})", [](auto& r) { return std::to_string(r.integer("id")); }, "42", false},
    {"negativeInteger", R"({"id":-7})", [](auto& r) { return std::to_string(r.integer("id")); }, "-7", false},
    {"largestInteger", R"({"id":9223372036854775807})", [](auto& r) { return std::to_string(r.integer("id")); },
     "9223372036854775807", false},
    {"smallestInteger", R"({"id":-9223372036854775808})", [](auto& r) { return std::to_string(r.integer("id")); },
     "-9223372036854775808", false},
    {"wholeFloat", R"({"id":12.0})", [](auto& r) { return std::to_string(r.integer("id")); }, "12", false},
    {"fraction", R"({"id":1.5})", [](auto& r) { return std::to_string(r.integer("id")); },
     "JSON key \"id\" is not a whole number", true},
    {"beyondInt64", R"({"id":9223372036854775808})", [](auto& r) { return std::to_string(r.integer("id")); },
     "JSON key \"id\" is out of the integer range", true},
    {"beyondUint64", R"({"id":18446744073709551616})", [](auto& r) { return std::to_string(r.integer("id")); },
     "JSON key \"id\" is out of the integer range", true},
    {"belowInt64", R"({"id":-9223372036854775809})", [](auto& r) { return std::to_string(r.integer("id")); },
     "JSON key \"id\" is out of the integer range", true},
    {"stringForInteger", R"({"id":"42"})", [](auto& r) { return std::to_string(r.integer("id")); },
     "JSON key \"id\" is not an integer (it is a string)", true},
    {"booleanForInteger", R"({"id":true})", [](auto& r) { return std::to_string(r.integer("id")); },
     "JSON key \"id\" is not an integer (it is a boolean)", true},
    {"integerInRangeLowest", R"({"kind":0})", [](auto& r) { return std::to_string(r.integerInRange("kind", 0, 2)); },
     "0", false},
    {"integerInRangeHighest", R"({"kind":2})", [](auto& r) { return std::to_string(r.integerInRange("kind", 0, 2)); },
     "2", false},
    {"integerInRangeAbove", R"({"kind":3})", [](auto& r) { return std::to_string(r.integerInRange("kind", 0, 2)); },
     "JSON key \"kind\" is outside the range 0 to 2", true},
    {"integerInRangeBelow", R"({"a":{"kind":-1}})",
     [](auto& r) { return std::to_string(r.object("a").integerInRange("kind", 0, 2)); },
     "JSON key \"a.kind\" is outside the range 0 to 2", true},
    {"integerInRangeText", R"({"kind":"1"})", [](auto& r) { return std::to_string(r.integerInRange("kind", 0, 2)); },
     "JSON key \"kind\" is not an integer (it is a string)", true},
    {"number", R"({"price":2.5})", [](auto& r) { return std::to_string(r.number("price")); }, "2.500000", false},
    {"integerAsNumber", R"({"price":3})", [](auto& r) { return std::to_string(r.number("price")); }, "3.000000", false},
    {"stringForNumber", R"({"price":"3"})", [](auto& r) { return std::to_string(r.number("price")); },
     "JSON key \"price\" is not a number (it is a string)", true},
    {"boolean", R"({"used":false})", [](auto& r) { return std::string(r.boolean("used") ? "true" : "false"); }, "false",
     false},
    {"nullBoolean", R"({"used":null})", [](auto& r) { return std::string(r.boolean("used") ? "true" : "false"); },
     "JSON key \"used\" is not a boolean (it is null)", true},
    {"integerForBoolean", R"({"used":1})", [](auto& r) { return std::string(r.boolean("used") ? "true" : "false"); },
     "JSON key \"used\" is not a boolean (it is a number)", true},
    {"nested", R"({"upload":{"image":{"url":"u"}}})",
     [](auto& r) { return r.object("upload").object("image").string("url"); }, "u", false},
    {"nestedMissing", R"({"upload":{"file":{}}})", [](auto& r) { return r.object("upload").string("image"); },
     "JSON key \"upload.image\" is missing", true},
    {"nestedNotObject", R"({"upload":{"image":[]}})",
     [](auto& r) { return r.object("upload").object("image").string("url"); },
     "JSON key \"upload.image\" is not an object (it is an array)", true},
    {"documentNotObject", R"([1,2])", [](auto& r) { return r.string("code"); },
     "the JSON document is not an object (it is an array)", true},
    {"listOfObjects", R"({"uploads":[{"status":"done"},{"status":"failed"}]})",
     [](auto& r) {
       std::string all;
       for (auto& s : r.array("uploads").list([](const JsonReader& u) { return u.string("status"); })) all += s + ";";
       return all;
     },
     "done;failed;", false},
    {"listFailsAsAWhole", R"({"uploads":[{"status":"done"},{"status":3}]})",
     [](auto& r) {
       auto list = r.array("uploads").list([](const JsonReader& u) { return u.string("status"); });
       return std::to_string(list.size());
     },
     "JSON key \"uploads[1].status\" is not a string (it is a number)", true},
    {"emptyList", R"({"uploads":[]})", [](auto& r) { return std::to_string(r.array("uploads").size()); }, "0", false},
    {"objectForList", R"({"uploads":{}})", [](auto& r) { return std::to_string(r.array("uploads").size()); },
     "JSON key \"uploads\" is not an array (it is an object)", true},
    {"strings", R"({"requiresTwoFactorAuth":["emailOtp","totp"]})",
     [](auto& r) { return r.strings("requiresTwoFactorAuth").at(0); }, "emailOtp", false},
    {"stringsWithANumber", R"({"tags":["a",1]})", [](auto& r) { return r.strings("tags").at(0); },
     "JSON key \"tags[1]\" is not a string (it is a number)", true},
    {"topLevelList", R"([{"id":1},{"id":"2"}])",
     [](auto& r) { return std::to_string(r.list([](const JsonReader& e) { return e.integer("id"); }).size()); },
     "JSON key \"[1].id\" is not an integer (it is a string)", true},
    {"optionalPresent", R"({"bio":"hi"})", [](auto& r) { return show(r.optionalString("bio")); }, "\"hi\"", false},
    {"optionalMissing", R"({})", [](auto& r) { return show(r.optionalString("bio")); }, "none", false},
    {"optionalNull", R"({"bio":null})", [](auto& r) { return show(r.optionalString("bio")); }, "none", false},
    {"optionalWrongType", R"({"bio":false})", [](auto& r) { return show(r.optionalString("bio")); },
     "JSON key \"bio\" is not a string (it is a boolean)", true},
    {"optionalInteger", R"({"n":null,"m":4})",
     [](auto& r) {
       return std::to_string(r.optionalInteger("n").value_or(-1)) + "," +
              std::to_string(r.optionalInteger("m").value_or(-1));
     },
     "-1,4", false},
    {"optionalObjectWrongType", R"({"avatar":"x"})",
     [](auto& r) { return std::string(r.optionalObject("avatar") ? "some" : "none"); },
     "JSON key \"avatar\" is not an object (it is a string)", true},
    {"optionalArrayMissing", R"({})", [](auto& r) { return std::string(r.optionalArray("uploads") ? "some" : "none"); },
     "none", false},
    {"hasNullKey", R"({"uploads":null})", [](auto& r) { return std::string(r.has("uploads") ? "yes" : "no"); }, "yes",
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, JsonReaderCases, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(JsonReader, ARedeemedCodeReadsInFull) {
  Json doc =
      parseJson(R"({"id":3,"code":"K-1","created":"2024-01-01","used":true,"avatar":{"name":"Fox","id":12},)"
                R"("uploads":[{"id":1,"status":"done","finished":"f","created":"c"}],"extra":{"ignored":null}})");
  JsonReader code(doc);
  EXPECT_EQ(code.integer("id"), 3);
  EXPECT_EQ(code.string("code"), "K-1");
  EXPECT_TRUE(code.boolean("used"));
  EXPECT_EQ(code.object("avatar").string("name"), "Fox");
  EXPECT_EQ(code.object("avatar").integer("id"), 12);
  auto uploads = code.array("uploads").list([](const JsonReader& u) { return u.integer("id"); });
  EXPECT_EQ(uploads, std::vector<std::int64_t>{1});
  EXPECT_EQ(code.path(), "");
  EXPECT_EQ(code.object("avatar").path(), "avatar");
}

}  // namespace
}  // namespace vorn::engine
