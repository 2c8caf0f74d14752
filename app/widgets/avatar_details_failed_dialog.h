// The dialog of a code whose avatar summary the uploader service refused:
// "Return" closes it and then the page that asked; a click outside closes
// only the dialog and leaves the page as it is.
#pragma once

namespace vorn::engine {
class Page;
}

namespace vorn {

// Opens the dialog over `page`, which must be the top page of its navigator
// (a page covered by another shows nothing).
void showAvatarDetailsFailed(engine::Page& page);

}  // namespace vorn
