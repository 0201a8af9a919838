/*
 * Paints the rune window from improve.runes and the player's money, and holds the small tests that
 * decide which content is shown. One number, s.selection, stands for either a bag rune or a ring
 * slot, and bagRune and selectedSlot tell them apart. drawRuneWindow clamps the page, draws the
 * grid through drawRuneCell, then lets s.tab choose the detail box and the action button. The
 * confirmation comes last and closes itself if its rune has changed. Drawing writes back just two
 * fields of the rune state, s.page and s.confirmMode.
 */
#include "assets/Draw.h"
#include "core/Language.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "improve/RuneDraw.h"
#include "improve/RuneLayout.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <SDL.h>

#include <algorithm>

// The rune window in place of the bag on the rune page: tabs, the rune bag grid, the detail box, the tab's own
// content and the confirmation dialog. It keeps no state of its own; everything lives in the rune state.
namespace kovrane {

namespace {

// Shared by the opened-box view, the dismantle message and the offers test, so that one gives way
// to the other at the same moment.
constexpr float runeResultSeconds = 4.0f;

// Gives null for no selection, a ring slot or an index past the end. The pointer goes into s.bag,
// so it holds only until the bag changes.
const RuneRecord* bagRune(const RuneState& s, int32_t index) {
    return index >= 0 && index < runeRingSelectionBase && static_cast<size_t>(index) < s.bag.size()
               ? &s.bag[static_cast<size_t>(index)]
               : nullptr;
}

// The counterpart of bagRune: at most one of the two returns something for a given selection,
// because one works below runeRingSelectionBase and the other from it upwards.
const RuneSlot* selectedSlot(const RuneState& s) {
    if (s.selection < runeRingSelectionBase) return nullptr;
    const size_t i = static_cast<size_t>(s.selection - runeRingSelectionBase);
    return i < s.slots.size() ? &s.slots[i] : nullptr;
}

// The first pick sets the grade for a combination. 0 stands for no pick, or for one that does not
// point into the bag.
int32_t firstPickGrade(const RuneState& s) {
    if (s.picks.empty() || s.picks.front() < 0 || static_cast<size_t>(s.picks.front()) >= s.bag.size()) return 0;
    return s.bag[static_cast<size_t>(s.picks.front())].grade;
}

}  // namespace

// Draws the border inwards as nested outlines, so it never reaches outside rect. The colour's top
// byte is its alpha.
void drawFrame(SDL_Renderer* renderer, Rect rect, uint32_t colour, int32_t thickness) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    setDrawColor(renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24);
    for (int32_t k = 0; k < thickness; ++k) {
        const SDL_Rect r{rect.x + k, rect.y + k, rect.w - 2 * k, rect.h - 2 * k};
        // A rectangle 4 wide has room for outlines of 4 and 2; the third would be 0 wide, so the
        // loop stops there.
        if (r.w <= 0 || r.h <= 0) break;
        frameRecord::drawRect(renderer, &r);
    }
}

// True for a short while after a successful result of kind 9 or 10, as long as no bag rune or hero
// choice claims the detail box. A selected ring slot does not hide it, since bagRune is null for
// that.
bool Game::runeResultShowing() const {
    const RuneState& s = improve.runes;
    const RuneResult& r = s.lastResult;
    return s.tab == 2 && !bagRune(s, s.selection) && s.heroChoice < 0 && (r.kind == 9 || r.kind == 10) && r.ok &&
           now - r.time < runeResultSeconds;
}

// The fallback of tab 2: offers appear when neither a bag rune, a hero choice, a fresh dismantle
// message nor an opened box needs the space.
bool Game::runeOffersShowing() const {
    const RuneState& s = improve.runes;
    const bool decomposed = s.lastResult.kind == 7 && now - s.lastResult.time < runeResultSeconds;
    return s.tab == 2 && !bagRune(s, s.selection) && s.heroChoice < 0 && !decomposed && !runeResultShowing();
}

