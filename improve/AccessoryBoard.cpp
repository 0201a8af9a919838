/*
 * Runs the board through four cells: 0 is the accessory to raise, 1 and 2 are the merge materials
 * and 3 is the stone. Bag clicks fill or empty them, and accessoryCostLine turns them into a
 * state: 0 for nothing to do, 1 for a merge, 2 for a stone step, 11 for the 1006 step. Drawing and
 * clicking both call validateUpgradeSelection and then accessoryCostLine, so the lit button and
 * the request sent follow the same rules. Sending takes two presses, and a changed pick cancels
 * the first.
 */
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Game.h"
#include "assets/Draw.h"
#include "improve/Boards.h"
#include "improve/UpgradeRules.h"
#include "ui/ItemSlots.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/WindowManager.h"

#include <SDL.h>

// The accessory board: three accessories merge below +5, a magic stone lifts one from +5, 1006 makes the +8 step.
namespace kovrane {

namespace {

// The click box in onUpgradeBoardClick repeats this rectangle as inclusive edges: 348 + 72 - 1 =
// 419 and 182 + 72 - 1 = 253. Move both together.
constexpr Rect accessoryStoneRect{348, 182, 72, 72};

const ItemRecord* accessoryPick(const Game& g, size_t i) { return g.usableBagPick(g.improve.accessoryCells[i]); }

// Disarms as well, so a first press made for the old set of items cannot confirm the new one.
void unpickAccessory(Game& g, size_t i) {
    g.improve.accessoryCells[i] = g.improve.accessoryItems[i] = -1;
    g.improve.targetUseArmed = false;
}

}  // namespace

// Puts bag cell n into the slot that suits its item, or takes it off when it is already on the
// board. The confirmation is dropped before any check, so even a refused item cancels it.
void Game::pickAccessoryCell(int32_t n) {
    ImproveState& b = improve;
    b.targetUseArmed = false;
    const ItemRecord* r = usableBagPick(n);
    const ItemInfo* info = r ? data.findItem(r->itemId) : nullptr;
    if (!info) return;
    // Set before the item is accepted, because bagUpgradeView shows the details of the last
    // clicked cell even when it fits no slot.
    b.accessoryLastCell = n;
    // Besides making a second click undo the first, this keeps one bag cell from filling two
    // slots.
    for (size_t i = 0; i < 4; ++i)
        if (b.accessoryCells[i] == n) {
            b.accessoryCells[i] = b.accessoryItems[i] = -1;
            return;
        }
    auto put = [&](size_t i) {
        b.accessoryCells[i] = n;
        b.accessoryItems[i] = r->itemId;
    };
    // A stone and merge materials exclude each other, since the merge state needs slot 3 empty.
    // The target in slot 0 stays.
    if (isAccessoryStone(info->sid)) {
        put(3);
        b.accessoryCells[1] = b.accessoryItems[1] = b.accessoryCells[2] = b.accessoryItems[2] = -1;
        return;
    }
    if (!idIn(info->wear, 6, 8) || r->count != 1) return;
    // With a stone set, another accessory replaces the target. Otherwise the slots fill in order
    // and further clicks overwrite the last: picking A, B, C, D leaves A, B, D.
    if (!accessoryPick(*this, 0) || accessoryPick(*this, 3)) {
        put(0);
    } else if (!accessoryPick(*this, 1)) {
        put(1);
    } else {
        put(2);
    }
}

// Judges the picks and returns the state, with the line to show in text. A refusal returns 0 with
// isShort set, while lack of money sets isShort but keeps the state, so callers must test both.
int32_t Game::accessoryCostLine(std::string& text, bool& isShort) const {
    text.clear();
    isShort = false;
    auto t = [this](const char* ko, const char* zh) { return pickLanguage(language, ko, zh); };
    const ItemRecord* T = accessoryPick(*this, 0);
    const ItemRecord* S = accessoryPick(*this, 3);
    const ItemRecord* M1 = accessoryPick(*this, 1);
    const ItemRecord* M2 = accessoryPick(*this, 2);
    if (!T) return 0;
    const int32_t L = T->options[5];
    const int64_t money = items.money;
    auto refuse = [&](const char* s) {
        text = s;
        isShort = true;
        return 0;
    };
    // Item 802 works at exactly +5 and jumps to +8. Items 798 to 801 go up one level at a time,
    // with the rate at index L - 5: a +6 accessory reads entry 1 and shows +7. The size check must
    // come before that read. Rates are in hundredths of a percent, so 2550 prints as 25.
    if (S && (S->itemId == 802 || idIn(S->itemId, 798, 801))) {
        int32_t rate = 0, next = 0;
        if (S->itemId == 802) {
            if (L != 5) return refuse(t("+5 필요", "需要+5"));
            rate = improve.accessoryLeapRate;
            next = L + 3;
        } else {
            if (L < 5) return refuse(t("+5 필요", "需要+5"));
            if (L - 5 >= static_cast<int32_t>(improve.accessoryRates.size())) return refuse(t("+8 최고", "+8 最高"));
            rate = improve.accessoryRates[static_cast<size_t>(L - 5)];
            next = L + 1;
        }
        text = boardFormat(t("+%d → +%d   성공 %d%%   비용 %s DN", "+%d → +%d   成功率 %d%%   费用 %s DN"), L, next,
                           rate / 100, formatNumber(improve.accessoryCost).c_str());
        isShort = money < improve.accessoryCost;
        return 2;
    }
    if (S && S->itemId == 1006) {
        if (L != 8) return refuse(t("+8 필요", "需要+8"));
        text = boardFormat(t("+8   비용 %s DN", "+8   费用 %s DN"), formatNumber(improve.accessoryPlus8Cost).c_str());
        isShort = money < improve.accessoryPlus8Cost;
        return 11;
    }
    // All three must share the level in options[5] and the value in options[0]. The first merge
    // counts double: three at +0 show +2, while three at +3 show +4.
    if (!S && M1 && M2) {
        if (L >= 5) return refuse(t("+5부터 리펠의 문장 · 조각", "+5以后 魔法石 · 碎片"));
        if (M1->options[5] != L || M2->options[5] != L || M1->options[0] != T->options[0] || M2->options[0] != T->options[0])
            return refuse(t("같은 옵션 · 같은 단계 3개", "相同属性 · 相同阶段 3个"));
        text = boardFormat(t("+%d → +%d   비용 %s DN", "+%d → +%d   费用 %s DN"), L, L == 0 ? 2 : L + 1,
                           formatNumber(improve.accessoryCost).c_str());
        isShort = money < improve.accessoryCost;
        return 1;
    }
    // Only a hint: isShort stays false, so it is not drawn in the error colour.
    if (!S && idIn(L, 5, 7)) text = t("+5부터 리펠의 문장 · 조각", "+5以后 魔法石 · 碎片");
    return 0;
}

// Returns true on every path, so clicks that hit nothing are consumed too.
bool Game::onUpgradeBoardClick(uint64_t packed) {
    const Point p = unpackClick(packed);
    ImproveState& b = improve;
    if (inBox(p, 264, 433, 532, 591)) {
        items.bagToolKind = 0;
        b.boardKind = 0;
        b.accessoryCost = 0;
        clearItemSelection();
        return true;
    }
    if (inBox(p, 202, 301, 168, 267)) {
        unpickAccessory(*this, 0);
        return true;
    }
    for (int32_t i = 0; i < 2; ++i)
        if (inBox(p, 85, 156, 138 + 88 * i, 138 + 88 * i + 71)) {
            unpickAccessory(*this, static_cast<size_t>(i + 1));
            return true;
        }
    if (inBox(p, 348, 419, 182, 253)) {
        unpickAccessory(*this, 3);
        return true;
    }
    if (!inBox(p, 70, 239, 532, 591)) return true;
    validateUpgradeSelection();
    std::string text;
    bool isShort = false;
    const int32_t state = accessoryCostLine(text, isShort);
    // A selection that cannot be sent also loses its confirmation, so it has to be armed again
    // once it becomes valid.
    if (state == 0 || isShort) {
        b.targetUseArmed = false;
        return true;
    }
    if (upgradeGuardHolds()) return true;
    if (!b.targetUseArmed) {
        b.targetUseArmed = true;
        return true;
    }
    // State 2 goes out as 1 and state 11 as 11; the state numbers themselves are local to the
    // board.
    if (state == 1)
        sendAccessoryMerge(b.accessoryCells[0], b.accessoryCells[1], b.accessoryCells[2]);
    else
        sendAccessoryStone(b.accessoryCells[0], state == 11 ? 11 : 1, b.accessoryCells[3]);
    // Setting the lowest bit keeps the stamp from being 0, even when the clock reads 0.
    b.boardSentAt = clock::ticks() | 1u;
    b.targetUseArmed = false;
    return true;
}

// Kind 1 is the big target socket, 0 a small one and 2 the stone socket. It lights up only when
// the whole board is ready and this socket holds an item.
void Game::drawAccessorySocket(Rect rect, int32_t kind, const ItemRecord* record, bool ready) {
    PressScope press(*this, rect);
    const bool lit = ready && record;
    std::string base = std::string(kind == 1 ? "up_socket_big" : "up_socket") + (lit && kind != 2 ? "_lit.png" : ".png");
    std::string gem;
    // The stone socket shows readiness by its gem, so its base stays unlit. If the gem picture
    // cannot be loaded, the lit base takes over that role.
    if (kind == 2) {
        gem = lit ? "acc_socket_gem_lit.png" : "acc_socket_gem.png";
        Picture* g = assets.texture("ui_new/upgrade/" + gem, false);
        if (!g || !g->texture) {
            gem.clear();
            if (lit) base = "up_socket_lit.png";
        }
    }
    // The plain slot used when the picture is missing is given the item itself, so drawSocketItem
    // belongs only to the other branch.
    if (!drawUpgradePicture(*this, base, rect)) {
        drawItemSlot(rect, record ? record->itemId : -1, record ? record->count : 0, false);
    } else {
        if (!gem.empty()) drawUpgradePicture(*this, gem, rect);
        if (record) drawSocketItem(*this, rect, *record);
    }
    if (record) {
        drawSocketRing(rect, record->grade);
        drawDurabilityBar(ui.kit, renderer, rect, data.findItem(record->itemId), *record);
    }
}

void Game::drawAccessoryBoard() {
    auto t = [this](const char* ko, const char* zh) { return std::string(pickLanguage(language, ko, zh)); };
    validateUpgradeSelection();
    std::string text;
    bool isShort = false;
    const int32_t state = accessoryCostLine(text, isShort);
    const bool ready = state != 0 && !isShort;
    drawModalWindow(boardWindowRect, t("액세서리 업그레이드", "首饰升级"), 0);
    // Tries the accessory picture, then the general upgrade one, and falls back to a plain panel
    // only when both fail.
    if (!drawUpgradePicture(*this, ready ? "acc_board_lit.png" : "acc_board.png", boardPictureRect) &&
        !drawUpgradePicture(*this, ready ? "up_board_lit.png" : "up_board.png", boardPictureRect))
        drawSectionPanel(boardPictureRect, false);
    const ItemRecord* T = accessoryPick(*this, 0);
    drawAccessorySocket(boardTargetRect, 1, T, ready);
    if (!T) drawTextFit(t("액세서리", "首饰"), boardTargetRect, 15, boardLabelColour, textAlignCentre, 11);
    int32_t materials = 0;
    for (size_t i = 1; i <= 2; ++i) {
        const ItemRecord* m = accessoryPick(*this, i);
        materials += m != nullptr;
        drawAccessorySocket(boardSmallSocket(static_cast<int32_t>(i) - 1), 0, m, ready);
        if (!m) drawSmallSocketLabel(static_cast<int32_t>(i) - 1, t("액세서리", "首饰"));
    }
    const ItemRecord* S = accessoryPick(*this, 3);
    drawAccessorySocket(accessoryStoneRect, 2, S, ready);
    if (!S)
        drawTextBlock(t("리펠의 문장 얼음수정", "魔法石 冰风水晶"), Rect{354, 188, 60, 60}, 14, boardLabelColour,
                      textAlignCentre, 2, 10);
    const Rect line{73, 334, 359, 26};
    if (!T) {
        drawTextFit(t("가방에서 강화할 액세서리를 누르세요", "请点背包里要升级的首饰"), line, 16, boardHintColour,
                    textAlignCentre, 11);
    } else {
        std::string suffix;
        if (S)
            suffix = "  ·  " + itemName(S->itemId);
        else if (materials > 0)
            suffix = boardFormat(t("  ·  합성 %d/2", "  ·  合成 %d/2").c_str(), materials);
        drawTextFit(boardFormat("%s  +%d%s", itemName(T->itemId).c_str(), T->options[5], suffix.c_str()), line, 17,
                    boardGoldColour, textAlignCentre, 11);
    }
    if (!text.empty())
        drawTextFit(text, Rect{73, 360, 359, 26}, 16, isShort ? boardErrorColour : boardHintColour, textAlignCentre, 11);
    drawBoardButtons(ready, t("정말 해요?", "确定吗？"));
}

}  // namespace kovrane
