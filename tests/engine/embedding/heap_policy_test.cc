// Large blocks stay out of the heap: freeing one returns its memory to the
// system, also after other large blocks came and went (glibc would
// otherwise serve them from the heap, where they stay resident).
#include "engine/embedding/heap_policy.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace vorn::engine {
namespace {

std::size_t mappedBytes() { return mallinfo2().hblkhd; }

TEST(HeapPolicyTest, EveryLargeBlockIsMappedAndReturnedWhenFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer has an allocator of its own";
#else
  keepLargeBlocksOutOfTheHeap();
  // The program sets the policy before anything; here earlier tests may
  // have left free room at the heap's top (glibc serves a large block from
  // there before it maps one): given back first, as at a program's start.
  malloc_trim(0);
  constexpr std::size_t kBlock = 4u << 20;  // one full-size thumbnail decode
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = mappedBytes();
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, round, kBlock);
    EXPECT_GE(mappedBytes(), before + kBlock) << "round " << round << " came from the heap";
    std::free(block);
    EXPECT_EQ(mappedBytes(), before) << "round " << round;
  }
#endif
}

}  // namespace
}  // namespace vorn::engine
