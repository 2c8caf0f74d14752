#include "engine/json/json_text.h"

#include "engine/json/json_error.h"

namespace vorn::engine {

Json parseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    // error.what() quotes the text around the fault; the text may carry
    // secrets, so only the position is reported.
    throw JsonError("the text is not valid JSON (at byte " + std::to_string(error.byte) + ")");
  } catch (const Json::out_of_range&) {
    // A number beyond the range of a double ("1e400") is valid JSON text
    // that the parser cannot hold; it is a reply we cannot read like any
    // other. Its message quotes the number, so it is not passed on.
    throw JsonError("the text holds a number out of range");
  }
}

std::string writeJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace vorn::engine
