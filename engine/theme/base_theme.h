// The toolkit theme the program draws with: a small stylesheet of our own
// (base_theme.css) in place of GTK's default theme, under the theme's
// stylesheet of colours and components (theme_stylesheet.h).
//
// The app's look is its own Material theme, the same on every desktop, so
// nothing of a desktop's GTK theme is wanted underneath it. GTK's default
// theme is also large: parsing it was about a third of the start-up, more
// than the rest of GTK's start together, for rules of widgets the program
// never shows. The base stylesheet holds what the program's widgets (and
// GTK's own dialogs and menus that it opens) take from a toolkit theme:
// sizes, paddings, borders and the few drawn parts.
//
// GTK reads its theme's name from GTK_THEME before its settings. A
// GTK_THEME the user set is left to decide.
#pragma once

namespace vorn::engine {

// The name GTK knows the base theme by.
inline constexpr const char* kBaseThemeName = "vorn-base";

// Registers the base stylesheet with GTK's themes and makes it this
// process's theme (the programs it starts do not inherit the choice).
// Call it first thing in main(), before GTK starts and while the process
// has only one thread. Returns whether the base theme is in use.
bool useBaseTheme();

}  // namespace vorn::engine
