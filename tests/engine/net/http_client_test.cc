#include "engine/net/http_client.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task_scope.h"
#include "engine/net/percent_encoding.h"
#include "support/local_http_server.h"
#include "support/pump.h"
#include "support/raw_http_server.h"

namespace vorn::engine {
namespace {

using test::LocalHttpServer;
using test::ReceivedRequest;
using test::runToEnd;

class HttpClientTest : public testing::Test {
 protected:
  HttpResponse send(HttpRequest request) { return runToEnd(client.send(std::move(request))); }
  const ReceivedRequest& only() {
    EXPECT_EQ(server.received().size(), 1u);
    return server.received().at(0);
  }

  LocalHttpServer server;
  HttpClient client;
};

struct MethodCase {
  const char* name;
  HttpRequest (*make)(std::string url);
  std::string method;
};

void PrintTo(const MethodCase& c, std::ostream* out) { *out << c.name; }

class HttpClientMethods : public HttpClientTest, public testing::WithParamInterface<MethodCase> {};

TEST_P(HttpClientMethods, SendsTheMethodPathAndQuery) {
  HttpResponse response = send(GetParam().make(server.url("/api/1/file/file_1?n=2&q=a%20b")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), "ok");
  EXPECT_EQ(only().method, GetParam().method);
  EXPECT_EQ(only().path, "/api/1/file/file_1");
  EXPECT_EQ(only().query, "n=2&q=a%20b");
}

TEST(HttpClientWire, KeepsAnEncodedPathSegmentEncoded) {
  test::RawHttpServer raw;
  HttpClient client;
  std::string url = raw.url("/redeem/" + encodePathSegment("AB/C?D#E F%"));
  EXPECT_EQ(runToEnd(client.send(HttpRequest::post(url))).status, 200);
  EXPECT_EQ(raw.requestLines(), std::vector<std::string>{"POST /redeem/AB%2FC%3FD%23E%20F%25 HTTP/1.1"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientMethods,
    testing::Values(MethodCase{"get", [](std::string url) { return HttpRequest::get(url); }, "GET"},
                    MethodCase{"post", [](std::string url) { return HttpRequest::post(url); }, "POST"},
                    MethodCase{"put", [](std::string url) { return HttpRequest::put(url); }, "PUT"}),
    [](const testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, SendsTheCallersHeadersExactly) {
  HttpHeaders headers = {{"User-Agent", "VornUploader/1.0.0 support@vorn.invalid"},
                         {"Cookie", "auth=authcookie_1; twoFactorAuth=tfa_2"},
                         {"Authorization", "Basic Zm94OnBhc3M="},
                         {"x-api-session", ""},
                         {"X-Odd-Case", "Value With  Inner  Spaces"}};
  send(HttpRequest::get(server.url("/auth/user"), headers));
  const ReceivedRequest& got = only();
  for (const auto& [name, value] : headers) {
    EXPECT_EQ(got.count(name), 1) << name;
    EXPECT_EQ(got.header(name), value) << name;
  }
  EXPECT_EQ(got.count("Content-Type"), 0);
}

TEST_F(HttpClientTest, AddsNoUserAgentOrCookieOfItsOwn) {
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie", "auth=1");
    LocalHttpServer::reply(message, 200, "text/plain", "ok");
  });
  send(HttpRequest::get(server.url("/first")));
  send(HttpRequest::get(server.url("/second")));
  ASSERT_EQ(server.received().size(), 2u);
  for (const ReceivedRequest& got : server.received()) {
    EXPECT_EQ(got.count("User-Agent"), 0);
    EXPECT_EQ(got.count("Cookie"), 0);
  }
}

TEST_F(HttpClientTest, ATextBodyGoesOutAsUtf8PlainTextByDefault) {
  send(HttpRequest::post(server.url("/session"), {}, TextBody{"{\"name\":\"K\xc3\xa4the\"}"}));
  EXPECT_EQ(only().header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(only().body, "{\"name\":\"K\xc3\xa4the\"}");
}

TEST_F(HttpClientTest, TheCallersContentTypeWinsAndATextSaysItIsUtf8) {
  send(HttpRequest::post(server.url("/session"), {{"content-type", "application/json"}}, TextBody{"{}"}));
  EXPECT_EQ(only().count("Content-Type"), 1);
  EXPECT_EQ(only().header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(only().body, "{}");
}

TEST_F(HttpClientTest, ACallersCharsetIsKeptAsItIs) {
  send(HttpRequest::post(server.url("/session"), {{"Content-Type", "text/csv; Charset=ISO-8859-1"}}, TextBody{"a"}));
  EXPECT_EQ(only().header("Content-Type"), "text/csv; Charset=ISO-8859-1");
}

TEST_F(HttpClientTest, AContentTypeWithoutATextBodyGoesOutExactly) {
  send(HttpRequest::put(server.url("/file/f/1/file/finish"), {{"Content-Type", "application/json"}}));
  EXPECT_EQ(only().header("Content-Type"), "application/json");
}

TEST_F(HttpClientTest, APostWithoutBodySendsAnEmptyOne) {
  send(HttpRequest::post(server.url("/codes"), {{"Content-Type", "application/json"}}));
  EXPECT_EQ(only().header("Content-Length"), "0");
  EXPECT_EQ(only().header("Content-Type"), "application/json");
  EXPECT_EQ(only().body, "");
}

TEST_F(HttpClientTest, AGetWithoutBodySendsNoContentHeaders) {
  send(HttpRequest::get(server.url("/x")));
  EXPECT_EQ(only().count("Content-Type"), 0);
  EXPECT_EQ(only().count("Content-Length"), 0);
}

TEST_F(HttpClientTest, AFormBodyIsUrlEncodedInOrder) {
  send(HttpRequest::post(server.url("/auth/twofactorauth/emailotp/verify"), {},
                         FormBody{{{"code", "123 456"}, {"note", "a&b=c"}}}));
  EXPECT_EQ(only().header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(only().body, "code=123+456&note=a%26b%3Dc");
  GHashTable* fields = soup_form_decode(only().body.c_str());
  EXPECT_STREQ(static_cast<const char*>(g_hash_table_lookup(fields, "code")), "123 456");
  EXPECT_STREQ(static_cast<const char*>(g_hash_table_lookup(fields, "note")), "a&b=c");
  g_hash_table_unref(fields);
}

TEST_F(HttpClientTest, AMultipartBodyIsReadableBySoup) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x00, 0x0d, 0x0a, 0xff};
  send(
      HttpRequest::post(server.url("/avatar/1/image"), {{"x-api-key", "key"}},
                        MultipartBody{{{"name", "Fox"}, {"tags", "a,b"}}, {{"image", "thumb.png", "image/png", png}}}));
  const ReceivedRequest& got = only();
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_MULTIPART);
  soup_message_headers_append(headers, "Content-Type", got.header("Content-Type").value_or("").c_str());
  GBytes* body = g_bytes_new(got.body.data(), got.body.size());
  SoupMultipart* multipart = soup_multipart_new_from_message(headers, body);
  ASSERT_NE(multipart, nullptr);
  ASSERT_EQ(soup_multipart_get_length(multipart), 3);

  struct Expected {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string bytes;
  };
  std::vector<Expected> expected = {{"name", "", "", "Fox"},
                                    {"tags", "", "", "a,b"},
                                    {"image", "thumb.png", "image/png", std::string(png.begin(), png.end())}};
  for (int i = 0; i < 3; ++i) {
    SoupMessageHeaders* partHeaders = nullptr;
    GBytes* partBody = nullptr;
    ASSERT_TRUE(soup_multipart_get_part(multipart, i, &partHeaders, &partBody));
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    ASSERT_TRUE(soup_message_headers_get_content_disposition(partHeaders, &disposition, &params));
    EXPECT_STREQ(disposition, "form-data");
    EXPECT_EQ(std::string(static_cast<const char*>(g_hash_table_lookup(params, "name"))), expected[i].name);
    const char* filename = static_cast<const char*>(g_hash_table_lookup(params, "filename"));
    EXPECT_EQ(std::string(filename ? filename : ""), expected[i].filename);
    const char* type = soup_message_headers_get_content_type(partHeaders, nullptr);
    EXPECT_EQ(std::string(type ? type : ""), expected[i].contentType);
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(partBody, &size));
    EXPECT_EQ(std::string(data, size), expected[i].bytes);
    g_free(disposition);
    g_hash_table_unref(params);
  }
  soup_multipart_free(multipart);
  g_bytes_unref(body);
  soup_message_headers_unref(headers);
}

TEST_F(HttpClientTest, RawBytesGoOutWithTheirContentType) {
  send(HttpRequest::put(server.url("/upload"), {}, BytesBody{"application/x-avatar", Bytes{0, 1, 2, 0xff}}));
  EXPECT_EQ(only().header("Content-Type"), "application/x-avatar");
  EXPECT_EQ(only().body, std::string("\0\1\2\xff", 4));
}

TEST_F(HttpClientTest, RepeatedHeaderLinesAreJoinedByCommasAfterTrimmingTheirEnds) {
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_append(headers, "Set-Cookie",
                                "auth=authcookie_1; Expires=Wed, 01 Jan 2031 00:00:00 GMT; Path=/   ");
    soup_message_headers_append(headers, "Set-Cookie", "twoFactorAuth=tfa_2; HttpOnly\t");
    soup_message_headers_append(headers, "X-Single", "one");
    LocalHttpServer::reply(message, 200, "application/json", "{}");
  });
  HttpResponse response = send(HttpRequest::get(server.url("/auth/user")));
  EXPECT_EQ(response.headers.at("set-cookie"),
            "auth=authcookie_1; Expires=Wed, 01 Jan 2031 00:00:00 GMT; Path=/,twoFactorAuth=tfa_2; HttpOnly");
  EXPECT_EQ(response.header("Set-Cookie"), response.headers.at("set-cookie"));
  EXPECT_EQ(response.headers.at("x-single"), "one");
  EXPECT_EQ(response.headers.at("content-type"), "application/json");
  for (const auto& [name, value] : response.headers)
    EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
}

