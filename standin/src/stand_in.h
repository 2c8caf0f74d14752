#pragma once

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "addresses.h"
#include "exchange.h"
#include "fault_injector.h"
#include "request_log.h"
#include "service.h"
#include "stand_in_options.h"
#include "stand_in_state.h"

namespace vorn::standin {

// The stand-in services in one object: the uploader service, the VRChat API
// with its upload storage, the thumbnail CDN, the maker's web pages and a
// control interface, each on its own port of 127.0.0.1, all served from the
// thread's default main context. Tests embed it in their own process and
// reach its state and fault injection directly; the vorn-standin program
// wraps it for the run command.
class StandIn {
 public:
  explicit StandIn(StandInOptions options = {});
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Loads the seed and starts listening; false (with the reason in error)
  // when the seed is bad or a port is taken.
  bool start(std::string* error = nullptr);
  void stop();

  const std::string& apiBase() const { return addresses_.api; }
  const std::string& vrcApiBase() const { return addresses_.vrcApi; }  // ends in "/api/1"
  const std::string& cdnBase() const { return addresses_.cdn; }
  const std::string& siteBase() const { return addresses_.site; }
  const std::string& controlBase() const { return addresses_.control; }
  const Addresses& addresses() const { return addresses_; }

  // One JSON line with every address, printed by the program once ready.
  std::string readyLine() const;

  StandInState& state() { return *state_; }
  FaultInjector& faults() { return faults_; }
  RequestLog& requestLog() { return requestLog_; }

  // Requests caught by a fault that holds them: how many wait now, and
  // letting every one of them go on, in the order they came.
  int heldRequests() const;
  void releaseHeld();

  // Stalled requests whose client gave up on them (closed the connection).
  int abandonedStalls() const;

  // Replaces the generated discovery entries by count new ones.
  void fillDiscovery(int count);

  // Back to the seed's state: sessions, uploads, files and published avatars
  // dropped, faults and the global delay cleared.
  bool reset(std::string* error = nullptr);

 private:
  struct Listener {
    StandIn* owner;
    std::string name;
    Service* service;
    bool faultable;
    SoupServer* server = nullptr;
  };
  struct DelayedRequest;
  struct HeldRequest {
    Listener* listener;
    Exchange exchange;
    std::optional<Fault> fault;
  };

  bool listen(Listener& listener, int port, std::string& base, std::string* error);
  void dispatch(Listener& listener, SoupServerMessage* message);
  void proceed(Listener& listener, Exchange& exchange, const std::optional<Fault>& fault);
  static size_t bodyLimit(const std::string& service, const std::string& path);
  static void onRequest(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data);
  static void onRequestStarted(SoupServer*, SoupServerMessage* message, gpointer data);
  static void onGotHeaders(SoupServerMessage* message, gpointer data);
  static gboolean onDelayElapsed(gpointer data);

  StandInOptions options_;
  std::unique_ptr<StandInState> state_;
  Addresses addresses_;
  FaultInjector faults_;
  RequestLog requestLog_;
  std::vector<nlohmann::ordered_json> seedDiscovery_;
  std::vector<std::unique_ptr<Service>> services_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::set<guint> pendingDelays_;
  std::vector<HeldRequest> held_;
  // Stalled requests, each with a watch on its socket that counts it once
  // its client has closed the connection.
  struct StalledRequest {
    StandIn* owner;
    Exchange exchange;
    GSource* watch = nullptr;
  };
  static gboolean onStalledSocket(GSocket*, GIOCondition, gpointer data);
  void forgetStalled();
  std::vector<std::unique_ptr<StalledRequest>> stalled_;
  int abandonedStalls_ = 0;
  bool started_ = false;
};

}  // namespace vorn::standin
