// The item detail popup: the windows ask for it while they draw (showItemTip, or by filling ui.itemTip), and it is
// drawn once after the last window, beside the window that holds the item, or above, below or beside the item.

#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/PopupKeep.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

namespace {

constexpr int32_t detailLineHeight = 23;
constexpr int32_t detailTextSize = 20;
// Strict comparisons: rects that merely share an edge do not overlap.
bool popupRectsOverlap(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

TextStyle detailLineStyle(uint32_t colour) {
    TextStyle s;
    s.fontKind = 2;
    s.size = detailTextSize;
    s.color = unpackTextColor(colour);
    s.outlineWidth = 0;
    s.outlineColor = TextColor{5, 7, 10, 191};
    s.align = textAlignCentre;
    return s;
}

}  // namespace

// Keeps a copy of the record, as drawing happens later in the frame. The copy no longer tells
// where it came from, so isWornWeapon notes now whether the pointer was worn slot 4;
// itemDetailLines reads it. Without a record the old copy stays, and hasRecord keeps
// drawItemDetail from passing it on.
void Game::showItemTip(Rect cell, bool anchored, int32_t itemId, const ItemRecord* record, Rect avoid) {
    ItemTip& t = ui.itemTip;
    t.shown = itemId >= 0 && data.findItem(itemId) != nullptr;
    t.anchored = anchored;
    t.rect = cell;
    t.avoidRect = avoid;
    t.itemId = itemId;
    t.hasRecord = record != nullptr;
    if (record) t.record = *record;
    t.isWornWeapon = record == &items.worn[4];
}

void Game::drawItemDetail() {
    reportWindowDraw("itemDetail");
    ItemTip& tip = ui.itemTip;
    if (!tip.shown) return;
    const int32_t leftLimit = ScreenMetrics::safeLeft;
    const int32_t rightLimit = ScreenMetrics::width - ScreenMetrics::safeRight;
    const int32_t bottomLimit = ScreenMetrics::height - 14;
    const Rect cell = tip.rect;
    const int32_t cx = cell.x + cell.w / 2, cy = cell.y + cell.h / 2;

    // The window holding the item: the largest blocker of this frame around the cell's centre.
    auto sameKind = [](const TapBox& b) { return b.blocker && !b.inUnits && b.rect.w < ScreenMetrics::width - 8; };
    // sameKind leaves out blockers about as wide as the screen; as the largest box one would win
    // here and leave no room beside it.
    const Rect* window = nullptr;
    if (tip.anchored)
        for (const TapBox& b : ui.tapBoxes)
            if (sameKind(b) && b.rect.contains(cx, cy) &&
                (!window || int64_t{b.rect.w} * b.rect.h > int64_t{window->w} * window->h))
                window = &b.rect;
    const bool hasWindow = window != nullptr;
    int32_t spaceLeft = 0, spaceRight = 0;
    Rect w0;
    if (hasWindow) {
        w0 = *window;
        int32_t leftBound = leftLimit, rightBound = rightLimit;
        // Neighbouring windows narrow the room, one that overlaps w0 does not. With w0.x 500 and a
        // neighbour ending at 200, leftBound is 208 and spaceLeft 284.
        for (const TapBox& b : ui.tapBoxes) {
            if (!sameKind(b) || popupRectsOverlap(b.rect, w0)) continue;
            if (b.rect.x + b.rect.w <= w0.x) leftBound = std::max(leftBound, b.rect.x + b.rect.w + 8);
            if (b.rect.x >= w0.x + w0.w) rightBound = std::min(rightBound, b.rect.x - 8);
        }
        spaceLeft = w0.x - leftBound - 8;
        spaceRight = rightBound - (w0.x + w0.w) - 8;
    }

    // The 30 is the margin added back to the widest line below: 284 of room wraps at 254. Without
    // a window both spaces are 0 and the clamp gives 220.
    const int32_t wrapWidth = std::clamp(std::max(spaceLeft, spaceRight) - 30, 220, 340);
    TipLines lines;
    itemDetailLines(tip.itemId, tip.hasRecord ? &tip.record : nullptr, lines, wrapWidth, detailTextSize);
    if (lines.empty()) return;

    int32_t widest = 0;
    const TextStyle measureStyle = detailLineStyle(0xFFFFFFFFu);
    for (const TipLine& l : lines)
        if (!l.text.empty()) widest = std::max(widest, assets.measureStyledText(l.text, measureStyle));
    const int32_t w = std::min(widest + 30, rightLimit - leftLimit);
    const int32_t contentH = static_cast<int32_t>(lines.size()) * detailLineHeight + 10;
    const int32_t h = std::min(contentH, bottomLimit - 8);
    const int32_t topLimit = hasWindow ? std::max(8, w0.y + 62) : 8;

    int& offset = items.itemDetailScroll;
    const Point centre{cx, cy};
    // The scroll offset lives on while the same item is shown at the same centre in consecutive
    // frames. Shown in frame 100 and next in 102, it starts again at 0.
    if (tip.itemId != tip.shownItemId || !(centre == tip.shownCentre) || assets.frame > tip.shownFrame + 1) {
        tip.shownItemId = tip.itemId;
        tip.shownCentre = centre;
        offset = 0;
    }
    tip.shownFrame = assets.frame;

    // std::clamp needs a low bound that is not above the high one; the inner max ensures that,
    // here and in popupY.
    auto clampX = [&](int32_t x) { return std::clamp(x, leftLimit, std::max(leftLimit, rightLimit - w)); };
    // avoidRect counts where the popup would share its columns and still fits above it; otherwise
    // the screen bottom is the limit.
    auto lowerLimit = [&](int32_t x) {
        const Rect& a = tip.avoidRect;
        if (a.w > 0 && x < a.x + a.w && a.x < x + w && topLimit + h <= a.y - 8) return a.y - 8;
        return bottomLimit;
    };
    auto popupY = [&](int32_t x) {
        const int32_t top = topLimit + h > bottomLimit ? 8 : topLimit;
        return std::clamp(cy - h / 2, top, std::max(top, lowerLimit(x) - h));
    };
    // Left of the window when that side has the room and is the roomier one or the only one.
    auto besideWindow = [&](int32_t roomLeft, int32_t roomRight) {
        // With w 250, rooms of 284 left and 300 right choose the right side, 284 and 200 the left.
        return roomLeft >= w && (roomLeft >= roomRight || roomRight < w) ? w0.x - w - 8 : w0.x + w0.w + 8;
    };

    int32_t x = 0, y = 0;
    // This second measure ignores neighbouring windows, so the popup may cover them. Without a
    // window w0 holds no real rect, and the hasWindow test keeps these values from use.
    const int32_t wideLeft = w0.x - leftLimit - 8, wideRight = rightLimit - w0.x - w0.w - 8;
    if (!tip.anchored) {
        x = clampX(cx - w / 2);
        y = std::clamp(cell.y + 4, 8, std::max(8, bottomLimit - h));
    } else if (hasWindow && w <= std::max(spaceLeft, spaceRight)) {
        x = besideWindow(spaceLeft, spaceRight);
        y = std::clamp(cy - h / 2, 8, std::max(8, bottomLimit - h));
    } else if (hasWindow && w <= std::max(wideLeft, wideRight)) {
        x = besideWindow(wideLeft, wideRight);
        y = popupY(x);
    } else {
        x = clampX(cx - w / 2);
        // Order of preference: above the cell, below it, to its right, to its left.
        if (cell.y - h - 8 >= topLimit) {
            y = cell.y - h - 8;
        } else if (cell.y + cell.h + 8 + h <= lowerLimit(x)) {
            y = cell.y + cell.h + 8;
        } else {
            if (cell.x + cell.w + 8 + w <= rightLimit) {
                x = cell.x + cell.w + 8;
            } else {
                x = cell.x - w - 8;
                if (x < leftLimit) {
                    // Neither side fits: the popup leans towards the wider half of the screen and
                    // may cover part of the cell.
                    if (cx < (leftLimit + rightLimit) / 2) x = cell.x + cell.w + 8;
                    x = clampX(x);
                }
            }
            y = popupY(x);
        }
    }

    Rect rect{x, y, w, h};
    // A dialog asking the player something stays readable: the popup moves off it, or waits until it is gone.
    if (!popupClearOf(rect, ui.popupKeep, leftLimit, rightLimit, 8, bottomLimit)) return;
    // popupClearOf may have moved rect, and the drawing below works from x and y.
    x = rect.x;
    y = rect.y;
    registerGlassRect(rect);
    fillRectBlended(renderer, rect, packTextColor(0, 0, 0, 204));
    const uint32_t light = packTextColor(160, 160, 160, 255), dark = packTextColor(32, 32, 32, 255);
    fillRectBlended(renderer, Rect{x, y, w, 1}, light);
    fillRectBlended(renderer, Rect{x, y, 1, h}, light);
    fillRectBlended(renderer, Rect{x, y + h - 1, w, 1}, dark);
    fillRectBlended(renderer, Rect{x + w - 1, y, 1, h}, dark);

    const int32_t overflow = contentH - h;
    // Only an overflowing popup takes input; for one that fits, no scroll region and no tap box is
    // registered here.
    if (overflow > 0) {
        scrollRegion(rect, &offset, overflow, 1, 5, false);
        blockTaps(rect);
        ui.tapBoxes.push_back(TapBox{rect, rect, ScreenMetrics::unitsActive, 0, 0});
        offset = std::clamp(offset, 0, overflow);
    } else {
        offset = 0;
    }
    if (!renderer) return;

    // The clip is state of the renderer, so it is put back at the end. For an unclipped renderer
    // that means null, as the rect SDL reports then is empty.
    const bool hadClip = SDL_RenderIsClipEnabled(renderer);
    SDL_Rect previous{};
    SDL_RenderGetClipRect(renderer, &previous);
    SDL_Rect clip{x + 1, y + 1, w - 2, h - 2};
    if (hadClip) SDL_IntersectRect(&clip, &previous, &clip);
    SDL_RenderSetClipRect(renderer, &clip);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TipLine& l = lines[i];
        const int32_t top = y + 5 + detailLineHeight * static_cast<int32_t>(i) - offset;
        if (l.text.empty() || top + detailLineHeight <= y || top >= y + h) continue;
        // The black copy goes first so that the coloured text, one unit up and left, covers it.
        assets.drawStyledText(l.text, x + w / 2 + 1, top - 2 + 1, detailLineStyle(packTextColor(0, 0, 0, 255)));
        assets.drawStyledText(l.text, x + w / 2, top - 2, detailLineStyle(l.colour));
    }
    if (overflow > 0) {
        // With h 400 and contentH 930 the bar is 168 high; at the full offset of 530 it ends 4
        // above the popup's bottom edge.
        int32_t barH = h * (h - 8) / contentH;
        if (barH < 9) barH = 8;
        const int32_t barY = y + 4 + offset * (h - barH - 8) / overflow;
        fillRectBlended(renderer, Rect{x + w - 5, barY, 3, barH}, packTextColor(226, 192, 112, 230));
    }
    if (hadClip) SDL_RenderSetClipRect(renderer, &previous);
    else SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace kovrane
