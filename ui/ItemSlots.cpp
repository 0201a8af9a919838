// The item slot widgets: one item with icon, count and selection in the kit
// look or the older mobile look, the window-chrome variant of the exchange and
// gacha windows, the empty "+" slot and the durability bar. Slots register no
// tap box (the windows press them); the "+" slot does.

#include "ui/ItemSlots.h"

#include "assets/Draw.h"
#include "core/FrameRecord.h"
#include "assets/TextFit.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "items/ItemGrade.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

// All four bytes are 255, so drawing with it changes neither the piece's colours nor its alpha.
constexpr uint32_t untinted = 0xFFFFFFFFu;
constexpr uint32_t selectedTint = packTextColor(255, 210, 120);
constexpr uint32_t nameColour = packTextColor(220, 225, 235);

// The colour is packed with red in the lowest byte, then green, blue and alpha, so it is taken
// apart in that order. Blending has to be on for an alpha below 255 to show. An empty or inverted
// rect draws nothing, which lets callers shrink a rect without checking it first.
void outline(SDL_Renderer* renderer, Rect rect, uint32_t colour) {
    if (rect.w <= 0 || rect.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setDrawColor(renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24);
    SDL_Rect box{rect.x, rect.y, rect.w, rect.h};
    frameRecord::drawRect(renderer, &box);
}

// Whether the picture is made; while it is being decoded the slot shows the name instead.
bool pictureMade(Game& g, const ItemInfo& info) {
    // The sign is tested first, so a negative picture number never reaches the name lookup.
    return info.pic >= 0 && g.itemPicture(itemPictureName(info.pic)) != nullptr;
}

// One anchor is shared by all slots, so when several selected slots are drawn the last one drawn
// keeps it.
void noteAnchor(Game& g, Rect rect) {
    g.ui.itemTip.anchorRect = rect;
    g.ui.itemTip.anchorShown = true;
}

// Right-aligned 6 inside the slot's right edge, white with a shadow.
void drawCount(Game& g, int32_t count, int32_t right, int32_t top, int32_t size) {
    std::string text = std::to_string(count);
    g.assets.drawText(text, right - g.assets.measureText(text, size) - 6, top, textWhite, size, false, true);
}

// The kit look; the window variant shows a byte-cut white name and its count lower.
void drawKitSlot(Game& g, Rect r, int32_t id, int32_t count, bool selected, bool windowVariant) {
    // A kit may bring its own selected picture; without one the plain slot is drawn in a warm
    // tint, so selection shows either way.
    if (selected && kitHasPiece(g.ui.kit, "win_slot_sel"))
        g.ui.kit.draw("win_slot_sel", r);
    else
        g.ui.kit.draw("hud_potion_slot", r, 255, selected ? selectedTint : untinted);
    // A negative or unknown id leaves the bare slot, but the count below is still judged on its
    // own.
    if (const ItemInfo* info = id >= 0 ? g.data.findItem(id) : nullptr) {
        if (pictureMade(g, *info)) {
            // The icon keeps a margin of 1/28 of the inner width on each side: an inner box of 56
            // by 56 gives c = 2 and a 52 by 52 icon. Below 28 pixels the margin is 0.
            Rect inner = g.skinInnerRect("hud_potion_slot", r, 0.92f);
            int32_t c = inner.w / 28;
            g.drawIcon(itemPictureName(info->pic), inner.x + c, inner.y + c, inner.w - 2 * c, inner.h - 2 * c);
        } else if (windowVariant) {
            g.assets.drawText(cutUtf8(g.itemName(id), 6), r.x + r.w / 2, r.y + r.h / 2 - 9, textWhite, 13, true,
                              true);
        } else {
            g.drawTextFit(utf8FirstChars(g.itemName(id), 3), Rect{r.x + 4, r.y, r.w - 8, r.h}, 13, nameColour, 1,
                          10);
        }
    }
    // A single item shows no number, the same as an empty slot.
    if (count <= 1) return;
    int32_t size = windowVariant || r.w >= 50 ? 14 : 12;
    // For a slot 56 high the window variant puts the text top at y + 35; otherwise it is y + 36 at
    // size 14 and y + 38 at size 12.
    int32_t top = windowVariant ? r.y + r.h - 21 : r.y + r.h - size - 6;
    drawCount(g, count, r.x + r.w, top, size);
}

// The icon takes two thirds of the slot behind a margin of one sixth: 60 pixels give a 40-pixel
// icon at offset 10. The selection frame comes last, over icon and count, as three nested
// one-pixel outlines that together look 3 pixels thick.
void drawMobileSlot(Game& g, Rect r, int32_t id, int32_t count, bool selected) {
    g.drawMobilePicture("item_slot", r);
    if (const ItemInfo* info = id >= 0 ? g.data.findItem(id) : nullptr) {
        if (pictureMade(g, *info))
            g.drawIcon(itemPictureName(info->pic), r.x + r.w / 6, r.y + r.h / 6, 2 * r.w / 3, 2 * r.h / 3);
        else
            g.assets.drawText(utf8FirstChars(g.itemName(id), 3), r.x + r.w / 2, r.y + r.h / 2 - 9, nameColour, 13,
                              true, true);
    }
    if (count > 1) drawCount(g, count, r.x + r.w, r.y + r.h - 20, 14);
    if (selected)
        for (int32_t i = 0; i < 3; ++i)
            outline(g.renderer, Rect{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i}, textGold);
}

}  // namespace

