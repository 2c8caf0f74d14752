#include "engine/json/json_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/json_error.h"
#include "engine/json/json_text.h"

namespace vorn::engine {
namespace {

// Each element as text, in the order they were read.
std::vector<std::string> written(std::string_view text, ListRoot root = ListRoot::arrayOnly) {
  return readJsonList(
      text, [](const JsonReader& element) { return writeJson(element.value()); }, root);
}

TEST(JsonListTest, EveryElementIsReadInOrderWhateverItsKind) {
  EXPECT_EQ(written(R"([1,"two",null,true,{"a":[3,{"b":4}],"a":5},[[],[6]],{}])"),
            (std::vector<std::string>{"1", R"("two")", "null", "true", R"({"a":5})", "[[],[6]]", "{}"}));
  EXPECT_EQ(written(" [ ] "), std::vector<std::string>{});
}

TEST(JsonListTest, TheWholeTextIsCheckedBeforeAnyElementIsRead) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"([1,2,)", "the text is not valid JSON (at byte 6)"},
      {R"([1,2] [3])", "the text is not valid JSON (at byte 7)"},
      {R"([1,1e400])", "the text holds a number out of range"},
      {R"({"a":[1]})", "the JSON document is not an array"},
      {R"("text")", "the JSON document is not an array"},
      {"null", "the JSON document is not an array"},
      {"", "the text is not valid JSON (at byte 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int read = 0;
    try {
      readJsonList(c.text, [&](const JsonReader&) { return ++read; });
      ADD_FAILURE() << "read as a list";
    } catch (const JsonError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    EXPECT_EQ(read, 0);
  }
}

TEST(JsonListTest, NullIsAnEmptyListOnlyWhenAskedFor) {
  EXPECT_TRUE(written("null", ListRoot::nullIsEmpty).empty());
  EXPECT_EQ(written("[null]", ListRoot::nullIsEmpty), std::vector<std::string>{"null"});
  EXPECT_THROW(written("{}", ListRoot::nullIsEmpty), JsonError);
}

TEST(JsonListTest, AnElementsErrorNamesItsPlace) {
  try {
    readJsonList(R"([{"id":1},{"id":"2"}])", [](const JsonReader& element) { return element.integer("id"); });
    FAIL() << "read the text id";
  } catch (const JsonError& error) {
    EXPECT_EQ(std::string(error.what()), R"(JSON key "[1].id" is not an integer (it is a string))");
  }
}

}  // namespace
}  // namespace vorn::engine
