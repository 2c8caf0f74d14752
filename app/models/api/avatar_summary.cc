#include "app/models/api/avatar_summary.h"

#include "app/constants.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"

namespace vorn {

engine::HttpRequest AvatarSummary::request(const std::string& code) {
  return engine::HttpRequest::get(settings().apiBase + "/link/avatar/" + engine::encodePathSegment(code));
}

engine::Task<std::optional<AvatarSummary::Reply>> AvatarSummary::fetch(std::string code) {
  // An empty code, "." or ".." would name another address.
  if (engine::isUnsafePathSegment(code)) co_return std::nullopt;
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(request(code));
  Reply reply{response.status, std::nullopt};
  if (response.status == 200) reply.summary = engine::parseJson(response.text());
  co_return reply;
}

}  // namespace vorn
