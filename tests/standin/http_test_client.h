// A plain HTTP client for the stand-in's tests: each call sends one request
// with libsoup and pumps the main loop until the answer (or a transport
// failure) is there, so the stand-in, served from the same loop, answers it.
#pragma once

#include <libsoup/soup.h>

#include <map>
#include <string>

namespace vorn::standin::test {

struct HttpReply {
  int status = 0;                              // 0 when the request failed in transport
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  std::string transportError;

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::map<std::string, std::string> headers;
  std::string body;
  std::string contentType;  // "" sends the body without a Content-Type
};

class HttpTestClient {
 public:
  HttpTestClient();
  ~HttpTestClient();
  HttpTestClient(const HttpTestClient&) = delete;
  HttpTestClient& operator=(const HttpTestClient&) = delete;

  HttpReply send(const HttpRequest& request);

  HttpReply get(const std::string& url, std::map<std::string, std::string> headers = {}) {
    return send({"GET", url, std::move(headers), "", ""});
  }
  HttpReply postJson(const std::string& url, const std::string& json, std::map<std::string, std::string> headers = {}) {
    return send({"POST", url, std::move(headers), json, "application/json"});
  }

 private:
  SoupSession* session_;
};

}  // namespace vorn::standin::test