void Game::drawRuneIcon(Rect rect, const RuneRecord& rune, bool dimmed) {
    const int32_t type = runeTypeOfKind(rune.kind);
    // An unknown kind draws nothing, not even the dimming.
    if (type < 0) return;
    const std::string name = runePrintf("ui_new/rune/rune_%s_%d.png", runeTypeKey(type), std::clamp(rune.grade, 1, 6));
    if (Picture* p = assets.texture(name, false); p && p->texture) {
        drawIcon(name, rect.x, rect.y, rect.w, rect.h);
    } else {
        const Rect square{rect.x + rect.w / 6, rect.y + rect.h / 6, 2 * rect.w / 3, 2 * rect.h / 3};
        fillRectBlended(renderer, square, runeTypeColour(type));
        kovrane::drawFrame(renderer, square, runeGradeColour(rune.grade), 3);
        assets.drawText(runeTypeName(type, language), square.x + square.w / 2, square.y + square.h / 2 - 9, runeWhite,
                        13, true, true);
    }
    if (dimmed) fillRectBlended(renderer, rect, packTextColor(0, 0, 0, 150));
}

// A null rune means an empty cell, which still gets its slot and selection frame. A kind without a
// type, or a missing picture, falls back to drawItemSlot.
void Game::drawRuneCell(Rect rect, const RuneRecord* rune, bool selected, bool dimmed) {
    PressScope press(*this, rect);
    const int32_t type = rune ? runeTypeOfKind(rune->kind) : -1;
    bool framed = false;
    if (type >= 0) {
        const std::string name = runePrintf("ui_new/rune/slot_%s.png", runeTypeKey(type));
        if (Picture* p = assets.texture(name, false); p && p->texture) {
            drawIcon(name, rect.x, rect.y, rect.w, rect.h);
            framed = true;
        }
    }
    if (!framed) drawItemSlot(rect, -1, 0, selected);
    if (selected) kovrane::drawFrame(renderer, rect, runeGold, 2);
    if (!rune) return;
    drawRuneIcon(Rect{rect.x + 5, rect.y + 5, rect.w - 10, rect.h - 10}, *rune, dimmed);
    // Starting 2 units in leaves the 2 unit gold selection frame at the edge visible.
    kovrane::drawFrame(renderer, Rect{rect.x + 2, rect.y + 2, rect.w - 4, rect.h - 4},
              dimmed ? packTextColor(90, 90, 90, 200) : runeGradeColour(rune->grade), 2);
    if (rune->bound != 0)
        assets.drawText(pickLanguage(language, "귀속", "绑定"), rect.x + 4, rect.y + rect.h - 17, runeGreyBlue, 11, false,
                        true);
}

void Game::drawRuneSubOptions(Rect rect, const RuneRecord& rune) {
    assets.drawText(runeName(rune), rect.x + 14, rect.y + 10, runeGradeColour(rune.grade), 18, false, true);
    // The kind doubles as the stat number of the main value, so the two numberings have to stay
    // the same.
    assets.drawText(runeStatText(rune.kind, rune.mainValue), rect.x + 14, rect.y + 38, runeGold, 16, false, true);
    if (rune.subOptions.empty()) {
        assets.drawText(pickLanguage(language, "부옵션 없음", "无副属性"), rect.x + 14, rect.y + 62, runeGreyBlue, 14,
                        false, true);
        return;
    }
    int32_t y = rect.y + 62;
    for (const auto& [stat, value] : rune.subOptions) {
        // Rows step by 22 from 62, and what does not fit is left out: in a box 130 high the rows
        // at 62, 84 and 106 are within the limit of 110, and a fourth at 128 is not.
        if (y > rect.y + rect.h - 20) break;
        assets.drawText(runeStatText(stat, value), rect.x + 14, y, runeVioletBlue, 15, false, true);
        y += 22;
    }
}

