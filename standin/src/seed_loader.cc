#include "seed_loader.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

#include "asset_generator.h"
#include "http_error.h"
#include "json_fields.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

uint32_t parseColour(const ordered_json& object, const char* key, uint32_t fallback) {
  std::string text;
  if (!optionalString(object, key, text)) return fallback;
  if (text.size() != 7 || text[0] != '#') throw HttpError(400, std::string("\"") + key + "\" must be #RRGGBB");
  return static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

std::string readFile(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
    throw std::runtime_error("cannot read " + path);
  }
  std::string result(contents, length);
  g_free(contents);
  return result;
}

std::string thumbnailOf(const ordered_json& avatar, const std::string& name, int64_t id, const std::string& seedDir) {
  ordered_json spec = avatar.contains("thumbnail") ? avatar["thumbnail"] : ordered_json::object();
  if (!spec.is_object()) throw HttpError(400, "\"thumbnail\" must be an object");
  std::string file;
  if (optionalString(spec, "file", file)) {
    std::string png = readFile(seedDir + "/" + file);
    int width = 0, height = 0;
    if (!asset_generator::pngSize(png, width, height)) throw std::runtime_error(file + " is not a PNG");
    return png;
  }
  std::string label = name;
  optionalString(spec, "label", label);
  const uint32_t hue = static_cast<uint32_t>(id * 2654435761u);
  return asset_generator::thumbnailPng(label, parseColour(spec, "from", hue & 0x7f7f7f),
                                       parseColour(spec, "to", (hue >> 8) | 0x404040));
}

void addPart(AvatarRecord& avatar, const std::string& key, std::string bytes) {
  avatar.parts[key + "_signature"] = asset_generator::signatureOf(bytes);
  avatar.parts[key] = std::move(bytes);
}

AvatarRecord avatarFrom(const ordered_json& json, const std::string& seedDir) {
  AvatarRecord a;
  a.id = requireInteger(json, "id");
  a.creator = requireString(json, "creator");
  a.name = requireString(json, "name");
  optionalString(json, "url", a.url);
  optionalString(json, "shopify", a.shopify);
  optionalString(json, "gumroad", a.gumroad);
  optionalString(json, "jinxxy", a.jinxxy);
  int64_t platform = 0;
  optionalInteger(json, "platform", platform);
  if (platform < 0 || platform > 2) throw HttpError(400, "\"platform\" must be 0, 1 or 2");
  a.platform = static_cast<int>(platform);
  if (json.contains("variants")) a.variants = require(json, "variants");
  if (json.contains("tags")) a.tags = requireStringList(json, "tags");
  optionalString(json, "unityVersion", a.unityVersion);
  optionalString(json, "sdkVersion", a.sdkVersion);
  if (json.contains("vrcTags")) a.vrcTags = requireStringList(json, "vrcTags");

  a.thumbnailPng = thumbnailOf(json, a.name, a.id, seedDir);
  addPart(a, "image", a.thumbnailPng);

  // Which bundles exist follows the platform unless the seed lists sizes.
  int64_t pcSize = a.platform != 1 ? 393216 : 0;
  int64_t androidSize = a.platform != 0 ? 262144 : 0;
  if (json.contains("bundles")) {
    const ordered_json& bundles = require(json, "bundles");
    if (!bundles.is_object()) throw HttpError(400, "\"bundles\" must be an object");
    pcSize = 0;
    androidSize = 0;
    optionalInteger(bundles, "pc", pcSize);
    optionalInteger(bundles, "android", androidSize);
  }
  if (pcSize < 0 || pcSize > 64 << 20 || androidSize < 0 || androidSize > 64 << 20) {
    throw HttpError(400, "bundle sizes must be 0 to 64 MiB");
  }
  if (pcSize > 0) addPart(a, "asset", asset_generator::pseudoRandomBytes(pcSize, a.id * 2 + 1));
  if (androidSize > 0) addPart(a, "android", asset_generator::pseudoRandomBytes(androidSize, a.id * 2 + 2));
  return a;
}

}  // namespace

StandInState SeedLoader::load(const std::string& seedPath) {
  const std::string text = readFile(seedPath);
  ordered_json seed = ordered_json::parse(text, nullptr, false);
  if (seed.is_discarded() || !seed.is_object()) throw std::runtime_error(seedPath + " is not a JSON object");
  gchar* dir = g_path_get_dirname(seedPath.c_str());
  const std::string seedDir(dir);
  g_free(dir);
  try {
    return fromJson(seed, seedDir);
  } catch (const HttpError& e) {
    throw std::runtime_error(seedPath + ": " + e.what());
  }
}

