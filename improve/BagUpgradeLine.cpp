/*
 * Works out what the bag panel shows during an upgrade, from the mode in bagToolKind, the board
 * kind and the current picks. bagUpgradeView gathers title, line, button text and detail item,
 * leaving empty whatever does not apply. bagHighlightKind classifies a single cell and
 * drawBagHighlights turns that number into outlines. The view and the classification only read the
 * game state, so they can be asked for again at any time.
 */
#include "core/Game.h"
#include "core/Language.h"
#include "improve/Boards.h"
#include "improve/UpgradeRules.h"
#include "ui/Fill.h"
#include "ui/ValueWidgets.h"

// The bag panel while a board mode is set: its title, the mode line and action button of the upgrades that run
// from the bag alone, and the outlines around the cells that take part in an upgrade.
namespace kovrane {

// Accepts a null record and returns null, so callers can chain it straight onto usableBagPick.
const ItemInfo* infoOf(const Game& g, const ItemRecord* r) { return r ? g.data.findItem(r->itemId) : nullptr; }

namespace {

// Percentages indexed by the present level: entry 0 is the step from +0 to +1, entry 6 the one
// from +6 to +7. The table below is indexed by how many of the four options are filled.
constexpr int32_t ebodyStepRates[7] = {100, 95, 90, 80, 75, 65, 60};
constexpr int32_t ebodyFitRates[4] = {100, 50, 20, 2};

// The side lines leave out the first and last row, so with a translucent colour the corners are
// not blended twice.
void outline(SDL_Renderer* r, Rect b, uint32_t colour) {
    fillRectBlended(r, Rect{b.x, b.y, b.w, 1}, colour);
    fillRectBlended(r, Rect{b.x, b.y + b.h - 1, b.w, 1}, colour);
    fillRectBlended(r, Rect{b.x, b.y + 1, 1, b.h - 2}, colour);
    fillRectBlended(r, Rect{b.x + b.w - 1, b.y + 1, 1, b.h - 2}, colour);
}

// Draws k nested one-pixel outlines going inwards. The size is fixed at 56, so only the position
// of cell is used.
void frameLines(SDL_Renderer* r, Rect cell, int32_t k, uint32_t colour) {
    for (int32_t i = 0; i < k; ++i) outline(r, Rect{cell.x + i, cell.y + i, 56 - 2 * i, 56 - 2 * i}, colour);
}

}  // namespace

BagUpgradeView bagUpgradeView(const Game& g) {
    BagUpgradeView v;
    const int32_t mode = g.items.bagToolKind, kind = g.improve.boardKind;
    auto t = [&g](const char* ko, const char* zh) { return std::string(pickLanguage(g.language, ko, zh)); };
    // These kinds have a board of their own that draws the text and buttons.
    if (mode > 0 && idIn(kind, 16, 23)) return v;
    const ItemRecord* S = g.usableBagPick(g.items.selectedBagCell);
    const ItemInfo* SI = infoOf(g, S);
    const ItemRecord* material = g.usableBagPick(g.improve.targetUseCell);
    const ItemInfo* M = infoOf(g, material);
    const bool armed = g.improve.targetUseArmed;
    // Comes before the mode filter below because kind 37 is also served in the negative modes,
    // which otherwise give an empty view.
    if (kind == 37 && mode != 0) {
        v.title = t("합성", "合成");
        if (material && g.items.selectedBagCell >= 0 && g.items.selectedBagCell < bagCells) v.detail = material;
        if ((S && S->count >= 5) || material) v.button = armed ? t("정말 해요?", "确定吗？") : t("하기", "进行");
        return v;
    }
    if (mode == -1 || mode == -2 || mode == 0) return v;
    if (g.accessoryBoardOpen()) {
        v.detail = g.usableBagPick(g.improve.accessoryLastCell);
        return v;
    }
    bool button = false;
    if (SI && idIn(SI->wear, 122, 125) && kind == 7) {
        v.title = t("E-BODY 강화", "机械身体强化");
        const int32_t level = enhanceLevelOf(*S);
        // Material 1236 selects the level step, anything else the line about filled options. At +3
        // it reads entry 3 and shows +3→+4 at 80%. Level 7 has to be caught first, as the table
        // ends at entry 6. The line appears with one piece of material, the button only with two.
        if (M && M->sid == 1236 && S->itemId != 987) {
            if (level >= 7) {
                v.line = boardFormat(t("+%d / %d  최대예요", "+%d / %d  已满").c_str(), 7, 7);
            } else {
                v.line = boardFormat(t("+%d→+%d  성공 %d%%  %s DN  리타늄 %d개", "+%d→+%d  成功率%d%%  %s DN  利塔鳞%d个").c_str(),
                                     level, level + 1, ebodyStepRates[std::max(level, 0)],
                                     formatNumber(g.improve.ebodyEnhanceCost).c_str(), 2);
                button = material->count >= 2;
            }
        } else {
            // Four filled options need their own text, since the rate table has entries for 0 to 3
            // only. Two filled options read entry 2, which is 20%.
            int32_t n = 0;
            for (int i = 1; i <= 4; ++i) n += S->options[i] != 0;
            if (n == 4)
                v.line = t("에이더 4 / 4", "锆石 4 / 4");
            else
                v.line = boardFormat(t("에이더 %d/4  성공 %d%%  %s DN  XP %d", "锆石 %d/4  成功率%d%%  %s DN  战斗经验%d").c_str(), n,
                                     ebodyFitRates[n], formatNumber(g.improve.ebodyEnhanceCost).c_str(),
                                     g.improve.ebodyEnhanceExp);
        }
        button = button || (M && M->wear == 126);
    } else if (SI && SI->wear == 130 && (kind == 0 || kind == 8)) {
        v.title = t("가디언 업그레이드", "守护升级");
        v.line = boardFormat(t("단계 %d/2   %s DN", "阶段 %d/2   %s DN").c_str(), S->options[5],
                             formatNumber(g.improve.guardianStageCost).c_str());
        button = M && (M->sid == 964 || M->sid == 1051);
    } else {
        v.title = t("강화", "强化");
        const int32_t level = S ? enhanceLevelOf(*S) : 0;
        const int32_t top = g.improve.maxEnhanceLevel;
        // A picked stone decides the line for wear 1 to 5. Without one, wear 1 to 8 shows the
        // plain price, which differs between weapons (wear 1) and the rest.
        if (g.improve.enhanceCost > 0 && M && isEnhancementStone(M->sid) && S && SI && idIn(SI->wear, 1, 5)) {
            const std::string name = g.itemName(material->itemId);
            if (M->sid == 1012 || M->sid == 1013)
                v.line = boardFormat(t("강화 %d/%d   %s   비용 없음", "强化 %d/%d   %s   免费").c_str(), level, top, name.c_str());
            else
                v.line = boardFormat(t("강화 %d/%d   %s   비용 %s DN", "强化 %d/%d   %s   费用 %s DN").c_str(), level, top,
                                     name.c_str(), formatNumber(g.improve.enhanceCost).c_str());
            button = true;
        } else if (S && SI && idIn(SI->wear, 1, 8)) {
            const int32_t cost = SI->wear == 1 ? g.improve.weaponEnhanceCost : g.improve.armourEnhanceCost;
            v.line = boardFormat(t("강화 %d/%d   비용 %s DN", "强化 %d/%d   费用 %s DN").c_str(), level, top,
                                 formatNumber(cost).c_str());
            button = true;
        }
    }
    if (button) v.button = armed ? t("정말 강화해요?", "确定强化？") : t("강화", "强化");
    return v;
}

std::string Game::bagUpgradeTitle() const { return bagUpgradeView(*this).title; }

// Returns 0 for no mark, 1 for the main item, 2 for a chosen material, 3 for an item the picked
// material can upgrade and 4 for a material that would suit the main item. The first match wins,
// so a chosen cell is not marked as a mere suggestion.
int32_t bagHighlightKind(const Game& g, int32_t cell) {
    const ItemRecord* here = g.usableBagPick(cell);
    const int32_t mode = g.items.bagToolKind;
    if (!here || mode == 0) return 0;
    const ImproveState& b = g.improve;
    const bool accessory = g.accessoryBoardOpen();
    // Outside the accessory board, a cell that holds both picks counts as material, hence the
    // second comparison.
    if (accessory ? cell == b.accessoryCells[0] : cell == g.items.selectedBagCell && cell != b.targetUseCell) return 1;
    if (accessory ? (cell == b.accessoryCells[1] || cell == b.accessoryCells[2] || cell == b.accessoryCells[3])
                  : cell == b.targetUseCell)
        return 2;
    const ItemInfo* info = g.data.findItem(here->itemId);
    if (mode == -1 && !g.pickedUpgradeTarget()) {
        if (const ItemRecord* m = g.pickedUpgradeMaterial(); m && canUpgradeWith(info, *here, m->itemId)) return 3;
    }
    if (accessory) {
        const ItemRecord* T = g.usableBagPick(b.accessoryCells[0]);
        if (!T || !info) return 0;
        const int32_t L = T->options[5];
        // Follows the merge conditions of accessoryCostLine; change the two together, or the bag
        // will suggest items that the board then refuses.
        const bool merge = idIn(info->wear, 6, 8) && here->count == 1 && L <= 4 && here->options[5] == T->options[5] &&
                           here->options[0] == T->options[0];
        const bool stone = (idIn(info->sid, 798, 801) && idIn(L, 5, 7)) || (info->sid == 802 && L == 5) ||
                           (info->sid == 1006 && L == 8);
        return merge || stone ? 4 : 0;
    }
    // Stones are suggested only until a usable second pick exists.
    if (b.boardKind == 0 && b.enhanceCost > 0 && !g.usableBagPick(b.targetUseCell) && info && isEnhancementStone(info->sid)) {
        const ItemRecord* T = g.usableBagPick(g.items.selectedBagCell);
        const ItemInfo* TI = infoOf(g, T);
        if (TI && idIn(TI->wear, 1, 5) && canUpgradeWith(TI, *T, info->sid)) return 4;
    }
    return 0;
}

void Game::drawBagHighlights(int32_t cell, Rect rect) {
    switch (bagHighlightKind(*this, cell)) {
    case 1:
        // Alpha 46 leaves the item visible. The 50-pixel fill starts 3 pixels in, exactly inside
        // the three outlines: 56 - 2 * 3 = 50.
        fillRectBlended(renderer, Rect{rect.x + 3, rect.y + 3, 50, 50}, packTextColor(255, 200, 70, 46));
        frameLines(renderer, rect, 3, packTextColor(255, 200, 70));
        break;
    case 2: frameLines(renderer, rect, 3, packTextColor(110, 230, 120)); break;
    case 3: frameLines(renderer, rect, 2, packTextColor(255, 200, 70, 200)); break;
    case 4: outline(renderer, Rect{rect.x + 1, rect.y + 1, 54, 54}, packTextColor(110, 230, 120, 120)); break;
    default: break;
    }
}

}  // namespace kovrane
