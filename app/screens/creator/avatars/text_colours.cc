#include "app/screens/creator/avatars/text_colours.h"

#include <pangomm/attrlist.h>

namespace vorn {

void paintText(Gtk::Label& label, const char* colourClass, int sizePixels, bool bold) {
  if (colourClass != nullptr) label.get_style_context()->add_class(colourClass);
  Pango::AttrList attributes;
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

void paintIcon(Gtk::Image& icon, const char* colourClass) {
  // A symbolic icon takes the foreground colour of its style.
  icon.get_style_context()->add_class(colourClass);
}

}  // namespace vorn
