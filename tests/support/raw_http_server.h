// A TCP server on 127.0.0.1 for tests that must see a request exactly as it
// was written on the wire (LocalHttpServer hands on libsoup's decoded view).
// It accepts on the test's own main loop, reads each request's head,
// remembers it, and answers with a fixed reply. Nothing runs in another
// thread, so destroying it leaves nothing behind that could wake later.
//
//   test::RawHttpServer raw;
//   runToEnd(client.send(HttpRequest::post(raw.url("/redeem/A%2FB"))));
//   EXPECT_EQ(raw.requestLines().at(0), "POST /redeem/A%2FB HTTP/1.1");
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace vorn::test {

// Adds a listening address on 127.0.0.1 with a port of the system's
// choosing to `listener`; that port.
guint16 listenOnLoopback(GSocketListener* listener);

class RawHttpServer {
 public:
  // `reply` is written whole after each request's head (default: 200, no body).
  explicit RawHttpServer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;
  ~RawHttpServer();

  std::string url(const std::string& path) const;
  // The first line of every request read so far, in order.
  const std::vector<std::string>& requestLines() const { return lines_; }

 private:
  struct Connection;
  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
  static void onRead(GObject* stream, GAsyncResult* result, gpointer data);
  void readMore(Connection* connection);
  void finish(Connection* connection);

  GSocketService* service_;
  GCancellable* cancellable_;
  guint16 port_ = 0;
  std::string reply_;
  std::vector<std::string> lines_;
  std::vector<Connection*> open_;
};

}  // namespace vorn::test
