#pragma once

#include "exchange.h"

namespace vorn::standin {

// One of the stand-in's HTTP services. handle() sets the reply, or pauses
// the exchange and answers it later; it may throw HttpError.
class Service {
 public:
  virtual ~Service() = default;
  virtual void handle(Exchange& exchange) = 0;
};

}  // namespace vorn::standin
