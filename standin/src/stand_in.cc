#include "stand_in.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "control_service.h"
#include "http_error.h"
#include "seed_loader.h"
#include "site_pages.h"
#include "thumbnail_cdn.h"
#include "uploader_service.h"
#include "vrchat_service.h"

namespace vorn::standin {

using nlohmann::ordered_json;

namespace {

constexpr size_t kJsonLimit = 1 << 20;
constexpr size_t kUploadLimit = 64 << 20;

}  // namespace

// A request held back by a delay, with the fault that caught it.
struct StandIn::DelayedRequest {
  StandIn* owner;
  Listener* listener;
  Exchange exchange;
  std::optional<Fault> fault;
  guint source = 0;
};

StandIn::StandIn(StandInOptions options) : options_(std::move(options)), state_(std::make_unique<StandInState>()) {}

StandIn::~StandIn() { stop(); }

size_t StandIn::bodyLimit(const std::string& service, const std::string& path) {
  if (service == "vrc" && path.rfind("/storage/", 0) == 0) return kUploadLimit;
  if (service == "api" && path.rfind("/portal/upload/thumbnail/", 0) == 0) return kUploadLimit;
  return kJsonLimit;
}

bool StandIn::start(std::string* error) {
  if (started_) return true;
  try {
    *state_ = SeedLoader::load(options_.seedPath);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  seedDiscovery_ = state_->extraDiscovery;
  if (!options_.requestLogPath.empty() && !requestLog_.openFile(options_.requestLogPath)) {
    if (error) *error = "cannot open " + options_.requestLogPath;
    return false;
  }

  services_.push_back(std::make_unique<UploaderService>(*state_));
  services_.push_back(std::make_unique<VrchatService>(*state_, addresses_));
  services_.push_back(std::make_unique<ThumbnailCdn>(*state_));
  services_.push_back(std::make_unique<SitePages>());
  services_.push_back(std::make_unique<ControlService>(*this));
  const struct {
    const char* name;
    int port;
    std::string* base;
  } plan[] = {{"api", options_.apiPort, &addresses_.api},
              {"vrc", options_.vrcPort, &addresses_.vrcRoot},
              {"cdn", options_.cdnPort, &addresses_.cdn},
              {"site", options_.sitePort, &addresses_.site},
              {"control", options_.controlPort, &addresses_.control}};
  for (size_t i = 0; i < std::size(plan); ++i) {
    const bool faultable = std::string(plan[i].name) != "control";
    listeners_.push_back(std::make_unique<Listener>(Listener{this, plan[i].name, services_[i].get(), faultable}));
    if (!listen(*listeners_.back(), plan[i].port, *plan[i].base, error)) {
      stop();
      return false;
    }
  }
  addresses_.vrcApi = addresses_.vrcRoot + "/api/1";
  if (options_.discoveryEntries > 0) fillDiscovery(options_.discoveryEntries);
  started_ = true;
  return true;
}

bool StandIn::listen(Listener& listener, int port, std::string& base, std::string* error) {
  // Raw paths: a "%2F" inside a segment stays one segment (Exchange decodes
  // each segment itself), and the request log shows the path as it was sent.
  listener.server = soup_server_new("server-header", "vorn-standin ", "raw-paths", TRUE, nullptr);
  soup_server_add_handler(listener.server, nullptr, onRequest, &listener, nullptr);
  g_signal_connect(listener.server, "request-started", G_CALLBACK(onRequestStarted), &listener);
  GError* failure = nullptr;
  if (!soup_server_listen_local(listener.server, static_cast<guint>(port), SOUP_SERVER_LISTEN_IPV4_ONLY, &failure)) {
    if (error)
      *error = listener.name + " service cannot listen on port " + std::to_string(port) + ": " + failure->message;
    g_error_free(failure);
    return false;
  }
  GSList* uris = soup_server_get_uris(listener.server);
  const int actual = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : port;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  base = "http://127.0.0.1:" + std::to_string(actual);
  return true;
}

void StandIn::stop() {
  for (guint source : pendingDelays_) g_source_remove(source);
  pendingDelays_.clear();
  for (auto& listener : listeners_) {
    if (!listener->server) continue;
    g_signal_handlers_disconnect_by_data(listener->server, listener.get());
    soup_server_disconnect(listener->server);
    g_object_unref(listener->server);
    listener->server = nullptr;
  }
  listeners_.clear();
  services_.clear();
  held_.clear();
  forgetStalled();
  started_ = false;
}

std::string StandIn::readyLine() const {
  return ordered_json({{"ready", true},
                       {"api", addresses_.api},
                       {"vrcApi", addresses_.vrcApi},
                       {"cdn", addresses_.cdn},
                       {"site", addresses_.site},
                       {"control", addresses_.control}})
      .dump();
}

void StandIn::fillDiscovery(int count) {
  state_->extraDiscovery = seedDiscovery_;
  for (int i = 0; i < count; ++i) {
    state_->extraDiscovery.push_back({{"id", 1000000 + i},
                                      {"name", "Discovery Avatar " + std::to_string(i + 1)},
                                      {"url", addresses_.site + "/store/discovery-" + std::to_string(i + 1)},
                                      {"creator", "generated"},
                                      {"platform", i % 3}});
  }
}

bool StandIn::reset(std::string* error) {
  try {
    *state_ = SeedLoader::load(options_.seedPath);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  seedDiscovery_ = state_->extraDiscovery;
  if (options_.discoveryEntries > 0) fillDiscovery(options_.discoveryEntries);
  faults_.clear();
  faults_.setGlobalDelayMs(0);
  requestLog_.clear();
  releaseHeld();
  forgetStalled();
  return true;
}

void StandIn::onRequestStarted(SoupServer*, SoupServerMessage* message, gpointer data) {
  g_signal_connect(message, "got-headers", G_CALLBACK(onGotHeaders), data);
}

// Refuses a declared oversized body before it is read, so that a stranger
// cannot make the process buffer it.
void StandIn::onGotHeaders(SoupServerMessage* message, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) return;
  const char* path = g_uri_get_path(soup_server_message_get_uri(message));
  const goffset length = soup_message_headers_get_content_length(headers);
  if (length >= 0 && static_cast<size_t>(length) > bodyLimit(listener->name, path ? path : "")) {
    static const char kTooLarge[] = "{\"error\":\"request body too large\"}";
    soup_server_message_set_status(message, 413, nullptr);
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC, kTooLarge, sizeof kTooLarge - 1);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection", "close");
  }
}

void StandIn::onRequest(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  listener->owner->dispatch(*listener, message);
}

void StandIn::dispatch(Listener& listener, SoupServerMessage* message) {
  if (soup_server_message_get_status(message) == 413) return;  // refused at its headers
  Exchange ex(message, listener.name);
  const std::string_view body = ex.body();

  if (listener.faultable) {
    RecordedRequest record{listener.name, ex.method(),  ex.path(),
                           ex.query(),    ex.headers(), std::string(body.substr(0, RecordedRequest::kMaxKeptBody)),
                           body.size()};
    requestLog_.record(std::move(record));
  }
  if (body.size() > bodyLimit(listener.name, ex.path())) {
    ex.replyError(413, "request body too large");
    return;
  }
  std::optional<Fault> fault;
  int delay = 0;
  if (listener.faultable) {
    fault = faults_.take(listener.name, ex.method(), ex.path(), ex.query());
    delay = faults_.globalDelayMs() + (fault ? fault->delayMs : 0);
  }
  if (delay > 0) {
    ex.pause();
    auto* delayed = new DelayedRequest{this, &listener, ex, fault};
    delayed->source = g_timeout_add(static_cast<guint>(delay), onDelayElapsed, delayed);
    pendingDelays_.insert(delayed->source);
    return;
  }
  proceed(listener, ex, fault);
}

int StandIn::heldRequests() const {
  return static_cast<int>(
      std::count_if(held_.begin(), held_.end(), [](const HeldRequest& held) { return !held.exchange.finished(); }));
}

void StandIn::releaseHeld() {
  std::vector<HeldRequest> released = std::exchange(held_, {});
  for (HeldRequest& held : released) proceed(*held.listener, held.exchange, held.fault);
}

int StandIn::abandonedStalls() const { return abandonedStalls_; }

gboolean StandIn::onStalledSocket(GSocket*, GIOCondition, gpointer data) {
  auto* stalled = static_cast<StalledRequest*>(data);
  // Readable but still open would be a second request on the connection:
  // not watched further, so that the watch cannot spin.
  if (stalled->exchange.clientGone()) ++stalled->owner->abandonedStalls_;
  g_source_unref(std::exchange(stalled->watch, nullptr));
  return G_SOURCE_REMOVE;
}

void StandIn::forgetStalled() {
  for (auto& stalled : stalled_) {
    if (stalled->watch == nullptr) continue;
    g_source_destroy(stalled->watch);
    g_source_unref(stalled->watch);
  }
  stalled_.clear();
}

gboolean StandIn::onDelayElapsed(gpointer data) {
  std::unique_ptr<DelayedRequest> delayed(static_cast<DelayedRequest*>(data));
  delayed->owner->pendingDelays_.erase(delayed->source);
  delayed->owner->proceed(*delayed->listener, delayed->exchange, delayed->fault);
  return G_SOURCE_REMOVE;
}

void StandIn::proceed(Listener& listener, Exchange& ex, const std::optional<Fault>& fault) {
  if (ex.finished()) return;
  if (fault && fault->hold) {
    ex.pause();
    Fault rest = *fault;
    rest.hold = false;
    held_.push_back(HeldRequest{&listener, ex, rest});
    return;
  }
  const bool loseAnswer = fault && fault->afterHandling;
  if (fault && fault->drop && !loseAnswer) {
    ex.dropConnection();
    return;
  }
  if (fault && fault->stall && !loseAnswer) {
    // Accepted and never answered: the message stays paused until the
    // client gives up or the stand-in stops.
    ex.pause();
    auto stalled = std::make_unique<StalledRequest>(StalledRequest{this, ex});
    if (GSocket* socket = soup_server_message_get_socket(ex.message())) {
      stalled->watch = g_socket_create_source(socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
      g_source_set_callback(stalled->watch, G_SOURCE_FUNC(onStalledSocket), stalled.get(), nullptr);
      g_source_attach(stalled->watch, nullptr);
    }
    stalled_.push_back(std::move(stalled));
    return;
  }
  if (fault && !fault->location.empty()) ex.setHeader("Location", fault->location);
  if (fault && fault->status != 0) {
    const std::string& text = fault->body;
    const bool isJson = !text.empty() && !ordered_json::parse(text, nullptr, false).is_discarded();
    if (text.empty()) {
      ex.replyError(fault->status, "injected fault");
    } else {
      ex.replyBytes(fault->status, isJson ? "application/json" : "text/plain; charset=utf-8", text);
    }
  } else {
    try {
      listener.service->handle(ex);
    } catch (const HttpError& e) {
      ex.replyError(e.status(), e.what());
    } catch (const nlohmann::ordered_json::exception&) {
      ex.replyError(400, "malformed request");
    } catch (const std::exception&) {
      ex.replyError(500, "internal error");
    }
  }
  if (loseAnswer && ex.replied()) {
    // Handled, and the answer never reaches the client.
    if (fault->drop) {
      ex.dropConnection();
    } else {
      ex.pause();
    }
    return;
  }
  // Replied now: let it go. Not replied: a handler holds it for later.
  if (!ex.replied() && !ex.paused()) ex.replyError(500, "no reply");
  if (ex.replied()) ex.resume();
}

}  // namespace vorn::standin
