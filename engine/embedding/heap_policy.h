// How the process's heap gives memory back to the system.
//
// glibc serves large blocks (128 KiB and more) with mmap, so freeing them
// returns the memory at once, but each time such a block is freed it raises
// that threshold to the block's size, up to 32 MiB. After the first few
// full-size thumbnail decodes (megabytes each, in the worker threads'
// arenas), every later one is served from the heap instead, and the holes
// they leave stay resident: a long list scrolled through grew by tens of
// MiB that nothing used. A fixed threshold keeps large blocks in mmap.
//
// The program calls it first thing in main(); the benchmarks do the same.
#pragma once

namespace vorn::engine {

void keepLargeBlocksOutOfTheHeap();

}  // namespace vorn::engine
