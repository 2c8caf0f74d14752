// The client's time limits against servers that go quiet at each stage of
// a request: while connecting (a TLS handshake that never completes),
// before the reply's headers, and in the middle of a body; a server that
// trickles just inside the idle limit, or sends "102 Processing" again and
// again, which the total limit ends; a request's own limits; and TCP
// keep-alive on the connection.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/net/soup/soup_transport.h"
#include "engine/net/tcp_keep_alive.h"
#include "support/local_http_server.h"
#include "support/pump.h"
#include "support/raw_http_server.h"
#include "vorn/build_settings.h"

namespace vorn::engine {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;
using test::ReceivedRequest;
using test::runToEnd;

// A short idle limit, so that a stall ends quickly, and a connect limit far
// beyond it: a loopback connection is ready at once, but a busy machine
// may only notice it after a short limit had passed.
constexpr HttpLimits kShort{60s, 400ms, HttpLimits::kDefaultBodyBytes};

// The message of the TransportError that `request` ends with ("" if none).
std::string failureOf(HttpClient& client, HttpRequest request) {
  try {
    runToEnd(client.send(std::move(request)));
  } catch (const TransportError& error) {
    return error.what();
  }
  return "";
}

// Accepts TCP connections and never says a word.
class SilentListener {
 public:
  SilentListener() : service_(g_socket_service_new()) {
    port_ = test::listenOnLoopback(G_SOCKET_LISTENER(service_));
    g_signal_connect(service_, "incoming", G_CALLBACK(&SilentListener::onIncoming), this);
    g_socket_service_start(service_);
  }
  ~SilentListener() {
    g_socket_service_stop(service_);
    g_object_unref(service_);
    for (GSocketConnection* connection : held_) g_object_unref(connection);
  }
  std::string url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + "/auth/user";
  }

 private:
  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
    static_cast<SilentListener*>(self)->held_.push_back(G_SOCKET_CONNECTION(g_object_ref(connection)));
    return TRUE;
  }

  GSocketService* service_;
  guint16 port_ = 0;
  std::vector<GSocketConnection*> held_;
};

TEST(HttpTimeLimitsTest, AServerThatNeverAnswersEndsAsATransportFailure) {
  LocalHttpServer server;
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) { soup_server_message_pause(message); });
  HttpClient client(kShort);
  const std::string failure = failureOf(client, HttpRequest::post(server.url("/file"), {{"Cookie", "auth=1"}}));
  EXPECT_NE(failure.find("nothing received for 400 ms"), std::string::npos) << failure;
  EXPECT_EQ(server.received().size(), 1u);
}

TEST(HttpTimeLimitsTest, ABodyThatStopsHalfWayEndsAsATransportFailure) {
  LocalHttpServer server;
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    soup_server_message_set_status(message, 200, nullptr);
    soup_message_headers_set_encoding(soup_server_message_get_response_headers(message), SOUP_ENCODING_CHUNKED);
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, "{\"id\":", 6);
    // The first chunk goes out; no other ever follows, and the body never ends.
  });
  HttpClient client(kShort);
  const std::string failure = failureOf(client, HttpRequest::get(server.url("/avatars")));
  EXPECT_NE(failure.find("nothing received for 400 ms"), std::string::npos) << failure;
}

TEST(HttpTimeLimitsTest, AConnectionThatIsNeverReadyEndsAtTheConnectLimit) {
  // TCP connects, but the TLS handshake is never answered. The idle limit
  // is far away, so only the connect limit can end the request.
  SilentListener listener;
  HttpClient client(HttpLimits{200ms, 60s, HttpLimits::kDefaultBodyBytes});
  const std::string failure = failureOf(client, HttpRequest::get(listener.url("https")));
  EXPECT_NE(failure.find("no connection within 200 ms"), std::string::npos) << failure;
}

TEST(HttpTimeLimitsTest, ARequestMayWaitLongerThanTheClientsIdleLimit) {
  // The reply comes after a silence longer than the client's idle limit.
  LocalHttpServer server;
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    soup_server_message_pause(message);
    g_timeout_add(
        1200,
        [](gpointer data) {
          auto* held = static_cast<SoupServerMessage*>(data);
          LocalHttpServer::reply(held, 200, "application/json", "{\"uploaded\":true}");
          soup_server_message_unpause(held);
          return G_SOURCE_REMOVE;
        },
        message);
  });
  HttpClient client(kShort);
  HttpRequest patient = HttpRequest::post(server.url("/upload/avtr_1"));
  patient.idleLimit = 10s;
  const HttpResponse response = runToEnd(client.send(patient));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), "{\"uploaded\":true}");
}

