// AvatarSummary: the public summary of the avatar behind a code, which the
// quick-upload page and the publish page show before anything is spent:
//   GET {apiBase}/link/avatar/{code}   (no session, no header of ours)
//   200 {"avatar": {"id": 101, "name": "Aurora Fox", "creator": "…", …}}
#pragma once

#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/json/json.h"
#include "engine/net/http_request.h"

namespace vorn {

class AvatarSummary {
 public:
  // The service's answer: its status, and the summary when it was 200 (a
  // body that is not JSON fails the task with engine::JsonError).
  struct Reply {
    int status = 0;
    std::optional<engine::Json> summary;
  };

  // The request for `code`, sent as one path segment.
  static engine::HttpRequest request(const std::string& code);
  // Asks the service. Nothing when the code cannot name an address (empty,
  // "." or ".."): then nothing is sent, as for a code the service does not
  // know. A transport failure fails the task (engine::TransportError).
  static engine::Task<std::optional<Reply>> fetch(std::string code);
};

}  // namespace vorn
