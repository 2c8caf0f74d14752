// The dialog of a code whose avatar summary the uploader service refused:
// "Return" closes it and then the page that asked; a click outside closes
// only the dialog and leaves the page as it is.
#pragma once

namespace vorn::engine {
class Page;
}

namespace vorn {

// Opens the dialog over `page` when it is the top page of its navigator.
// False when it is covered by another (or gone): a page that wants the
// dialog seen shows it again once it is uncovered.
bool showAvatarDetailsFailed(engine::Page& page);

}  // namespace vorn
