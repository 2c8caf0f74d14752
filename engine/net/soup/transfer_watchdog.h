// TransferWatchdog: the time limits of one request on the wire. It watches
// the request's message and aborts it (through the cancellable that the
// request was sent with) when
// - a new connection is not ready (name lookup, TCP, TLS) within the connect
//   limit, or
// - nothing is sent or received for the idle limit: before the connection,
//   between the request and the reply's headers, between two chunks of the
//   reply's body, or
// - the request is not over within the total limit, however it trickles.
// It also turns TCP keep-alive on for every connection the message opens.
// It lives as long as the request is read; destroying it stops watching.
#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <string>

namespace vorn::engine {

class TransferWatchdog {
 public:
  TransferWatchdog(SoupMessage* message, GCancellable* abort, std::chrono::milliseconds connectLimit,
                   std::chrono::milliseconds idleLimit, std::chrono::milliseconds totalLimit);
  TransferWatchdog(const TransferWatchdog&) = delete;
  TransferWatchdog& operator=(const TransferWatchdog&) = delete;
  ~TransferWatchdog();

  // A chunk of the reply arrived: the idle limit starts again.
  void progressed();

  bool expired() const { return !expiry_.empty(); }
  // Why the request was aborted ("no reply within 60 s"); empty while not.
  const std::string& expiry() const { return expiry_; }

 private:
  enum class Phase { waiting, connecting, transferring };

  static void onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer self);
  static void onActivity(SoupMessage*, gpointer self);
  static void onBodyWritten(SoupMessage*, guint, gpointer self);
  static gboolean onTimeUp(gpointer self);
  static gboolean onDeadline(gpointer self);

  void arm(std::chrono::milliseconds limit);

  SoupMessage* message_;
  GCancellable* abort_;
  std::chrono::milliseconds connectLimit_;
  std::chrono::milliseconds idleLimit_;
  std::chrono::milliseconds armedFor_{0};
  Phase phase_ = Phase::waiting;
  guint timer_ = 0;
  std::chrono::milliseconds totalLimit_;
  guint deadline_ = 0;
  std::string expiry_;
};

}  // namespace vorn::engine
