#include "engine/json/json_text.h"

#include "engine/json/json_builders.h"

namespace vorn::engine {

Json parseJson(std::string_view text) {
  const json_passes::SizeCounter counter = json_passes::countSizes(text);
  json_passes::ReservingBuilder builder(counter.sizes);
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || builder.failed) json_passes::failWith(builder);
  return std::move(builder.result);
}

std::string writeJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace vorn::engine
