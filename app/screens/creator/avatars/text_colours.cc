#include "app/screens/creator/avatars/text_colours.h"

#include <gtkmm/cssprovider.h>
#include <pangomm/attrlist.h>

#include <cstdio>

namespace vorn {
namespace {

guint16 channel(std::uint32_t rgb, int shift) { return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257); }

}  // namespace

void paintText(Gtk::Label& label, std::optional<std::uint32_t> rgb, int sizePixels, bool bold) {
  Pango::AttrList attributes;
  if (rgb) {
    auto colour = Pango::Attribute::create_attr_foreground(channel(*rgb, 16), channel(*rgb, 8), channel(*rgb, 0));
    attributes.insert(colour);
  }
  if (sizePixels > 0) {
    auto size = Pango::Attribute::create_attr_size_absolute(sizePixels * PANGO_SCALE);
    attributes.insert(size);
  }
  if (bold) {
    auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
    attributes.insert(weight);
  }
  label.set_attributes(attributes);
}

void paintIcon(Gtk::Image& icon, std::uint32_t rgb) {
  // A symbolic icon takes the foreground colour of its style.
  char css[64];
  std::snprintf(css, sizeof css, "image { color: #%06X; }", static_cast<unsigned>(rgb & 0xFFFFFF));
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  icon.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace vorn
