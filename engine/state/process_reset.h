// Process-wide state put back to how a fresh start finds it.
//
// Whatever lives for the whole process (the signed-in accounts, values formed
// once, a listener) registers how it is put back, in its own file, the first
// time it is used. Tests and benchmarks that run many cases in one process
// call resetProcessState() between them, instead of reaching into each
// holder. The product itself never calls it.
//
//   Account& Account::instance() {
//     static Account account;
//     [[maybe_unused]] static const bool registered =
//         engine::onProcessReset([] { account.forget(); });
//     return account;
//   }
#pragma once

#include <functional>

namespace vorn::engine {

// Adds `reset` to what resetProcessState() runs, after those added earlier.
// Returns true, so that a static can hold the registration.
bool onProcessReset(std::function<void()> reset);

// Runs every registered reset, in the order they were added.
void resetProcessState();

}  // namespace vorn::engine
