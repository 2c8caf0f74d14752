/*
 * Serves the creators' side of the uploader service. handle picks a handler by method and path;
 * the handler first finds out who is asking, by session, password or API key, then checks the
 * input, changes the shared StandInState and replies. Refusals are thrown as HttpError, and input
 * is checked before a record is changed. Sessions and avatars point to their creator by user name,
 * while codes point to their avatar by id, and ownership checks rest on these links.
 */
#include "creator_portal.h"

#include <libsoup/soup.h>

#include <algorithm>

#include "asset_generator.h"
#include "http_error.h"
#include "json_fields.h"
#include "secrets.h"
#include "timestamps.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

// Handlers that need a session call this after the session check, so a caller who is not signed in
// gets 401 rather than 415.
void requireJsonContentType(const Exchange& exchange) {
  if (exchange.contentType() != "application/json") throw HttpError(415, "expected application/json");
}

// Takes digits only, so signs and spaces are refused. The limit of 18 digits keeps the largest
// value, 999999999999999999, within int64_t, and std::stoll cannot overflow.
int64_t parseId(const std::string& text) {
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
    throw HttpError(400, "malformed id");
  }
  return std::stoll(text);
}

// The nested form of a code, as the lookup answers it.
ordered_json nestedCode(const CodeRecord& code, const AvatarRecord& avatar) {
  return {{"code", code.toFlatJson()}, {"avatar", {{"id", avatar.id}, {"name", avatar.name}}}};
}

}  // namespace

// The password is left out of the reply. The session token is added only when one is passed, which
// login alone does.
ordered_json CreatorPortal::accountJson(const CreatorAccount& a, const std::string& session) {
  ordered_json json = {{"username", a.username}, {"email", a.email},     {"account-type", a.accountType},
                       {"active", a.active},     {"created", a.created}, {"gumroad", a.gumroad},
                       {"shopify", a.shopify}};
  // ordered_json keeps the order of insertion, so the token lands between "shopify" and "charge".
  if (!session.empty()) json["session"] = session;
  json["charge"] = a.charge;
  json["api-key"] = a.apiKey;
  return json;
}

// Returns true once a handler has replied and false when no route fits, so the caller can deal
// with the request. The comma expressions run a void handler and then yield true.
bool CreatorPortal::handle(Exchange& ex, const std::vector<std::string>& s) {
  const std::string m = ex.method();
  const size_t n = s.size();
  if (n == 1 && s[0] == "login" && m == "POST") return login(ex), true;
  if (n == 1 && s[0] == "account" && m == "GET") {
    // The only route that also takes the session from the query string.
    CreatorAccount& creator = requireCreator(ex, true);
    ex.replyJson(200, accountJson(creator, ""));
    return true;
  }
  if (n == 1 && s[0] == "account" && m == "POST") return updateAccount(ex), true;
  if (n == 1 && s[0] == "logout" && m == "GET") return logout(ex), true;
  if (n == 1 && s[0] == "avatars" && m == "GET") return listAvatars(ex), true;
  if (n == 1 && s[0] == "avatars" && m == "PUT") return createAvatar(ex), true;
  if (n == 1 && s[0] == "avatars" && m == "POST") return saveAvatar(ex), true;
  if (n == 4 && s[0] == "portal" && s[1] == "upload" && s[2] == "thumbnail" && m == "POST") {
    return uploadThumbnail(ex, s[3]), true;
  }
  if (n == 3 && s[0] == "sdk" && s[1] == "download" && s[2] == "latest" && m == "GET") {
    // Called only for its check: any signed-in creator may download the package.
    requireCreator(ex);
    ex.setHeader("Content-Disposition", "attachment; filename=\"vorn_sdk.unitypackage\"");
    ex.replyBytes(200, "application/octet-stream", state_.sdkPackage);
    return true;
  }
  if (n == 2 && s[0] == "portal" && s[1] == "codes" && m == "GET") return listCodes(ex), true;
  if (n == 2 && s[0] == "portal" && s[1] == "codes" && m == "POST") return changeCodes(ex), true;
  if (n == 3 && s[0] == "portal" && s[1] == "code" && m == "GET") return lookupCode(ex, s[2]), true;
  if (n == 3 && s[0] == "generate" && m == "GET") return generateCode(ex, s[1], s[2]), true;
  return false;
}

