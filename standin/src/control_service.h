#pragma once

#include "service.h"

namespace vorn::standin {

class StandIn;

// The control interface for tests and benchmarks, on its own port:
//   GET    /state, /state/published, /state/files, /state/codes
//   GET    /requests                  the kept requests, redacted
//   GET    /faults                    faults in force and the global delay
//   POST   /faults                    a fault or an array of them; {"ids": [...]}
//   DELETE /faults, /faults/{id}
//   POST   /delay {"ms": n}           delay every request by n ms
//   POST   /discovery {"count": n}    n generated public avatars
//   POST   /reset                     back to the seed
class ControlService : public Service {
 public:
  explicit ControlService(StandIn& standIn) : standIn_(standIn) {}
  void handle(Exchange& exchange) override;

 private:
  StandIn& standIn_;
};

}  // namespace vorn::standin
