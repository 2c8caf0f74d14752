// Whether the platform asks for a light or a dark appearance.
#pragma once

namespace vorn::engine {

enum class Brightness { light, dark };

}  // namespace vorn::engine
