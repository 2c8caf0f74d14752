#pragma once

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "exchange.h"
#include "stand_in_state.h"

namespace vorn::standin {

// The relay at POST "/upload/" + VRChat avatar id: "start" readies a part,
// "upload" PUTs the stored part named by "type" to the given upload address
// (asynchronously, on the same main loop; the address may well be served by
// this very process) and reports the storage's ETag, "finish" ends the part
// and, with "remove" and "upload_id", the whole run: the code is then used.
class TransferRelay {
 public:
  explicit TransferRelay(StandInState& state);
  ~TransferRelay();
  TransferRelay(const TransferRelay&) = delete;
  TransferRelay& operator=(const TransferRelay&) = delete;

  void handle(Exchange& exchange, const BuyerSession& buyer, const std::string& vrcAvatarId);

  // Maps a relay "type" to the key of the stored part; "" for an unknown type.
  static std::string partKeyOf(const std::string& type);

 private:
  void upload(Exchange& exchange, UploadRun& run, const nlohmann::ordered_json& body);
  void finish(Exchange& exchange, UploadRun& run, const nlohmann::ordered_json& body);

  StandInState& state_;
  SoupSession* session_;
  GCancellable* cancellable_;
  std::shared_ptr<bool> alive_;  // pending PUTs check it before touching this
};

}  // namespace vorn::standin
