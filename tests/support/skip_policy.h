// A test that cannot run fails the program, with its reason, unless the
// reason is one the README allows (allowedSkipReasons). A skip must never
// hide a test that CI believes ran.
#pragma once

#include <string>
#include <vector>

namespace vorn::test {

// The reasons a test may skip for; anything else is a failure.
const std::vector<std::string>& allowedSkipReasons();

// Registers the policy with GoogleTest; called once by main().
void installSkipPolicy();

// True once a test skipped for a reason that is not allowed; main() then
// fails the program.
bool hadForbiddenSkip();

}  // namespace vorn::test