// The header wins; the query parameter is read only when the header is empty and the route allows
// it. The returned reference points into the shared state, so writing to it changes the account
// itself.
CreatorAccount& CreatorPortal::requireCreator(Exchange& ex, bool allowQuerySession) {
  std::string token = ex.header("x-api-session");
  if (token.empty() && allowQuerySession) token = ex.queryParam("session").value_or("");
  CreatorAccount* creator = state_.creatorBySession(token);
  if (!creator) throw HttpError(401, "not signed in");
  return *creator;
}

void CreatorPortal::login(Exchange& ex) {
  requireJsonContentType(ex);
  const ordered_json body = parseObject(ex.body());
  const std::string username = requireString(body, "username");
  const std::string password = requireString(body, "password");
  CreatorAccount* creator = state_.creatorByName(username);
  // Compare against something even for an unknown name, so that timing does
  // not tell which names exist.
  const bool passwordMatches = sameSecret(creator ? creator->password : std::string("\x01unknown"), password);
  // Both tests are needed: for an unknown name the password was compared with a filler text, and a
  // match with that must not count. Past this line creator is not null.
  if (!creator || !passwordMatches) throw HttpError(401, "wrong user name or password");
  CreatorSession session{randomToken("cs_"), creator->username};
  // Earlier sessions stay valid, so a creator can be signed in several times at once.
  state_.creatorSessions.push_back(session);
  ex.replyJson(200, accountJson(*creator, session.token));
}

// Changes are gathered in a copy and stored at the end, so a refused request leaves the account as
// it was. Fields that the body lacks keep their values.
void CreatorPortal::updateAccount(Exchange& ex) {
  CreatorAccount& creator = requireCreator(ex);
  requireJsonContentType(ex);
  const ordered_json body = parseObject(ex.body());
  CreatorAccount changed = creator;
  optionalString(body, "username", changed.username);
  optionalString(body, "email", changed.email);
  optionalString(body, "gumroad", changed.gumroad);
  optionalString(body, "shopify", changed.shopify);
  optionalBool(body, "charge", changed.charge);
  if (changed.username.empty()) throw HttpError(400, "\"username\" must not be empty");
  // Sessions and avatars hold the user name, so a rename has to carry them along, or the creator
  // would be signed out and lose the avatars. Codes need nothing, as they refer to avatars by id.
  if (changed.username != creator.username) {
    // Tested before the loops, so a name that is taken changes nothing.
    if (state_.creatorByName(changed.username)) throw HttpError(409, "user name taken");
    for (CreatorSession& s : state_.creatorSessions) {
      if (s.username == creator.username) s.username = changed.username;
    }
    for (auto& [id, avatar] : state_.avatars) {
      if (avatar.creator == creator.username) avatar.creator = changed.username;
    }
  }
  // Must come after the loops, which still compare with the old name in creator.
  creator = changed;
  ex.replyJson(200, accountJson(creator, ""));
}

void CreatorPortal::logout(Exchange& ex) {
  requireCreator(ex);
  // requireCreator was called without the query option, so the session it accepted is the one in
  // this header. Only that session ends; the creator's others go on.
  const std::string token = ex.header("x-api-session");
  auto& sessions = state_.creatorSessions;
  sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                [&](const CreatorSession& s) { return sameSecret(s.token, token); }),
                 sessions.end());
  ex.replyJson(200, {{"ok", true}});
}

void CreatorPortal::listAvatars(Exchange& ex) {
  CreatorAccount& creator = requireCreator(ex);
  ordered_json list = ordered_json::array();
  for (const auto& [id, avatar] : state_.avatars) {
    if (avatar.creator == creator.username) list.push_back(avatar.toJson());
  }
  ex.replyJson(200, list);
}

// The new avatar starts with a fixed name and the placeholder image; the creator fills in the rest
// later through saveAvatar, using the id from this reply.
void CreatorPortal::createAvatar(Exchange& ex) {
  CreatorAccount& creator = requireCreator(ex);
  AvatarRecord avatar;
  avatar.id = state_.nextAvatarId++;
  avatar.creator = creator.username;
  avatar.name = "New Avatar";
  avatar.thumbnailPng = state_.placeholderThumbnail;
  state_.avatars[avatar.id] = avatar;
  ex.replyJson(200, avatar.toJson());
}

