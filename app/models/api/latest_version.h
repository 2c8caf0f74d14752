// LatestVersion: the newest version of the app, as the uploader service
// announces it:
//   GET {apiBase}/version   (no session, no header of ours)
//   200 {"version": "1.1.0"}
#pragma once

#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/net/http_request.h"

namespace vorn {

class LatestVersion {
 public:
  static engine::HttpRequest request();
  // The announced version; nothing on any status but 200. A 200 without a
  // text "version" fails the task (engine::JsonError), as a transport
  // failure does (engine::TransportError).
  static engine::Task<std::optional<std::string>> fetch();
};

}  // namespace vorn
