/*
 * Answers the control interface by testing method and path segments in turn and acting directly on
 * the parts that StandIn owns: its state, request log and fault injector. A matching branch sends
 * its reply and returns; a refusal is thrown as HttpError. The handler keeps no data of its own,
 * so what it changes is what the other users of those shared parts see next.
 */
#include "control_service.h"

#include <algorithm>

#include "http_error.h"
#include "json_fields.h"
#include "stand_in.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

// Parses with exceptions off, so bad JSON comes back as a discarded value and is turned into a
// 400. Unlike parseObject it is used where an array is welcome too.
ordered_json parseAny(std::string_view body) {
  ordered_json parsed = ordered_json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded()) throw HttpError(400, "malformed JSON");
  return parsed;
}

}  // namespace

void ControlService::handle(Exchange& ex) {
  const std::vector<std::string> s = ex.segments();
  const std::string m = ex.method();
  StandInState& state = standIn_.state();
  if (m == "GET" && s.size() == 1 && s[0] == "state") return ex.replyJson(200, state.snapshot());
  // An unknown name under /state matches none of the three and falls through to the 404 at the
  // end.
  if (m == "GET" && s.size() == 2 && s[0] == "state") {
    if (s[1] == "published") return ex.replyJson(200, state.publishedJson());
    if (s[1] == "files") return ex.replyJson(200, state.filesJson());
    if (s[1] == "codes") return ex.replyJson(200, state.codesJson());
  }
  if (m == "GET" && s.size() == 1 && s[0] == "requests") {
    ordered_json list = ordered_json::array();
    for (const RecordedRequest& r : standIn_.requestLog().requests()) {
      // The redacted line is JSON text; parsing it back puts objects into the reply instead of
      // quoted strings. The line must therefore stay valid JSON.
      list.push_back(ordered_json::parse(RequestLog::redactedLine(r)));
    }
    return ex.replyJson(200, list);
  }
  if (s.size() >= 1 && s[0] == "faults") {
    FaultInjector& faults = standIn_.faults();
    if (m == "GET" && s.size() == 1) return ex.replyJson(200, faults.toJson());
    if (m == "DELETE" && s.size() == 1) {
      faults.clear();
      return ex.replyJson(200, {{"ok", true}});
    }
    if (m == "DELETE" && s.size() == 2) {
      // At most 17 digits pass, which always fit into 64 bits, so std::stoll cannot throw.
      // Anything else gets the same 404 as an id that is not in force.
      const bool digits = !s[1].empty() && s[1].size() < 18 && std::all_of(s[1].begin(), s[1].end(), ::isdigit);
      if (!digits || !faults.remove(std::stoll(s[1]))) throw HttpError(404, "no such fault");
      return ex.replyJson(200, {{"ok", true}});
    }
    if (m == "POST" && s.size() == 1) {
      const ordered_json body = parseAny(ex.body());
      // The whole request is parsed before the first fault is added, so a bad item in an array
      // leaves none of its neighbours in force.
      std::vector<Fault> parsed;
      if (body.is_array()) {
        for (const ordered_json& item : body) {
          if (!item.is_object()) throw HttpError(400, "expected fault objects");
          parsed.push_back(Fault::fromJson(item));
        }
      } else if (body.is_object()) {
        parsed.push_back(Fault::fromJson(body));
      } else {
        throw HttpError(400, "expected a fault or an array of faults");
      }
      ordered_json ids = ordered_json::array();
      // The ids come back in the order the faults were posted; an empty array gives an empty list.
      for (Fault& f : parsed) ids.push_back(faults.add(f));
      return ex.replyJson(200, {{"ids", ids}});
    }
  }
  if (m == "POST" && s.size() == 1 && s[0] == "delay") {
    const int64_t ms = requireInteger(parseObject(ex.body()), "ms");
    // The range is checked on the 64-bit value, before the cast to int could cut it. The upper
    // bound is ten minutes.
    if (ms < 0 || ms > 600000) throw HttpError(400, "\"ms\" must be 0 to 600000");
    standIn_.faults().setGlobalDelayMs(static_cast<int>(ms));
    return ex.replyJson(200, {{"ok", true}});
  }
  if (m == "POST" && s.size() == 1 && s[0] == "discovery") {
    const int64_t count = requireInteger(parseObject(ex.body()), "count");
    if (count < 0 || count > 100000) throw HttpError(400, "\"count\" must be 0 to 100000");
    standIn_.fillDiscovery(static_cast<int>(count));
    return ex.replyJson(200, {{"ok", true}});
  }
  if (m == "POST" && s.size() == 1 && s[0] == "reset") {
    std::string error;
    // A failed reset is answered with 500 and the reason, so a test does not go on as if it had
    // the seed's data.
    if (!standIn_.reset(&error)) throw HttpError(500, error);
    return ex.replyJson(200, {{"ok", true}});
  }
  throw HttpError(404, "not found");
}

}  // namespace vorn::standin
