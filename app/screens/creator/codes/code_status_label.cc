#include "app/screens/creator/codes/code_status_label.h"

namespace vorn {

CodeStatusLabel::CodeStatusLabel(bool used) { setUsed(used); }

// Green and red from the theme, at tones that read on its surfaces in light
// and in dark.
void CodeStatusLabel::setUsed(bool used) {
  used_ = used;
  set_text(used ? "Used" : "Unused");
  auto style = get_style_context();
  style->remove_class(used ? "m3-danger-text" : "m3-success-text");
  style->add_class(used ? "m3-success-text" : "m3-danger-text");
}

}  // namespace vorn
