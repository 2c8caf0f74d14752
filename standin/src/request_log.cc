#include "request_log.h"

#include <glib.h>

#include <nlohmann/json.hpp>

namespace vorn::standin {

using nlohmann::ordered_json;

namespace {

constexpr const char* kRedacted = "[redacted]";

bool isSecretHeader(const std::string& name) {
  return name == "authorization" || name == "cookie" || name == "x-api-session" || name == "set-cookie";
}

// JSON keys whose values are secrets, at any depth.
void redactJson(ordered_json& json) {
  if (json.is_object()) {
    for (auto& [key, value] : json.items()) {
      if (key == "password" || key == "session" || key == "api-key" || key == "apiKey") {
        value = kRedacted;
      } else {
        redactJson(value);
      }
    }
  } else if (json.is_array()) {
    for (ordered_json& item : json) redactJson(item);
  }
}

std::string redactedPath(const RecordedRequest& r) {
  // "/generate/" + API key + "/" + id carries the key in the path.
  if (r.service == "api" && r.path.rfind("/generate/", 0) == 0) {
    const size_t slash = r.path.find('/', 10);
    return std::string("/generate/") + kRedacted + (slash == std::string::npos ? "" : r.path.substr(slash));
  }
  return r.path;
}

std::string redactedQuery(const RecordedRequest& r) {
  if (r.query.find("session=") != std::string::npos) return std::string("session=") + kRedacted;
  return r.query;
}

}  // namespace

RequestLog::~RequestLog() {
  if (file_) fclose(file_);
}

bool RequestLog::openFile(const std::string& path) {
  if (file_) fclose(file_);
  file_ = fopen(path.c_str(), "a");
  return file_ != nullptr;
}

std::string RequestLog::redactedLine(const RecordedRequest& r) {
  ordered_json headers = ordered_json::object();
  for (const auto& [name, value] : r.headers) headers[name] = isSecretHeader(name) ? kRedacted : value;

  ordered_json body = nullptr;
  const std::string type = r.headers.count("content-type") ? r.headers.at("content-type") : "";
  if (r.bodySize > 0 && r.body.size() == r.bodySize && g_utf8_validate(r.body.data(), r.body.size(), nullptr)) {
    ordered_json parsed = ordered_json::parse(r.body, nullptr, false);
    if (!parsed.is_discarded()) {
      redactJson(parsed);
      body = parsed.dump();
    } else if (type.find("x-www-form-urlencoded") != std::string::npos) {
      body = kRedacted;  // sign-in verification codes
    } else if (type.find("multipart/") == std::string::npos) {
      body = r.body;
    }
  }
  ordered_json line = {{"service", r.service},      {"method", r.method}, {"path", redactedPath(r)},
                       {"query", redactedQuery(r)}, {"headers", headers}, {"body", body},
                       {"bodySize", r.bodySize}};
  return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void RequestLog::record(RecordedRequest request) {
  if (file_) {
    const std::string line = redactedLine(request);
    fputs(line.c_str(), file_);
    fputc('\n', file_);
    fflush(file_);
  }
  if (observer_) observer_(request);
  kept_.push_back(std::move(request));
  if (kept_.size() > kMaxKept) kept_.pop_front();
}

}  // namespace vorn::standin
