#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::standin {

// One publish run of a redeemed code: opened by the upload details, driven
// by the relay commands on the VRChat avatar id, closed by the "finish" that
// carries "remove" and the run's id (parts relayed after it still go through).
struct UploadRun {
  int64_t id = 0;
  int64_t codeId = 0;
  int64_t avatarRecordId = 0;
  std::string vrcAvatarId;
  std::string buyerId;
  bool started = false;              // a "start" arrived since the last "finish"
  bool finished = false;             // the run was closed
  std::vector<std::string> relayed;  // "type" of every part copied, in order
};

}  // namespace vorn::standin
