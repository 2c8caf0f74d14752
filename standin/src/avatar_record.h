#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vorn::standin {

// One creator's avatar record with the build the creator uploaded: the
// stored parts are keyed by the names of the upload details ("image",
// "image_signature", "asset", "asset_signature", "android",
// "android_signature").
struct AvatarRecord {
  int64_t id = 0;
  std::string creator;  // user name of the owning creator
  std::string name;
  std::string shopify;
  std::string gumroad;
  std::string jinxxy;
  std::string url;
  int platform = 0;
  nlohmann::ordered_json variants = nlohmann::ordered_json::object();
  std::vector<std::string> tags;

  std::string unityVersion = "2022.3.22f1";
  std::string sdkVersion = "3.5.2";
  std::vector<std::string> vrcTags;
  std::map<std::string, std::string> parts;
  std::string thumbnailPng;  // what the CDN serves; replaced by creator uploads

  // The record as the creator's avatar listing sends it.
  nlohmann::ordered_json toJson() const {
    return {{"id", id},   {"name", name},         {"shopify", shopify},   {"gumroad", gumroad}, {"jinxxy", jinxxy},
            {"url", url}, {"platform", platform}, {"variants", variants}, {"tags", tags}};
  }
};

}  // namespace vorn::standin
