#include "engine/net/http_client.h"

#include <utility>

namespace vorn::engine {

HttpClient::HttpClient(HttpLimits limits) : limits_(limits) {}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared() {
  // Never destroyed: requests may still be pending when the process ends.
  static HttpClient* client = new HttpClient();
  return *client;
}

void HttpClient::setInterceptor(Interceptor interceptor) { interceptor_ = std::move(interceptor); }

HttpTransport& HttpClient::transport() {
  if (!transport_) transport_ = newHttpTransport();
  return *transport_;
}

Task<HttpResponse> HttpClient::send(HttpRequest request) {
  if (interceptor_) {
    if (std::optional<HttpResponse> answer = interceptor_(request)) co_return std::move(*answer);
  }
  co_return co_await transport().send(std::move(request), limits_);
}

Task<HttpResponse> HttpClient::download(HttpRequest request, std::string path, std::uint64_t limit) {
  co_return co_await transport().download(std::move(request), std::move(path), limit, limits_);
}

}  // namespace vorn::engine
