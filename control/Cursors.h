#pragma once
// The mouse cursor's picture ranges and their choice: plain functions over what lies under
// the pointer, so tests need no window.

#include "ui/Rect.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace kovrane {

inline constexpr int32_t cursorCount = 114;

// A run of cursor pictures c<first> .. c<first + count - 1>, shown 0.1 s each.
struct CursorRange {
    int32_t first = 0;
    int32_t count = 12;
    bool operator==(const CursorRange&) const = default;
};
inline constexpr CursorRange cursorDefault{0, 12}, cursorAttack{76, 6}, cursorTalk{75, 1}, cursorPickUp{25, 5},
    cursorPointing{91, 7};

// What a click would do on the entity under the pointer; kind -1 when there is none or the
// world is not shown. attackable: a monster that may be attacked, or a player that may be.
CursorRange cursorRangeFor(int32_t kind, bool attackable, int32_t lookId);
// The picture of a range at game time t.
int32_t cursorPicture(CursorRange range, float t);
// Cursor n's hot spot from ui/cursor/cursors.json; 0 for anything missing or below 1.
Point cursorHotSpot(const nlohmann::json& doc, int32_t n);

}  // namespace kovrane
