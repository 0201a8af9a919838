#pragma once
// Whether a web address can be handed to a browser here. On Linux SDL_OpenURL starts "xdg-open" and reports
// success once the process is forked, whether or not that program exists; this asks first.

#include <functional>

namespace kovrane::platform {

// True when an executable "xdg-open" lies in a folder of PATH (or the check tests set says so).
bool urlOpenerPresent();

// Tests replace the check; an empty function goes back to looking at PATH.
void setUrlOpenerCheck(std::function<bool()> check);

}  // namespace kovrane::platform
