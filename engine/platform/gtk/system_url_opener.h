// SystemUrlOpener: UrlOpener through the desktop's default handler of the
// address's scheme (GIO's default application for the URI).
#pragma once

#include "engine/platform/url_opener.h"

namespace vorn::engine {

class SystemUrlOpener : public UrlOpener {
 public:
  Task<bool> open(std::string url) override;
};

}  // namespace vorn::engine
