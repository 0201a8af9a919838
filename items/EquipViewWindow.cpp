// Another player's equipment window: the plate of pages 0 and 1 with that player's figure and cells, the ring of
// page 2 drawn on a borrowed rune state, the header, the page line, the selection's tip and the clicks.

#include "items/EquipViewWindow.h"
#include "core/Language.h"

#include "assets/Draw.h"
#include "assets/Text.h"
#include "assets/Traditional.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "improve/GachaTexts.h"
#include "items/InventoryClicks.h"
#include "items/InventoryWindow.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kovrane {

namespace {

constexpr uint32_t viewGuildOrange = packTextColor(255, 170, 70);
constexpr int32_t viewPageRing = 2;

bool viewIsBodySlot(int32_t slot) { return slot >= 34 && slot <= 38; }

// Maps a slot number to its record inside v, or null when neither array covers it. The draw and
// click loops dereference the result directly, so their slot ranges must stay within 0..9 and
// 34..38.
const ItemRecord* viewRecord(const EquipView& v, int32_t slot) {
    if (slot >= 0 && slot < static_cast<int32_t>(v.worn.size())) return &v.worn[static_cast<size_t>(slot)];
    if (viewIsBodySlot(slot)) return &v.ebody[static_cast<size_t>(slot - 34)];
    return nullptr;
}

// The figure's E-BODY parts: an item id for each filled part 0..3, else -1.
std::array<int32_t, 4> viewParts(const EquipView& v) {
    std::array<int32_t, 4> parts{};
    // ebody has a fifth record, slot 38, which is no part of the figure and is left out here.
    for (size_t i = 0; i < parts.size(); ++i) parts[i] = v.ebody[i].isEmpty() ? -1 : v.ebody[i].itemId;
    return parts;
}

void viewSelectionFrame(SDL_Renderer* renderer, Rect r) {
    const TextColor gold = unpackTextColor(textGold);
    setDrawColor(renderer, gold.r, gold.g, gold.b, gold.a);
    // Three nested outlines grow inward, so the frame stays inside the cell: a 58 wide cell gets
    // boxes 58, 56 and 54 wide.
    for (int32_t k = 0; k < 3; ++k) {
        const SDL_Rect box{r.x + k, r.y + k, r.w - 2 * k, r.h - 2 * k};
        frameRecord::drawRect(renderer, &box);
    }
}

// The empty cell's label: two lines split at a line break, else one line.
void viewSlotLabel(Game& g, Rect r, const std::string& label) {
    const size_t cut = label.find('\n');
    if (cut == std::string::npos) {
        g.assets.drawText(label, r.x + r.w / 2, r.y + r.h / 2 - 10, textGrey, 13, true);
        return;
    }
    g.assets.drawText(label.substr(0, cut), r.x + r.w / 2, r.y + 12, textGrey, 12, true);
    g.assets.drawText(label.substr(cut + 1), r.x + r.w / 2, r.y + 28, textGrey, 12, true);
}

std::string viewSlotLabelText(int32_t slot, int32_t language) {
    return viewIsBodySlot(slot) ? eBodySlotLabel(slot - 34, language) : wornSlotLabel(slot, language);
}

}  // namespace

Rect equipViewCellRect(int32_t slot) {
    if (slot >= 0 && slot <= 9) return equipSlotRect(slot);
    if (viewIsBodySlot(slot)) return eBodySlotRect(slot - 34);
    return Rect{};
}

Rect equipViewCloseRect(Rect w) { return Rect{w.x + w.w - 140, w.y + 14, 118, 50}; }

Rect equipViewDetailRect(Rect w, Rect s, int32_t viewWidth, int32_t safeLeft, int32_t safeRight) {
    // The panel goes 10 right of the window and needs 300 plus a margin of 8. With the window
    // ending at 472 it starts at 482; in a view 700 wide with no right inset it would end at 782,
    // past 692, so it moves left to 392, though not left of the safe edge plus 8.
    int32_t x = w.x + w.w + 10;
    if (x + 300 > viewWidth - safeRight - 8) x = std::max(safeLeft + 8, viewWidth - safeRight - 308);
    // Centred on the slot, then held between 70 below the window's top and 20 above its bottom.
    // For a window at y 4 and 632 high the limits are 74 and 446: a slot middle at 141 gives 56,
    // raised to 74, and one at 560 gives 475, cut to 446.
    const int32_t centred = s.y + s.h / 2 - 85;
    int32_t y = std::max(centred, w.y + 70);
    if (centred > w.y + w.h - 190) y = w.y + w.h - 190;
    return Rect{x, y, 300, 170};
}