StandInState SeedLoader::fromJson(const ordered_json& seed, const std::string& seedDir) {
  StandInState state;
  state.announcedVersion = "1.0.0";
  optionalString(seed, "announcedVersion", state.announcedVersion);

  if (seed.contains("creators")) {
    for (const ordered_json& c : require(seed, "creators")) {
      CreatorAccount account;
      account.username = requireString(c, "username");
      account.password = requireString(c, "password");
      account.apiKey = requireString(c, "apiKey");
      optionalString(c, "email", account.email);
      optionalString(c, "gumroad", account.gumroad);
      optionalString(c, "shopify", account.shopify);
      optionalString(c, "created", account.created);
      optionalInteger(c, "accountType", account.accountType);
      optionalBool(c, "active", account.active);
      optionalBool(c, "charge", account.charge);
      state.creators.push_back(account);
    }
  }

  if (seed.contains("avatars")) {
    for (const ordered_json& a : require(seed, "avatars")) {
      AvatarRecord avatar = avatarFrom(a, seedDir);
      if (!state.creatorByName(avatar.creator)) throw HttpError(400, "avatar of an unknown creator: " + avatar.name);
      state.nextAvatarId = std::max(state.nextAvatarId, avatar.id + 1);
      state.avatars[avatar.id] = std::move(avatar);
    }
  }

  if (seed.contains("vrchatAccounts")) {
    for (const ordered_json& v : require(seed, "vrchatAccounts")) {
      VrcAccount account;
      account.id = requireString(v, "id");
      account.username = requireString(v, "username");
      account.password = requireString(v, "password");
      account.displayName = requireString(v, "displayName");
      if (v.contains("tags")) account.tags = requireStringList(v, "tags");
      optionalString(v, "twoFactor", account.twoFactorKind);
      optionalString(v, "twoFactorCode", account.twoFactorCode);
      if (account.twoFactorKind != "" && account.twoFactorKind != "emailOtp" && account.twoFactorKind != "totp") {
        throw HttpError(400, "\"twoFactor\" must be emailOtp or totp");
      }
      state.vrcAccounts.push_back(account);
    }
  }

  if (seed.contains("codes")) {
    for (const ordered_json& c : require(seed, "codes")) {
      CodeRecord code;
      code.id = requireInteger(c, "id");
      code.code = requireString(c, "code");
      code.avatarId = requireInteger(c, "avatar");
      optionalString(c, "created", code.created);
      optionalBool(c, "used", code.used);
      optionalString(c, "redeemedBy", code.redeemedBy);
      if (!state.avatarById(code.avatarId)) throw HttpError(400, "code of an unknown avatar: " + code.code);
      if (!code.redeemedBy.empty() && !state.vrcAccountById(code.redeemedBy)) {
        throw HttpError(400, "code redeemed by an unknown account: " + code.code);
      }
      if (c.contains("uploads")) {
        for (const ordered_json& u : require(c, "uploads")) {
          CodeUpload upload;
          upload.id = state.nextUploadId++;
          upload.status = requireString(u, "status");
          upload.finished = requireString(u, "finished");
          upload.created = requireString(u, "created");
          code.uploads.push_back(upload);
        }
      }
      state.nextCodeId = std::max(state.nextCodeId, code.id + 1);
      state.codes.push_back(code);
    }
  }

  if (seed.contains("discovery")) {
    for (const ordered_json& d : require(seed, "discovery")) {
      requireInteger(d, "id");
      requireString(d, "name");
      state.extraDiscovery.push_back(d);
    }
  }

  int64_t sdkSize = 131072;
  optionalInteger(seed, "sdkPackageSize", sdkSize);
  if (sdkSize < 1 || sdkSize > 64 << 20) throw HttpError(400, "\"sdkPackageSize\" must be 1 byte to 64 MiB");
  state.sdkPackage = asset_generator::pseudoRandomBytes(static_cast<size_t>(sdkSize), 7, std::string("\x1f\x8b", 2));
  state.placeholderThumbnail = asset_generator::thumbnailPng("Vorn", 0x303848, 0x6a4c93);
  return state;
}

}  // namespace vorn::standin
