#include "app/models/vrchat/vrc_user.h"

#include <glib.h>

#include <vector>

#include "app/constants.h"
#include "app/user_agent.h"
#include "engine/diagnostics/console.h"
#include "engine/json/json_error.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"
#include "engine/platform/gtk/platform.h"
#include "engine/platform/secret_store_error.h"
#include "engine/state/process_reset.h"

namespace vorn {
namespace {

constexpr const char* kCookieKey = "vrc-cookie";
constexpr const char* kUploadPermissionTag = "system_avatar_access";

engine::SecretStore& secrets() { return engine::Platform::instance().secretStore(); }

std::string basicCredentials(const std::string& username, const std::string& password) {
  const std::string pair = username + ":" + password;
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size());
  std::string header = std::string("Basic ") + encoded;
  g_free(encoded);
  return header;
}

std::string asciiLowerCase(std::string text) {
  for (char& c : text) c = g_ascii_tolower(c);
  return text;
}

// What the sign-in needs of VRChat's user record; read whole before
// anything is changed, so a record of another shape changes nothing.
struct VrcUserRecord {
  std::string id;
  std::string username;
  std::string displayName;
  std::vector<std::string> tags;

  static VrcUserRecord read(const engine::JsonReader& record) {
    return {record.string("id"), record.string("username"), record.string("displayName"), record.strings("tags")};
  }
};

// The requests, as VRChat and the uploader service expect them.

engine::HttpRequest currentUserRequest(engine::HttpHeaders headers) {
  return engine::HttpRequest::get(settings().vrcApiBase + "/auth/user", std::move(headers));
}

// The kind comes from VRChat's reply; encoded, it stays one path segment.
engine::HttpRequest verifyRequest(const std::string& kind, const std::string& code, engine::HttpHeaders headers) {
  return engine::HttpRequest::post(
      settings().vrcApiBase + "/auth/twofactorauth/" + engine::encodePathSegment(asciiLowerCase(kind)) + "/verify",
      std::move(headers), engine::FormBody{{{"code", code}}});
}

// No session header and no user agent: the identity is all it needs.
engine::HttpRequest sessionRequest(const VrcUserRecord& record) {
  const engine::Json body = {{"id", record.id}, {"username", record.username}, {"displayName", record.displayName}};
  return engine::HttpRequest::post(settings().apiBase + "/session", {{"Content-Type", "application/json"}},
                                   engine::TextBody{engine::writeJson(body)});
}

}  // namespace

VrcUser::VrcUser() : headerMap{{"User-Agent", userAgent()}} {}

VrcUser& VrcUser::instance() {
  static VrcUser user;
  [[maybe_unused]] static const bool registered = engine::onProcessReset([] { user.forget(); });
  return user;
}

VrcUser& vrcUserProvider() { return VrcUser::instance(); }

engine::HttpHeaders VrcUser::headers() const { return engine::HttpHeaders(headerMap.begin(), headerMap.end()); }

engine::HttpHeaders VrcUser::serviceHeaders() const {
  return {{"Content-Type", "application/json"}, {"x-api-session", session}};
}