const char* equipViewClassName(int32_t classIndex, int32_t language) {
    static constexpr const char* names[4][2] = {{"격투", "拳师"}, {"사이오닉", "法师"}, {"도검", "剑师"}, {"총기", "枪手"}};
    return pickLanguage(language, names[std::clamp(classIndex, 0, 3)][0], names[std::clamp(classIndex, 0, 3)][1]);
}

std::string equipViewLevelText(const EquipView& v, int32_t language) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Lv %d · %s", v.level, equipViewClassName(v.classIndex, language));
    return buffer;
}

std::string equipViewGuardianLine(const EquipView& v, int32_t language) {
    std::string text;
    if (v.guardianFlags & 1) text = pickLanguage(language, "가디언프로텍터 사용 중", "守护天使生效中");
    // Slot 38 filled with bit 1 clear adds the second text. With that slot filled, flags 1 give
    // both texts, flags 3 only the first and flags 2 an empty line.
    if (!v.ebody[4].isEmpty() && !(v.guardianFlags & 2)) {
        if (!text.empty()) text += "   ";
        text += pickLanguage(language, "가디언 에너지 없음", "守护没有能源");
    }
    return text;
}

std::string equipViewRuneLine(const EquipView& v, int32_t language, bool& gold) {
    int32_t c = 0;
    for (uint8_t present : v.runePresent) c += present != 0;
    gold = c > 0;
    char buffer[128];
    // Only grades 3..6 are named; with another value the line stops at the rune count.
    if (v.resonanceGrade >= 3 && v.resonanceGrade <= 6)
        std::snprintf(buffer, sizeof buffer, pickLanguage(language, "룬 %d/6 · 공명 %s", "符文 %d/6 · 共鸣 %s"), c,
                      gradeName(v.resonanceGrade, language == 1).c_str());
    else
        std::snprintf(buffer, sizeof buffer, pickLanguage(language, "룬 %d/6", "符文 %d/6"), c);
    return buffer;
}

RuneState viewedRuneState(const EquipView& v, const RuneState& own) {
    static constexpr int32_t defaultTypes[6] = {1, 0, 2, 1, 0, 2};
    // The view record carries no slot types, so they are taken from the own ring; the size check
    // keeps the loop's index valid when that ring is not filled yet.
    const bool ownTypes = own.loaded && own.slots.size() == 6;
    RuneState s;
    s.loaded = s.enabled = true;
    s.slots.resize(6);
    for (size_t i = 0; i < 6; ++i) {
        RuneSlot& slot = s.slots[i];
        slot.type = ownTypes ? own.slots[i].type : defaultTypes[i];
        slot.state = 2;
        slot.hasRune = v.runePresent[i] != 0;
        if (slot.hasRune) slot.rune = v.runes[i];
    }
    // The view numbers ring slots from 200 and the ring is given them from 100: 203 becomes 103. A
    // plate slot below 200 means no ring selection.
    s.selection = v.selected >= viewRingSelectionBase ? v.selected - 100 : -1;
    return s;
}

ViewedRingScope::ViewedRingScope(Game& game, const EquipView& v)
    : g(game), savedRunes(std::move(game.improve.runes)), savedLit(game.improve.ringLit),
      savedSelected(game.improve.ringSelected) {
    // The own rune state was moved out by the initialiser, so the slot types must be read from
    // savedRunes; improve.runes no longer holds them.
    g.improve.runes = viewedRuneState(v, savedRunes);
    g.improve.ringLit.fill(0);
    g.improve.ringSelected = -1;
    g.improve.ringForeign = true;
    g.improve.ringForeignLook = v.lookId;
    g.improve.ringForeignParts = viewParts(v);
}

// Clears ringForeign outright instead of restoring an earlier value, so two of these scopes must
// not overlap.
ViewedRingScope::~ViewedRingScope() {
    g.improve.ringForeign = false;
    g.improve.runes = std::move(savedRunes);
    g.improve.ringLit = savedLit;
    g.improve.ringSelected = savedSelected;
}