TEST(HttpTimeLimitsTest, AClientStartsWithTheLimitsOfTheBuild) {
  HttpClient client;
  EXPECT_EQ(client.limits().connect, std::chrono::seconds(build::kHttpConnectSeconds));
  EXPECT_EQ(client.limits().idle, std::chrono::seconds(build::kHttpIdleSeconds));
  EXPECT_EQ(client.limits().body, std::size_t{16} << 20);
  EXPECT_EQ(client.limits().total, std::chrono::seconds(build::kHttpTotalSeconds));
}

// Answers with a body that never ends: one byte every `every`, always
// inside the client's idle limit. Stops when destroyed.
class Trickle {
 public:
  Trickle(LocalHttpServer& server, std::chrono::milliseconds every, int bytes = -1) : every_(every), left_(bytes) {
    server.respond([this](SoupServerMessage* message, const ReceivedRequest&) {
      soup_server_message_set_status(message, 200, nullptr);
      soup_message_headers_set_encoding(soup_server_message_get_response_headers(message), SOUP_ENCODING_CHUNKED);
      message_ = SOUP_SERVER_MESSAGE(g_object_ref(message));
      // A client that gives up ends the message: nothing more is sent.
      g_signal_connect(message_, "finished", G_CALLBACK(&Trickle::onFinished), this);
      timer_ = g_timeout_add(static_cast<guint>(every_.count()), &Trickle::onTick, this);
    });
  }
  ~Trickle() {
    if (timer_ != 0) g_source_remove(timer_);
    if (message_ != nullptr) {
      g_signal_handlers_disconnect_by_data(message_, this);
      g_object_unref(message_);
    }
  }
  int sent() const { return sent_; }

 private:
  static void onFinished(SoupServerMessage*, gpointer self) {
    auto* trickle = static_cast<Trickle*>(self);
    if (trickle->timer_ != 0) g_source_remove(trickle->timer_);
    trickle->timer_ = 0;
  }
  static gboolean onTick(gpointer self) {
    auto* trickle = static_cast<Trickle*>(self);
    SoupMessageBody* body = soup_server_message_get_response_body(trickle->message_);
    if (trickle->left_ == 0) {
      trickle->timer_ = 0;
      soup_message_body_complete(body);
      soup_server_message_unpause(trickle->message_);
      return G_SOURCE_REMOVE;
    }
    soup_message_body_append(body, SOUP_MEMORY_COPY, " ", 1);
    soup_server_message_unpause(trickle->message_);
    ++trickle->sent_;
    if (trickle->left_ > 0) --trickle->left_;
    return G_SOURCE_CONTINUE;
  }

  std::chrono::milliseconds every_;
  int left_;
  int sent_ = 0;
  SoupServerMessage* message_ = nullptr;
  guint timer_ = 0;
};

TEST(HttpTimeLimitsTest, AReplyThatTricklesInsideTheIdleLimitEndsAtTheTotalLimit) {
  LocalHttpServer server;
  Trickle trickle(server, 100ms);
  HttpClient client(HttpLimits{200ms, 400ms, HttpLimits::kDefaultBodyBytes, 1s});
  const std::string failure = failureOf(client, HttpRequest::get(server.url("/discover")));
  EXPECT_NE(failure.find("not complete within 1 s"), std::string::npos) << failure;
  // It did trickle: each byte came well within the idle limit.
  EXPECT_GT(trickle.sent(), 3);
}

