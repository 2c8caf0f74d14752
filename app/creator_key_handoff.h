// The key hand-off follows the creator account.
//
// The account (models/) knows nothing of the hand-off and the hand-off
// (services/) nothing of the account; this joins them, once, at start:
// - the listener starts at the account's announcements: every sign-in
//   attempt announces, whatever its status, and so does a successful
//   start-up check; before the first of them nothing listens;
// - each connection gets the API key only while the creator is signed in.
//   Before the first successful sign-in and after a sign-out the key is
//   empty (the same bytes otherwise: an empty key, a line feed, the avatar
//   number), so the Unity-side SDK sees "not signed in" and a key never
//   outlives its sign-in.
#pragma once

#include "app/models/api/user.h"

namespace vorn {

// Makes the hand-off follow `account` for the rest of the process; a later
// call replaces the earlier one.
void connectKeyHandoff(User& account);

}  // namespace vorn
