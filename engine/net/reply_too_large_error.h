// ReplyTooLargeError: a reply body that grew past its request's limit. The
// client stops reading at the limit and closes the connection, so nothing
// beyond it is held; the request ends as one that could not be completed,
// and every caller that handles a TransportError handles this one too.
#pragma once

#include <string>

#include "engine/net/transport_error.h"

namespace vorn::engine {

class ReplyTooLargeError : public TransportError {
 public:
  explicit ReplyTooLargeError(const std::string& message) : TransportError(message) {}
};

}  // namespace vorn::engine
