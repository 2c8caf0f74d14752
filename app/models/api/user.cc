#include "app/models/api/user.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/constants.h"
#include "app/models/api/account_record.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"
#include "engine/platform/gtk/platform.h"
#include "engine/platform/secret_store_error.h"
#include "engine/state/process_reset.h"

namespace vorn {
namespace {

constexpr const char* kSessionKey = "creator-session";

engine::SecretStore& secrets() { return engine::Platform::instance().secretStore(); }

// The requests, as the uploader service expects them.

engine::HttpRequest loginRequest(const std::string& username, const std::string& password) {
  const engine::Json body = {{"username", username}, {"password", password}};
  return engine::HttpRequest::post(settings().apiBase + "/login", {{"Content-Type", "application/json"}},
                                   engine::TextBody{engine::writeJson(body)});
}

// The session is a text from outside (the secret store); encoded, it stays
// one query value whatever it holds.
engine::HttpRequest accountRequest(const std::string& session) {
  return engine::HttpRequest::get(settings().apiBase + "/account?session=" + engine::encodeQueryValue(session),
                                  {{"x-api-session", session}});
}

// Only the texts that were filled in; the flag always.
engine::HttpRequest updateRequest(const std::string& session, const std::string& username, const std::string& email,
                                  const std::string& gumroad, const std::string& shopify, bool charge) {
  engine::Json body = engine::Json::object();
  if (!username.empty()) body["username"] = username;
  if (!email.empty()) body["email"] = email;
  if (!gumroad.empty()) body["gumroad"] = gumroad;
  if (!shopify.empty()) body["shopify"] = shopify;
  body["charge"] = charge;
  return engine::HttpRequest::post(settings().apiBase + "/account",
                                   {{"Content-Type", "application/json"}, {"x-api-session", session}},
                                   engine::TextBody{engine::writeJson(body)});
}

engine::HttpRequest logoutRequest(const std::string& session) {
  return engine::HttpRequest::get(settings().apiBase + "/logout", {{"x-api-session", session}});
}

}  // namespace

User& User::instance() {
  static User user;
  [[maybe_unused]] static const bool registered = engine::onProcessReset([] { user.forget(); });
  return user;
}

User& userProvider() { return User::instance(); }

void User::fromJson(const engine::Json& json) {
  AccountRecord record = AccountRecord::fromJson(json);
  username = std::move(record.username);
  email = std::move(record.email);
  active = record.active;
  created = std::move(record.created);
  gumroad = std::move(record.gumroad);
  shopify = std::move(record.shopify);
  // "/account" answers carry no session (or an empty one): keep ours.
  if (record.session && !record.session->empty()) session = std::move(*record.session);
  charge = record.charge;
  apiKey = std::move(record.apiKey);
}

engine::Task<int> User::login(std::string name, std::string password) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(loginRequest(name, password));
  if (response.status == 200) {
    fromJson(engine::parseJson(response.text()));
    // Not awaited: the sign-in's result may arrive before the session is stored.
    storeSession().detach();
    loggedIn = true;
  }
  // Announced after every attempt: the key hand-off starts its listener on
  // it, even after a refused sign-in (app/creator_key_handoff.h).
  announce();
  co_return response.status;
}

engine::Task<bool> User::get() {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(accountRequest(session));
  if (response.status != 200) co_return false;
  fromJson(engine::parseJson(response.text()));
  loggedIn = true;
  announce();
  co_return true;
}

engine::Task<bool> User::update(std::string newUsername, std::string newEmail, std::string newGumroad,
                                std::string newShopify, bool newCharge) {
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(
      updateRequest(session, newUsername, newEmail, newGumroad, newShopify, newCharge));
  if (response.status != 200) co_return false;
  fromJson(engine::parseJson(response.text()));
  co_return true;
}

engine::Task<bool> User::logout() {
  const std::string signedOutSession = std::exchange(session, std::string());
  loggedIn = false;
  // The local sign-out stands even when the request fails: the stored
  // session goes and observers hear of it before the failure is passed on.
  int status = 0;
  std::exception_ptr failure;
  try {
    const engine::HttpResponse response = co_await engine::HttpClient::shared().send(logoutRequest(signedOutSession));
    status = response.status;
  } catch (const engine::TransportError&) {
    failure = std::current_exception();
  }
  sessionOnlyNotice_ = false;
  try {
    co_await secrets().remove(kSessionKey);
  } catch (const engine::SecretStoreError&) {
    // Nothing could have been stored there either.
  }
  announce();
  if (failure) std::rethrow_exception(failure);
  co_return status == 200;
}

engine::Task<void> User::save() { co_await secrets().write(kSessionKey, session); }

engine::Task<void> User::storeSession() {
  try {
    co_await save();
  } catch (const engine::SecretStoreError&) {
    sessionOnlyNotice_ = true;
    announce();
  }
}

engine::Task<bool> User::load() {
  if (!co_await secrets().contains(kSessionKey)) co_return false;
  std::optional<std::string> stored = co_await secrets().read(kSessionKey);
  session = stored.value_or("");
  co_return true;
}

void User::forget() {
  username.clear();
  email.clear();
  active = false;
  created.clear();
  gumroad.clear();
  shopify.clear();
  apiKey.clear();
  session.clear();
  loggedIn = false;
  charge = false;
  sessionOnlyNotice_ = false;
}

}  // namespace vorn
