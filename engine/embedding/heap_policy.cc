#include "engine/embedding/heap_policy.h"

#include <malloc.h>

namespace vorn::engine {

namespace {
// glibc's own starting value, kept from then on.
constexpr int kLargeBlock = 128 * 1024;
}  // namespace

void keepLargeBlocksOutOfTheHeap() {
  // Setting the threshold also stops glibc from moving it (and the trim
  // threshold) by itself.
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

}  // namespace vorn::engine
