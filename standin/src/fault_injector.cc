#include "fault_injector.h"

#include <algorithm>

namespace vorn::standin {

int64_t FaultInjector::add(Fault fault) {
  fault.id = nextId_++;
  fault.hits = 0;
  faults_.push_back(std::move(fault));
  return faults_.back().id;
}

bool FaultInjector::remove(int64_t id) {
  auto it = std::find_if(faults_.begin(), faults_.end(), [id](const Fault& f) { return f.id == id; });
  if (it == faults_.end()) return false;
  faults_.erase(it);
  return true;
}

void FaultInjector::clear() { faults_.clear(); }

std::optional<Fault> FaultInjector::take(const std::string& service, const std::string& method, const std::string& path,
                                         const std::string& query) {
  for (Fault& fault : faults_) {
    if (!fault.matches(service, method, path, query)) continue;
    if (fault.remaining > 0) --fault.remaining;
    ++fault.hits;
    return fault;
  }
  return std::nullopt;
}

nlohmann::ordered_json FaultInjector::toJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Fault& f : faults_) list.push_back(f.toJson());
  return {{"globalDelayMs", globalDelayMs_}, {"faults", list}};
}

}  // namespace vorn::standin
