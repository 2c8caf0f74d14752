// UploadAvatar: the remote operations of a publish run.
//
// On VRChat's file API: a file record, its version 1, and for each of the
// version's two parts an upload start (which hands out the storage address)
// and a finish. On the uploader service: the upload details of a code, and
// the relay commands that copy a stored part to a storage address. On
// VRChat's avatar API: the avatar record and its Android update.
//
// VRChat calls carry VrcUser's headers; uploader-service calls carry its
// session. Success is status 200 only; other statuses print the response
// body and give false or nothing. A transport failure, an unreadable reply
// or a file record that was never created fails the task.
//
// The VrcFile and VrcAvatar arguments are borrowed: the run that owns them
// awaits each operation before going on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/vrc_avatar.h"
#include "app/models/vrchat/vrc_file.h"
#include "engine/async/task.h"
#include "engine/json/json.h"

namespace vorn {

// A relay command: its "method".
enum class S3UploadType { start, finish, upload };

// The stored part a relay command is about.
enum class VornUploadType { avatar, image, imageSignature, avatarSignature, android, androidSignature };

// The relay's "type" text of a part. The PC bundle's signature is
// "asset-signature" although its file part is "avatar".
std::string relayTypeOf(VornUploadType type);

// Whether the relay's "finish" of `type` ends the run on the service, which
// then spends the code: the PC signature's for a PC-only avatar, the
// Android signature's when an Android bundle belongs to it.
bool spendsCode(const VrcAvatar& avatar, VornUploadType type);

// What VRChat holds of an avatar record of the buyer's.
struct AvatarOnVrchat {
  bool exists = false;
  bool hasAndroid = false;  // a package for platform "android" is attached
};

class UploadAvatar {
 public:
  // POST "/file"; on 200 sets file.fileId from the reply's "id".
  static engine::Task<bool> createFile(VrcFile& file);
  // POST "/file/" + id with the sizes and digests of both parts.
  static engine::Task<bool> createFileVersion(const VrcFile& file);
  // PUT ".../start"; the storage address ("url") for that part's bytes.
  static engine::Task<std::optional<std::string>> startUpload(const VrcFile& file, UploadType type,
                                                              std::optional<int> partNumber = std::nullopt);
  // PUT ".../finish", with {"etags": [...]} when etags are given and no
  // body at all otherwise.
  static engine::Task<bool> finishUpload(const VrcFile& file, UploadType type,
                                         std::optional<std::vector<std::string>> etags = std::nullopt);

  // The upload details of a redeemed code, whole; nothing while signed out.
  static engine::Task<std::optional<engine::Json>> obtainDetails(std::string code);
  // One relay command to "/upload/" + the avatar's id; the reply, whole.
  static engine::Task<std::optional<engine::Json>> upload(std::int64_t uploadId, std::string url,
                                                          const VrcAvatar& avatar, S3UploadType command,
                                                          VornUploadType type);

  // POST "/avatars": the avatar, private, pointing at the thumbnail and at
  // the Android bundle for an Android avatar, the PC bundle otherwise.
  static engine::Task<bool> createAvatar(const VrcAvatar& avatar, const std::optional<VrcFile>& pcBundle,
                                         const VrcFile& thumbnail, const std::optional<VrcFile>& androidBundle);
  // The same request; the status VRChat answered (409: the id exists).
  static engine::Task<int> createAvatarStatus(const VrcAvatar& avatar, const std::optional<VrcFile>& pcBundle,
                                              const VrcFile& thumbnail, const std::optional<VrcFile>& androidBundle);
  // GET "/avatars/" + id: on 200 the record exists when the buyer is its
  // author; 404 says it does not. Nothing on any other answer, and for a
  // record of someone else's, whose id this run cannot use.
  static engine::Task<std::optional<AvatarOnVrchat>> findAvatar(const VrcAvatar& avatar);
  // PUT "/avatars/" + id: attaches the Android bundle (Multiplatform).
  static engine::Task<bool> updateAvatar(const VrcAvatar& avatar, const VrcFile& androidBundle);
};

}  // namespace vorn
