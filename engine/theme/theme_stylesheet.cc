/*
 * Turns a theme into the text of a GTK stylesheet. generate() writes a block of named colours,
 * using colorName() for the names and cssColor() for the values, then appends a fixed set of rules
 * that refer to those names. Switching between light and dark therefore changes the definitions
 * while the rules stay the same, apart from the font family filled in by replaceAll().
 * fontDescription() stands apart from the stylesheet and gives the same font and fallback as a
 * Pango description string. No state is kept between calls.
 */
#include "engine/theme/theme_stylesheet.h"

#include <pango/pango.h>

#include <cctype>
#include <cstdio>

#include "engine/theme/status_colors.h"

namespace vorn::engine {
namespace {

// For a character the theme's font lacks.
constexpr const char* kFallbackFamily = "sans-serif";

// Sizes follow the Material 3 components: 40 px buttons with fully rounded
// ends, 12 px cards, 28 px dialogs and sheets, 16 px rail indicator pills.
// State layers are the content colour laid over the container at 8 %
// (hover) and 12 % (pressed); disabled content is onSurface at 38 %.
constexpr const char* kRules = R"css(
* {
  font-family: "@FONT@", @FALLBACK_FONT@;
}

window, .background, dialog {
  background-color: @m3_surface;
  color: @m3_on_surface;
}

/* Keyboard focus: a solid ring in the primary colour just outside the
   control. GTK draws it only once the keyboard has moved the focus, so a
   mouse user never sees it. Every control takes it from here, so none
   falls back to the toolkit's dashed outline. */
* {
  outline-style: solid;
  outline-width: 2px;
  outline-offset: 2px;
  outline-color: @m3_primary;
  -gtk-outline-radius: 4px;
}

label:disabled {
  color: alpha(@m3_on_surface, 0.38);
}

selection, *:selected, entry selection, label selection {
  background-color: alpha(@m3_primary, 0.30);
  color: @m3_on_surface;
}

/* Text styles */
.m3-title-large { font-size: 22px; font-weight: 400; }
.m3-title-medium { font-size: 16px; font-weight: 500; letter-spacing: 0.15px; }
.m3-body { font-size: 14px; font-weight: 400; letter-spacing: 0.25px; }
.m3-label { font-size: 14px; font-weight: 500; letter-spacing: 0.1px; }
.m3-tertiary-text { color: @m3_tertiary; }
.m3-secondary-text { color: @m3_secondary; }
.m3-error-text { color: @m3_error; }
.m3-warning-text { color: @vorn_warning; }
.m3-success-text { color: @vorn_success; }
.m3-danger-text { color: @vorn_danger; }
.m3-hint-text { color: @vorn_hint_text; }
/* A "?" in a ring of its own colour. */
label.m3-help-mark {
  font-weight: bold;
  border: 2px solid currentColor;
  border-radius: 50%;
  min-width: 18px;
  min-height: 18px;
  padding: 0;
}

/* Surfaces */
.m3-card {
  background-color: @m3_surface_container_low;
  color: @m3_on_surface;
  border-radius: 12px;
  box-shadow: 0 1px 2px alpha(@m3_shadow, 0.30), 0 1px 3px 1px alpha(@m3_shadow, 0.15);
  /* A card keeps its ring inside: it clips what it draws. */
  outline-offset: -3px;
  -gtk-outline-radius: 10px;
}
/* A card that is the whole of a frameless dialog: a dialog's room inside. */
.m3-card.m3-dialog-card {
  border-radius: 25px;
  padding: 24px;
}
/* A card filled by a picture and clipped to corners of 25 px: its focus
   ring follows them, inside, wide enough to see on any picture. */
.m3-card.m3-picture-card {
  -gtk-outline-radius: 22px;
  outline-width: 3px;
}
/* Laid on a picture: white text, and round badges whose disc is darkened
   under the icon, so it stands out on a white or a green picture alike
   (white on the disc: 4.7:1 over white; the light green: over 3:1 on any
   picture). The picture does not grey out while its page waits beneath a
   dialog, and neither do they. */
label.m3-on-picture, label.m3-on-picture:disabled { color: @vorn_on_picture; }
button.m3-picture-badge, button.m3-picture-badge:disabled {
  color: @vorn_on_picture;
  background: @vorn_picture_disc;
  border-radius: 50%;
  box-shadow: none;
  min-width: 40px;
  min-height: 40px;
  padding: 0;
}
button.m3-picture-badge.m3-ready { color: @vorn_ready_on_picture; }

.m3-app-bar {
  background-color: @m3_surface;
  color: @m3_on_surface;
  min-height: 64px;
  padding: 0 16px;
}

.m3-dialog {
  background-color: @m3_surface_container_high;
  color: @m3_on_surface;
  border-radius: 28px;
  padding: 24px;
  box-shadow: 0 4px 8px 3px alpha(@m3_shadow, 0.15), 0 1px 3px alpha(@m3_shadow, 0.30);
}

.m3-scrim {
  background-color: alpha(@m3_scrim, 0.54);
}
/* A barrier that only catches clicks: the page beneath stays as it is. */
.m3-scrim.m3-transparent-scrim {
  background-color: transparent;
  background-image: none;
}

.m3-bottom-sheet {
  background-color: @m3_surface_container_low;
  color: @m3_on_surface;
  border-radius: 28px 28px 0 0;
  padding: 16px 24px 24px 24px;
  box-shadow: 0 1px 3px 1px alpha(@m3_shadow, 0.15);
}
/* A sheet that states a failure: its whole surface in the error container
   colours. */
.m3-bottom-sheet.m3-error-sheet {
  background-color: @m3_error_container;
  color: @m3_on_error_container;
}

/* Buttons */
button {
  border-radius: 20px;
  min-height: 40px;
  padding: 0 16px;
  font-size: 14px;
  font-weight: 500;
  letter-spacing: 0.1px;
  border: none;
  -gtk-outline-radius: 22px;
  background-image: none;
  text-shadow: none;
  -gtk-icon-shadow: none;
  transition: background-color 150ms ease-out, box-shadow 150ms ease-out;
}

.m3-filled-button {
  background-color: @m3_primary;
  color: @m3_on_primary;
  padding: 0 24px;
}
.m3-filled-button:hover { background-color: mix(@m3_primary, @m3_on_primary, 0.08); }
.m3-filled-button:active { background-color: mix(@m3_primary, @m3_on_primary, 0.12); }

.m3-elevated-button {
  background-color: @vorn_raised;
  color: @m3_primary;
  padding: 0 24px;
  box-shadow: 0 1px 2px alpha(@m3_shadow, 0.30), 0 1px 3px 1px alpha(@m3_shadow, 0.15), inset 0 0 0 1px @vorn_raised_edge;
}
.m3-elevated-button:hover { background-color: mix(@vorn_raised, @m3_primary, 0.08); }
.m3-elevated-button:active { background-color: mix(@vorn_raised, @m3_primary, 0.12); }

/* A raised button that gives up or leaves, in the error container colours
   in every state. */
button.m3-elevated-button.m3-error-button {
  background-color: @m3_error_container;
  color: @m3_on_error_container;
}
button.m3-elevated-button.m3-error-button:hover {
  background-color: mix(@m3_error_container, @m3_on_error_container, 0.08);
}
button.m3-elevated-button.m3-error-button:active {
  background-color: mix(@m3_error_container, @m3_on_error_container, 0.12);
}

.m3-text-button {
  background-color: transparent;
  color: @m3_primary;
  padding: 0 12px;
}
.m3-text-button:hover { background-color: alpha(@m3_primary, 0.08); }
.m3-text-button:active { background-color: alpha(@m3_primary, 0.12); }

/* A text button that reads as a link inside a line of text: no room of
   its own around its words. */
button.m3-text-button.m3-link-button {
  padding: 0;
  margin: 0;
  min-height: 0;
  min-width: 0;
}

.m3-fab {
  background-color: @m3_primary_container;
  color: @m3_on_primary_container;
  min-width: 56px;
  min-height: 56px;
  padding: 0;
  border-radius: 28px;
  -gtk-outline-radius: 30px;
  box-shadow: 0 1px 3px alpha(@m3_shadow, 0.30), 0 4px 8px 3px alpha(@m3_shadow, 0.15);
  /* Room for the shadow inside the button's own box: a floating button
     lies on an overlay, whose window would otherwise cut the shadow at
     the box's edge (engine/ui/layout.h). */
  margin: 8px 8px 14px 8px;
}
.m3-fab:hover { background-color: mix(@m3_primary_container, @m3_on_primary_container, 0.08); }
.m3-fab:active { background-color: mix(@m3_primary_container, @m3_on_primary_container, 0.12); }

.m3-icon-button {
  background-color: transparent;
  color: @m3_on_surface_variant;
  min-width: 40px;
  min-height: 40px;
  padding: 0;
}
.m3-icon-button:hover { background-color: alpha(@m3_on_surface_variant, 0.08); }
.m3-icon-button:active { background-color: alpha(@m3_on_surface_variant, 0.12); }

button:disabled,
.m3-filled-button:disabled,
.m3-elevated-button:disabled,
.m3-fab:disabled {
  background-color: alpha(@m3_on_surface, 0.12);
  color: alpha(@m3_on_surface, 0.38);
  box-shadow: none;
}
.m3-text-button:disabled, .m3-icon-button:disabled {
  background-color: transparent;
  color: alpha(@m3_on_surface, 0.38);
}

/* A floating button whose icon tells a setting by its colour (green on,
   red off), in the tones of them that stand out in light and in dark. */
button.m3-fab.m3-success-text { color: @vorn_success; }
button.m3-fab.m3-danger-text { color: @vorn_danger; }

/* Text fields */
entry {
  background-color: transparent;
  background-image: none;
  color: @m3_on_surface;
  caret-color: @m3_primary;
  border: 1px solid @m3_outline;
  border-radius: 4px;
  min-height: 40px;
  padding: 4px 12px;
  font-size: 16px;
  box-shadow: none;
}
entry:focus {
  border-color: @m3_primary;
  box-shadow: inset 0 0 0 1px @m3_primary;
}
entry:disabled {
  color: alpha(@m3_on_surface, 0.38);
  border-color: alpha(@m3_on_surface, 0.12);
}
entry image { color: @m3_on_surface_variant; }
/* A field that cannot be edited shows no caret: there is nothing to type. */
entry.m3-read-only { caret-color: transparent; }

.m3-text-field label {
  color: @m3_on_surface_variant;
  font-size: 12px;
  margin: 0 4px 4px 4px;
}
.m3-text-field.m3-has-error entry {
  border-color: @m3_error;
  box-shadow: inset 0 0 0 1px @m3_error;
}
.m3-text-field label.m3-field-error,
label.m3-field-error {
  color: @m3_error;
  font-size: 12px;
  margin: 4px 16px 0 16px;
}

/* Navigation rail */
.m3-navigation-rail {
  background-color: @m3_surface;
  color: @m3_on_surface_variant;
  min-width: 80px;
  padding: 12px 0;
}
.m3-rail-item {
  background-color: transparent;
  color: @m3_on_surface_variant;
  border-radius: 16px;
  -gtk-outline-radius: 18px;
  min-width: 56px;
  min-height: 32px;
  margin: 6px 12px;
  padding: 4px 0;
  font-size: 12px;
  font-weight: 500;
}
.m3-rail-item:hover { background-color: alpha(@m3_on_surface, 0.08); }
.m3-rail-item:checked, .m3-rail-item.selected {
  background-color: @m3_secondary_container;
  color: @m3_on_secondary_container;
}
.m3-rail-item:checked:hover, .m3-rail-item.selected:hover {
  background-color: mix(@m3_secondary_container, @m3_on_secondary_container, 0.08);
}
.m3-rail-divider {
  background-color: @m3_hint;
  min-width: 5px;
}

/* Tooltips */
tooltip, tooltip.background {
  background-color: @m3_inverse_surface;
  color: @m3_inverse_on_surface;
  border-radius: 4px;
  border: none;
  box-shadow: none;
  padding: 4px 8px;
}
tooltip label {
  color: @m3_inverse_on_surface;
  font-size: 12px;
}

/* Progress */
progressbar trough {
  background-color: @m3_surface_container_highest;
  border: none;
  border-radius: 2px;
  min-height: 4px;
}
progressbar progress {
  background-color: @m3_primary;
  border: none;
  border-radius: 2px;
  min-height: 4px;
}
spinner {
  color: @m3_primary;
}

/* Switches */
switch {
  -gtk-outline-radius: 18px;
  background-color: @m3_surface_container_highest;
  background-image: none;
  border: 2px solid @m3_outline;
  border-radius: 16px;
  min-height: 28px;
  color: transparent;
  font-size: 0;
}
switch:checked {
  background-color: @m3_primary;
  border-color: @m3_primary;
}
switch slider {
  background-color: @m3_outline;
  background-image: none;
  border: none;
  border-radius: 12px;
  min-width: 24px;
  min-height: 24px;
  margin: 2px;
  box-shadow: none;
}
switch:checked slider {
  background-color: @m3_on_primary;
}
switch:disabled {
  background-color: alpha(@m3_surface_container_highest, 0.12);
  border-color: alpha(@m3_on_surface, 0.12);
}
switch:disabled slider {
  background-color: alpha(@m3_on_surface, 0.38);
}

/* Check buttons */
checkbutton check, check {
  background-color: transparent;
  background-image: none;
  border: 2px solid @m3_on_surface_variant;
  border-radius: 2px;
  min-width: 14px;
  min-height: 14px;
  margin: 0 8px 0 0;
  color: @m3_on_primary;
  -gtk-icon-source: none;
}
checkbutton check:checked, check:checked {
  background-color: @m3_primary;
  border-color: @m3_primary;
  -gtk-icon-source: -gtk-icontheme("object-select-symbolic");
}
checkbutton check:disabled, check:disabled {
  border-color: alpha(@m3_on_surface, 0.38);
}
checkbutton check:checked:disabled, check:checked:disabled {
  background-color: alpha(@m3_on_surface, 0.38);
  color: @m3_surface;
}

/* Scales */
scale trough {
  background-color: @m3_secondary_container;
  border: none;
  border-radius: 2px;
  min-height: 4px;
  min-width: 4px;
}
scale highlight {
  background-color: @m3_primary;
  border: none;
  border-radius: 2px;
}
scale slider {
  background-color: @m3_primary;
  background-image: none;
  border: none;
  border-radius: 10px;
  min-width: 20px;
  min-height: 20px;
  margin: -8px;
  box-shadow: 0 1px 2px alpha(@m3_shadow, 0.30);
}
scale { -gtk-outline-radius: 12px; }
scale slider:hover { box-shadow: 0 0 0 8px alpha(@m3_primary, 0.08); }
scale slider:active { box-shadow: 0 0 0 8px alpha(@m3_primary, 0.12); }

/* Combo boxes and their menus */
combobox button, combobox button.combo {
  background-color: transparent;
  color: @m3_on_surface;
  border: 1px solid @m3_outline;
  border-radius: 4px;
  min-height: 40px;
  padding: 0 12px;
  font-size: 16px;
  font-weight: 400;
}
combobox button:hover { background-color: alpha(@m3_on_surface, 0.08); }
combobox arrow { color: @m3_on_surface_variant; }

menu, .menu, .context-menu, popover {
  background-color: @m3_surface_container;
  color: @m3_on_surface;
  border: none;
  border-radius: 4px;
  padding: 8px 0;
}
menuitem {
  min-height: 48px;
  padding: 0 12px;
  color: @m3_on_surface;
}
menuitem:hover {
  background-color: alpha(@m3_on_surface, 0.08);
}

/* Scrollbars */
scrollbar {
  background-color: transparent;
  border: none;
}
scrollbar slider {
  background-color: alpha(@m3_on_surface, 0.38);
  border: none;
  border-radius: 8px;
  min-width: 6px;
  min-height: 6px;
  margin: 2px;
}
scrollbar slider:hover { background-color: alpha(@m3_on_surface, 0.54); }
scrollbar slider:active { background-color: @m3_primary; }
)css";

// Edits `text` in place. `from` must not be empty: an empty string is found at every position, so
// the loop would keep inserting and never end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, not at its start, so a replacement that itself
  // contains `from` is not replaced again. Putting the 10 letters of Montserrat at position 20
  // resumes the search at 30.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// Converts a camel-case role name to the form the rules use: onSurfaceVariant becomes
// m3_on_surface_variant. The rules spell these names out by hand, so a change to the prefix or to
// the splitting must be made in kRules as well.
std::string ThemeStylesheet::colorName(std::string_view role) {
  std::string name = "m3_";
  for (char c : role) {
    // Each capital starts a new word, so two capitals in a row would give two underscores. The
    // cast matters because isupper() and tolower() are undefined for negative values, which a
    // plain char can hold.
    if (std::isupper(static_cast<unsigned char>(c))) {
      name += '_';
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      name += c;
    }
  }
  return name;
}

// Takes the colour as 0xAARRGGBB and writes the short hex form when it is opaque, or rgba()
// otherwise, since the six-digit form has no place for alpha. 0xFF3F51B5 gives #3f51b5.
std::string ThemeStylesheet::cssColor(uint32_t argb) {
  const unsigned alpha = argb >> 24;
  const unsigned red = (argb >> 16) & 0xFF;
  const unsigned green = (argb >> 8) & 0xFF;
  const unsigned blue = argb & 0xFF;
  char text[48];
  if (alpha == 0xFF) {
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
  } else {
    // Integer arithmetic so a decimal comma locale cannot break the CSS.
    const unsigned thousandths = (alpha * 1000 + 127) / 255;
    // Alpha is rounded to thousandths: 153 gives (153000 + 127) / 255 = 600, written as 0.600. The
    // zero padding is essential, because alpha 1 gives 4 thousandths, which must read 0.004 and
    // not 0.4. The longest result has 23 characters, well within the buffer.
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%u.%03u)", red, green, blue, thousandths / 1000,
                  thousandths % 1000);
  }
  return text;
}

