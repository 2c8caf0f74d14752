// The bytes of a request body as they go on the wire, with the content type
// that the body implies. Used by HttpClient; tests compare the exact bytes.
//
//   engine::EncodedBody wire = engine::encodeBody(request.body, engine::newMultipartBoundary());
#pragma once

#include <string>
#include <string_view>

#include "engine/net/http_request.h"

namespace vorn::engine {

struct EncodedBody {
  bool present = false;     // false for NoBody
  std::string contentType;  // empty for NoBody
  Bytes bytes;
};

// `boundary` is only used by a MultipartBody.
EncodedBody encodeBody(const HttpBody& body, std::string_view boundary);

// A fresh random multipart boundary ("vorn-" and 32 letters and digits).
std::string newMultipartBoundary();

}  // namespace vorn::engine
