#include "exchange.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "http_error.h"

namespace vorn::standin {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void onFinished(SoupServerMessage*, gpointer data) {
  // The flag outlives the message: it is owned by the handler's closure.
  *static_cast<bool*>(data) = true;
}

}  // namespace

Exchange::Shared::~Shared() {
  if (body) g_bytes_unref(body);
  if (message) {
    g_signal_handlers_disconnect_matched(message, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &finished);
    g_object_unref(message);
  }
}

Exchange::Exchange(SoupServerMessage* message, std::string service) : shared_(std::make_shared<Shared>()) {
  shared_->message = SOUP_SERVER_MESSAGE(g_object_ref(message));
  shared_->service = std::move(service);
  g_signal_connect(message, "finished", G_CALLBACK(onFinished), &shared_->finished);
  g_signal_connect(message, "disconnected", G_CALLBACK(onFinished), &shared_->finished);
}

std::string Exchange::method() const { return soup_server_message_get_method(shared_->message); }

std::string Exchange::path() const {
  const char* p = g_uri_get_path(soup_server_message_get_uri(shared_->message));
  return p ? p : "";
}

std::string Exchange::query() const {
  const char* q = g_uri_get_query(soup_server_message_get_uri(shared_->message));
  return q ? q : "";
}

bool Exchange::hasQuery() const { return g_uri_get_query(soup_server_message_get_uri(shared_->message)) != nullptr; }

std::optional<std::string> Exchange::queryParam(std::string_view name) const {
  const char* q = g_uri_get_query(soup_server_message_get_uri(shared_->message));
  if (!q) return std::nullopt;
  GHashTable* form = soup_form_decode(q);
  if (!form) return std::nullopt;
  std::optional<std::string> result;
  const std::string key(name);
  if (auto* value = static_cast<const char*>(g_hash_table_lookup(form, key.c_str()))) result = value;
  g_hash_table_unref(form);
  return result;
}

std::vector<std::string> Exchange::segments() const {
  std::vector<std::string> result;
  const std::string raw = path();
  size_t start = 1;
  if (raw.empty() || raw[0] != '/') throw HttpError(400, "malformed path");
  while (start <= raw.size()) {
    size_t end = raw.find('/', start);
    if (end == std::string::npos) end = raw.size();
    const std::string piece = raw.substr(start, end - start);
    char* decoded = g_uri_unescape_string(piece.c_str(), nullptr);
    if (!decoded) throw HttpError(400, "malformed path");
    std::string segment(decoded);
    g_free(decoded);
    result.push_back(segment);
    start = end + 1;
  }
  // A trailing slash adds an empty last segment; "/a/" and "/a" differ only
  // by it, and the services treat both alike.
  if (!result.empty() && result.back().empty()) result.pop_back();
  return result;
}

std::string Exchange::header(const char* name) const {
  const char* value = soup_message_headers_get_list(soup_server_message_get_request_headers(shared_->message), name);
  return value ? value : "";
}

bool Exchange::hasHeader(const char* name) const {
  return soup_message_headers_get_list(soup_server_message_get_request_headers(shared_->message), name) != nullptr;
}

std::map<std::string, std::string> Exchange::headers() const {
  std::map<std::string, std::string> result;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(shared_->message));
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    std::string& slot = result[lower(name)];
    slot = slot.empty() ? value : slot + ", " + value;
  }
  return result;
}

std::string_view Exchange::body() const {
  if (!shared_->bodyRead) {
    shared_->bodyRead = true;
    shared_->body = soup_message_body_flatten(soup_server_message_get_request_body(shared_->message));
  }
  gsize size = 0;
  const void* data = shared_->body ? g_bytes_get_data(shared_->body, &size) : nullptr;
  return data ? std::string_view(static_cast<const char*>(data), size) : std::string_view();
}

std::string Exchange::contentType() const {
  const char* type =
      soup_message_headers_get_content_type(soup_server_message_get_request_headers(shared_->message), nullptr);
  return type ? type : "";
}

void Exchange::setStatus(int status) { soup_server_message_set_status(shared_->message, status, nullptr); }

void Exchange::setHeader(const char* name, const std::string& value) {
  soup_message_headers_append(soup_server_message_get_response_headers(shared_->message), name, value.c_str());
}

void Exchange::replyJson(int status, const nlohmann::ordered_json& json) {
  const std::string text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  replyBytes(status, "application/json; charset=utf-8", text);
}

void Exchange::replyBytes(int status, const char* contentType, std::string_view bytes) {
  soup_server_message_set_status(shared_->message, status, nullptr);
  soup_server_message_set_response(shared_->message, contentType, SOUP_MEMORY_COPY, bytes.data(), bytes.size());
}

void Exchange::replyError(int status, const std::string& message) { replyJson(status, {{"error", message}}); }

bool Exchange::replied() const { return soup_server_message_get_status(shared_->message) != 0; }

int Exchange::status() const { return static_cast<int>(soup_server_message_get_status(shared_->message)); }

bool Exchange::clientGone() const {
  if (shared_->finished) return true;
  GSocket* socket = soup_server_message_get_socket(shared_->message);
  if (socket == nullptr) return true;
  // The request was read whole before it was held: anything readable now
  // is the end of the stream (or an error).
  char byte = 0;
  const ssize_t n = ::recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void Exchange::pause() {
  if (shared_->paused) return;
  shared_->paused = true;
  soup_server_message_pause(shared_->message);
}

void Exchange::resume() {
  if (!shared_->paused) return;
  shared_->paused = false;
  if (!shared_->finished) soup_server_message_unpause(shared_->message);
}

void Exchange::dropConnection() {
  shared_->paused = false;
  if (shared_->finished) return;
  if (GIOStream* stream = soup_server_message_steal_connection(shared_->message)) {
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
  }
  shared_->finished = true;
}

}  // namespace vorn::standin
