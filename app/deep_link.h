// Reading deep links: "vorn://uploader" (15 characters of scheme and
// authority, whatever they are) followed by a route name. "/upload/" + code
// is the quick upload of that code. These readers are all that stands
// between a link from anywhere on the desktop and the pages it opens.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The length of "vorn://uploader", the part of a link before its route.
inline constexpr std::size_t kLinkPrefixLength = 15;

// The route name a link opens: what follows its prefix. Nothing for a link
// too short to have one.
std::optional<std::string> routeOfLink(std::string_view link);

// The code of a quick-upload route ("/upload/" + code): every character
// after the route's first eight, as the link carries it. Nothing for any
// other route.
std::optional<std::string> quickUploadCodeOf(std::string_view route);

}  // namespace vorn
