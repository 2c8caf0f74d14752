#include "vrchat_files.h"

#include <glib.h>

#include <algorithm>

#include "digest.h"
#include "http_error.h"
#include "json_fields.h"
#include "secrets.h"
#include "timestamps.h"

namespace vorn::standin {

using nlohmann::ordered_json;
using namespace json_fields;

namespace {

constexpr int64_t kMaxFileSize = 64ll << 20;

int parseNumber(const std::string& text, const char* what) {
  if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
    throw HttpError(400, std::string("malformed ") + what);
  }
  return std::stoi(text);
}

bool isMd5Base64(const std::string& text) {
  if (text.size() != 24 || text.substr(22) != "==") return false;
  return std::all_of(text.begin(), text.begin() + 22,
                     [](char c) { return g_ascii_isalnum(c) || c == '+' || c == '/'; });
}

std::string unquoted(const std::string& etag) {
  if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') return etag.substr(1, etag.size() - 2);
  return etag;
}

VrcFilePart& partOf(VrcFileVersion& version, const std::string& word) {
  if (word == "file") return version.file;
  if (word == "signature") return version.signature;
  throw HttpError(404, "not found");
}

}  // namespace

void VrchatFiles::handle(Exchange& ex, const VrcAccount& user, const std::vector<std::string>& s) {
  const std::string m = ex.method();
  if (s.empty()) {
    if (m != "POST") throw HttpError(405, "method not allowed");
    return create(ex, user);
  }
  VrcFileRecord* record = state_.fileById(s[0]);
  if (!record) throw HttpError(404, "file not found");
  if (record->ownerId != user.id) throw HttpError(403, "not your file");
  if (s.size() == 1) {
    if (m == "GET") return ex.replyJson(200, record->toJson());
    if (m == "POST") return createVersion(ex, *record);
    throw HttpError(405, "method not allowed");
  }
  if (s.size() != 4 || m != "PUT") throw HttpError(404, "not found");
  const int number = parseNumber(s[1], "version");
  if (number < 1 || number >= static_cast<int>(record->versions.size())) throw HttpError(404, "version not found");
  VrcFileVersion& version = record->versions[number];
  if (s[3] == "start") return start(ex, *record, version, s[2]);
  if (s[3] == "finish") return finish(ex, *record, version, s[2]);
  throw HttpError(404, "not found");
}

void VrchatFiles::create(Exchange& ex, const VrcAccount& user) {
  const ordered_json body = parseObject(ex.body());
  VrcFileRecord record;
  record.name = requireString(body, "name");
  record.mimeType = requireString(body, "mimeType");
  record.extension = requireString(body, "extension");
  const bool known = (record.mimeType == "image/png" && record.extension == ".png") ||
                     (record.mimeType == "application/x-avatar" && record.extension == ".vrca");
  if (!known) throw HttpError(400, "unsupported \"mimeType\" and \"extension\"");
  if (record.name.empty()) throw HttpError(400, "\"name\" must not be empty");
  gchar* uuid = g_uuid_string_random();
  record.id = std::string("file_") + uuid;
  g_free(uuid);
  record.ownerId = user.id;
  record.versions.push_back({0, nowIso8601(), false, {}, {}});
  state_.vrcFiles.push_back(record);
  ex.replyJson(200, record.toJson());
}

void VrchatFiles::createVersion(Exchange& ex, VrcFileRecord& record) {
  const ordered_json body = parseObject(ex.body());
  VrcFileVersion version;
  version.version = static_cast<int>(record.versions.size());
  version.created = nowIso8601();
  version.hasParts = true;
  version.signature.md5 = requireString(body, "signatureMd5");
  version.signature.size = requireInteger(body, "signatureSizeInBytes");
  version.file.md5 = requireString(body, "fileMd5");
  version.file.size = requireInteger(body, "fileSizeInBytes");
  for (const VrcFilePart* part : {&version.file, &version.signature}) {
    if (!isMd5Base64(part->md5)) throw HttpError(400, "MD5 sums must be Base64 of 16 bytes");
    if (part->size < 1 || part->size > kMaxFileSize) throw HttpError(400, "sizes must be 1 byte to 64 MiB");
  }
  version.file.multipart = record.fileIsMultipart();
  record.versions.push_back(version);
  ex.replyJson(200, record.toJson());
}

