// ThumbnailDownload: an avatar's picture fetched from the thumbnail CDN, on
// the connections kept for images, so that pictures by the dozen (any of
// which may stall) never hold up the service calls.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/net/http_request.h"

namespace vorn {

class ThumbnailDownload {
 public:
  // A thumbnail is a 1200 × 900 PNG of a few hundred kilobytes; a reply ten
  // times larger than any of them is no thumbnail and is not held.
  static constexpr std::size_t kBodyLimit = std::size_t{10} << 20;
  // A CDN may send a thumbnail on to where it is stored; the request carries
  // nothing of the user's, so a few hops are safe (never from https to http).
  static constexpr int kRedirects = 3;

  // A plain GET of the address: no session, cookie or header of ours.
  static engine::HttpRequest request(const std::string& address);
  // The picture's bytes; nothing on any status but 200. A transport
  // failure or a reply over kBodyLimit fails the task.
  static engine::Task<std::optional<engine::Bytes>> fetch(std::string address);
};

}  // namespace vorn
