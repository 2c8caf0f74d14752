// Counts the requests a libsoup session has under way, so that a test can
// wait until every reply was read or every request cancelled (a positive
// sign that nothing is still on its way) instead of waiting for a while.
//
//   test::SessionTraffic traffic(engine::soupSessionOf(engine::HttpClient::shared()));
//   standIn_.releaseHeld();
//   ASSERT_TRUE(traffic.waitUntilQuiet());
#pragma once

#include <libsoup/soup.h>

namespace vorn::test {

class SessionTraffic {
 public:
  explicit SessionTraffic(SoupSession* session);
  SessionTraffic(const SessionTraffic&) = delete;
  SessionTraffic& operator=(const SessionTraffic&) = delete;
  ~SessionTraffic();

  // Requests queued since this was made and not yet finished or cancelled.
  int inFlight() const { return queued_ - unqueued_; }

  // Runs the loop until no request is under way and whatever their replies
  // started (a continuation, a follow-up request) has run as well; false if
  // that never happens within the pump's limit.
  bool waitUntilQuiet();

 private:
  static void onQueued(SoupSession*, SoupMessage*, gpointer self);
  static void onUnqueued(SoupSession*, SoupMessage*, gpointer self);

  SoupSession* session_;
  int queued_ = 0;
  int unqueued_ = 0;
};

}  // namespace vorn::test
