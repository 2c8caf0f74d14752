#include "vrchat_auth.h"

#include <glib.h>

#include "http_error.h"
#include "secrets.h"

namespace vorn::standin {

using nlohmann::ordered_json;

namespace {

std::string trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

ordered_json twoFactorKinds(const VrcAccount& account) {
  if (account.twoFactorKind == "totp") return ordered_json::array({"totp", "otp"});
  return ordered_json::array({account.twoFactorKind});
}

// Decodes "Basic base64(user:password)"; false when it is not well formed.
bool decodeBasic(const std::string& header, std::string& username, std::string& password) {
  if (header.rfind("Basic ", 0) != 0) return false;
  const std::string encoded = trim(header.substr(6));
  if (encoded.empty()) return false;
  for (char c : encoded) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') return false;
  }
  gsize length = 0;
  guchar* decoded = g_base64_decode(encoded.c_str(), &length);
  const std::string text(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  username = text.substr(0, colon);
  password = text.substr(colon + 1);
  return true;
}

}  // namespace

std::string VrchatAuth::authCookieOf(const std::string& header) {
  size_t start = 0;
  while (start <= header.size()) {
    size_t end = header.find_first_of(";,", start);
    if (end == std::string::npos) end = header.size();
    const std::string pair = trim(header.substr(start, end - start));
    if (pair.rfind("auth=", 0) == 0) return pair.substr(5);
    start = end + 1;
  }
  return "";
}

ordered_json VrchatAuth::userJson(const VrcAccount& a) {
  return {{"id", a.id},          {"username", a.username}, {"displayName", a.displayName},
          {"bio", ""},           {"tags", a.tags},         {"twoFactorAuthEnabled", !a.twoFactorKind.empty()},
          {"currentAvatar", ""}, {"state", "online"}};
}

void VrchatAuth::currentUser(Exchange& ex) {
  VrcAuthSession* session = state_.vrcSessionByToken(authCookieOf(ex.header("Cookie")));
  VrcAccount* account = session ? state_.vrcAccountById(session->userId) : nullptr;

  const std::string authorization = ex.header("Authorization");
  if (!authorization.empty()) {
    std::string username, password;
    if (!decodeBasic(authorization, username, password)) throw HttpError(401, "Invalid Username/Email or Password");
    VrcAccount* named = state_.vrcAccountByName(username);
    const bool passwordMatches = sameSecret(named ? named->password : std::string("\x01unknown"), password);
    if (!named || !passwordMatches) throw HttpError(401, "Invalid Username/Email or Password");
    if (!account || account->id != named->id) {
      // A fresh sign-in: new cookie, verified at once only without 2FA.
      state_.vrcSessions.push_back({randomToken("authcookie_"), named->id, named->twoFactorKind.empty()});
      session = &state_.vrcSessions.back();
      account = named;
      ex.setHeader("Set-Cookie", "auth=" + session->token + "; Path=/; Max-Age=604800; HttpOnly");
    }
  }
  if (!session || !account) throw HttpError(401, "Missing Credentials");
  if (!session->verified) {
    ex.replyJson(200, {{"requiresTwoFactorAuth", twoFactorKinds(*account)}});
    return;
  }
  ex.replyJson(200, userJson(*account));
}

void VrchatAuth::verify(Exchange& ex, const std::string& kind) {
  VrcAuthSession* session = state_.vrcSessionByToken(authCookieOf(ex.header("Cookie")));
  VrcAccount* account = session ? state_.vrcAccountById(session->userId) : nullptr;
  if (!session || !account) throw HttpError(401, "Missing Credentials");
  if (account->twoFactorKind.empty()) throw HttpError(400, "two-factor authentication is not enabled");
  gchar* lowered = g_ascii_strdown(account->twoFactorKind.c_str(), -1);
  const std::string accountKind(lowered);
  g_free(lowered);
  const bool kindMatches = kind == accountKind || (accountKind == "totp" && kind == "otp");
  if (!kindMatches) throw HttpError(400, "wrong two-factor kind");
  if (ex.contentType() != "application/x-www-form-urlencoded") {
    throw HttpError(415, "expected application/x-www-form-urlencoded");
  }
  const std::string body(ex.body());
  if (!g_utf8_validate(body.data(), body.size(), nullptr)) throw HttpError(400, "malformed form");
  GHashTable* form = soup_form_decode(body.c_str());
  const char* code = form ? static_cast<const char*>(g_hash_table_lookup(form, "code")) : nullptr;
  const std::string given = code ? code : "";
  if (form) g_hash_table_unref(form);
  if (!code) throw HttpError(400, "missing \"code\"");
  const bool verified = sameSecret(account->twoFactorCode, given);
  if (verified) session->verified = true;
  ex.replyJson(200, {{"verified", verified}});
}

VrcAccount& VrchatAuth::requireUser(Exchange& ex) {
  VrcAuthSession* session = state_.vrcSessionByToken(authCookieOf(ex.header("Cookie")));
  VrcAccount* account = session && session->verified ? state_.vrcAccountById(session->userId) : nullptr;
  if (!account) throw HttpError(401, "Missing Credentials");
  return *account;
}

}  // namespace vorn::standin