// drawRuneSubOptions takes only a rectangle and a rune, so the viewed class is handed over through
// the shared charClass for the scope's lifetime.
ViewedClassScope::ViewedClassScope(Game& game, int32_t classIndex) : g(game), saved(game.items.charClass) {
    g.items.charClass = classIndex;
}
ViewedClassScope::~ViewedClassScope() { g.items.charClass = saved; }

// Draws from back to front: window, page contents, tabs, header, page line and last the tip, which
// may overlap what came before.
void Game::drawEquipView() {
    reportWindowDraw("equipView");
    EquipView& v = items.equipView;
    const Rect R = equipPanelRect(0);
    const int32_t x = R.x, y = R.y, w = R.w;
    drawModalWindow(R, pickLanguage(language, "장비 보기", "查看装备"), 80);
    // With E-BODY off there are no tabs to leave pages 1 and 2 by, so the page is forced back
    // before the drawing uses it.
    if (!items.eBodyEnabled) v.page = 0;
    const std::array<int32_t, 4> parts = viewParts(v);

    if (v.page == viewPageRing) {
        // The borrowed state lasts only for this block, so everything drawn after it sees the own
        // runes again.
        ViewedRingScope ring(*this, v);
        drawRuneRing(R);
    } else {
        drawEquipPlatePicture(*this, Rect{x + 110, y + 74, 219, 330}, v.page);
        drawAvatarPreview(static_cast<uint32_t>(v.lookId), x + w / 2, y + 330, 1.7f, parts.data(), false);
        const int32_t first = v.page == 0 ? 0 : 34, last = v.page == 0 ? 9 : 38;
        for (int32_t slot = first; slot <= last; ++slot) {
            const Rect cell = equipViewCellRect(slot);
            const ItemRecord& record = *viewRecord(v, slot);
            PressScope press(*this, cell);
            drawWornCell(cell, record);
            if (record.isEmpty())
                viewSlotLabel(*this, cell, viewSlotLabelText(slot, language));
            else if (v.selected == slot)
                viewSelectionFrame(renderer, cell);
        }
    }

    if (items.eBodyEnabled)
        for (int32_t i = 0; i < 3; ++i) tabButton(equipPageTabRect(i), equipPageTabText(i, language), i == v.page);

    // The header: name and level on one line, the guild under it.
    const int32_t left = x + 38, a = w - 76;
    int32_t top = v.page == viewPageRing ? y + 446 : y + 412;
    const std::string levelText = equipViewLevelText(v, language);
    // The level text is measured first because the name gets what it leaves: in a 439 wide window
    // a is 363, and a level 90 wide leaves 261 for the name.
    const int32_t L = assets.measureText(levelText, 16);
    {
        RawTextScope raw(assets.traditionalState);
        drawTextFit(v.name, Rect{left, top - 2, a - L - 12, 26}, 18, textWhite, textAlignLeft, 12);
    }
    assets.drawText(levelText, left + a - L, top + 1, textGold, 16);
    top += 28;
    if (!v.guildName.empty()) {
        RawTextScope raw(assets.traditionalState);
        drawTextFit("[" + v.guildName + "]", Rect{left, top - 2, a, 22}, 15, viewGuildOrange, textAlignLeft, 11);
        top += 24;
    }

    // The page's line.
    if (v.page == 1) {
        const std::string line = equipViewGuardianLine(v, language);
        if (!line.empty()) assets.drawText(line, left, top, textGold, 14);
    } else if (v.page == viewPageRing) {
        bool gold = false;
        const std::string line = equipViewRuneLine(v, language, gold);
        assets.drawText(line, left, top, gold ? textGold : textGrey, 15);
    } else if (!v.hasCard) {
        assets.drawText(pickLanguage(language, "변신 카드 없음", "未使用变身卡"), left, top, textGrey, 15);
    } else {
        const std::string label = std::string(pickLanguage(language, "변신 카드", "变身卡")) + "  ";
        assets.drawText(label, left, top, textPaleBlue, 15);
        const int32_t M = assets.measureText(label, 15);
        const std::string grade = gradeName(std::clamp(effectiveGrade(v.cardGrade), 1, 6), language == 1);
        drawTextFit("[" + grade + "] " + v.cardName, Rect{left + M, top - 2, a - M, 22}, 15, gradeColour(v.cardGrade),
                    textAlignLeft, 11);
        std::vector<StatBonus> stats;
        for (const auto& [stat, value] : v.cardStats) stats.push_back(StatBonus{stat, value});
        int32_t lineTop = top + 22;
        for (const std::string& line : wrapText(assets, transformStatText(stats), a, 14)) {
            // Stops the stat lines at the window's foot. With a guild line they start at y + 486
            // and three fit; without one they start at y + 462 and four fit.
            if (lineTop > y + 536) break;
            assets.drawText(line, left, lineTop, textWhite, 14);
            lineTop += 19;
        }
    }

    // The selection's tip.
    const int32_t sel = v.selected;
    // The range is checked along with the page because the forced return to page 0 above leaves
    // the selection untouched, and a leftover 203 or 36 is no cell of this page.
    if (v.page == 0 && sel >= 0 && sel <= 9 && !v.worn[static_cast<size_t>(sel)].isEmpty()) {
        const ItemRecord& r = v.worn[static_cast<size_t>(sel)];
        showItemTip(equipViewCellRect(sel), true, r.itemId, &r, Rect{});
    } else if (v.page == 1 && viewIsBodySlot(sel) && !v.ebody[static_cast<size_t>(sel - 34)].isEmpty()) {
        const ItemRecord& r = v.ebody[static_cast<size_t>(sel - 34)];
        showItemTip(equipViewCellRect(sel), true, r.itemId, &r, Rect{});
    } else if (v.page == viewPageRing && sel >= viewRingSelectionBase && sel < viewRingSelectionBase + 6 &&
               v.runePresent[static_cast<size_t>(sel - viewRingSelectionBase)]) {
        Rect slot;
        if (runeSlotRect(sel - viewRingSelectionBase, Point{x, y}, slot)) {
            const Rect box = equipViewDetailRect(R, slot, ScreenMetrics::width, ScreenMetrics::safeLeft,
                                                 ScreenMetrics::safeRight);
            panel(box);
            ViewedClassScope viewedClass(*this, v.classIndex);
            drawRuneSubOptions(Rect{box.x + 8, box.y + 10, 284, 156},
                               v.runes[static_cast<size_t>(sel - viewRingSelectionBase)]);
        }
    }
}

