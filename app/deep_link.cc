#include "app/deep_link.h"

namespace vorn {
namespace {

constexpr std::string_view kUploadRoute = "/upload";
// The length of "/upload/": what precedes the code in a route name.
constexpr std::size_t kUploadRoutePrefixLength = 8;

}  // namespace

std::optional<std::string> routeOfLink(std::string_view link) {
  if (link.size() < kLinkPrefixLength) return std::nullopt;
  return std::string(link.substr(kLinkPrefixLength));
}

std::optional<std::string> quickUploadCodeOf(std::string_view route) {
  if (route.substr(0, kUploadRoute.size()) != kUploadRoute || route.size() < kUploadRoutePrefixLength) {
    return std::nullopt;
  }
  return std::string(route.substr(kUploadRoutePrefixLength));
}

}  // namespace vorn
