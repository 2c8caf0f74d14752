#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace vorn::standin {

// One injected fault: which requests it catches and what happens to them.
// A request that matches waits delayMs, then is dropped (connection closed
// without a reply), stalled (accepted and never answered, as by a server
// that hangs), answered with status and body (and a Location header when
// location is set, for redirects), or handled normally when none is set.
// A held request waits until the test releases it (StandIn::releaseHeld),
// then goes on as the rest of its fault says.
struct Fault {
  int64_t id = 0;
  std::string service;      // "api", "vrc", "cdn" or "site"; "" for any
  std::string method;       // "" for any
  std::string pathPattern;  // "*" matches any run of characters, "/" included
  int status = 0;
  std::string body;  // sent as JSON when it parses as JSON, else as text
  int delayMs = 0;
  bool drop = false;
  bool stall = false;
  bool hold = false;     // in-process only: nothing over the wire releases it
  std::string location;  // sent as the Location header of the status
  // With drop or stall: the request is handled first (what it writes is
  // written) and only its answer is lost, as when a connection breaks
  // after the server acted.
  bool afterHandling = false;
  int remaining = -1;  // how many more requests it catches; -1 for all
  int hits = 0;

  bool matches(const std::string& requestService, const std::string& requestMethod, const std::string& path,
               const std::string& query) const;

  // The control interface's form: {"service", "method", "path", "status",
  // "body", "location", "delayMs", "drop", "stall", "afterHandling", "count"};
  // only "path" is required. Refuses (HttpError 400) a fault that would do nothing, a bad
  // status, or a location without a status.
  static Fault fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

// Matches text against a pattern in which "*" stands for any run of
// characters; every other character stands for itself.
bool globMatch(const std::string& pattern, const std::string& text);

}  // namespace vorn::standin
