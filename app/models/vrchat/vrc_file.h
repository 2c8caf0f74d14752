// VrcFile: one file of a publish run (the thumbnail, the PC asset bundle or
// the Android asset bundle) as VRChat's file API needs it: the sizes and MD5
// digests of its two parts, the file proper and its rsync signature, and the
// id of the file record once it exists on VRChat.
//
// The bytes never pass through this program; the uploader service relays
// them (UploadAvatar::upload).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/json_reader.h"

namespace vorn {

// The kind of file, which decides the record's MIME type and extension.
enum class FileExtension { image, avatar };

// Which part of a file version a request addresses: `rsync` is the
// signature part; `image` and `asset` are both the file part.
enum class UploadType { image, asset, rsync };

// "image/png" or "application/x-avatar".
std::string mimeTypeOf(FileExtension extension);
// ".png" or ".vrca".
std::string extensionOf(FileExtension extension);
// The path word of a part: "signature" for rsync, "file" otherwise.
std::string partWordOf(UploadType type);

class VrcFile {
 public:
  std::optional<std::string> fileId;  // set by UploadAvatar::createFile
  std::string name;
  FileExtension mimeType = FileExtension::image;
  std::string fileMd5;
  std::int64_t fileSize = 0;
  std::string signatureMd5;
  std::int64_t signatureSize = 0;

  // Reads "size" and "md5" of the file part and of the signature part;
  // throws engine::JsonError naming a missing or ill-typed one.
  static VrcFile fromJson(const engine::JsonReader& file, const engine::JsonReader& signature, FileExtension extension);

  // The record's id; throws std::logic_error while the record was never
  // created, so no request goes out with a made-up address.
  const std::string& requireFileId() const;

  // The address of version 1's file part, as avatar records name it.
  std::string contentUrl() const;
};

}  // namespace vorn
