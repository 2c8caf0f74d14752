#include "app/models/vrchat/upload_avatar.h"

#include <stdexcept>
#include <utility>

#include "app/constants.h"
#include "app/models/vrchat/vrc_user.h"
#include "engine/diagnostics/console.h"
#include "engine/json/json_error.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"

namespace vorn {
namespace {

// VRChat calls: the account's headers, then the JSON content type.
engine::HttpHeaders vrcJsonHeaders() {
  engine::HttpHeaders headers = VrcUser::instance().headers();
  headers.emplace_back("Content-Type", "application/json");
  return headers;
}

// Uploader-service calls of the buyer.
engine::TextBody jsonBody(const engine::Json& body) { return engine::TextBody{engine::writeJson(body)}; }

// Refusals leave VRChat's or the relay's explanation on the console.
void printRefusal(const engine::HttpResponse& response) { engine::consoleLine(response.text()); }

// The id comes from VRChat's reply: one segment whatever it holds.
std::string filePath(const VrcFile& file) {
  return settings().vrcApiBase + "/file/" + engine::encodePathSegment(file.requireFileId());
}

// The requests, as VRChat and the uploader service expect them.

engine::HttpRequest createFileRequest(const VrcFile& file) {
  const engine::Json body = {
      {"name", file.name}, {"mimeType", mimeTypeOf(file.mimeType)}, {"extension", extensionOf(file.mimeType)}};
  return engine::HttpRequest::post(settings().vrcApiBase + "/file", vrcJsonHeaders(), jsonBody(body));
}

engine::HttpRequest createFileVersionRequest(const VrcFile& file) {
  const engine::Json body = {{"signatureMd5", file.signatureMd5},
                             {"signatureSizeInBytes", file.signatureSize},
                             {"fileMd5", file.fileMd5},
                             {"fileSizeInBytes", file.fileSize}};
  return engine::HttpRequest::post(filePath(file), vrcJsonHeaders(), jsonBody(body));
}

// The only VRChat call of a run without the JSON content type.
engine::HttpRequest startUploadRequest(const VrcFile& file, UploadType type, std::optional<int> partNumber) {
  std::string url = filePath(file) + "/1/" + partWordOf(type) + "/start";
  if (partNumber) url += "?partNumber=" + std::to_string(*partNumber);
  return engine::HttpRequest::put(std::move(url), VrcUser::instance().headers());
}

engine::HttpRequest finishUploadRequest(const VrcFile& file, UploadType type,
                                        const std::optional<std::vector<std::string>>& etags) {
  std::string url = filePath(file) + "/1/" + partWordOf(type) + "/finish";
  if (!etags) return engine::HttpRequest::put(std::move(url), vrcJsonHeaders());
  const engine::Json body = {{"etags", *etags}};
  return engine::HttpRequest::put(std::move(url), vrcJsonHeaders(), jsonBody(body));
}

engine::HttpRequest detailsRequest(const std::string& code) {
  return engine::HttpRequest::post(settings().apiBase + "/code/upload/" + engine::encodePathSegment(code) + "/start",
                                   VrcUser::instance().serviceHeaders());
}

engine::Json relayCommand(std::int64_t uploadId, const std::string& url, const VrcAvatar& avatar, S3UploadType command,
                          VornUploadType type) {
  switch (command) {
    case S3UploadType::start:
      return {{"method", "start"}};
    case S3UploadType::upload:
      return {{"method", "upload"}, {"url", url}, {"type", relayTypeOf(type)}};
    case S3UploadType::finish:
      break;
  }
  engine::Json body = {{"method", "finish"}};
  // The command that ends a run's relaying carries the upload id, so the
  // service can drop what it staged.
  if (spendsCode(avatar, type)) {
    body["remove"] = true;
    body["upload_id"] = uploadId;
  }
  return body;
}

engine::HttpRequest relayRequest(std::int64_t uploadId, const std::string& url, const VrcAvatar& avatar,
                                 S3UploadType command, VornUploadType type) {
  engine::HttpRequest request = engine::HttpRequest::post(
      settings().apiBase + "/upload/" + engine::encodePathSegment(avatar.id), VrcUser::instance().serviceHeaders(),
      jsonBody(relayCommand(uploadId, url, avatar, command, type)));
  // The service answers only after the copy: a long silence is expected.
  request.idleLimit = settings().relayIdleLimit;
  request.totalLimit = settings().relayTotalLimit;
  return request;
}

std::string platformName(bool android) { return android ? "android" : "standalonewindows"; }

engine::HttpRequest createAvatarRequest(const VrcAvatar& avatar, const std::optional<VrcFile>& pcBundle,
                                        const VrcFile& thumbnail, const std::optional<VrcFile>& androidBundle) {
  const bool android = avatar.platform == PlatformType::Android;
  engine::HttpHeaders headers = vrcJsonHeaders();
  if (android) {
    headers.emplace_back("platform", "android");
    if (!androidBundle) throw std::runtime_error("attempted android upload without android asset");
  } else if (!pcBundle) {
    throw std::runtime_error("attempted pc upload without pc asset");
  }
  const VrcUser& user = VrcUser::instance();
  const engine::Json body = {{"id", avatar.id},
                             {"name", avatar.name},
                             {"description", avatar.description},
                             {"imageUrl", thumbnail.contentUrl()},
                             {"releaseStatus", "private"},
                             {"assetVersion", 1},
                             {"authorName", user.displayName},
                             {"authorId", user.id},
                             {"unityVersion", avatar.unityVersion},
                             {"tags", avatar.tags},
                             {"assetUrl", android ? androidBundle->contentUrl() : pcBundle->contentUrl()},
                             {"platform", platformName(android)}};
  return engine::HttpRequest::post(settings().vrcApiBase + "/avatars", std::move(headers), jsonBody(body));
}

engine::HttpRequest updateAvatarRequest(const VrcAvatar& avatar, const VrcFile& androidBundle) {
  const bool android = avatar.platform != PlatformType::PC;
  engine::HttpHeaders headers = vrcJsonHeaders();
  if (android) headers.emplace_back("platform", "android");
  const engine::Json body = {{"assetUrl", androidBundle.contentUrl()},
                             {"platform", platformName(android)},
                             {"unityVersion", avatar.unityVersion},
                             {"assetVersion", 2}};
  return engine::HttpRequest::put(settings().vrcApiBase + "/avatars/" + engine::encodePathSegment(avatar.id),
                                  std::move(headers), jsonBody(body));
}

}  // namespace

bool spendsCode(const VrcAvatar& avatar, VornUploadType type) {
  switch (avatar.platform) {
    case PlatformType::PC:
      return type == VornUploadType::avatarSignature;
    case PlatformType::Android:
    case PlatformType::Multiplatform:
      return type == VornUploadType::androidSignature;
  }
  // No platform the readers let through: nothing spends the code.
  return false;
}

std::string relayTypeOf(VornUploadType type) {
  switch (type) {
    case VornUploadType::avatar:
      return "avatar";
    case VornUploadType::image:
      return "image";
    case VornUploadType::imageSignature:
      return "image-signature";
    case VornUploadType::avatarSignature:
      return "asset-signature";
    case VornUploadType::android:
      return "android";
    case VornUploadType::androidSignature:
      return "android-signature";
  }
  throw std::invalid_argument("unknown relay type");
}

engine::Task<bool> UploadAvatar::createFile(VrcFile& file) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(createFileRequest(file));
  if (response.status != 200) {
    printRefusal(response);
    co_return false;
  }
  std::string id = engine::JsonReader(engine::parseJson(response.text())).string("id");
  // Sent back as a path segment, where "", "." or ".." would name another
  // address.
  if (engine::isUnsafePathSegment(id)) throw engine::JsonError("id: not a file id");
  file.fileId = std::move(id);
  co_return true;
}