// Draws the dialog for dismantling (mode 7) or swapping (mode 2), and closes it when what it asks
// about is gone.
void Game::drawRuneConfirm(Rect win) {
    RuneState& s = improve.runes;
    const RuneRecord* rune = bagRune(s, s.confirmBagIndex);
    const RuneSlot* slot = s.confirmSlot >= 0 && static_cast<size_t>(s.confirmSlot) < s.slots.size()
                               ? &s.slots[static_cast<size_t>(s.confirmSlot)]
                               : nullptr;
    // The bag may have changed since the dialog opened, and the same index could now hold another
    // rune. Comparing fingerprints catches that, and a swap also needs its slot to be filled
    // still. Without this the player could confirm for the wrong rune.
    if (!rune || runeFingerprint(*rune) != s.confirmFingerprint ||
        (s.confirmMode == 2 && !(slot && slot->hasRune))) {
        s.confirmMode = 0;
        return;
    }
    const int32_t x = win.x, y = win.y, w = win.w;
    fillRectBlended(renderer, Rect{x + 10, y + 10, w - 20, win.h - 20}, packTextColor(0, 0, 0, 120));
    blockTaps(win);
    panel(runeConfirmPanelRect(win));
    const int32_t cx = x + 34 + (w - 68) / 2, fitWidth = w - 104;
    auto line = [&](const std::string& text, int32_t ty, uint32_t colour, int32_t size) {
        assets.drawText(text, cx, ty, colour, fitText(text, size, fitWidth), true, true);
    };
    bool enabled = true;
    std::string confirmText;
    if (s.confirmMode == 7) {
        const int32_t grade = rune->grade;
        const int32_t essence = runeEssenceOf(s, grade);
        line(pickLanguage(language, "이 룬을 분해할까요?", "确定分解这个符文吗？"), y + 202, runeGold, 20);
        line(runeName(*rune), y + 238, runeGradeColour(grade), 17);
        line(runePrintf(pickLanguage(language, "정수 %d개를 받고, 되돌릴 수 없어요", "获得精华 %d，分解后无法恢复"), essence),
             y + 270, runeGreyBlue, 14);
        confirmText = pickLanguage(language, "분해", "分解");
    } else {
        // In mode 2 the check at the top has made sure that slot is set and holds a rune.
        const RuneRecord& out = slot->rune;
        line(pickLanguage(language, "룬을 바꿔 끼울까요?", "确定更换符文吗？"), y + 202, runeGold, 20);
        line(pickLanguage(language, "빼는 룬: ", "卸下: ") + runeName(out), y + 238, runeGradeColour(out.grade), 16);
        // The cost depends on the grade of the rune coming out, not of the new one. A positive
        // cost is compared with the player's money, 0 is free, and a negative one is unknown, so
        // no sum is shown and the button stays enabled.
        const int32_t c = runeRemovalCost(s, out.grade);
        if (c > 0) {
            std::string text = pickLanguage(language, "빼는 값 ", "卸下费用 ") + formatDn(c, language == 1);
            if (items.money < c) {
                text += pickLanguage(language, "  (DN 부족)", "  (DN不足)");
                enabled = false;
            }
            line(text, y + 270, enabled ? runeGold : runeRed, 15);
        } else if (c == 0) {
            line(pickLanguage(language, "빼는 값 없음", "卸下免费"), y + 270, runeGold, 15);
        } else {
            line(pickLanguage(language, "끼운 룬을 빼는 값(DN)이 들어요", "卸下原符文需要DN"), y + 270, runeGold, 15);
        }
        confirmText = pickLanguage(language, "바꾸기", "更换");
    }
    button(runeConfirmCancelRect(win), pickLanguage(language, "취소", "取消"), false);
    const Rect ok = runeConfirmOkRect(win);
    if (enabled) {
        button(ok, confirmText, true);
    } else {
        {
            // The outer passive box is the one registered: the button inside takes no press.
            Rect hit;
            PressScope passive(*this, ok, Passive, hit);
            button(ok, confirmText, false);
        }
        // The dark layer goes on after the button, so that it looks disabled.
        fillRectBlended(renderer, ok, packTextColor(10, 14, 22, 150));
    }
}

