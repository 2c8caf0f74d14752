// The program starts without libsoup: the engine's HTTP library is opened
// with the first request (engine/net/http_transport.h). This test program,
// like the program itself, does not link it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/net/http_client.h"
#include "support/local_http_server.h"
#include "support/pump.h"

namespace vorn::test {
namespace {

bool loaded(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return all.find("/" + library) != std::string::npos;
}

TEST(HttpLibraryOnDemandTest, TheFirstRequestOpensItAndIsAnswered) {
  ASSERT_FALSE(loaded("libvorn_engine_net.so")) << "loaded before any request";
  LocalHttpServer server;
  engine::HttpClient client;
  const engine::HttpResponse response = runToEnd(client.send(engine::HttpRequest::get(server.url("/first"))));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "ok");
  EXPECT_TRUE(loaded("libvorn_engine_net.so"));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received().at(0).path, "/first");
}

}  // namespace
}  // namespace vorn::test
