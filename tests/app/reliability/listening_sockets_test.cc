// The program's network surface after a creator sign-in: the key hand-off
// listener on the IPv4 loopback interface and nothing else. The stand-in's
// own listeners (in this process) are left out by their ports.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "app/models/account_test_fixture.h"

namespace vorn::test {
namespace {

struct Listening {
  std::string address;  // "127.0.0.1", "0.0.0.0", "::", ... as /proc writes it, decoded
  std::uint16_t port = 0;
  bool operator<(const Listening& o) const { return std::tie(address, port) < std::tie(o.address, o.port); }
  bool operator==(const Listening& o) const { return address == o.address && port == o.port; }
};

std::ostream& operator<<(std::ostream& out, const Listening& l) { return out << l.address << ":" << l.port; }

// The socket inodes this process holds open.
std::set<std::string> ownSocketInodes() {
  std::set<std::string> inodes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code readError;
    const std::string target = std::filesystem::read_symlink(entry.path(), readError).string();
    if (!readError && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// An address as /proc/net/tcp{,6} writes it: 32-bit words in host order.
std::string decodeAddress(const std::string& hex) {
  unsigned char bytes[16] = {};
  const std::size_t count = hex.size() / 2;
  for (std::size_t word = 0; word < count / 4; ++word) {
    const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
    std::memcpy(bytes + word * 4, &value, 4);
  }
  GInetAddress* address =
      g_inet_address_new_from_bytes(bytes, count == 4 ? G_SOCKET_FAMILY_IPV4 : G_SOCKET_FAMILY_IPV6);
  gchar* text = g_inet_address_to_string(address);
  std::string result(text);
  g_free(text);
  g_object_unref(address);
  return result;
}

// Every TCP socket in LISTEN (state 0A) that this process owns.
std::set<Listening> ownListeningSockets() {
  const std::set<std::string> inodes = ownSocketInodes();
  std::set<Listening> found;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state != "0A" || inodes.count(inode) == 0) continue;
      const std::size_t colon = local.find(':');
      found.insert({decodeAddress(local.substr(0, colon)),
                    static_cast<std::uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16))});
    }
  }
  return found;
}

std::uint16_t portOf(const std::string& base) {
  GUri* uri = g_uri_parse(base.c_str(), G_URI_FLAGS_NONE, nullptr);
  const int port = uri ? g_uri_get_port(uri) : -1;
  if (uri) g_uri_unref(uri);
  return static_cast<std::uint16_t>(port);
}

// A port that nothing listens on right now.
std::uint16_t freePort() {
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, TRUE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  const std::uint16_t port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

class ListeningSocketsTest : public AccountTest {};

TEST_F(ListeningSocketsTest, AfterCreatorSignInOnlyTheHandoffPortListensOnLoopback) {
  const std::uint16_t handoff = freePort();
  ASSERT_NE(handoff, 0);
  listenOn(handoff);
  const std::set<std::uint16_t> standInPorts = {portOf(standIn_.apiBase()), portOf(standIn_.vrcApiBase()),
                                                portOf(standIn_.cdnBase()), portOf(standIn_.siteBase()),
                                                portOf(standIn_.controlBase())};

  auto appListeners = [&] {
    std::set<Listening> found;
    for (const Listening& l : ownListeningSockets()) {
      if (standInPorts.count(l.port) == 0) found.insert(l);
    }
    return found;
  };
  // The stand-in's listeners are seen, so the listing itself works.
  std::set<std::uint16_t> seen;
  for (const Listening& l : ownListeningSockets()) seen.insert(l.port);
  for (std::uint16_t port : standInPorts) EXPECT_EQ(seen.count(port), 1u) << "stand-in port " << port;
  EXPECT_TRUE(appListeners().empty());

  ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200);
  ASSERT_TRUE(runUntil([] { return UnityController::handoffPort() != 0; }));

  EXPECT_EQ(appListeners(), (std::set<Listening>{{"127.0.0.1", handoff}}));

  // A failed sign-in starts it again: still the one listener.
  EXPECT_EQ(runToEnd(User::instance().login("demo-creator", "not-the-password")), 401);
  drainPending();
  EXPECT_EQ(appListeners(), (std::set<Listening>{{"127.0.0.1", handoff}}));
}

}  // namespace
}  // namespace vorn::test