// Unlike updateAccount this replaces the whole editable record, so each field must be sent. Work
// goes into a copy, and an error halfway leaves the stored avatar unchanged. The build parts and
// the thumbnail are carried over as they are.
void CreatorPortal::saveAvatar(Exchange& ex) {
  CreatorAccount& creator = requireCreator(ex);
  requireJsonContentType(ex);
  const ordered_json body = parseObject(ex.body());
  AvatarRecord& avatar = ownAvatar(creator, requireInteger(body, "id"));
  AvatarRecord changed = avatar;
  changed.name = requireString(body, "name");
  changed.shopify = requireString(body, "shopify");
  changed.gumroad = requireString(body, "gumroad");
  changed.jinxxy = requireString(body, "jinxxy");
  changed.url = requireString(body, "url");
  const int64_t platform = requireInteger(body, "platform");
  if (platform < 0 || platform > 2) throw HttpError(400, "\"platform\" must be 0, 1 or 2");
  changed.platform = static_cast<int>(platform);
  const ordered_json& variants = require(body, "variants");
  if (!variants.is_object()) throw HttpError(400, "\"variants\" must be an object");
  // Called for its check alone: the result is dropped, and the object is stored whole below.
  for (const auto& [store, list] : variants.items()) requireStringList(variants, store.c_str());
  changed.variants = variants;
  changed.tags = requireStringList(body, "tags");
  avatar = changed;
  ex.replyJson(200, avatar.toJson());
}

// Looks through the multipart form for the part named "thumbnail", checks its format and size, and
// only then replaces the avatar's image. If several parts have that name, the last one counts.
void CreatorPortal::uploadThumbnail(Exchange& ex, const std::string& id) {
  CreatorAccount& creator = requireCreator(ex);
  AvatarRecord& avatar = ownAvatar(creator, parseId(id));
  const std::string_view body = ex.body();
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  SoupMultipart* multipart =
      soup_multipart_new_from_message(soup_server_message_get_request_headers(ex.message()), bytes);
  // The multipart parser has what it needs by now, and the bytes were our own copy of the body, so
  // our reference is released before the error check and on both paths.
  g_bytes_unref(bytes);
  if (!multipart) throw HttpError(400, "expected a multipart form");
  std::string png;
  bool found = false;
  for (int i = 0; i < soup_multipart_get_length(multipart); ++i) {
    SoupMessageHeaders* headers = nullptr;
    GBytes* part = nullptr;
    // The headers and the part still belong to the multipart object and must not be freed here,
    // unlike the disposition and its parameters below.
    if (!soup_multipart_get_part(multipart, i, &headers, &part)) continue;
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    if (soup_message_headers_get_content_disposition(headers, &disposition, &params)) {
      const char* name = static_cast<const char*>(g_hash_table_lookup(params, "name"));
      if (name && std::string(name) == "thumbnail") {
        gsize size = 0;
        const char* data = static_cast<const char*>(g_bytes_get_data(part, &size));
        // An empty part may give a null pointer, which must not reach assign. It still counts as
        // found and is then refused as not being a PNG.
        png.assign(data ? data : "", size);
        found = true;
      }
      g_free(disposition);
      g_hash_table_unref(params);
    }
  }
  // The image was copied into png, so the form can be freed before the checks that may throw.
  soup_multipart_free(multipart);
  if (!found) throw HttpError(400, "missing part \"thumbnail\"");
  int width = 0, height = 0;
  if (!asset_generator::pngSize(png, width, height)) throw HttpError(400, "thumbnail must be a PNG");
  if (width != asset_generator::kThumbnailWidth || height != asset_generator::kThumbnailHeight) {
    throw HttpError(400, "thumbnail must be 1200 x 900");
  }
  avatar.thumbnailPng = png;
  ex.replyJson(200, {{"ok", true}});
}

// Lists each of the creator's avatars with its codes, including avatars without one. A limit of 0,
// also the default, means no limit.
void CreatorPortal::listCodes(Exchange& ex) {
  CreatorAccount& creator = requireCreator(ex);
  const std::string limitText = ex.queryParam("limit").value_or("0");
  // Nine digits at most keep std::stoul from overflowing.
  if (limitText.empty() || limitText.size() > 9 || !std::all_of(limitText.begin(), limitText.end(), ::isdigit)) {
    throw HttpError(400, "\"limit\" must be a non-negative integer");
  }
  const size_t limit = std::stoul(limitText);
  ordered_json list = ordered_json::array();
  for (const auto& [id, avatar] : state_.avatars) {
    if (avatar.creator != creator.username) continue;
    ordered_json codes = ordered_json::array();
    int64_t count = 0;
    // Newest first; redeemed codes in the nested form, free ones flat, so
    // that readers meet both forms.
    for (auto it = state_.codes.rbegin(); it != state_.codes.rend(); ++it) {
      if (it->avatarId != avatar.id) continue;
      ++count;
      // The limit applies per avatar and shortens only the list; counting goes on. With 5 codes
      // and a limit of 2, "codes" holds the newest 2 and "count" is 5.
      if (limit != 0 && codes.size() >= limit) continue;
      codes.push_back(it->redeemedBy.empty() ? it->toFlatJson() : nestedCode(*it, avatar));
    }
    list.push_back({{"id", avatar.id}, {"name", avatar.name}, {"codes", codes}, {"count", count}});
  }
  ex.replyJson(200, list);
}

