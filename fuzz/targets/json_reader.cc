// The strict reader under every model: each accessor on each member of the
// fuzzed document, nested objects and arrays included.
#include "engine/json/json_reader.h"

#include <string>

#include "engine/json/json_text.h"
#include "fuzz_support.h"

namespace {

void readEverything(const vorn::engine::JsonReader& reader, int depth) {
  using vorn::fuzz::readStrictly;
  if (depth > 8) return;
  if (reader.value().is_array()) {
    readStrictly([&] {
      for (std::size_t i = 0; i < reader.size(); ++i) readEverything(reader.at(i), depth + 1);
    });
  }
  readStrictly([&] { reader.asString(); });
  readStrictly([&] { reader.asInteger(); });
  readStrictly([&] { reader.asNumber(); });
  readStrictly([&] { reader.asBoolean(); });
  if (!reader.value().is_object()) return;
  for (const auto& item : reader.value().items()) {
    const std::string key = item.key();
    readStrictly([&] { reader.string(key); });
    readStrictly([&] { reader.integer(key); });
    readStrictly([&] { reader.number(key); });
    readStrictly([&] { reader.boolean(key); });
    readStrictly([&] { reader.strings(key); });
    readStrictly([&] { reader.optionalString(key); });
    readStrictly([&] { reader.optionalInteger(key); });
    readStrictly([&] { reader.optionalNumber(key); });
    readStrictly([&] { reader.optionalBoolean(key); });
    readStrictly([&] { readEverything(reader.object(key), depth + 1); });
    readStrictly([&] { readEverything(reader.array(key), depth + 1); });
    readStrictly([&] { reader.optionalObject(key); });
    readStrictly([&] { reader.optionalArray(key); });
  }
  readStrictly([&] { reader.string("missing"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::fuzz::readStrictly([&] {
    const vorn::engine::Json document = vorn::engine::parseJson(vorn::fuzz::textOf(data, size));
    readEverything(vorn::engine::JsonReader(document), 0);
    // What parses writes back as a document that parses to the same value.
    if (vorn::engine::parseJson(vorn::engine::writeJson(document)) != document) {
      // Only strings with invalid UTF-8 may change (to U+FFFD), and the
      // parser refuses those, so this cannot happen.
      __builtin_trap();
    }
  });
  return 0;
}