engine::Task<bool> UploadAvatar::createFileVersion(const VrcFile& file) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(createFileVersionRequest(file));
  if (response.status != 200) {
    printRefusal(response);
    co_return false;
  }
  co_return true;
}

engine::Task<std::optional<std::string>> UploadAvatar::startUpload(const VrcFile& file, UploadType type,
                                                                   std::optional<int> partNumber) {
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(startUploadRequest(file, type, partNumber));
  if (response.status != 200) {
    printRefusal(response);
    co_return std::nullopt;
  }
  co_return engine::JsonReader(engine::parseJson(response.text())).optionalString("url");
}

engine::Task<bool> UploadAvatar::finishUpload(const VrcFile& file, UploadType type,
                                              std::optional<std::vector<std::string>> etags) {
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(finishUploadRequest(file, type, etags));
  if (response.status != 200) {
    printRefusal(response);
    co_return false;
  }
  co_return true;
}

engine::Task<std::optional<engine::Json>> UploadAvatar::obtainDetails(std::string code) {
  // Signed out: there is no session to ask with. A code that would name
  // another address ("", "." or "..") is refused here, as an unknown one
  // would be.
  if (!VrcUser::instance().loggedIn) co_return std::nullopt;
  if (engine::isUnsafePathSegment(code)) co_return std::nullopt;

  // The details, whole.
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(detailsRequest(code));
  if (response.status != 200) {
    printRefusal(response);
    co_return std::nullopt;
  }
  co_return engine::parseJson(response.text());
}

