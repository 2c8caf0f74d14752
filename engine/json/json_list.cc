#include "engine/json/json_list.h"

#include <string>

#include "engine/json/json_builders.h"
#include "engine/json/json_error.h"

namespace vorn::engine {

void forEachJsonElement(std::string_view text, ListRoot root, const std::function<void(std::size_t)>& counted,
                        const std::function<void(const JsonReader&)>& each) {
  const json_passes::SizeCounter counter = json_passes::countSizes(text);
  if (counter.root == Json::value_t::null && root == ListRoot::nullIsEmpty) return counted(0);
  if (counter.root != Json::value_t::array) throw JsonError("the JSON document is not an array");
  counted(counter.sizes.front());
  const json_passes::ReservingBuilder::ElementSink sink = [&](const Json& element, std::size_t index) {
    each(JsonReader(element, "[" + std::to_string(index) + "]"));
  };
  json_passes::ReservingBuilder builder(counter.sizes, &sink);
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || builder.failed) json_passes::failWith(builder);
}

}  // namespace vorn::engine
