// The highest resident memory of this process since a point in time: what
// a burst of allocation costs even when it is freed before anyone looks.
//
//   ASSERT_TRUE(test::startPeakResidentMemory());
//   const long before = test::residentKib();
//   ...
//   const long rise = test::peakResidentKib() - before;
#pragma once

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace vorn::test {

// Starts the peak again from the resident memory of now (Linux 4.0 on);
// false where the kernel does not offer it.
inline bool startPeakResidentMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// A "Name:   N kB" line of /proc/self/status, in KiB (0 if unknown).
inline long statusKib(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return 0;
}

// The resident memory of this process now, in KiB (0 if unknown).
inline long residentKib() { return statusKib("VmRSS"); }

// The highest resident memory since the last start, in KiB (0 if unknown).
inline long peakResidentKib() { return statusKib("VmHWM"); }

// How many times `size` running `work` raised this process's peak memory
// (a high-water mark: what `work` held counts even after it was freed).
// Memory that earlier work freed is handed back first, so it is not
// counted as room that `work` found.
template <typename Work>
double peakCostTimes(std::size_t size, Work work) {
  malloc_trim(0);
  if (!startPeakResidentMemory()) return -1;
  const long before = residentKib();
  work();
  return static_cast<double>(peakResidentKib() - before) * 1024 / static_cast<double>(size);
}

}  // namespace vorn::test
