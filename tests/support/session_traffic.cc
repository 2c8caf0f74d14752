#include "support/session_traffic.h"

#include "support/pump.h"

namespace vorn::test {

SessionTraffic::SessionTraffic(SoupSession* session) : session_(SOUP_SESSION(g_object_ref(session))) {
  g_signal_connect(session_, "request-queued", G_CALLBACK(&SessionTraffic::onQueued), this);
  g_signal_connect(session_, "request-unqueued", G_CALLBACK(&SessionTraffic::onUnqueued), this);
}

SessionTraffic::~SessionTraffic() {
  g_signal_handlers_disconnect_by_data(session_, this);
  g_object_unref(session_);
}

void SessionTraffic::onQueued(SoupSession*, SoupMessage*, gpointer self) {
  ++static_cast<SessionTraffic*>(self)->queued_;
}

void SessionTraffic::onUnqueued(SoupSession*, SoupMessage*, gpointer self) {
  auto* traffic = static_cast<SessionTraffic*>(self);
  // A request queued before this counter existed ends without having been counted.
  if (traffic->unqueued_ < traffic->queued_) ++traffic->unqueued_;
}

bool SessionTraffic::waitUntilQuiet() {
  do {
    if (!runUntil([&] { return inFlight() == 0; })) return false;
    if (!drainPending()) return false;
  } while (inFlight() != 0);
  return true;
}

}  // namespace vorn::test
