// What the public listing costs to hold: the discovery page keeps every
// entry of a reply of the client's largest size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/models/api/avatar.h"
#include "support/generated_bytes.h"
#include "support/peak_resident_memory.h"

namespace vorn::test {
namespace {

TEST(DiscoveryListingMemoryTest, ALongListingCostsAtMostFourTimesItsSize) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer has an allocator of its own";
  const std::size_t limit = std::size_t{16} << 20;
  std::string reply = "[";
  reply.reserve(limit);
  for (std::int64_t id = 1000000;; ++id) {
    const std::string entry = R"({"id":)" + std::to_string(id) +
                              R"(,"name":"Aurora Fox","url":"https://store.example/aurora","creator":"x",)"
                              R"("platform":2,"tags":["cute","quest"],"extra":{"a":[1,2,3]}})";
    if (reply.size() + entry.size() + 2 > limit) break;
    if (reply.size() > 1) reply += ',';
    reply += entry;
  }
  reply += ']';

  std::vector<Avatar::DiscoveryEntry> entries;
  const double cost = peakCostTimes(reply.size(), [&] { entries = Avatar::readListing(reply); });
  EXPECT_GT(entries.size(), 100'000u);
  EXPECT_EQ(entries.back().url, "https://store.example/aurora");
  EXPECT_GE(cost, 0.0) << "the kernel keeps no peak memory";
  EXPECT_LE(cost, 4.0) << "held at " << cost << " times the reply's size";
  std::printf("a %zu-byte listing of %zu entries held at %.2f times its size\n", reply.size(), entries.size(), cost);
}

}  // namespace
}  // namespace vorn::test
