// userAgent: the "User-Agent" of every VRChat request,
// "VornUploader/<version> <contact e-mail>".
//
// Formed once, at its first use, and kept for the rest of the process. The
// VRChat account is created by the start-up restore, before the home page
// has recorded the version; so when appVersion is still empty at that
// moment, the version is taken from the app version source first (and
// recorded). The build's source answers at once; a source that would have
// to wait is not waited for, and the version part stays empty.
#pragma once

#include <string>

namespace vorn {

const std::string& userAgent();

// The text userAgent() gives, without forming it for the process or
// recording a version when it is not formed yet: for state that starts over
// in the middle of a process (engine/state/process_reset.h), which must not
// fix the text before the process's first real use does.
std::string userAgentFormedNow();

}  // namespace vorn
