#pragma once

#include <string>

namespace vorn::standin {

// The current time as the services write it: ISO 8601 in UTC with
// milliseconds ("2024-05-01T12:00:00.000Z").
std::string nowIso8601();

}  // namespace vorn::standin
