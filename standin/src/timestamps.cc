#include "timestamps.h"

#include <glib.h>

namespace vorn::standin {

std::string nowIso8601() {
  GDateTime* now = g_date_time_new_now_utc();
  gchar* text = g_date_time_format(now, "%Y-%m-%dT%H:%M:%S");
  std::string result =
      std::string(text) + "." + std::to_string(g_date_time_get_microsecond(now) / 1000 + 1000).substr(1) + "Z";
  g_free(text);
  g_date_time_unref(now);
  return result;
}

}  // namespace vorn::standin
