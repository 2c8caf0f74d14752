#pragma once

#include <stdexcept>
#include <string>

namespace vorn::standin {

// A refusal raised anywhere inside a handler; the dispatcher turns it into
// the status and a {"error": message} body, so handlers read like the happy
// path with early throws.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace vorn::standin
