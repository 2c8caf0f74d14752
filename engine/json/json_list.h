// readJsonList: a reply that is one long JSON array, read element by element.
//
//   std::vector<Avatar> avatars = engine::readJsonList(response.text(),
//       [](const engine::JsonReader& element) { return Avatar::fromJson(element.value()); });
//
// Only one element is built at a time: it is handed to `read`, and dropped
// before the next one is built. A long reply then costs what `read` makes of
// it, not a document of every element besides. The whole text is checked
// first: a text that is not JSON, or not an array, throws JsonError before
// any element is read. Elements are named "[0]", "[1]"… in `read`'s errors.
// With `ListRoot::nullIsEmpty`, a text that is `null` reads as no elements.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/json_reader.h"

namespace vorn::engine {

enum class ListRoot { arrayOnly, nullIsEmpty };

// Calls `counted` once with the number of elements, then `each` for every
// element in order. Throws as readJsonList does.
void forEachJsonElement(std::string_view text, ListRoot root, const std::function<void(std::size_t)>& counted,
                        const std::function<void(const JsonReader&)>& each);

template <typename Read>
auto readJsonList(std::string_view text, Read&& read, ListRoot root = ListRoot::arrayOnly)
    -> std::vector<std::decay_t<std::invoke_result_t<Read&, const JsonReader&>>> {
  std::vector<std::decay_t<std::invoke_result_t<Read&, const JsonReader&>>> values;
  forEachJsonElement(
      text, root, [&](std::size_t count) { values.reserve(count); },
      [&](const JsonReader& element) { values.push_back(read(element)); });
  return values;
}

}  // namespace vorn::engine
