#include "app/models/vrchat/vrc_file.h"

#include <stdexcept>

#include "app/constants.h"
#include "engine/net/percent_encoding.h"

namespace vorn {

std::string mimeTypeOf(FileExtension extension) {
  return extension == FileExtension::image ? "image/png" : "application/x-avatar";
}

std::string extensionOf(FileExtension extension) { return extension == FileExtension::image ? ".png" : ".vrca"; }

std::string partWordOf(UploadType type) { return type == UploadType::rsync ? "signature" : "file"; }

VrcFile VrcFile::fromJson(const engine::JsonReader& file, const engine::JsonReader& signature,
                          FileExtension extension) {
  VrcFile read;
  read.mimeType = extension;
  read.fileSize = file.integer("size");
  read.fileMd5 = file.string("md5");
  read.signatureSize = signature.integer("size");
  read.signatureMd5 = signature.string("md5");
  return read;
}

const std::string& VrcFile::requireFileId() const {
  if (!fileId) throw std::logic_error("file record \"" + name + "\" was never created");
  return *fileId;
}

// Version 1: a run creates exactly one version on a record it just created.
std::string VrcFile::contentUrl() const {
  return settings().vrcApiBase + "/file/" + engine::encodePathSegment(requireFileId()) + "/1/file";
}

}  // namespace vorn
