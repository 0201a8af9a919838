#pragma once
// The invitation dialog's countdown as shown.

#include <cstdint>

namespace kovrane {

// Whole seconds left, rounded up: 29.2 s shows 30.
int32_t invitationSecondsShown(float seconds);

}  // namespace kovrane