// Tests the close button, the tabs and then the page's cells; what is left clears the selection or
// closes the window. It returns true on every path, so the view takes each click it is given.
bool Game::onEquipViewClick(uint64_t packed) {
    reportWindowClick("equipView");
    EquipView& v = items.equipView;
    const Point p = unpackClick(packed);
    const Rect R = equipPanelRect(0);
    if (equipViewCloseRect(R).contains(p.x, p.y)) {
        closeEquipView();
        return true;
    }
    if (items.eBodyEnabled) {
        for (int32_t i = 0; i < 3; ++i) {
            if (!equipPageTabRect(i).contains(p.x, p.y)) continue;
            if (i != v.page) {
                // Cell numbers belong to one page, so changing it drops the selection; a click on
                // the current tab is taken and changes nothing.
                v.page = i;
                v.selected = -1;
            }
            return true;
        }
    }
    if (v.page == viewPageRing) {
        for (int32_t s = 0; s < 6; ++s) {
            Rect slot;
            if (!runeSlotRect(s, Point{R.x, R.y}, slot) || !slot.contains(p.x, p.y)) continue;
            const int32_t cell = viewRingSelectionBase + s;
            // A second click on the selected rune or a click on an empty slot gives -1: ring slot
            // 3 selects 203, then clears it.
            v.selected = v.runePresent[static_cast<size_t>(s)] && v.selected != cell ? cell : -1;
            return true;
        }
    } else {
        const int32_t first = v.page == 0 ? 0 : 34, last = v.page == 0 ? 9 : 38;
        for (int32_t slot = first; slot <= last; ++slot) {
            if (!equipViewCellRect(slot).contains(p.x, p.y)) continue;
            v.selected = !viewRecord(v, slot)->isEmpty() && v.selected != slot ? slot : -1;
            return true;
        }
    }
    // Outside every cell: a click outside the window closes it unless it only clears a selection.
    if (v.selected == -1 && !R.contains(p.x, p.y)) v.open = false;
    v.selected = -1;
    return true;
}

}  // namespace kovrane
