#include "app/screens/creator/codes/code_status_label.h"

#include <pangomm/attrlist.h>

namespace vorn {
namespace {

// Material's green (4CAF50) and red (F44336), the same in light and dark.
Pango::AttrList colouredBy(guint32 rgb) {
  auto channel = [&](int shift) { return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257); };
  Pango::AttrList attributes;
  auto colour = Pango::Attribute::create_attr_foreground(channel(16), channel(8), channel(0));
  attributes.insert(colour);
  return attributes;
}

}  // namespace

CodeStatusLabel::CodeStatusLabel(bool used) { setUsed(used); }

void CodeStatusLabel::setUsed(bool used) {
  used_ = used;
  set_text(used ? "Used" : "Unused");
  Pango::AttrList attributes = colouredBy(used ? 0x4CAF50 : 0xF44336);
  set_attributes(attributes);
}

}  // namespace vorn
