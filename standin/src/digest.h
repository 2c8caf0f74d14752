#pragma once

#include <string>
#include <string_view>

namespace vorn::standin {

// MD5 of bytes as lower-case hex (what storage puts in an ETag).
std::string md5Hex(std::string_view bytes);

// MD5 of bytes as standard Base64 of the 16 raw digest bytes (how VRChat file
// versions declare "fileMd5" and "signatureMd5").
std::string md5Base64(std::string_view bytes);

}  // namespace vorn::standin
