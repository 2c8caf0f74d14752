#include "fault.h"

#include "http_error.h"
#include "json_fields.h"

namespace vorn::standin {

using nlohmann::ordered_json;

bool globMatch(const std::string& pattern, const std::string& text) {
  // Iterative matching with one backtrack point: linear in practice, and no
  // recursion for a stranger's pattern to exhaust.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Fault::matches(const std::string& requestService, const std::string& requestMethod, const std::string& path,
                    const std::string& query) const {
  if (remaining == 0) return false;
  if (!service.empty() && service != requestService) return false;
  if (!method.empty() && method != requestMethod) return false;
  // A pattern that names a query is matched against the whole target.
  const bool withQuery = pathPattern.find('?') != std::string::npos;
  return globMatch(pathPattern, withQuery && !query.empty() ? path + "?" + query : path);
}

Fault Fault::fromJson(const ordered_json& json) {
  using namespace json_fields;
  Fault fault;
  fault.pathPattern = requireString(json, "path");
  optionalString(json, "service", fault.service);
  optionalString(json, "method", fault.method);
  int64_t number = 0;
  if (optionalInteger(json, "status", number)) {
    if (number < 100 || number > 599) throw HttpError(400, "\"status\" must be an HTTP status");
    fault.status = static_cast<int>(number);
  }
  if (json.contains("body")) {
    const ordered_json& body = json["body"];
    fault.body = body.is_string() ? body.get<std::string>() : body.dump();
  }
  if (optionalInteger(json, "delayMs", number)) {
    if (number < 0 || number > 600000) throw HttpError(400, "\"delayMs\" must be 0 to 600000");
    fault.delayMs = static_cast<int>(number);
  }
  optionalBool(json, "drop", fault.drop);
  optionalBool(json, "stall", fault.stall);
  optionalBool(json, "afterHandling", fault.afterHandling);
  optionalString(json, "location", fault.location);
  if (optionalInteger(json, "count", number)) {
    if (number < 1 || number > 1000000) throw HttpError(400, "\"count\" must be positive");
    fault.remaining = static_cast<int>(number);
  }
  if (fault.status == 0 && fault.delayMs == 0 && !fault.drop && !fault.stall) {
    throw HttpError(400, "a fault needs \"status\", \"delayMs\", \"drop\" or \"stall\"");
  }
  if (!fault.location.empty() && fault.status == 0) throw HttpError(400, "\"location\" needs a \"status\"");
  if (fault.afterHandling && !fault.drop && !fault.stall) {
    throw HttpError(400, "\"afterHandling\" needs \"drop\" or \"stall\"");
  }
  return fault;
}

ordered_json Fault::toJson() const {
  return {{"id", id},
          {"service", service},
          {"method", method},
          {"path", pathPattern},
          {"status", status},
          {"body", body},
          {"delayMs", delayMs},
          {"drop", drop},
          {"stall", stall},
          {"afterHandling", afterHandling},
          {"location", location},
          {"remaining", remaining},
          {"hits", hits}};
}

}  // namespace vorn::standin
