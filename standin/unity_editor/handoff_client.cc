#include "handoff_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorn::standin {

std::optional<std::string> readHandoff(std::uint16_t port, std::string* error) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (error) *error = std::strerror(errno);
    close(fd);
    return std::nullopt;
  }
  std::string received;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::strerror(errno);
      close(fd);
      return std::nullopt;
    }
    received.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return received;
}

std::optional<Handoff> parseHandoff(const std::string& bytes) {
  const std::size_t split = bytes.find('\n');
  if (split == std::string::npos) return std::nullopt;
  return Handoff{bytes.substr(0, split), bytes.substr(split + 1)};
}

std::uint16_t handoffPortFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (value != nullptr && *value != '\0') {
    char* end = nullptr;
    const long port = std::strtol(value, &end, 10);
    if (*end == '\0' && port > 0 && port < 65536) return static_cast<std::uint16_t>(port);
  }
  return 9067;
}

}  // namespace vorn::standin
