#include "app/models/api/platform_type.h"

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

}  // namespace vorn
