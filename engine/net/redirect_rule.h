// When the client follows a redirect, as plain functions that tests read as
// a table.
//
// A request that carries a credential never follows one: its 3xx reply is a
// status like any other, so the credential reaches no host but the one it
// was sent to. Only a GET without credentials that allows redirects (a
// thumbnail) follows a few, and never from https to http.
#pragma once

#include <optional>
#include <string>

#include "engine/net/http_request.h"

namespace vorn::engine {

// Whether the request carries something that identifies a user: an
// Authorization or Proxy-Authorization header, a Cookie, a service session
// ("x-api-session") or key ("x-api-key"), or a user name in the address.
bool carriesCredential(const HttpRequest& request);

// Whether the request may follow a redirect at all: a GET that allows
// redirects and carries no credential.
bool mayFollowRedirects(const HttpRequest& request);

// The address that a reply redirects `from` to: `location` resolved against
// `from`, for the statuses 301, 302, 303, 307 and 308, when it is an http or
// https address and does not leave https for http. Nothing otherwise.
std::optional<std::string> redirectTarget(const std::string& from, int status,
                                          const std::optional<std::string>& location);

}  // namespace vorn::engine