// Lays out the parts shared by all tabs first, then fills the detail box and action button by
// s.tab: 0 for fitting, 1 for combining, 2 for dismantling and boxes. The same place on screen
// therefore carries a different action in each tab.
void Game::drawRuneWindow(Rect win) {
    RuneState& s = improve.runes;
    const int32_t x = win.x, y = win.y, w = win.w;
    // While a request is pending the identify, offer, box and main action buttons are disabled;
    // tabs and paging stay usable.
    const bool busy = runeRequestPending();
    auto text = [&](const std::string& t, int32_t tx, int32_t ty, uint32_t colour, int32_t size) {
        assets.drawText(t, tx, ty, colour, size, false, true);
    };
    panel(win);
    assets.drawText(pickLanguage(language, "룬 가방", "符文背包"), x + w / 2, y + 20, runeGold, 20, true, true);
    static const char* tabNames[2][3] = {{"룬", "합성", "분해"}, {"符文", "合成", "分解"}};
    for (int32_t k = 0; k < 3; ++k) tabButton(runeTabRect(win, k), pickLanguage(language, tabNames[0][k], tabNames[1][k]), s.tab == k);
    text(runePrintf("%zu / %d", s.bag.size(), s.bagCapacity), x + 40, y + 126, runePaleBlue, 16);

    const int32_t pages = runeBagPageCount(s.bag.size());
    // A shrinking bag can leave s.page past the last page. pages has to be at least 1 even for an
    // empty bag, or the clamp bounds would cross.
    s.page = std::clamp(s.page, 0, pages - 1);
    if (pages > 1) {
        windowButton(runePageButtonRect(win, false), "<", false, s.page > 0);
        windowButton(runePageButtonRect(win, true), ">", false, s.page < pages - 1);
    }

    const bool heroShown = s.tab == 2 && s.heroChoice >= 0;
    const int32_t firstGrade = s.tab == 1 ? firstPickGrade(s) : 0;
    for (int32_t i = 0; i < runeGridCells; ++i) {
        // Picks and s.selection are indexes into the whole bag, so the cell number is shifted by
        // the pages before it: with s.page at 2, cell 3 is 2 * runeGridCells + 3.
        const int32_t index = s.page * runeGridCells + i;
        const Rect cell = runeGridCellRect(win, i);
        if (static_cast<size_t>(index) >= s.bag.size()) {
            drawItemSlot(cell, -1, 0, false);
            continue;
        }
        const RuneRecord& rune = s.bag[static_cast<size_t>(index)];
        const bool picked = std::find(s.picks.begin(), s.picks.end(), index) != s.picks.end();
        // On the combining tab grade 6 is dimmed because there is no higher grade to reach, and
        // after the first pick so are the other grades: with a grade 3 rune picked, grades 1, 2, 4
        // and 5 go dark. An open hero choice dims the whole bag.
        const bool dimmed =
            heroShown || (s.tab == 1 && (rune.grade > 5 || (firstGrade != 0 && rune.grade != firstGrade)));
        const bool selected = s.tab == 1 ? picked : index == s.selection;
        drawRuneCell(cell, &rune, selected, dimmed);
        if (picked) checkBox(Rect{cell.x + 34, cell.y + 2, 20, 20}, true);
    }
    if (s.bag.empty())
        assets.drawText(pickLanguage(language, "룬이 없어요", "没有符文"), x + w / 2, y + 250, runeGreyBlue, 15, true,
                        true);

    const Rect detail = runeDetailRect(win);
    drawSectionPanel(detail, false);

    const bool identifyGold = s.unidentifiedCount >= 1 && !heroShown;
    windowButton(runeIdentifyRect(win),
                 runePrintf(pickLanguage(language, "감정 x%d (%s)", "鉴定 x%d (%s)"), s.unidentifiedCount,
                            formatDn(s.identifyCost, language == 1).c_str()),
                 identifyGold, identifyGold && !busy);

    text(runePrintf(pickLanguage(language, "조각 %d  정수 %d", "碎片 %d  精华 %d"), s.fragments, s.essence), x + 32, y + 598,
         runeGreyBlue, 14);
    const std::string money = formatDn(items.money, language == 1);
    text(money, x + w - 32 - assets.measureText(money, 14), y + 598, runeGold, 14);

    const Rect action = runeActionRect(win);
    if (s.tab == 0) {
        std::string actionText;
        if (const RuneSlot* slot = selectedSlot(s)) {
            if (slot->hasRune) {
                const int32_t c = runeRemovalCost(s, slot->rune.grade);
                actionText = pickLanguage(language, "빼기", "卸下");
                if (c > 0)
                    actionText += " (" + formatDn(c, language == 1) + ")";
                else if (c < 0)
                    actionText += pickLanguage(language, " (DN 필요)", " (需DN)");
            }
            // Opening comes before anything else a slot offers, so state 1 replaces the removal
            // text set above.
            if (slot->state == 1)
                actionText = pickLanguage(language, "칸 열기 ", "开启 ") + formatDn(slot->openPrice, language == 1);
            if (slot->hasRune) {
                drawRuneSubOptions(detail, slot->rune);
            } else {
                const int32_t type = std::clamp(slot->type, 0, 2);
                text(runePrintf(pickLanguage(language, "%s 룬 칸", "%s符文槽"), runeTypeName(type, language).c_str()),
                     x + 44, y + 412, runeWhite, 17);
                std::string state;
                if (slot->state == 0)
                    state = language == 1 ? "等级" + std::to_string(slot->levelNeeded) + "开放"
                                          : "Lv" + std::to_string(slot->levelNeeded) + "부터";
                else if (slot->state == 1)
                    state = pickLanguage(language, "열기: ", "开启: ") + formatDn(slot->openPrice, language == 1);
                else
                    state = pickLanguage(language, "비어 있음 - 가방에서 룬을 고르세요", "空 - 请从背包选择符文");
                text(state, x + 44, y + 442, runeGreyBlue, 15);
            }
        } else if (const RuneRecord* rune = bagRune(s, s.selection)) {
            // A negative result means there is no slot for the type, and the button then keeps the
            // plain fitting text.
            const int32_t found = findRuneSlot(runeTypeOfKind(rune->kind));
            const bool filled = found >= 0 && s.slots[static_cast<size_t>(found)].hasRune;
            actionText = filled ? pickLanguage(language, "바꿔 끼우기", "更换符文") : pickLanguage(language, "끼우기", "镶嵌");
            drawRuneSubOptions(detail, *rune);
        } else {
            text(pickLanguage(language, "룬이나 왼쪽 칸을 누르세요", "请点选符文或左侧符文槽"), x + 44, y + 414,
                 runeGreyBlue, 15);
        }
        // An empty text means there is nothing to do, as for an open slot without a rune, an empty
        // slot waiting for a level, or no selection, and then no button appears.
        if (!actionText.empty()) windowButton(action, actionText, true, !busy);
    } else if (s.tab == 1) {
        const RuneResult& r = s.lastResult;
        // The last combining result stays until a new rune is picked; unlike the messages on tab 2
        // it has no time limit.
        if (s.picks.empty() && r.kind == 5) {
            const char* heading = r.ok ? (r.guaranteed ? pickLanguage(language, "보장 성공!", "保底成功！")
                                                       : pickLanguage(language, "합성 성공!", "合成成功！"))
                                       : pickLanguage(language, "합성 실패", "合成失败");
            text(heading, x + 44, y + 408, r.ok ? runeGreen : runeRed, 19);
            // A failure shows the first rune handed back, and nothing if none was.
            const RuneRecord* shown = r.ok ? &r.rune : r.returned.empty() ? nullptr : &r.returned.front();
            if (shown) {
                drawRuneCell(Rect{x + 44, y + 440, 56, 56}, shown, false, false);
                const std::string name =
                    r.ok ? runeName(*shown)
                         : runePrintf(pickLanguage(language, "돌려받음 %zu개: ", "返还%zu个: "), r.returned.size()) +
                               runeName(*shown);
                text(name, x + 110, y + 444, runeGradeColour(shown->grade), 15);
                if (r.ok) text(runeStatText(shown->kind, shown->mainValue), x + 110, y + 468, runeGold, 14);
            }
        } else {
            for (int32_t j = 0; j < 3; ++j) {
                const RuneRecord* picked =
                    static_cast<size_t>(j) < s.picks.size() ? bagRune(s, s.picks[static_cast<size_t>(j)]) : nullptr;
                drawRuneCell(runePickCellRect(win, j), picked, false, false);
            }
            assets.drawText(">", x + 217, y + 420, runeGold, 22, true, true);
            drawItemSlot(Rect{x + 236, y + 408, 50, 50}, -1, 0, false);
            // 0 means no pick yet and 6 has no next grade, so the code below can use firstGrade +
            // 1 and an index of 0 to 4.
            if (firstGrade < 1 || firstGrade > 5) {
                text(pickLanguage(language, "같은 등급 3개를 고르세요", "请选择3个同等级符文"), x + 44, y + 476,
                     runeGreyBlue, 15);
            } else {
                const size_t g = static_cast<size_t>(firstGrade - 1);
                const uint32_t next = runeGradeColour(firstGrade + 1);
                kovrane::drawFrame(renderer, Rect{x + 238, y + 410, 46, 46}, next, 3);
                assets.drawText("?", x + 261, y + 418, next, 26, true, true);
                text(runeGradeName(firstGrade + 1, language), x + 296, y + 406, next, 16);
                // A maximum of 0 switches the guarantee off for that grade. Otherwise a count of
                // 10 out of 10 fixes the rate at 100 percent.
                const bool guaranteed = s.pityMax[g] >= 1 && s.pityCount[g] >= s.pityMax[g];
                std::string rate;
                if (guaranteed) {
                    rate = runePrintf(pickLanguage(language, "성공률 %g%%%s", "成功率 %g%%%s"), 100.0,
                                      pickLanguage(language, " (확정)", " (必成)"));
                } else {
                    // Rates are stored as 10000 per percent: 300000 with a blessing bonus of 50000
                    // gives 35 percent. The cap stops the bonus from showing more than 100.
                    const double pct = std::min(
                        100.0, (s.successRate[g] + (s.useBlessing ? s.blessingBonus : 0)) / 10000.0);
                    rate = runePrintf(pickLanguage(language, "성공률 %g%%%s", "成功率 %g%%%s"), pct, "");
                }
                text(rate, x + 296, y + 426, guaranteed ? runeGreen : runeGold, fitText(rate, 14, w - 332));
                text(pickLanguage(language, "비용 ", "费用 ") + formatDn(s.synthCost[g], language == 1), x + 44, y + 470,
                     items.money < s.synthCost[g] ? runeRed : runeWhite, 15);
                std::string note;
                // There is room for one note, so the charm's effect goes first, then the plain
                // return count for grades without a guarantee, then the progress towards it.
                if (s.useCharm)
                    note = runePrintf(pickLanguage(language, "보호부: 실패해도 %d개 받음", "保护符: 失败返还%d个"),
                                      s.charmReturn);
                else if (s.pityMax[g] < 1)
                    note = runePrintf(pickLanguage(language, "실패하면 %d개 돌려받음", "失败返还%d个"), s.failReturn);
                else
                    note = runePrintf(pickLanguage(language, "보장(保底) %d / %d", "保底 %d / %d"), s.pityCount[g],
                                      s.pityMax[g]);
                text(note, x + 44, y + 496, runePaleBlue, fitText(note, 14, w - 232));
                auto toggle = [&](int32_t ty, bool on, const std::string& label, int32_t count) {
                    checkBox(Rect{x + w - 180, ty, 20, 20}, on);
                    text(label, x + w - 154, ty + 1, count >= 1 ? runeWhite : runeGreyBlue, fitText(label, 14, 118));
                };
                toggle(y + 452, s.useCharm,
                       runePrintf(pickLanguage(language, "보호부 %d", "保护符 %d"), s.charmCount), s.charmCount);
                toggle(y + 496, s.useBlessing,
                       runePrintf(pickLanguage(language, "축복 +%g%% %d", "祝福 +%g%% %d"), s.blessingBonus / 10000.0,
                                  s.blessingCount),
                       s.blessingCount);
            }
        }
        const bool three = s.picks.size() == 3;
        windowButton(action, pickLanguage(language, "합성", "合成"), three, three && !busy);
    } else {
        // The branches are ordered by priority: a hero box choice, a selected rune, a recent
        // result, and last the offers.
        if (heroShown) {
            text(pickLanguage(language, "영웅 상자: 종류를 고르세요", "英雄箱: 请选择类型"), x + 44, y + 414, runeGold, 16);
            for (int32_t k = 0; k < 3; ++k) windowButton(runeHeroTypeRect(win, k), runeTypeName(k, language), true, !busy);
            // Cancel stays enabled even while a request is pending, so the choice can be left.
            windowButton(action, pickLanguage(language, "취소", "取消"), true, true);
        } else if (const RuneRecord* rune = bagRune(s, s.selection)) {
            drawRuneSubOptions(detail, *rune);
            const int32_t essence = runeEssenceOf(s, rune->grade);
            windowButton(action, runePrintf(pickLanguage(language, "분해 (정수 %d)", "分解 (精华 %d)"), essence), true, !busy);
        } else if (s.lastResult.kind == 7 && now - s.lastResult.time < runeResultSeconds) {
            text(runePrintf(pickLanguage(language, "분해 완료: 정수 %d개", "分解完成: 精华 %d"), s.lastResult.amount), x + 44,
                 y + 412, runeGreen, 17);
        } else if (runeResultShowing()) {
            const RuneRecord& got = s.lastResult.rune;
            text(pickLanguage(language, "상자 개봉: ", "开箱: ") + runeName(got), x + 44, y + 408, runeGreen, 16);
            drawRuneCell(Rect{x + 44, y + 436, 56, 56}, &got, false, false);
            text(runeStatText(got.kind, got.mainValue), x + 110, y + 452, runeGold, 14);
        } else if (runeOffersShowing()) {
            // b has to equal the width of runeOfferRect, because r.x + b / 2 is taken as the
            // centre of the button for both text lines.
            const int32_t b = (w - 84) / 2;
            const size_t offers = std::min<size_t>(2, s.offers.size());
            for (size_t j = 0; j < offers; ++j) {
                const RuneOffer& o = s.offers[j];
                // Both prices must be covered: with 50 fragments and 1000 DN asked, 60 fragments
                // and 900 DN are not enough.
                const bool affordable = static_cast<int64_t>(s.fragments) >= static_cast<int64_t>(o.fragments) &&
                                        items.money >= static_cast<int64_t>(o.dn);
                const Rect r = runeOfferRect(win, static_cast<int32_t>(j));
                // The button gets no label of its own; the item and its price are drawn over it as
                // two lines, 60 units lower for the second offer.
                windowButton(r, "", false, affordable && !busy);
                const char* item = o.itemId == unidentifiedRuneItem ? pickLanguage(language, "미감정 룬", "未鉴定符文")
                                   : o.itemId == rareRuneBoxItem    ? pickLanguage(language, "희귀 상자", "稀有符文箱")
                                                                    : pickLanguage(language, "아이템", "物品");
                const std::string first = runePrintf("%s x%d", item, o.count);
                const std::string second = runePrintf(pickLanguage(language, "조각 %d + %s", "碎片 %d + %s"),
                                                      static_cast<int32_t>(o.fragments),
                                                      formatDn(o.dn, language == 1).c_str());
                const int32_t jy = 60 * static_cast<int32_t>(j);
                assets.drawText(first, r.x + b / 2, y + 415 + jy, affordable ? runeWhite : runeGreyBlue,
                                fitText(first, 15, b - 16), true, true);
                assets.drawText(second, r.x + b / 2, y + 436 + jy, affordable ? runeGold : runeGreyBlue,
                                fitText(second, 13, b - 16), true, true);
            }
            if (s.rareBoxCount >= 1)
                windowButton(runeBoxButtonRect(win, false),
                             runePrintf(pickLanguage(language, "희귀 상자 열기 x%d", "开稀有箱 x%d"), s.rareBoxCount), false,
                             !busy);
            if (s.heroBoxCount > 0)
                windowButton(runeBoxButtonRect(win, true),
                             runePrintf(pickLanguage(language, "영웅 상자 열기 x%d", "开英雄箱 x%d"), s.heroBoxCount), false,
                             !busy);
            if (s.offers.empty() && s.rareBoxCount < 1 && s.heroBoxCount <= 0)
                text(pickLanguage(language, "룬을 고르면 분해할 수 있어요", "选择符文可分解"), x + 44, y + 414, runeGreyBlue,
                     15);
        }
    }
    // Drawn last so that the dialog covers the finished window. An open hero choice holds it back
    // without clearing confirmMode.
    if (s.confirmMode != 0 && !heroShown) drawRuneConfirm(win);
}

}  // namespace kovrane
