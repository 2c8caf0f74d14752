// vornUpload: has the uploader service copy one stored part to the storage
// address that VRChat handed out, with the relay commands "start",
// "upload" and "finish", each sent once its predecessor has been answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/vrchat/upload_avatar.h"
#include "app/models/vrchat/vrc_avatar.h"
#include "engine/async/task.h"

namespace vorn {

// The etag the relay reported, as the one-element list that finishUpload
// takes; nothing when the relay was not ready, did not upload, or reported
// no etag. A reply with "uploaded": true but no "upload" object fails the
// task with engine::JsonError; so does an unreadable reply to "start" or
// "upload". The reply to "finish" is not looked at, so one that does not
// read as JSON is let be. `finishAnswered`, when given, tells whether the
// service answered "finish" with status 200 (for the command that spends
// the code, whether it is spent).
engine::Task<std::optional<std::vector<std::string>>> vornUpload(std::int64_t uploadId, std::string url,
                                                                 const VrcAvatar& avatar, VornUploadType type,
                                                                 bool* finishAnswered = nullptr);

}  // namespace vorn
