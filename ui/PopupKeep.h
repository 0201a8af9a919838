#pragma once
// What this frame's dialogs ask the player (their questions, figures and answer buttons, kept in
// UiState::popupKeep): the item popup, drawn after every window, moves off these rects or is not drawn.

#include "ui/Rect.h"

#include <cstdint>
#include <vector>

namespace kovrane {

// Where the popup goes when it covers one of the keep rects: beside, above or below the first one it covers
// (left, right, above, below, in that order), inside the limits and clear of every keep rect. False when there is
// no such place: the popup is then not drawn.
bool popupClearOf(Rect& popup, const std::vector<Rect>& keep, int32_t leftLimit, int32_t rightLimit,
                  int32_t topLimit, int32_t bottomLimit);

}  // namespace kovrane