struct StatusCase {
  const char* name;
  int status;
  std::string body;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class HttpClientStatuses : public HttpClientTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(HttpClientStatuses, AreResultsNotErrors) {
  const StatusCase c = GetParam();
  server.respond([&](SoupServerMessage* message, const ReceivedRequest&) {
    LocalHttpServer::reply(message, c.status, "text/plain; charset=utf-8", c.body);
  });
  HttpResponse response = send(HttpRequest::get(server.url("/x")));
  EXPECT_EQ(response.status, c.status);
  EXPECT_EQ(response.text(), c.body);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpClientStatuses,
                         testing::Values(StatusCase{"ok", 200, "fine"}, StatusCase{"created", 201, ""},
                                         StatusCase{"unauthorized", 401, "{\"error\":\"no\"}"},
                                         StatusCase{"notFound", 404, "missing"},
                                         StatusCase{"serverError", 500, "broken"}),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, DecodesTheBodyByTheResponsesCharset) {
  struct Case {
    std::string contentType;
    std::string body;
    std::string text;
  };
  std::vector<Case> cases = {{"application/json", "\"K\xe4se\"", "\"K\xc3\xa4se\""},
                             {"text/plain; charset=iso-8859-1", "\xe9", "\xc3\xa9"},
                             {"text/plain; charset=utf-8", "\xc3\xa9", "\xc3\xa9"},
                             {"text/plain; charset=windows-1252", "\x80", "\xe2\x82\xac"},
                             // A charset outside the four read: as Latin-1.
                             {"text/plain; charset=utf-16le", std::string("\xe9\0", 2), std::string("\xc3\xa9\0", 3)}};
  for (const Case& c : cases) {
    server.respond([&](SoupServerMessage* message, const ReceivedRequest&) {
      LocalHttpServer::reply(message, 200, c.contentType, c.body);
    });
    HttpResponse response = send(HttpRequest::get(server.url("/text")));
    EXPECT_EQ(response.text(), c.text) << c.contentType;
    EXPECT_EQ(response.bytes(), Bytes(c.body.begin(), c.body.end())) << c.contentType;
  }
}

// The port of a listener that was opened and closed again: nothing listens.
int closedPort() {
  GSocketListener* listener = g_socket_listener_new();
  guint16 port = g_socket_listener_add_any_inet_port(listener, nullptr, nullptr);
  g_object_unref(listener);  // closes it
  return port;
}

template <typename Call>
std::string transportFailure(Call call) {
  try {
    call();
  } catch (const TransportError& error) {
    return error.what();
  }
  return "no TransportError";
}

TEST_F(HttpClientTest, ARefusedConnectionIsATransportError) {
  std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
  std::string message = transportFailure([&] { send(HttpRequest::get(url)); });
  EXPECT_EQ(message.rfind("the request failed: ", 0), 0u) << message;
}

TEST_F(HttpClientTest, ADroppedConnectionIsATransportError) {
  // A server that accepts and hangs up at once.
  GSocketService* service = g_socket_service_new();
  guint16 port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service), nullptr, nullptr);
  int accepted = 0;
  g_signal_connect(
      service, "incoming",
      G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer count) -> gboolean {
        ++*static_cast<int*>(count);
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        return TRUE;
      }),
      &accepted);
  g_socket_service_start(service);
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  std::string message = transportFailure([&] { send(HttpRequest::post(url, {}, TextBody{"data"})); });
  EXPECT_EQ(message.rfind("the request failed: ", 0), 0u) << message;
  EXPECT_GE(accepted, 1);
  g_socket_service_stop(service);
  g_object_unref(service);
}

