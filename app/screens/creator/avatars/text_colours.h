// The colours of the creator pages' notices: orange warnings and grey
// hints, given to labels and icons without a style class of their own.
#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <optional>

namespace vorn {

inline constexpr std::uint32_t kWarningOrange = 0xFF9800;
inline constexpr std::uint32_t kHintGrey = 0x9E9E9E;

// Sets the text colour of a label (keeping its text), optionally with a
// size in pixels and bold weight. No colour keeps the theme's.
void paintText(Gtk::Label& label, std::optional<std::uint32_t> rgb, int sizePixels = 0, bool bold = false);
// Draws a symbolic icon in a colour.
void paintIcon(Gtk::Image& icon, std::uint32_t rgb);

}  // namespace vorn
