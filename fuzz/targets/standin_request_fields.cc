// The stand-in's reading of request bodies: a JSON object read field by
// field, and a fault given to its control interface. Bad input may only be
// refused with HttpError (a 400 to the client).
#include <string>

#include "fault.h"
#include "fuzz_support.h"
#include "http_error.h"
#include "json_fields.h"

using namespace vorn::standin;

namespace {

template <typename Read>
void refusedAs400(Read&& read) {
  try {
    read();
  } catch (const HttpError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body = vorn::fuzz::textOf(data, size);
  refusedAs400([&] {
    const nlohmann::ordered_json object = json_fields::parseObject(body);
    for (const char* key : {"id", "username", "displayName", "code", "path", "status", "tags", "used", "count"}) {
      refusedAs400([&] { json_fields::requireString(object, key); });
      refusedAs400([&] { json_fields::requireInteger(object, key); });
      refusedAs400([&] { json_fields::requireBool(object, key); });
      refusedAs400([&] { json_fields::requireStringList(object, key); });
      std::string text;
      bool flag = false;
      int64_t number = 0;
      refusedAs400([&] { json_fields::optionalString(object, key, text); });
      refusedAs400([&] { json_fields::optionalBool(object, key, flag); });
      refusedAs400([&] { json_fields::optionalInteger(object, key, number); });
    }
    const Fault fault = Fault::fromJson(object);
    fault.matches("api", "GET", "/codes/A%2FB", "random");
    fault.toJson().dump();
  });
  return 0;
}