// Answers every request with "102 Processing", again and again, and never
// with the reply itself: each interim answer is news to the idle limit.
class EndlessProcessing {
 public:
  explicit EndlessProcessing(std::chrono::milliseconds every) : service_(g_socket_service_new()) {
    port_ = test::listenOnLoopback(G_SOCKET_LISTENER(service_));
    g_signal_connect(service_, "incoming", G_CALLBACK(&EndlessProcessing::onIncoming), this);
    g_socket_service_start(service_);
    timer_ = g_timeout_add(static_cast<guint>(every.count()), &EndlessProcessing::onTick, this);
  }
  ~EndlessProcessing() {
    g_source_remove(timer_);
    g_socket_service_stop(service_);
    g_object_unref(service_);
    for (GSocketConnection* connection : held_) g_object_unref(connection);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int sent() const { return sent_; }

 private:
  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
    static_cast<EndlessProcessing*>(self)->held_.push_back(G_SOCKET_CONNECTION(g_object_ref(connection)));
    return TRUE;
  }
  static gboolean onTick(gpointer self) {
    auto* server = static_cast<EndlessProcessing*>(self);
    static constexpr char kInterim[] = "HTTP/1.1 102 Processing\r\n\r\n";
    for (GSocketConnection* connection : server->held_) {
      GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
      if (g_output_stream_write_all(out, kInterim, sizeof kInterim - 1, nullptr, nullptr, nullptr)) ++server->sent_;
    }
    return G_SOURCE_CONTINUE;
  }

  GSocketService* service_;
  guint16 port_ = 0;
  guint timer_ = 0;
  int sent_ = 0;
  std::vector<GSocketConnection*> held_;
};

TEST(HttpTimeLimitsTest, InterimAnswersInsideTheIdleLimitEndAtTheTotalLimit) {
  EndlessProcessing server(100ms);
  HttpClient client(HttpLimits{200ms, 400ms, HttpLimits::kDefaultBodyBytes, 1s});
  const std::string failure = failureOf(client, HttpRequest::get(server.url("/discover")));
  EXPECT_NE(failure.find("not complete within 1 s"), std::string::npos) << failure;
  EXPECT_GT(server.sent(), 3);
}

TEST(HttpTimeLimitsTest, ARequestMayTakeLongerThanTheClientsTotalLimit) {
  // A slow download: 15 bytes at 100 ms, beyond the client's 1 s in all.
  LocalHttpServer server;
  Trickle trickle(server, 100ms, 15);
  HttpClient client(HttpLimits{200ms, 400ms, HttpLimits::kDefaultBodyBytes, 1s});
  HttpRequest patient = HttpRequest::get(server.url("/sdk/download/latest"));
  patient.totalLimit = 30s;
  const HttpResponse response = runToEnd(client.send(patient));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body.size(), 15u);
}

// Reads the keep-alive options of every connection the session opens, once
// it is ready.
struct KeepAliveProbe {
  std::vector<std::vector<int>> seen;  // SO_KEEPALIVE, idle, interval, count

  static void onQueued(SoupSession*, SoupMessage* message, gpointer self) {
    g_signal_connect(message, "network-event", G_CALLBACK(&KeepAliveProbe::onEvent), self);
  }
  static void onEvent(SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer self) {
    if (event != G_SOCKET_CLIENT_CONNECTED || !G_IS_SOCKET_CONNECTION(connection)) return;
    GSocket* socket = g_socket_connection_get_socket(G_SOCKET_CONNECTION(connection));
    std::vector<int> options;
    using Option = std::pair<int, int>;  // level, name
    for (auto [level, name] : {Option{SOL_SOCKET, SO_KEEPALIVE}, Option{IPPROTO_TCP, TCP_KEEPIDLE},
                               Option{IPPROTO_TCP, TCP_KEEPINTVL}, Option{IPPROTO_TCP, TCP_KEEPCNT}}) {
      int value = -1;
      g_socket_get_option(socket, level, name, &value, nullptr);
      options.push_back(value);
    }
    static_cast<KeepAliveProbe*>(self)->seen.push_back(options);
  }
};

TEST(HttpTimeLimitsTest, EveryConnectionKeepsItselfAlive) {
  LocalHttpServer server;
  HttpClient client;
  KeepAliveProbe probe;
  g_signal_connect(soupSessionOf(client), "request-queued", G_CALLBACK(&KeepAliveProbe::onQueued), &probe);
  EXPECT_EQ(runToEnd(client.send(HttpRequest::get(server.url("/version")))).status, 200);
  g_signal_handlers_disconnect_by_data(soupSessionOf(client), &probe);
  ASSERT_EQ(probe.seen.size(), 1u);
  EXPECT_EQ(probe.seen[0], (std::vector<int>{1, kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes}));
}

}  // namespace
}  // namespace vorn::engine
