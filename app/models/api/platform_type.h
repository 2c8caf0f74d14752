// PlatformType: the platform that an avatar's builds target, in the
// creator's avatar records and in the avatar a buyer publishes. The index is
// the number the services use (also VRChat's platform number of a
// published avatar), and the names are shown as they are.
#pragma once

#include <array>
#include <string>

namespace vorn {

namespace engine {
class JsonReader;
}

enum class PlatformType { PC, Android, Multiplatform };

inline constexpr std::array<PlatformType, 3> kPlatformTypes = {PlatformType::PC, PlatformType::Android,
                                                               PlatformType::Multiplatform};

inline int platformIndex(PlatformType platform) { return static_cast<int>(platform); }

// "PC", "Android", "Multiplatform".
std::string platformName(PlatformType platform);

// The "platform" member of `object`: 0, 1 or 2. Any other value is refused
// as the reader refuses a value of another type (engine::JsonError naming
// the key); JSON gets the number back from platformIndex.
PlatformType readPlatform(const engine::JsonReader& object);

}  // namespace vorn
