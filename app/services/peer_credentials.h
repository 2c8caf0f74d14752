// Who is on the other end of a loopback TCP connection.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <sys/types.h>

namespace vorn {

// The user id owning the client socket of `connection`, looked up in the
// kernel's TCP tables by the client's address and port; nullopt when the
// entry is not found.
std::optional<uid_t> loopbackPeerUid(GSocketConnection* connection);

}  // namespace vorn
