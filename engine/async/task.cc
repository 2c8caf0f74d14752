#include "engine/async/task.h"

#include <cstdio>
#include <stdexcept>

namespace vorn::engine::detail {

void reportDetachedFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "asynchronous operation failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "asynchronous operation failed\n");
  }
  std::fflush(stderr);
}

}  // namespace vorn::engine::detail
