#pragma once
// Mouse mode or touch mode: the kind of the last input, followed on every screen, so the world opens
// in the mode the player came in with.

#include <cstdint>

union SDL_Event;

namespace kovrane {

bool isSystemKey(int32_t key);

// A mouse event SDL made from a touch (its device id is the touch one).
bool fromTouch(uint32_t which);

// A real mouse button or wheel, or a key that is not a system key while nobody types, turns mouse
// mode on; a finger press turns it off. Mouse events SDL makes from touches count as nothing.
void noteInputMode(bool& mouseInUse, const SDL_Event& event, bool typing);

}  // namespace kovrane
