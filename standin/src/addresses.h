#pragma once

#include <string>

namespace vorn::standin {

// The base addresses the services were bound to, known once they listen.
struct Addresses {
  std::string api;      // uploader service
  std::string vrcRoot;  // VRChat host: its API under "/api/1", its storage under "/storage"
  std::string vrcApi;   // vrcRoot + "/api/1"
  std::string cdn;
  std::string site;
  std::string control;
};

}  // namespace vorn::standin
