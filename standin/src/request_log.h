#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "recorded_request.h"

namespace vorn::standin {

// Keeps the latest requests in memory and, when given a file, writes one
// JSON line per request to it: {"service", "method", "path", "query",
// "headers", "body", "bodySize"}. Credentials, cookies, sessions and API
// keys are replaced by "[redacted]" in the file; binary bodies are written
// as their size only.
class RequestLog {
 public:
  static constexpr size_t kMaxKept = 10000;

  RequestLog() = default;
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // False when the file cannot be opened for appending.
  bool openFile(const std::string& path);
  void record(RecordedRequest request);
  const std::deque<RecordedRequest>& requests() const { return kept_; }
  void clear() { kept_.clear(); }
  void setObserver(std::function<void(const RecordedRequest&)> observer) { observer_ = std::move(observer); }

  // The line written to the file for one request.
  static std::string redactedLine(const RecordedRequest& request);

 private:
  FILE* file_ = nullptr;
  std::deque<RecordedRequest> kept_;
  std::function<void(const RecordedRequest&)> observer_;
};

}  // namespace vorn::standin
