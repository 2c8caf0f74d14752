#pragma once

#include <string>

#include "stand_in_state.h"

namespace vorn::standin {

// Builds the services' starting state from a seed file (JSON; see
// standin/seed/demo.json): accounts, avatar records with their generated
// build parts and thumbnails, codes, VRChat accounts, extra discovery
// entries and the announced version. A thumbnail given as "file" is read
// relative to the seed's folder.
class SeedLoader {
 public:
  // Throws std::runtime_error naming what is wrong with the seed.
  static StandInState load(const std::string& seedPath);
  static StandInState fromJson(const nlohmann::ordered_json& seed, const std::string& seedDir);
};

}  // namespace vorn::standin
