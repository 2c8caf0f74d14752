#pragma once

#include <string>

#include "creator_portal.h"
#include "service.h"
#include "stand_in_state.h"
#include "transfer_relay.h"

namespace vorn::standin {

// The maker's uploader service: the buyer's calls (sessions, codes, upload
// details, the relay), the public ones (version, avatar summary, discovery)
// and, through CreatorPortal, the creator's.
class UploaderService : public Service {
 public:
  explicit UploaderService(StandInState& state);
  void handle(Exchange& exchange) override;

  // The public listing: every avatar record with a store page, then the
  // extra entries; shuffled when random.
  static nlohmann::ordered_json discovery(const StandInState& state, bool random);

 private:
  BuyerSession& requireBuyer(Exchange& exchange);
  void openSession(Exchange& exchange);
  void myCodes(Exchange& exchange);
  void redeem(Exchange& exchange, const std::string& code);
  void avatarSummary(Exchange& exchange, const std::string& code);
  void uploadDetails(Exchange& exchange, const std::string& code);

  StandInState& state_;
  CreatorPortal portal_;
  TransferRelay relay_;
};

}  // namespace vorn::standin
