// PlatformType: the platform that an avatar's builds target. The index is
// the number the services use (also VRChat's platform number of a
// published avatar), and the names are shown as they are.
#pragma once

#include <array>
#include <string>

namespace vorn {

enum class PlatformType { PC, Android, Multiplatform };

inline constexpr std::array<PlatformType, 3> kPlatformTypes = {PlatformType::PC, PlatformType::Android,
                                                               PlatformType::Multiplatform};

inline int platformIndex(PlatformType platform) { return static_cast<int>(platform); }

// "PC", "Android", "Multiplatform".
std::string platformName(PlatformType platform);

}  // namespace vorn
