#include "app/services/thumbnail_download.h"

#include <utility>

#include "engine/net/http_client.h"

namespace vorn {

engine::HttpRequest ThumbnailDownload::request(const std::string& address) {
  engine::HttpRequest request = engine::HttpRequest::get(address);
  request.bodyLimit = kBodyLimit;
  request.redirectsAllowed = kRedirects;
  request.pool = engine::ConnectionPool::images;
  return request;
}

engine::Task<std::optional<engine::Bytes>> ThumbnailDownload::fetch(std::string address) {
  engine::HttpResponse response = co_await engine::HttpClient::shared().send(request(address));
  if (response.status != 200) co_return std::nullopt;
  co_return std::move(response.body);
}

}  // namespace vorn
