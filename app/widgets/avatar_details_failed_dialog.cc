#include "app/widgets/avatar_details_failed_dialog.h"

#include <memory>

#include "engine/ui/alert_dialog.h"
#include "engine/ui/navigator.h"
#include "engine/ui/page.h"

namespace vorn {

bool showAvatarDetailsFailed(engine::Page& page) {
  engine::Navigator* navigator = page.navigator();
  if (navigator == nullptr || navigator->top() != &page) return false;
  auto dialog = std::make_unique<engine::AlertDialog>("", "Failed to obtain avatar details");
  engine::AlertDialog& shown = *dialog;
  // The dialog lives on the page's route, so while it is open the page is
  // still the top one; the check guards against a page that left meanwhile.
  engine::Page* asking = &page;
  shown.addButton(
      "Return",
      [&shown, navigator, asking] {
        shown.close();
        if (navigator->top() == asking) navigator->pop();
      },
      engine::AlertDialog::ButtonStyle::elevated);
  navigator->showDialog(std::move(dialog));
  return true;
}

}  // namespace vorn
