/*
 * Small helpers for drawing and stepping that several trade windows share. The plain functions
 * depend on their arguments alone, while the Game members at the end also use item tips, fortress
 * data and the window's drawing calls. Button and key numbers out of range give an empty label.
 */
#include "trade/TradeWidgets.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "trade/FortressState.h"
#include "ui/Scopes.h"

#include <algorithm>

namespace kovrane {

int32_t drawTextRightAligned(Assets& assets, const std::string& text, int32_t rightX, int32_t y, uint32_t colour,
                             int32_t size) {
    const int32_t width = assets.measureText(text, size);
    assets.drawText(text, rightX - width, y, colour, size, false, true);
    return width;
}

const char* tradeStepLabel(int32_t button) {
    static const char* const labels[4] = {"-10", "-1", "+1", "+10"};
    return button >= 0 && button < 4 ? labels[button] : "";
}

// Added in 64 bits so that a value near the int32 limit cannot overflow. Raising the upper bound
// to at least 1 keeps clamp's bounds in order, which it requires. With a maximum of 99, 95 + 10
// gives 99 and 5 - 10 gives 1.
int32_t tradeStep(int32_t value, int32_t step, int32_t maximum) {
    const int64_t v = static_cast<int64_t>(value) + step;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 1, std::max(maximum, 1)));
}

std::string tradeKeypadLabel(TradeKeypad pad, int32_t key, bool chinese) {
    if (key >= 0 && key < 9) return std::string(1, static_cast<char>('1' + key));
    switch (key) {
    case keypadSpecial:
        if (pad == TradeKeypad::price) return "000";
        return chinese ? "全部" : "전부";
    case keypadZero: return "0";
    case keypadDelete: return chinese ? "删除" : "지우기";
    default: return "";
    }
}

// Takes text and colour from the first tip line, so a label matches the item's tip; without tip
// lines it is the plain name in white.
std::pair<std::string, uint32_t> Game::itemLabel(int32_t itemId, const ItemRecord& record) const {
    TipLines lines;
    itemTipLines(itemId, &record, lines);
    if (!lines.empty()) return {lines.front().text, lines.front().colour};
    return {itemName(itemId), tradecolour::white};
}

std::string Game::fortressName(int32_t id) const {
    const Fortress* f = findFortress(id);
    if (!f) return "";
    return pickLanguage(language, f->name, f->nameZh);
}

void Game::pressableItemSlot(Rect rect, const ItemRecord& record, bool selected) {
    PressScope scope(*this, rect);
    drawWindowItemSlot(rect, &record, selected);
}

}  // namespace kovrane
