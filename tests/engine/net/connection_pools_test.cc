// Images go over a pool of connections of their own, two per host and four
// in all: however many image servers stall, the calls of the app's
// services still find a connection at once.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "support/local_http_server.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;
using test::ReceivedRequest;

// Accepts every request and never answers it (until it is destroyed).
void stallEverything(LocalHttpServer& server) {
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) { soup_server_message_pause(message); });
}

HttpRequest imageRequest(const LocalHttpServer& server, int index) {
  HttpRequest request = HttpRequest::get(server.url("/uploader/avatar/" + std::to_string(index) + "/thumbnail.png"));
  request.pool = ConnectionPool::images;
  return request;
}

TEST(ConnectionPoolsTest, StalledImagesNeverHoldTheConnectionsOfServiceCalls) {
  // Three image hosts that never answer, twelve thumbnails: on one shared
  // pool of ten connections they would leave none for the service.
  std::vector<std::unique_ptr<LocalHttpServer>> imageHosts;
  for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    imageHosts.push_back(std::make_unique<LocalHttpServer>(address));
    stallEverything(*imageHosts.back());
  }
  LocalHttpServer service;
  HttpClient client(HttpLimits{15s, 60s, HttpLimits::kDefaultBodyBytes});
  std::vector<std::unique_ptr<Task<HttpResponse>>> images;
  for (int i = 0; i < 12; ++i) {
    images.push_back(std::make_unique<Task<HttpResponse>>(client.send(imageRequest(*imageHosts[i % 3], i))));
  }
  auto arrived = [&] {
    std::size_t count = 0;
    for (const auto& host : imageHosts) count += host->received().size();
    return count;
  };
  // Four reach their servers: as many as the image pool has connections.
  ASSERT_TRUE(test::runUntil([&] { return arrived() == 4; }));

  const HttpResponse answer = test::runToEnd(client.send(HttpRequest::get(service.url("/version"))));
  EXPECT_EQ(answer.status, 200);
  // The service's reply is the sign that the image pool had its chance to
  // open more: it did not, and never two to the same host.
  EXPECT_EQ(arrived(), 4u);
  for (const auto& host : imageHosts) EXPECT_LE(host->received().size(), 2u);
  for (const auto& image : images) EXPECT_FALSE(image->done());
  images.clear();
  test::drainPending();
}

}  // namespace
}  // namespace vorn::engine