void CreatorPortal::changeCodes(Exchange& ex) {
  CreatorAccount& creator = requireCreator(ex);
  // Sent as text/plain by the app; read as JSON whatever the type says.
  const ordered_json body = parseObject(ex.body());
  int64_t avatarId = 0;
  // "reset-avatar" is looked at first and wins over "id": it clears the used mark on all codes of
  // one avatar and replies.
  if (optionalInteger(body, "reset-avatar", avatarId)) {
    ownAvatar(creator, avatarId);
    for (CodeRecord& code : state_.codes) {
      if (code.avatarId == avatarId) code.used = false;
    }
    ex.replyJson(200, {{"ok", true}});
    return;
  }
  CodeRecord* code = state_.codeById(requireInteger(body, "id"));
  if (!code) throw HttpError(404, "no such code");
  // Called for its check: a code may be changed only by the owner of its avatar.
  ownAvatar(creator, code->avatarId);
  bool flag = false;
  // A flag counts only when it is true, so "use": false goes on to "reset". The binding to a
  // redeemer is left alone in both cases; only the used mark changes.
  if (optionalBool(body, "use", flag) && flag) {
    code->used = true;
  } else if (optionalBool(body, "reset", flag) && flag) {
    code->used = false;
  } else {
    throw HttpError(400, "expected \"use\": true, \"reset\": true or \"reset-avatar\"");
  }
  ex.replyJson(200, {{"ok", true}});
}

void CreatorPortal::lookupCode(Exchange& ex, const std::string& text) {
  CreatorAccount& creator = requireCreator(ex);
  CodeRecord* code = state_.codeByText(text);
  AvatarRecord* avatar = code ? state_.avatarById(code->avatarId) : nullptr;
  // A code of another creator gets the same answer as one that does not exist, so the reply does
  // not tell them apart.
  if (!code || !avatar || avatar->creator != creator.username) throw HttpError(404, "no such code");
  ex.replyJson(200, nestedCode(*code, *avatar));
}

// Identifies the creator by the API key in the path instead of a session, so a caller needs no
// login. The key's owner must also own the avatar.
void CreatorPortal::generateCode(Exchange& ex, const std::string& apiKey, const std::string& id) {
  CreatorAccount* creator = state_.creatorByApiKey(apiKey);
  if (!creator) throw HttpError(401, "unknown API key");
  AvatarRecord& avatar = ownAvatar(*creator, parseId(id));
  CodeRecord code;
  code.id = state_.nextCodeId++;
  code.code = newCodeText();
  code.avatarId = avatar.id;
  code.created = nowIso8601();
  // Appended at the end, which is what lets listCodes walk backwards to show the newest first.
  state_.codes.push_back(code);
  ex.replyJson(200, {{"code", code.code}});
}

// The ownership gate for ids sent by clients: a foreign avatar and a missing one both give 404.
// The reference points into the state, so changes through it are stored.
AvatarRecord& CreatorPortal::ownAvatar(const CreatorAccount& creator, int64_t id) {
  AvatarRecord* avatar = state_.avatarById(id);
  if (!avatar || avatar->creator != creator.username) throw HttpError(404, "no such avatar");
  return *avatar;
}

// Makes three groups of four characters, such as "ABCD-EFGH-JKLM", and tries again until the text
// is not in use, since lookups by text need it to be unique.
std::string CreatorPortal::newCodeText() {
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  for (;;) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      // Puts a dash before the characters with index 4 and 8, but not before the first.
      if (i > 0 && i % 4 == 0) text += '-';
      // The upper bound is exclusive and sizeof counts the closing zero byte, so the index runs
      // from 0 to 31 over the 32 characters. I, O, 0 and 1 are not among them.
      text += kAlphabet[g_random_int_range(0, sizeof kAlphabet - 1)];
    }
    if (!state_.codeByText(text)) return text;
  }
}

}  // namespace vorn::standin
