#include "stand_in_options.h"

namespace vorn::standin {

// The folder is known only to this file, so the other files compile the same
// in every checkout (and are shared by the compiler cache).
std::string defaultSeedPath() { return VORN_STANDIN_SEED_DIR "/demo.json"; }

}  // namespace vorn::standin
