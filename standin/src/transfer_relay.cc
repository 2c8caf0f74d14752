#include "transfer_relay.h"

#include "http_error.h"
#include "json_fields.h"
#include "timestamps.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

// One PUT in flight: what to answer once storage has replied.
struct PendingPut {
  std::weak_ptr<bool> alive;
  StandInState* state;
  Exchange exchange;
  int64_t runId;
  std::string type;
  size_t size;
  SoupMessage* message;
};

bool isLoopbackHttp(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  const std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  // This stand-in only ever relays to storage on this machine.
  return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

void onPutDone(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingPut> put(static_cast<PendingPut*>(data));
  GError* error = nullptr;
  GBytes* reply = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
  if (reply) g_bytes_unref(reply);
  const bool alive = !put->alive.expired();
  if (alive) {
    const guint status = soup_message_get_status(put->message);
    UploadRun* run = nullptr;
    for (UploadRun& r : put->state->uploadRuns) {
      if (r.id == put->runId) run = &r;
    }
    if (error) {
      put->exchange.replyJson(502,
                              {{"uploaded", false}, {"error", std::string("storage unreachable: ") + error->message}});
    } else if (status != 200) {
      put->exchange.replyJson(502, {{"uploaded", false}, {"error", "storage answered " + std::to_string(status)}});
    } else {
      const char* etag = soup_message_headers_get_one(soup_message_get_response_headers(put->message), "ETag");
      if (run) run->relayed.push_back(put->type);
      put->exchange.replyJson(
          200,
          {{"uploaded", true},
           {"upload",
            {{"etag", etag ? ordered_json(etag) : ordered_json(nullptr)}, {"type", put->type}, {"size", put->size}}}});
    }
    put->exchange.resume();
  }
  if (error) g_error_free(error);
  g_object_unref(put->message);
}

}  // namespace

TransferRelay::TransferRelay(StandInState& state)
    : state_(state),
      // A copy whose destination stalls (a fault of the tests) must neither
      // hang for ever nor hold up the copies after it: it gives up after a
      // minute of silence, and many may be under way to one host at once.
      session_(soup_session_new_with_options("timeout", 60u, "max-conns-per-host", 64, "max-conns", 256, nullptr)),
      cancellable_(g_cancellable_new()),
      alive_(std::make_shared<bool>(true)) {}

TransferRelay::~TransferRelay() {
  alive_.reset();
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  soup_session_abort(session_);
  g_object_unref(session_);
}

std::string TransferRelay::partKeyOf(const std::string& type) {
  if (type == "image") return "image";
  if (type == "image-signature") return "image_signature";
  if (type == "avatar") return "asset";
  if (type == "asset-signature") return "asset_signature";
  if (type == "android") return "android";
  if (type == "android-signature") return "android_signature";
  return "";
}

void TransferRelay::handle(Exchange& ex, const BuyerSession& buyer, const std::string& vrcAvatarId) {
  UploadRun* run = state_.runByVrcAvatarId(vrcAvatarId);
  if (!run) throw HttpError(404, "no upload for this avatar");
  if (run->buyerId != buyer.vrcUserId) throw HttpError(403, "not your upload");
  // A closed run still relays: for a PC avatar whose details carry an
  // Android bundle, the PC signature's "finish" closes the run and the
  // Android parts follow it.
  const ordered_json body = parseObject(ex.body());
  const std::string method = requireString(body, "method");
  if (method == "start") {
    run->started = true;
    ex.replyJson(200, {{"ready", true}});
  } else if (method == "upload") {
    upload(ex, *run, body);
  } else if (method == "finish") {
    finish(ex, *run, body);
  } else {
    throw HttpError(400, "unknown \"method\"");
  }
}

void TransferRelay::upload(Exchange& ex, UploadRun& run, const ordered_json& body) {
  const std::string url = requireString(body, "url");
  const std::string type = requireString(body, "type");
  if (!run.started) throw HttpError(409, "\"start\" first");
  const std::string key = partKeyOf(type);
  if (key.empty()) throw HttpError(400, "unknown \"type\"");
  AvatarRecord* avatar = state_.avatarById(run.avatarRecordId);
  if (!avatar || !avatar->parts.count(key)) throw HttpError(404, "no stored part of this type");
  if (!isLoopbackHttp(url)) throw HttpError(400, "\"url\" must be an http address on this machine");

  const std::string& bytes = avatar->parts.at(key);
  SoupMessage* put = soup_message_new("PUT", url.c_str());
  if (!put) throw HttpError(400, "malformed \"url\"");
  GBytes* content = g_bytes_new(bytes.data(), bytes.size());
  soup_message_set_request_body_from_bytes(put, "application/octet-stream", content);
  g_bytes_unref(content);

  auto* pending = new PendingPut{alive_, &state_, ex, run.id, type, bytes.size(), put};
  ex.pause();
  soup_session_send_and_read_async(session_, put, G_PRIORITY_DEFAULT, cancellable_, onPutDone, pending);
}

void TransferRelay::finish(Exchange& ex, UploadRun& run, const ordered_json& body) {
  bool remove = false;
  optionalBool(body, "remove", remove);
  run.started = false;
  if (remove && !run.finished) {
    if (requireInteger(body, "upload_id") != run.id) throw HttpError(400, "\"upload_id\" does not match");
    run.finished = true;
    if (CodeRecord* code = state_.codeById(run.codeId)) {
      code->used = true;
      for (CodeUpload& u : code->uploads) {
        if (u.id == run.id) {
          u.status = "finished";
          u.finished = nowIso8601();
        }
      }
    }
  }
  ex.replyJson(200, {{"finished", true}});
}

}  // namespace vorn::standin