engine::Task<VrcUser::LoginResult> VrcUser::login(std::optional<std::string> username,
                                                  std::optional<std::string> password) {
  // Credentials stay until verify or logout, so "Resend code" can sign in again.
  if (username) headerMap["Authorization"] = basicCredentials(*username, password.value_or(""));

  // Ask for the current user, by credentials or by the kept cookie.
  const engine::HttpResponse current = co_await engine::HttpClient::shared().send(currentUserRequest(headers()));
  engine::consoleLine(std::to_string(current.status));

  // Refused credentials, or any other failure, end the sign-in here.
  if (current.status == 401) co_return LoginResult{std::nullopt, "Username and/or Password incorrect"};
  if (current.status != 200) co_return LoginResult{std::nullopt, "Something went wrong"};

  // A new cookie is kept whole, never parsed.
  if (std::optional<std::string> cookie = current.header("set-cookie")) {
    headerMap["Cookie"] = *cookie;
    co_await storeCookie(*cookie);
  }

  // Two-factor verification needed: the cookie above waits for it.
  const engine::Json document = engine::parseJson(current.text());
  const engine::JsonReader reply(document);
  if (reply.has("requiresTwoFactorAuth")) {
    const std::vector<std::string> kinds = reply.strings("requiresTwoFactorAuth");
    if (kinds.empty()) throw engine::JsonError("JSON key \"requiresTwoFactorAuth\" is an empty list");
    co_return LoginResult{kinds.front(), std::nullopt};
  }

  // Otherwise the reply is the VRChat identity.
  const VrcUserRecord record = VrcUserRecord::read(reply);
  id = record.id;
  displayName = record.displayName;

  // Open a buyer session on the uploader service for that identity.
  const engine::HttpResponse opened = co_await engine::HttpClient::shared().send(sessionRequest(record));

  // Refused: silently stays signed out, the cookie kept.
  if (opened.status != 200) co_return LoginResult{};

  // Keep the session the uploader service handed out.
  session = engine::JsonReader(engine::parseJson(opened.text())).string("session");
  engine::consoleLine("session aquired");

  // Only accounts that may upload avatars are signed in; the others'
  // cookie goes, so the next start does not sign them in again.
  for (const std::string& tag : record.tags) {
    if (tag == kUploadPermissionTag) {
      loggedIn = true;
      announce();
      co_return LoginResult{};
    }
  }
  clearCookies().detach();
  co_return LoginResult{std::nullopt, "You do not meet the required permissions to upload avatars"};
}

engine::Task<bool> VrcUser::verify(std::string kind, std::string code) {
  // The code stands in for the credentials from here on.
  headerMap.erase("Authorization");
  // The kind comes from VRChat's reply and becomes a path segment: one
  // that would name another address is refused as a wrong code is.
  if (engine::isUnsafePathSegment(asciiLowerCase(kind))) co_return false;

  // Send the code with the cookie that waited for it.
  const engine::HttpResponse response =
      co_await engine::HttpClient::shared().send(verifyRequest(kind, code, headers()));

  // Anything but a 200 that says "verified" is a wrong code.
  if (response.status != 200) co_return false;
  const engine::Json document = engine::parseJson(response.text());
  const engine::JsonReader reply(document);
  co_return reply.optionalBoolean("verified").value_or(false);
}

engine::Task<void> VrcUser::logout() {
  loggedIn = false;
  session.clear();
  id.clear();
  displayName.clear();
  headerMap = {{"User-Agent", userAgent()}};
  sessionOnlyNotice_ = false;
  co_await forgetStoredCookie();
  announce();
}

engine::Task<void> VrcUser::clearCookies() {
  // Before the first wait, so a request started right after goes without it.
  headerMap.erase("Cookie");
  co_await forgetStoredCookie();
}

engine::Task<void> VrcUser::storeCookie(std::string cookie) {
  try {
    co_await secrets().write(kCookieKey, cookie);
    sessionOnlyNotice_ = false;
  } catch (const engine::SecretStoreError&) {
    sessionOnlyNotice_ = true;
  }
}

engine::Task<void> VrcUser::forgetStoredCookie() {
  try {
    co_await secrets().remove(kCookieKey);
  } catch (const engine::SecretStoreError&) {
    // Nothing could have been stored there either.
  }
}

engine::Task<bool> VrcUser::load() {
  const std::optional<std::string> cookie = co_await secrets().read(kCookieKey);
  if (!cookie || cookie->empty()) co_return false;
  headerMap["Cookie"] = *cookie;
  co_return true;
}

void VrcUser::setLoaded() {
  loaded = true;
  announce();
}

void VrcUser::forget() {
  loggedIn = false;
  loaded = false;
  id.clear();
  displayName.clear();
  session.clear();
  headerMap = {{"User-Agent", userAgentFormedNow()}};
  sessionOnlyNotice_ = false;
}

}  // namespace vorn
