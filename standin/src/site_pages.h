#pragma once

#include "service.h"

namespace vorn::standin {

// The maker's web pages that the app opens in the browser: the download
// page, the terms, VRChat's terms and the Gumroad authorization page.
class SitePages : public Service {
 public:
  void handle(Exchange& exchange) override;
};

}  // namespace vorn::standin
