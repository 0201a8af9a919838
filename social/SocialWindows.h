#pragma once
// State of the social windows that the window manager and the back step read.

#include "ui/TextField.h"

#include <cstdint>

namespace kovrane {

}  // namespace kovrane
