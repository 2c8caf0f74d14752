// Percent-encoding of texts placed into addresses and form bodies.
//
//   std::string url = apiBase + "/redeem/" + engine::encodePathSegment(code);
//   std::string query = "?q=" + engine::encodeQueryValue(search);
//
// All three work on the UTF-8 bytes of the text and keep only RFC 3986's
// unreserved characters (A-Z a-z 0-9 - . _ ~); every other byte becomes %XX
// with upper-case hex digits. So "/", "?", "#", "%", "&", "=", "+", spaces
// and non-ASCII letters never change the shape of the address.
#pragma once

#include <string>
#include <string_view>

namespace vorn::engine {

// One path segment: the result never contains "/".
std::string encodePathSegment(std::string_view text);

// "." and "..": segments that servers and proxies resolve as "this folder"
// and "the parent folder" (encoded or not), so no text that stands for
// itself may be sent as one. Callers refuse them before sending.
bool isDotSegment(std::string_view text);

// A text from outside (a reply, a link, a field) that may not become one
// path segment: empty (the request would reach the folder's own address)
// or a dot segment. Callers refuse it before sending, with the failure
// their step already has.
bool isUnsafePathSegment(std::string_view text);

// One query name or value: the result never contains "&", "=" or "+".
std::string encodeQueryValue(std::string_view text);

// One name or value of an application/x-www-form-urlencoded body: as
// encodeQueryValue, except that a space becomes "+".
std::string encodeFormComponent(std::string_view text);

}  // namespace vorn::engine
