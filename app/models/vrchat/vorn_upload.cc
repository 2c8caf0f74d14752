#include "app/models/vrchat/vorn_upload.h"

#include "engine/json/json_error.h"
#include "engine/json/json_reader.h"

namespace vorn {
namespace {

// Only the JSON value true counts; "true" as a string does not.
bool isTrue(const std::optional<engine::Json>& reply, const char* key) {
  if (!reply || !reply->is_object()) return false;
  auto found = reply->find(key);
  return found != reply->end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

engine::Task<std::optional<std::vector<std::string>>> vornUpload(std::int64_t uploadId, std::string url,
                                                                 const VrcAvatar& avatar, VornUploadType type,
                                                                 bool* finishAnswered) {
  // The relay gets ready for this part.
  const std::optional<engine::Json> started =
      co_await UploadAvatar::upload(uploadId, url, avatar, S3UploadType::start, type);
  if (!isTrue(started, "ready")) co_return std::nullopt;

  // The copy; its reply is the report of whether it is complete.
  const std::optional<engine::Json> uploaded =
      co_await UploadAvatar::upload(uploadId, url, avatar, S3UploadType::upload, type);
  if (!isTrue(uploaded, "uploaded")) co_return std::nullopt;

  // The storage's etag of the part, if it gave one.
  const std::optional<std::string> etag = engine::JsonReader(*uploaded).object("upload").optionalString("etag");

  // The relay closes the part. Its reply is not looked at, so one that
  // is not JSON does not undo a copy the relay has already reported; a
  // request that could not be completed still fails the task.
  bool answered = false;
  try {
    answered = (co_await UploadAvatar::upload(uploadId, url, avatar, S3UploadType::finish, type)).has_value();
  } catch (const engine::JsonError&) {
    answered = true;  // a 200 whose body is not JSON
  }
  if (finishAnswered != nullptr) *finishAnswered = answered;

  // Without an etag VRChat cannot finish the part.
  if (!etag || etag->empty()) co_return std::nullopt;
  co_return std::vector<std::string>{*etag};
}

}  // namespace vorn
