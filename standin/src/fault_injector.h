#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fault.h"

namespace vorn::standin {

// The faults in force and the delay added to every request. The first fault
// (in the order added) that matches a request catches it and uses up one of
// its count.
class FaultInjector {
 public:
  int64_t add(Fault fault);
  bool remove(int64_t id);
  void clear();
  std::optional<Fault> take(const std::string& service, const std::string& method, const std::string& path,
                            const std::string& query);
  const std::vector<Fault>& faults() const { return faults_; }
  nlohmann::ordered_json toJson() const;

  int globalDelayMs() const { return globalDelayMs_; }
  void setGlobalDelayMs(int ms) { globalDelayMs_ = ms < 0 ? 0 : ms; }

 private:
  std::vector<Fault> faults_;
  int64_t nextId_ = 1;
  int globalDelayMs_ = 0;
};

}  // namespace vorn::standin
