/*
 * Runs two GLib timers against one message: one that activity restarts, and a deadline that stays
 * put. Signals of the message and the reader's calls to progressed() feed the first. Whichever
 * fires first records its reason in expiry_ and cancels the shared cancellable, which ends the
 * pending send or read. A reason that is set also marks the watch as over for later signals and
 * timers.
 */
#include "engine/net/soup/transfer_watchdog.h"

#include "engine/net/tcp_keep_alive.h"

namespace vorn::engine {
namespace {

// 60000 ms reads "60 s", but 1500 ms stays "1500 ms", so no fraction is lost.
std::string inSeconds(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

}  // namespace

TransferWatchdog::TransferWatchdog(SoupMessage* message, GCancellable* abort, std::chrono::milliseconds connectLimit,
                                   std::chrono::milliseconds idleLimit, std::chrono::milliseconds totalLimit)
    : message_(SOUP_MESSAGE(g_object_ref(message))),
      abort_(G_CANCELLABLE(g_object_ref(abort))),
      connectLimit_(connectLimit),
      idleLimit_(idleLimit),
      totalLimit_(totalLimit) {
  // These signals cover the way up to the reply's headers; the chunks of its body are reported
  // through progressed().
  g_signal_connect(message_, "network-event", G_CALLBACK(&TransferWatchdog::onNetworkEvent), this);
  g_signal_connect(message_, "starting", G_CALLBACK(&TransferWatchdog::onActivity), this);
  g_signal_connect(message_, "wrote-headers", G_CALLBACK(&TransferWatchdog::onActivity), this);
  g_signal_connect(message_, "wrote-body-data", G_CALLBACK(&TransferWatchdog::onBodyWritten), this);
  g_signal_connect(message_, "got-informational", G_CALLBACK(&TransferWatchdog::onActivity), this);
  g_signal_connect(message_, "got-headers", G_CALLBACK(&TransferWatchdog::onActivity), this);
  // Until the message has a connection it waits for one that others are
  // using; those are bounded by their own limits, and so is this wait.
  arm(idleLimit_);
  // Armed once: no activity moves it.
  deadline_ = g_timeout_add(static_cast<guint>(totalLimit_.count()), &TransferWatchdog::onDeadline, this);
}

// The timers and handlers hold a bare pointer to this object, and the message can outlive it, so
// they go first.
TransferWatchdog::~TransferWatchdog() {
  if (timer_ != 0) g_source_remove(timer_);
  if (deadline_ != 0) g_source_remove(deadline_);
  g_signal_handlers_disconnect_by_data(message_, this);
  g_object_unref(abort_);
  g_object_unref(message_);
}

void TransferWatchdog::progressed() {
  phase_ = Phase::transferring;
  arm(idleLimit_);
}

void TransferWatchdog::onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer self) {
  auto* watchdog = static_cast<TransferWatchdog*>(self);
  if (watchdog->expired()) return;
  // At this event the stream is still the plain socket connection, before TLS wraps it. The type
  // check also turns away a null stream.
  if (event == G_SOCKET_CLIENT_CONNECTED && G_IS_SOCKET_CONNECTION(connection)) {
    enableKeepAlive(g_socket_connection_get_socket(G_SOCKET_CONNECTION(connection)));
  }
  // The steps in between do not restart the timer: with a limit of 10 s, a lookup of 4 s leaves 6
  // s for the rest.
  if (event == G_SOCKET_CLIENT_COMPLETE) {
    watchdog->progressed();
  } else if (watchdog->phase_ != Phase::connecting) {
    // One limit for the whole of lookup, connect, proxy and TLS.
    watchdog->phase_ = Phase::connecting;
    watchdog->arm(watchdog->connectLimit_);
  }
}

void TransferWatchdog::onActivity(SoupMessage*, gpointer self) {
  auto* watchdog = static_cast<TransferWatchdog*>(self);
  if (!watchdog->expired()) watchdog->progressed();
}

void TransferWatchdog::onBodyWritten(SoupMessage* message, guint, gpointer self) { onActivity(message, self); }

void TransferWatchdog::arm(std::chrono::milliseconds limit) {
  if (timer_ != 0) g_source_remove(timer_);
  armedFor_ = limit;
  timer_ = g_timeout_add(static_cast<guint>(limit.count()), &TransferWatchdog::onTimeUp, this);
}

gboolean TransferWatchdog::onTimeUp(gpointer self) {
  auto* watchdog = static_cast<TransferWatchdog*>(self);
  // Returning G_SOURCE_REMOVE ends this source, so its id is cleared lest arm() or the destructor
  // remove it again.
  watchdog->timer_ = 0;
  if (watchdog->expired()) return G_SOURCE_REMOVE;
  // The reason is set before the cancel, so that whoever handles the cancelled call finds it and
  // reports it instead of GLib's message.
  watchdog->expiry_ = watchdog->phase_ == Phase::connecting ? "no connection within " + inSeconds(watchdog->armedFor_)
                                                            : "nothing received for " + inSeconds(watchdog->armedFor_);
  g_cancellable_cancel(watchdog->abort_);
  return G_SOURCE_REMOVE;
}

gboolean TransferWatchdog::onDeadline(gpointer self) {
  auto* watchdog = static_cast<TransferWatchdog*>(self);
  watchdog->deadline_ = 0;
  if (watchdog->expired()) return G_SOURCE_REMOVE;
  // The activity timer may still be running, as when chunks keep arriving just inside the idle
  // limit.
  if (watchdog->timer_ != 0) {
    g_source_remove(watchdog->timer_);
    watchdog->timer_ = 0;
  }
  watchdog->expiry_ = "not complete within " + inSeconds(watchdog->totalLimit_);
  g_cancellable_cancel(watchdog->abort_);
  return G_SOURCE_REMOVE;
}

}  // namespace vorn::engine