void VrchatFiles::start(Exchange& ex, VrcFileRecord& record, VrcFileVersion& version, const std::string& word) {
  VrcFilePart& part = partOf(version, word);
  if (part.status == "complete") throw HttpError(400, "this part is already uploaded");
  const std::optional<std::string> partNumber = ex.queryParam("partNumber");
  if (part.multipart != partNumber.has_value()) {
    throw HttpError(400, part.multipart ? "a multipart upload needs \"partNumber\"" : "not a multipart upload");
  }
  std::string query;
  if (partNumber) {
    const int number = parseNumber(*partNumber, "partNumber");
    if (number < 1 || number > 10000) throw HttpError(400, "\"partNumber\" must be 1 to 10000");
    query = "partNumber=" + std::to_string(number) + "&";
  }
  if (part.uploadToken.empty()) part.uploadToken = randomToken("");
  const std::string url = addresses_.vrcRoot + "/storage/" + record.id + "/" + std::to_string(version.version) + "/" +
                          word + "?" + query + "token=" + part.uploadToken;
  ex.replyJson(200, {{"url", url}});
}

void VrchatFiles::finish(Exchange& ex, VrcFileRecord& record, VrcFileVersion& version, const std::string& word) {
  VrcFilePart& part = partOf(version, word);
  if (part.status == "complete") throw HttpError(400, "this part is already uploaded");
  std::vector<std::string> etags;
  bool etagsGiven = false;
  if (!ex.body().empty()) {
    const ordered_json body = parseObject(ex.body());
    etags = requireStringList(body, "etags");
    etagsGiven = true;
  }
  if (part.chunks.empty()) throw HttpError(400, "nothing was uploaded");
  if (part.multipart && !etagsGiven) throw HttpError(400, "a multipart upload is finished with its \"etags\"");
  if (etagsGiven) {
    if (etags.size() != part.chunks.size()) throw HttpError(400, "\"etags\" do not match the uploaded parts");
    size_t i = 0;
    for (const auto& [number, chunk] : part.chunks) {
      if (unquoted(etags[i++]) != unquoted(chunk.etag))
        throw HttpError(400, "\"etags\" do not match the uploaded parts");
    }
  }
  std::string bytes;
  for (const auto& [number, chunk] : part.chunks) bytes += chunk.bytes;
  if (static_cast<int64_t>(bytes.size()) != part.size)
    throw HttpError(400, "uploaded size differs from the declared size");
  if (md5Base64(bytes) != part.md5) throw HttpError(400, "uploaded content differs from the declared MD5");
  part.bytes = std::move(bytes);
  part.chunks.clear();
  part.status = "complete";
  part.uploadToken.clear();
  ex.replyJson(200, record.toJson());
}

void VrchatFiles::store(Exchange& ex, const std::vector<std::string>& s) {
  // s: "storage", file id, version, part word.
  if (ex.method() != "PUT") throw HttpError(405, "method not allowed");
  if (s.size() != 4) throw HttpError(404, "not found");
  VrcFileRecord* record = state_.fileById(s[1]);
  if (!record) throw HttpError(404, "no such upload");
  const int number = parseNumber(s[2], "version");
  if (number < 1 || number >= static_cast<int>(record->versions.size())) throw HttpError(404, "no such upload");
  VrcFilePart& part = partOf(record->versions[number], s[3]);
  if (part.uploadToken.empty() || !sameSecret(part.uploadToken, ex.queryParam("token").value_or(""))) {
    throw HttpError(403, "upload address not valid");
  }
  int chunk = 1;
  if (part.multipart) {
    chunk = parseNumber(ex.queryParam("partNumber").value_or(""), "partNumber");
    if (chunk < 1 || chunk > 10000) throw HttpError(400, "\"partNumber\" must be 1 to 10000");
  }
  const std::string etag = "\"" + md5Hex(ex.body()) + "\"";
  part.chunks[chunk] = {std::string(ex.body()), etag};
  ex.setHeader("ETag", etag);
  ex.replyBytes(200, "text/plain", "");
}

const VrcFilePart* VrchatFiles::partOfAddress(StandInState& state, const std::string& address,
                                              const VrcFileRecord** recordOut) {
  const std::string marker = "/api/1/file/";
  const size_t at = address.find(marker);
  if (at == std::string::npos) return nullptr;
  const std::string rest = address.substr(at + marker.size());
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return nullptr;
  const std::string id = rest.substr(0, slash);
  const std::string tail = rest.substr(slash + 1);
  const size_t second = tail.find('/');
  if (second == std::string::npos || tail.substr(second) != "/file") return nullptr;
  const std::string versionText = tail.substr(0, second);
  if (versionText.empty() || versionText.size() > 6 ||
      !std::all_of(versionText.begin(), versionText.end(), ::isdigit)) {
    return nullptr;
  }
  VrcFileRecord* record = state.fileById(id);
  const int number = std::stoi(versionText);
  if (!record || number < 1 || number >= static_cast<int>(record->versions.size())) return nullptr;
  if (recordOut) *recordOut = record;
  return &record->versions[number].file;
}

}  // namespace vorn::standin
