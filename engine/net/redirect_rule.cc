/*
 * Decides, without any I/O, whether a request may follow a redirect and where to. The first
 * question is settled by the request alone, before a reply exists; the second takes each reply's
 * status and location, with the address that was just asked as the base. An address that cannot be
 * parsed gives no target rather than an error.
 */
#include "engine/net/redirect_rule.h"

#include <glib.h>

#include <array>

namespace vorn::engine {
namespace {

constexpr std::array<const char*, 5> kCredentialHeaders = {"Authorization", "Proxy-Authorization", "Cookie",
                                                           "x-api-session", "x-api-key"};

// As libsoup reads addresses: path and query stay as they were encoded.
constexpr GUriFlags kUriFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                           G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

bool isHttpScheme(const char* scheme) {
  return scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
}

}  // namespace

bool carriesCredential(const HttpRequest& request) {
  for (const char* name : kCredentialHeaders) {
    if (request.header(name)) return true;
  }
  GUri* uri = g_uri_parse(request.url.c_str(), kUriFlags, nullptr);
  if (uri == nullptr) return false;
  // The user info belongs to the parsed address, so only the yes or no outlives the unref.
  const bool withUser = g_uri_get_userinfo(uri) != nullptr;
  g_uri_unref(uri);
  return withUser;
}

bool mayFollowRedirects(const HttpRequest& request) {
  return request.redirectsAllowed > 0 && request.method == "GET" && !carriesCredential(request);
}

std::optional<std::string> redirectTarget(const std::string& from, int status,
                                          const std::optional<std::string>& location) {
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  if (!location || location->empty()) return std::nullopt;
  GUri* base = g_uri_parse(from.c_str(), kUriFlags, nullptr);
  if (base == nullptr) return std::nullopt;
  // A location "c?x=1" against the path /a/b gives /a/c?x=1, while an absolute one replaces the
  // base. The result is null when it cannot be parsed.
  GUri* target = g_uri_parse_relative(base, location->c_str(), kUriFlags, nullptr);
  std::optional<std::string> result;
  // A user name in the target is refused because it would add a credential to a request that was
  // cleared as having none.
  if (target != nullptr && isHttpScheme(g_uri_get_scheme(target)) && g_uri_get_host(target) != nullptr &&
      *g_uri_get_host(target) != '\0' && g_uri_get_userinfo(target) == nullptr) {
    // Only the step from https to http is barred; http to https passes.
    const bool leavesTls = g_ascii_strcasecmp(g_uri_get_scheme(base), "https") == 0 &&
                           g_ascii_strcasecmp(g_uri_get_scheme(target), "http") == 0;
    if (!leavesTls) {
      // The fragment stays with the client; it is never sent.
      GUri* sent = g_uri_build(kUriFlags, g_uri_get_scheme(target), nullptr, g_uri_get_host(target),
                               g_uri_get_port(target), g_uri_get_path(target), g_uri_get_query(target), nullptr);
      gchar* text = g_uri_to_string(sent);
      result = text;
      g_free(text);
      g_uri_unref(sent);
    }
  }
  if (target != nullptr) g_uri_unref(target);
  g_uri_unref(base);
  return result;
}

}  // namespace vorn::engine