// Builds the whole stylesheet afresh from the theme alone, so equal themes give equal text. A
// theme colour that a rule mentions has to be defined in one of the steps below, under exactly the
// name the rule uses.
std::string ThemeStylesheet::generate(const Theme& theme) {
  std::string css = theme.isDark() ? "/* Material 3, dark */\n" : "/* Material 3, light */\n";
  // Each entry of roles() pairs a name with a pointer to the ColorScheme member that holds its
  // colour, so a role added to that table is defined here without further code.
  for (const auto& role : ColorScheme::roles()) {
    css += "@define-color " + colorName(role.name) + " " + cssColor(theme.colorScheme.*role.field) + ";\n";
  }
  // Not the same as vorn_hint_text below: this one is onSurface with alpha 153, so it comes out as
  // rgba(...,0.600) and lets the surface show through. The rail divider uses it, while hint text
  // takes the opaque grey that was tested for contrast.
  css += "@define-color m3_hint " + cssColor(theme.hintColor()) + ";\n";
  // Computed once and kept for the four lines that follow, because each call searches tone by tone
  // for all four colours against eight surfaces.
  const StatusColors status = StatusColors::of(theme);
  css += "@define-color vorn_warning " + cssColor(status.warning) + ";\n";
  css += "@define-color vorn_success " + cssColor(status.success) + ";\n";
  css += "@define-color vorn_danger " + cssColor(status.danger) + ";\n";
  css += "@define-color vorn_hint_text " + cssColor(status.hint) + ";\n";
  // Raised buttons: a shadow is lost on a dark page, so there they are lifted
  // by a lighter container and a faint edge instead.
  const ColorScheme& scheme = theme.colorScheme;
  // The elevated button's hover and pressed rules mix the primary colour into this same name, so
  // its states follow whichever container is chosen here.
  css += "@define-color vorn_raised " +
         cssColor(theme.isDark() ? scheme.surfaceContainerHighest : scheme.surfaceContainerLow) + ";\n";
  // In light the mask sets alpha to 0, so 0xFFCAC4D0 becomes rgba(202,196,208,0.000) and the edge
  // is invisible. The name still has to be defined, because the button's box-shadow lists the edge
  // in both brightnesses.
  css += "@define-color vorn_raised_edge " +
         cssColor(theme.isDark() ? scheme.outlineVariant : (scheme.outlineVariant & 0x00FFFFFF)) + ";\n";
  // What lies on a picture: the picture is the same in light and in dark,
  // and so are they.
  css += "@define-color vorn_on_picture #ffffff;\n";
  // The opacity sets the contrast of white icons. Over a white picture the disc leaves 255 * 0.45,
  // about 115 per channel, a relative luminance near 0.17, so white reaches 1.05 / 0.22, about
  // 4.7:1. A darker picture only raises that, whereas a lower opacity would reduce it.
  css += "@define-color vorn_picture_disc rgba(0,0,0,0.55);\n";
  // Over a white picture, the worst case for a light icon, this green has a luminance near 0.68
  // and reaches about 3.3:1 on the disc. A darker green or a fainter disc would soon fall below
  // 3:1.
  css += "@define-color vorn_ready_on_picture #69f0ae;\n";
  // A copy, because replaceAll() edits its text. Order counts within the rules:
  // .m3-filled-button:hover and .m3-filled-button:disabled weigh the same, so the disabled one
  // must stay later to win when both match. Ring radii depend on corner radii: a button's is its
  // 20px corner plus the 2px outline offset, 22px, and a floating button's is 28 + 2 = 30px, so
  // change them together.
  std::string rules = kRules;
  // The placeholder stands inside quotes in the rule, so a family name with spaces stays one name.
  // The fallback is left unquoted because sans-serif is a generic CSS keyword, and quoting it
  // would make it the name of a font. The result reads "Montserrat", sans-serif. Neither
  // placeholder occurs inside the other, so the first replacement leaves the second one whole.
  replaceAll(rules, "@FONT@", theme.fontFamily);
  replaceAll(rules, "@FALLBACK_FONT@", kFallbackFamily);
  return css + rules;
}

// Lets Pango write the description string instead of joining it by hand, so the family list,
// weight and size come out in a form Pango can parse again. pango_font_description_set_family()
// copies its argument, so the temporary string built for it may end with the statement.
std::string ThemeStylesheet::fontDescription(const Theme& theme, int weight, double pixels) {
  PangoFontDescription* description = pango_font_description_new();
  // GTK joins the stylesheet's families with commas.
  pango_font_description_set_family(description, (theme.fontFamily + "," + kFallbackFamily).c_str());
  // Pango's weights use the same numbers as CSS, 400 for normal and 500 for medium, so the value
  // is cast without a table.
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  // An absolute size is in device units, not points, so the screen's resolution does not scale it.
  // Pango counts in 1/1024 of a unit: 14 pixels become 14336.
  pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
  char* text = pango_font_description_to_string(description);
  // The text must be copied before it is freed. Pango allocates it with GLib and hands it to the
  // caller, hence g_free(), while the description has a free function of its own.
  std::string result = text;
  g_free(text);
  pango_font_description_free(description);
  return result;
}

}  // namespace vorn::engine