// Counts only bytes that start a character and cuts just before the start of the one after the
// last wanted. With "aéb" and count 2, the two bytes of "é" count once and the cut falls at byte
// 3, giving "aé". A text with no more than count characters comes back whole, and count 0 gives an
// empty text.
std::string utf8FirstChars(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

// The look hangs on hud_potion_slot alone, because that is the piece drawKitSlot draws for plain
// slots and falls back on for selected ones.
void Game::drawItemSlot(Rect rect, int32_t itemId, int32_t count, bool selected) {
    fitProbeNoteText(renderer, 'B', "slot", rect.x, rect.y, rect.w, rect.h, 0);
    if (selected) noteAnchor(*this, rect);
    if (kitHasPiece(ui.kit, "hud_potion_slot"))
        drawKitSlot(*this, rect, itemId, count, selected, false);
    else
        drawMobileSlot(*this, rect, itemId, count, selected);
}

// A null record, a negative id or a count below 1 is drawn as an empty slot. Without the kit piece
// the work goes to drawItemSlot, which notes the tip anchor itself, so the anchor is noted here
// only after that branch.
void Game::drawWindowItemSlot(Rect rect, const ItemRecord* record, bool selected) {
    bool filled = record && record->itemId >= 0 && record->count >= 1;
    int32_t id = filled ? record->itemId : -1;
    if (!kitHasPiece(ui.kit, "hud_potion_slot")) {
        drawItemSlot(rect, id, record ? record->count : 0, selected);
        return;
    }
    if (selected) noteAnchor(*this, rect);
    drawKitSlot(*this, rect, id, filled ? record->count : 0, selected, true);
}

void Game::plusSlotButton(Rect rect) {
    // The scope object lives until the function returns, so all the drawing below happens inside
    // it.
    PressScope press(*this, rect, 0);
    if (hasWinPanel())
        drawItemSlot(rect, -1, 0, false);
    else
        drawMobilePicture("item_slot", rect);
    // The dark layer must come after the slot and before the plus sign: it dims the first and
    // leaves the second at full strength.
    fillRectBlended(renderer, rect, packTextColor(0, 0, 0, 150));
    assets.drawText("+", rect.x + rect.w / 2, rect.y + (rect.h - 32) / 2, textGrey, 24, true, true);
}

void drawDurabilityBar(UiKit& kit, SDL_Renderer* renderer, Rect rect, const ItemInfo* info,
                       const ItemRecord& record) {
    if (!info || record.itemId < 0 || record.count < 1) return;
    const int32_t x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (record.grade >= 1) outline(renderer, Rect{x + 4, y + 4, w - 8, h - 8}, itemGradeColor(record.grade));
    if (info->maxDurability < 2) return;
    // The cast keeps the division from being an integer one: 30 of 100 gives 0.3, not 0. The clamp
    // holds the bar inside its track when durability is negative or above the maximum.
    const double r = std::clamp(static_cast<double>(record.durability) / info->maxDurability, 0.0, 1.0);
    const int32_t span = w - 14;

    if (kitHasPiece(kit, "win_dura_track")) {
        kit.draw("win_dura_track", Rect{x + 6, y + h - 10, w - 12, 5});
        // Both limits belong to the worse state: 20 of 100 is already low and 50 of 100 is already
        // worn.
        const char* fill = r <= 0.2 ? "win_dura_low" : r <= 0.5 ? "win_dura_worn" : "win_dura_good";
        // Rounded to the nearest pixel: a slot 60 wide has a span of 46, so a ratio of 0.3 gives
        // 13.8 and a cut at 14. Below half a pixel only the track remains.
        const int32_t f = static_cast<int32_t>(std::lround(r * span));
        if (f < 1 || !kitHasPiece(kit, fill)) return;
        // The fill is drawn whole and cut at the ratio by the clip, so its ends keep their shape.
        const bool clipOn = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_Rect saved{};
        if (clipOn) SDL_RenderGetClipRect(renderer, &saved);
        SDL_Rect clip{x + 7, y + h - 10, f, 5};
        // Setting a clip replaces the caller's, so the two are intersected first to keep the bar
        // inside the caller's area. With no overlap the function leaves before the renderer's clip
        // has been touched.
        if (clipOn && SDL_IntersectRect(&clip, &saved, &clip) != SDL_TRUE) return;
        SDL_RenderSetClipRect(renderer, &clip);
        kit.draw(fill, Rect{x + 7, y + h - 9, span, 3});
        // Puts back the state found on entry; a null rect turns clipping off again.
        SDL_RenderSetClipRect(renderer, clipOn ? &saved : nullptr);
        return;
    }

    if (span <= 0) return;
    fillRectBlended(renderer, Rect{x + 7, y + h - 8, span, 3}, packTextColor(0, 0, 0, 200));
    // The plain bar truncates where the kit bar rounds: 13.8 becomes 13 here.
    const int32_t length = static_cast<int32_t>(r * span);
    if (length > 0)
        fillRectBlended(renderer, Rect{x + 7, y + h - 8, length, 3},
                        r <= 0.2 ? packTextColor(255, 80, 60) : packTextColor(90, 220, 120));
}

}  // namespace kovrane
