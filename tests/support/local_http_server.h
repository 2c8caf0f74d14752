// A real HTTP server on 127.0.0.1 (or another loopback address such as
// 127.0.0.2, a host of its own) on a free port, inside the test's own main
// loop, for tests of code that sends requests. It records every request as
// it arrived on the wire and answers through a handler (default: 200 "ok").
//
//   test::LocalHttpServer server;
//   server.respond([](SoupServerMessage* message, const test::ReceivedRequest&) {
//     soup_server_message_set_status(message, 404, nullptr);
//   });
//   auto response = test::runToEnd(client.send(engine::HttpRequest::get(server.url("/x"))));
//   EXPECT_EQ(server.received().at(0).method, "GET");
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

struct ReceivedRequest {
  std::string method;
  std::string path;                                          // decoded by libsoup: "%2F" on the wire reads "/" here
  std::string query;                                         // without "?"; empty if none
  std::vector<std::pair<std::string, std::string>> headers;  // every line, in order
  std::string body;

  // The first header of that name (any case).
  std::optional<std::string> header(const std::string& name) const;
  // How many header lines have that name (any case).
  int count(const std::string& name) const;
};

class LocalHttpServer {
 public:
  using Handler = std::function<void(SoupServerMessage*, const ReceivedRequest&)>;

  explicit LocalHttpServer(std::string address = "127.0.0.1");
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer();

  // "http://ADDRESS:PORT" + path.
  std::string url(const std::string& path) const;
  int port() const { return port_; }

  // Answers every later request; the handler sets status and body (and may
  // pause the message to answer later).
  void respond(Handler handler) { handler_ = std::move(handler); }

  const std::vector<ReceivedRequest>& received() const { return received_; }

  // Convenience for handlers: sets status, content type and body.
  static void reply(SoupServerMessage* message, int status, const std::string& contentType, const std::string& body);

 private:
  static void onRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

  SoupServer* server_;
  std::string address_;
  int port_ = 0;
  Handler handler_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace vorn::test
