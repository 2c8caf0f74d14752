#include "app/models/api/platform_type.h"

#include <cstddef>
#include <cstdint>

#include "engine/json/json_reader.h"

namespace vorn {

std::string platformName(PlatformType platform) {
  switch (platform) {
    case PlatformType::PC:
      return "PC";
    case PlatformType::Android:
      return "Android";
    case PlatformType::Multiplatform:
      return "Multiplatform";
  }
  return "PC";
}

PlatformType readPlatform(const engine::JsonReader& object) {
  const auto highest = static_cast<std::int64_t>(kPlatformTypes.size()) - 1;
  return kPlatformTypes[static_cast<std::size_t>(object.integerInRange("platform", 0, highest))];
}

}  // namespace vorn
