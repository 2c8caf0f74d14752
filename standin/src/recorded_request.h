#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace vorn::standin {

// A request as one of the services received it, kept in memory for tests
// that check exactly what the app sent (secrets included; they never leave
// the process this way).
struct RecordedRequest {
  std::string service;
  std::string method;
  std::string path;
  std::string query;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;                            // at most the first kMaxKeptBody bytes
  size_t bodySize = 0;

  static constexpr size_t kMaxKeptBody = 1 << 20;

  // The header of that lower-case name, if the request had one.
  std::optional<std::string> header(const std::string& name) const {
    auto found = headers.find(name);
    if (found == headers.end()) return std::nullopt;
    return found->second;
  }
};

}  // namespace vorn::standin