engine::Task<std::optional<engine::Json>> UploadAvatar::upload(std::int64_t uploadId, std::string url,
                                                               const VrcAvatar& avatar, S3UploadType command,
                                                               VornUploadType type) {
  // The avatar id comes from the details: one that would name another
  // address is refused as the service's refusal would be.
  if (engine::isUnsafePathSegment(avatar.id)) co_return std::nullopt;
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(relayRequest(uploadId, url, avatar, command, type));
  if (response.status != 200) {
    printRefusal(response);
    co_return std::nullopt;
  }
  co_return engine::parseJson(response.text());
}

engine::Task<bool> UploadAvatar::createAvatar(const VrcAvatar& avatar, const std::optional<VrcFile>& pcBundle,
                                              const VrcFile& thumbnail, const std::optional<VrcFile>& androidBundle) {
  co_return co_await createAvatarStatus(avatar, pcBundle, thumbnail, androidBundle) == 200;
}

engine::Task<int> UploadAvatar::createAvatarStatus(const VrcAvatar& avatar, const std::optional<VrcFile>& pcBundle,
                                                   const VrcFile& thumbnail,
                                                   const std::optional<VrcFile>& androidBundle) {
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(createAvatarRequest(avatar, pcBundle, thumbnail, androidBundle));
  if (response.status != 200) printRefusal(response);
  co_return response.status;
}

engine::Task<std::optional<AvatarOnVrchat>> UploadAvatar::findAvatar(const VrcAvatar& avatar) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(engine::HttpRequest::get(
      settings().vrcApiBase + "/avatars/" + engine::encodePathSegment(avatar.id), VrcUser::instance().headers()));
  if (response.status == 404) co_return AvatarOnVrchat{};
  if (response.status != 200) {
    printRefusal(response);
    co_return std::nullopt;
  }
  const engine::Json record = engine::parseJson(response.text());
  const engine::JsonReader reader(record);
  if (reader.string("authorId") != VrcUser::instance().id) {
    engine::consoleLine("avatar " + avatar.id + " belongs to another account");
    co_return std::nullopt;
  }
  AvatarOnVrchat found{true, false};
  if (std::optional<engine::JsonReader> packages = reader.optionalArray("unityPackages")) {
    for (std::size_t i = 0; i < packages->size(); ++i) {
      if (packages->at(i).optionalString("platform") == std::optional<std::string>("android")) found.hasAndroid = true;
    }
  }
  co_return found;
}

engine::Task<bool> UploadAvatar::updateAvatar(const VrcAvatar& avatar, const VrcFile& androidBundle) {
  // Sent with the buyer's VRChat cookie: an id from the details that would
  // name another address ("", "." or "..") gets the refusal's result.
  if (engine::isUnsafePathSegment(avatar.id)) co_return false;
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(updateAvatarRequest(avatar, androidBundle));
  if (response.status != 200) {
    printRefusal(response);
    co_return false;
  }
  co_return true;
}

}  // namespace vorn
