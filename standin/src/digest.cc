#include "digest.h"

#include <glib.h>

namespace vorn::standin {

std::string md5Hex(std::string_view bytes) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string result(hex);
  g_free(hex);
  return result;
}

std::string md5Base64(std::string_view bytes) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_MD5);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  guint8 digest[16];
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string result(encoded);
  g_free(encoded);
  return result;
}

}  // namespace vorn::standin
