/*
 * Prints errors that reach no awaiter, and makes the coroutine that gates resumption.
 */
#include "engine/async/task.h"

#include <stdexcept>

#include "engine/diagnostics/console.h"

namespace vorn::engine::detail {

void reportDetachedFailure(std::exception_ptr error) {
  try {
    // Rethrowing gives access to the message; `error` must not be null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    consoleLine(std::string("asynchronous operation failed: ") + e.what(), Console::errors);
  } catch (...) {
    consoleLine("asynchronous operation failed", Console::errors);
  }
}

// Starts suspended, so ResumeGate::open can set target and owner first.
ResumeGate gateFrame() { co_return; }

}  // namespace vorn::engine::detail
