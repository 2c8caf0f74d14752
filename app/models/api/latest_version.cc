#include "app/models/api/latest_version.h"

#include "app/constants.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"

namespace vorn {

engine::HttpRequest LatestVersion::request() { return engine::HttpRequest::get(settings().apiBase + "/version"); }

engine::Task<std::optional<std::string>> LatestVersion::fetch() {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(request());
  if (response.status != 200) co_return std::nullopt;
  co_return engine::JsonReader(engine::parseJson(response.text())).string("version");
}

}  // namespace vorn
