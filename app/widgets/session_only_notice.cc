#include "app/widgets/session_only_notice.h"

#include <memory>

#include "engine/ui/alert_dialog.h"
#include "engine/ui/modal_options.h"

namespace vorn {

void showSessionOnlyNotice(engine::Navigator& navigator) {
  engine::BottomSheetOptions options;
  options.closeOnTap = true;
  navigator.showBottomSheet(
      std::make_unique<engine::AlertDialog>("",
                                            "Signed in for this session only: no secret store is available, so "
                                            "you will need to sign in again next time."),
      options);
}

}  // namespace vorn
