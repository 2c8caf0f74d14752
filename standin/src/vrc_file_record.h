#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vorn::standin {

// What storage received for one part number of an upload.
struct StoredChunk {
  std::string bytes;
  std::string etag;  // as sent in the ETag header, quotes included
};

// The file or the signature of one version: what the version declared,
// what storage holds, and whether it was finished.
struct VrcFilePart {
  std::string md5;  // Base64, as declared
  int64_t size = 0;
  bool multipart = false;          // started with part numbers
  std::string status = "waiting";  // "waiting", then "complete"
  std::string uploadToken;         // set by "start"; storage refuses other writes
  std::map<int, StoredChunk> chunks;
  std::string bytes;  // the assembled content once complete

  nlohmann::ordered_json toJson(const std::string& category) const {
    return {{"category", category}, {"md5", md5}, {"sizeInBytes", size}, {"status", status}, {"uploadId", ""}};
  }
};

struct VrcFileVersion {
  int version = 0;
  std::string created;
  bool hasParts = false;  // version 0 is the empty placeholder of a new record
  VrcFilePart file;
  VrcFilePart signature;
};

// A VRChat file record with its versions.
struct VrcFileRecord {
  std::string id;
  std::string ownerId;
  std::string name;
  std::string mimeType;
  std::string extension;
  std::vector<VrcFileVersion> versions;

  // File parts of avatar bundles go as multipart uploads; everything else is
  // a simple upload.
  bool fileIsMultipart() const { return mimeType == "application/x-avatar"; }

  nlohmann::ordered_json toJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const VrcFileVersion& v : versions) {
      nlohmann::ordered_json entry = {{"version", v.version}, {"status", "complete"}, {"created_at", v.created}};
      if (v.hasParts) {
        const bool done = v.file.status == "complete" && v.signature.status == "complete";
        entry["status"] = done ? "complete" : "waiting";
        entry["file"] = v.file.toJson(fileIsMultipart() ? "multipart" : "simple");
        entry["signature"] = v.signature.toJson("simple");
      }
      list.push_back(entry);
    }
    return {{"id", id},
            {"name", name},
            {"ownerId", ownerId},
            {"mimeType", mimeType},
            {"extension", extension},
            {"tags", nlohmann::ordered_json::array()},
            {"versions", list}};
  }
};

}  // namespace vorn::standin
