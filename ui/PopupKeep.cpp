/*
 * Tests four shifted copies of the popup, each 8 away from the first rect it covers, and moves it
 * to the first copy that fits.
 */
#include "ui/PopupKeep.h"

namespace kovrane {

bool popupClearOf(Rect& popup, const std::vector<Rect>& keep, int32_t leftLimit, int32_t rightLimit,
                  int32_t topLimit, int32_t bottomLimit) {
    const auto clear = [&](const Rect& r) {
        if (r.x < leftLimit || r.x + r.w > rightLimit || r.y < topLimit || r.y + r.h > bottomLimit) return false;
        for (const Rect& k : keep)
            if (intersects(r, k)) return false;
        return true;
    };
    const Rect* first = nullptr;
    for (const Rect& k : keep)
        if (intersects(popup, k)) {
            first = &k;
            break;
        }
    // A popup that covers nothing is accepted where it is, without a check against the limits.
    if (!first) return true;
    const Rect& k = *first;
    const Rect tries[] = {
        {k.x - popup.w - 8, popup.y, popup.w, popup.h},
        {k.x + k.w + 8, popup.y, popup.w, popup.h},
        {popup.x, k.y - popup.h - 8, popup.w, popup.h},
        {popup.x, k.y + k.h + 8, popup.w, popup.h},
    };
    // popup is written only on success, so false leaves it unmoved.
    for (const Rect& t : tries)
        if (clear(t)) {
            popup = t;
            return true;
        }
    return false;
}

}  // namespace kovrane
