// HttpRequest: one request as plain data, built by the caller and handed to
// HttpClient::send. Being data, it compares with == and reads like the
// service's documentation:
//
//   engine::HttpRequest request = engine::HttpRequest::post(
//       apiBase + "/session", {{"Content-Type", "application/json"}},
//       engine::TextBody{engine::writeJson(body)});
//
// Headers go out exactly as listed, in order. The body decides the
// Content-Type unless the headers name one themselves (the caller's wins):
//   TextBody      "text/plain; charset=utf-8", the text's UTF-8 bytes; a
//                 content type of the caller's that names no charset gets
//                 "; charset=utf-8" appended
//   FormBody      "application/x-www-form-urlencoded", name=value&… in order
//   MultipartBody "multipart/form-data; boundary=…", the fields, then the files
//   BytesBody     its own content type, the bytes as they are
//   NoBody        nothing (POST and PUT still send "Content-Length: 0")
//
// Beyond what goes on the wire, a request may ask the client for a longer
// silence than its idle limit (a reply that comes only after slow work at
// the server), a longer total limit, another body limit, redirects (see
// redirect_rule.h), and the pool of connections it goes over.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorn::engine {

using Bytes = std::vector<std::uint8_t>;
// Name and value pairs, in the order they are sent. A std::map of headers
// converts with HttpHeaders(map.begin(), map.end()).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct NoBody {
  bool operator==(const NoBody&) const = default;
};

struct TextBody {
  std::string text;
  bool operator==(const TextBody&) const = default;
};

struct FormBody {
  std::vector<std::pair<std::string, std::string>> fields;
  bool operator==(const FormBody&) const = default;
};

struct MultipartFile {
  std::string field;
  std::string filename;
  std::string contentType;
  Bytes bytes;
  bool operator==(const MultipartFile&) const = default;
};

struct MultipartBody {
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<MultipartFile> files;
  bool operator==(const MultipartBody&) const = default;
};

struct BytesBody {
  std::string contentType;
  Bytes bytes;
  bool operator==(const BytesBody&) const = default;
};

using HttpBody = std::variant<NoBody, TextBody, FormBody, MultipartBody, BytesBody>;

// Where a request finds its connection. Images are many, from anyone's
// server, and may stall: they have a pool of their own with few connections
// per host, so however many hang they never hold the connections that the
// calls of the app's services need.
enum class ConnectionPool { main, images };

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  HttpBody body;
  // How long the reply may stay silent; unset: the client's idle limit.
  std::optional<std::chrono::milliseconds> idleLimit;
  // How long the whole request may take; unset: the client's total limit.
  std::optional<std::chrono::milliseconds> totalLimit;
  // The largest reply body kept in memory; unset: the client's limit.
  std::optional<std::size_t> bodyLimit;
  // Redirects that a GET without credentials may follow; with 0 (and
  // always for a request with a credential) a 3xx is a status like any
  // other.
  int redirectsAllowed = 0;
  ConnectionPool pool = ConnectionPool::main;

  static HttpRequest get(std::string url, HttpHeaders headers = {});
  static HttpRequest post(std::string url, HttpHeaders headers = {}, HttpBody body = NoBody{});
  static HttpRequest put(std::string url, HttpHeaders headers = {}, HttpBody body = NoBody{});

  // The value of the first header of that name, compared without case.
  std::optional<std::string> header(std::string_view name) const;

  bool operator==(const HttpRequest&) const = default;
};

}  // namespace vorn::engine
