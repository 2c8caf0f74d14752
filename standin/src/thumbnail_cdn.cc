#include "thumbnail_cdn.h"

#include <algorithm>

#include "http_error.h"

namespace vorn::standin {

void ThumbnailCdn::handle(Exchange& ex) {
  const std::vector<std::string> s = ex.segments();
  const std::string m = ex.method();
  if ((m != "GET" && m != "HEAD") || s.size() != 4 || s[0] != "uploader" || s[1] != "avatar" ||
      s[3] != "thumbnail.png" || s[2].empty() || s[2].size() > 18 ||
      !std::all_of(s[2].begin(), s[2].end(), ::isdigit)) {
    throw HttpError(404, "not found");
  }
  const int64_t id = std::stoll(s[2]);
  const std::string* png = nullptr;
  if (AvatarRecord* avatar = state_.avatarById(id)) {
    png = &avatar->thumbnailPng;
  } else {
    for (const nlohmann::ordered_json& entry : state_.extraDiscovery) {
      if (entry.value("id", int64_t(-1)) == id) png = &state_.placeholderThumbnail;
    }
  }
  if (!png || png->empty()) throw HttpError(404, "no thumbnail");
  ex.setHeader("Cache-Control", "no-cache");
  ex.replyBytes(200, "image/png", *png);
}

}  // namespace vorn::standin