struct UnsendableCase {
  const char* name;
  HttpRequest request;
};

void PrintTo(const UnsendableCase& c, std::ostream* out) { *out << c.name; }

class HttpClientUnsendable : public HttpClientTest, public testing::WithParamInterface<UnsendableCase> {};

TEST_P(HttpClientUnsendable, FailsWithoutSendingOrPrintingTheValues) {
  HttpRequest request = GetParam().request;
  if (request.url.empty()) request.url = server.url("/x");
  testing::internal::CaptureStderr();
  std::string message = transportFailure([&] { send(request); });
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(message, "no TransportError");
  EXPECT_EQ(message.find("secret"), std::string::npos) << message;
  EXPECT_EQ(printed.find("secret"), std::string::npos) << printed;
  EXPECT_TRUE(server.received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientUnsendable,
    testing::Values(UnsendableCase{"notAUrl", HttpRequest::get("not a url secret")},
                    UnsendableCase{"otherScheme", HttpRequest::get("ftp://127.0.0.1/secret")},
                    UnsendableCase{"noHost", HttpRequest::get("http:///secret")},
                    UnsendableCase{"lineBreakInValue", HttpRequest::get("", {{"Cookie", "a=secret\r\nX-Evil: 1"}})},
                    UnsendableCase{"nulInValue", HttpRequest::get("", {{"Cookie", std::string("secret\0x", 8)}})},
                    UnsendableCase{"colonInName", HttpRequest::get("", {{"Bad:Name", "secret"}})},
                    UnsendableCase{"emptyName", HttpRequest::get("", {{"", "secret"}})},
                    UnsendableCase{"badMethod", HttpRequest{"GE T", "", {}, NoBody{}}}),
    [](const testing::TestParamInfo<UnsendableCase>& info) { return std::string(info.param.name); });

// A page that sends one request and writes the reply into itself.
class LoadingPage {
 public:
  LoadingPage(HttpClient& client, std::string url) { scope_.spawn(load(client, std::move(url))); }
  const std::string& text() const { return text_; }

 private:
  Task<void> load(HttpClient& client, std::string url) {
    HttpResponse response = co_await client.send(HttpRequest::get(std::move(url)));
    text_ = response.text();
  }

  std::string text_ = "loading";
  TaskScope scope_;
};

TEST_F(HttpClientTest, LeavingThePageCancelsItsRequestAndTheLateReplyTouchesNothing) {
  SoupServerMessage* held = nullptr;
  bool disconnected = false;
  server.respond([&](SoupServerMessage* message, const ReceivedRequest&) {
    held = message;
    g_object_ref(held);
    g_signal_connect(message, "disconnected",
                     G_CALLBACK(+[](SoupServerMessage*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                     &disconnected);
    soup_server_message_pause(message);
  });
  auto page = std::make_unique<LoadingPage>(client, server.url("/slow"));
  ASSERT_TRUE(test::runUntil([&] { return held != nullptr; }));
  EXPECT_EQ(page->text(), "loading");
  page.reset();
  // The reply is released right away; the cancelled request must not read it
  // into the destroyed page (AddressSanitizer would stop the test).
  LocalHttpServer::reply(held, 200, "text/plain", "late reply");
  soup_server_message_unpause(held);
  ASSERT_TRUE(test::runUntil([&] { return disconnected; }));
  g_object_unref(held);

  // The client is still in order for the next page.
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    LocalHttpServer::reply(message, 200, "text/plain", "next");
  });
  EXPECT_EQ(send(HttpRequest::get(server.url("/next"))).text(), "next");
}

TEST_F(HttpClientTest, AnInterceptorSeesTheRequestAsDataAndMayAnswerIt) {
  std::vector<HttpRequest> seen;
  client.setInterceptor([&](const HttpRequest& request) -> std::optional<HttpResponse> {
    seen.push_back(request);
    if (request.url.find("/answered") != std::string::npos) return HttpResponse{418, {{"x", "y"}}, Bytes{'h', 'i'}};
    return std::nullopt;
  });
  HttpRequest answered = HttpRequest::post(server.url("/answered"), {{"a", "b"}}, FormBody{{{"code", "1"}}});
  HttpResponse response = send(answered);
  EXPECT_EQ(response.status, 418);
  EXPECT_EQ(response.text(), "hi");
  EXPECT_TRUE(server.received().empty());

  EXPECT_EQ(send(HttpRequest::get(server.url("/passed"))).status, 200);
  EXPECT_EQ(server.received().size(), 1u);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], answered);

  client.setInterceptor({});
  send(HttpRequest::get(server.url("/direct")));
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(HttpClientTest, AnInterceptorMayFailTheRequest) {
  client.setInterceptor([](const HttpRequest&) -> std::optional<HttpResponse> { throw TransportError("offline"); });
  EXPECT_EQ(transportFailure([&] { send(HttpRequest::get(server.url("/x"))); }), "offline");
}

TEST(HttpClientShared, IsOneInstance) { EXPECT_EQ(&HttpClient::shared(), &HttpClient::shared()); }

}  // namespace
}  // namespace vorn::engine
