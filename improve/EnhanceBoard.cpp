/*
 * Shows what the current target and material would do on the enhancement board, and why they
 * cannot be confirmed yet. enhancePicks condenses the game state into one snapshot; enhanceInfoRow
 * turns it into a single line of advice, and drawEnhanceBoard paints the title, sockets, names and
 * buttons from it. Nothing here changes the picks. The row takes its own snapshot, so it can be
 * built without drawing.
 */
#include "core/Game.h"
#include "core/Language.h"
#include "improve/Boards.h"
#include "improve/UpgradeRules.h"
#include "ui/ItemSlots.h"
#include "ui/ValueWidgets.h"

// The enhancement board (mode -1): stones, the remodel with 861 and the level-100 restore with 1144.
namespace kovrane {

namespace {

// Compared with the player's money and printed in the info row; enhanceCost plays no part in a
// remodel.
constexpr int64_t remodelCost = 2000000;

// Holds borrowed record pointers, so build it anew for each use and do not keep it. targetInfo can
// be null while target is set, when the item table lacks the id.
struct EnhancePicks {
    const ItemRecord* target = nullptr;
    const ItemInfo* targetInfo = nullptr;
    const ItemRecord* material = nullptr;
    int32_t materialId = -1;
    bool restore = false, remodel = false, small = false, weaponMaterial = false, ready = false;
    int32_t level = 0;
};

EnhancePicks enhancePicks(const Game& g) {
    EnhancePicks p;
    p.target = g.pickedUpgradeTarget();
    p.targetInfo = p.target ? g.data.findItem(p.target->itemId) : nullptr;
    p.material = g.pickedUpgradeMaterial();
    p.materialId = p.material ? p.material->itemId : -1;
    p.restore = p.materialId == 1144;
    p.remodel = g.remodelMaterialPicked();
    p.small = p.materialId == 1012 || p.materialId == 1013;
    // Remodel is taken out, so this flag means a stone meant for weapons and nothing else.
    p.weaponMaterial = isWeaponStone(p.materialId) && !p.remodel;
    // Restore and remodel are ready without an enhanceCost; a stone also needs a cost of at least
    // 1.
    p.ready = g.upgradePickReady() && (p.restore || p.remodel || g.improve.enhanceCost >= 1);
    p.level = p.target ? enhanceLevelOf(*p.target) : 0;
    return p;
}

// Separates "choose an item" from "you own none that fits" when only the material is picked. It
// stops at the first match, and the smaller of the two limits keeps the index inside the bag
// array.
bool someCellSuits(const Game& g, int32_t material) {
    const int32_t n = std::min(g.items.usableBagCells(), bagCells);
    for (int32_t c = 0; c < n; ++c) {
        const ItemRecord& r = g.items.bag[static_cast<size_t>(c)];
        if (!r.isEmpty() && canUpgradeWith(g.data.findItem(r.itemId), r, material)) return true;
    }
    return false;
}

}  // namespace

// The first matching row wins, so the order matters: ready picks first, then a target that does
// not fit, then picks still missing. The ready rows read p.target without a check and rely on
// upgradePickReady being true only with a target.
BoardRow enhanceInfoRow(const Game& g) {
    const EnhancePicks p = enhancePicks(g);
    const int32_t lang = g.language;
    // Returns a bare pointer because boardFormat takes some of these texts as its printf format.
    auto t = [lang](const char* ko, const char* zh) { return pickLanguage(lang, ko, zh); };
    const int64_t money = g.items.money;
    // An empty fifth option (index 4) selects the text promising three kept lines; otherwise it
    // promises four.
    if (p.ready && p.restore)
        return {p.target->options[4] == 0 ? t("앞 3줄 보존 · 강화와 환석 제거", "保留前3条属性，清除强化和幻石")
                                          : t("앞 4줄 보존 · 강화와 환석 제거", "保留前4条属性，清除强化和幻石"),
                boardGoldColour};
    if (p.ready && p.remodel)
        return {boardFormat(t("분홍 3줄로 개조 (새 줄 무작위)   비용 %s DN", "改造成粉色3排（新属性随机）  费用 %s DN"),
                            formatNumber(remodelCost).c_str()),
                money < remodelCost ? boardErrorColour : boardGoldColour};
    // Must come before the general stone row, which would print enhanceCost as the price.
    if (p.ready && p.small)
        return {boardFormat(t("강화 %d/%d   비용 없음", "强化 %d/%d   免费"), p.level, g.improve.maxEnhanceLevel),
                boardGoldColour};
    if (p.ready)
        return {boardFormat(t("강화 %d/%d   비용 %s DN", "强化 %d/%d   费用 %s DN"), p.level, g.improve.maxEnhanceLevel,
                            formatNumber(g.improve.enhanceCost).c_str()),
                money < g.improve.enhanceCost ? boardErrorColour : boardGoldColour};
    // Reached only when the pair is not ready. A target of grade 1 with the remodel material still
    // picked gets the completion text, one size larger than the default 16; other targets are told
    // what can be remodelled.
    if (p.target && p.remodel) {
        if (p.target->grade == 1) return {t("분홍색 3줄 완성!", "粉色3排属性 完成！"), boardPinkColour, 17};
        return {t("파란색 2줄 무기·방어구만 바꿀 수 있어요", "只有蓝色2排属性的武器和防具可以改造"), boardErrorColour};
    }
    if (p.target && p.small) {
        const bool weaponTarget = p.targetInfo && p.targetInfo->wear == 1;
        // The level is blamed only if the stone's kind fits. A level 60 weapon with 1012 gives
        // true == true and the level text; with 1013 it gives true == false and falls to the text
        // about kinds.
        if (p.targetInfo && p.targetInfo->level > 50 && weaponTarget == (p.materialId == 1012))
            return {t("스몰 웨피리스·아머리스는 50레벨 이하 장비만", "袖珍石头只能强化50级以下的装备"), boardErrorColour};
        return {t("스몰 웨피리스는 무기, 스몰 아머리스는 방어구", "袖珍灵石用于武器，袖珍晶石用于防具"), boardErrorColour};
    }
    // Also covers a target that cannot be restored, since the rows above do not handle that case.
    if (p.restore) return {t("가방에서 환원할 100레벨 방어구를 누르세요", "请选择背包里的百级防具"), boardHintColour};
    if (p.target && !p.material)
        return {t("가방에서 웨피리스(무기)·아머리스(방어구)를 누르세요", "请点背包里的灵石（武器）或晶石（防具）"), boardHintColour};
    if (p.target) return {t("웨피리스는 무기, 아머리스는 방어구", "灵石用于武器，晶石用于防具"), boardErrorColour};
    if (!p.material) return {t("가방에서 장비와 웨피리스·아머리스를 누르세요", "请点背包里的装备和灵石·晶石"), boardHintColour};
    // From here on only a material is picked, and the advice depends on whether the bag holds
    // something it can be used on.
    if (someCellSuits(g, p.materialId)) {
        if (p.remodel) return {t("가방에서 바꿀 장비를 누르세요", "请点背包里要改造的装备"), boardHintColour};
        if (p.weaponMaterial) return {t("가방에서 강화할 무기를 누르세요", "请点背包里要强化的武器"), boardHintColour};
        return {t("가방에서 강화할 방어구를 누르세요", "请点背包里要强化的防具"), boardHintColour};
    }
    if (p.small)
        return {p.materialId == 1012 ? t("가방에 50레벨 이하 무기가 없어요", "背包里没有50级以下的武器")
                                     : t("가방에 50레벨 이하 방어구가 없어요", "背包里没有50级以下的防具"),
                boardErrorColour};
    if (p.remodel) return {t("가방에 파란색 2줄 장비가 없어요", "背包里没有蓝色2排属性的装备"), boardErrorColour};
    if (p.weaponMaterial)
        return {t("가방에 무기가 없어요 · 입은 무기는 먼저 벗으세요", "背包里没有武器 · 穿着的请先卸下"), boardErrorColour};
    return {t("가방에 방어구가 없어요 · 입은 방어구는 먼저 벗으세요", "背包里没有防具 · 穿着的请先卸下"), boardErrorColour};
}

void Game::drawEnhanceBoard() {
    const EnhancePicks p = enhancePicks(*this);
    auto t = [this](const char* ko, const char* zh) { return std::string(pickLanguage(language, ko, zh)); };
    const std::string title = p.restore  ? t("100레벨 장비 환원", "百级还原")
                              : p.remodel ? t("개조", "改造")
                                          : t("강화", "强化");
    drawBoardFrame(title, p.ready);
    drawUpgradeSocket(boardTargetRect, true, p.target, p.ready);
    if (p.target) {
        // Ring and durability bar come after the socket so that they lie on top of it.
        drawSocketRing(boardTargetRect, p.target->grade);
        drawDurabilityBar(ui.kit, renderer, boardTargetRect, p.targetInfo, *p.target);
    } else {
        // The empty target socket names the kind of gear the material asks for. Remodel is tested
        // before the weapon stone because it takes both kinds.
        const std::string label = !p.material || p.remodel ? t("장비", "装备")
                                  : isWeaponStone(p.materialId) ? t("무기", "武器")
                                                                : t("방어구", "防具");
        drawTextFit(label, boardTargetRect, 15, boardLabelColour, textAlignCentre, 11);
    }
    // Only the first small socket holds a material. The other three are drawn empty and therefore
    // stay unlit.
    for (int32_t i = 0; i < 4; ++i) drawUpgradeSocket(boardSmallSocket(i), false, i == 0 ? p.material : nullptr, p.ready);
    if (!p.material) drawSmallSocketLabel(0, t("웨피리스 아머리스", "灵石 晶石"));
    if (p.target)
        drawTextFit(boardFormat("%s  +%d", itemName(p.target->itemId).c_str(), p.level), boardTitleRow, 17,
                    boardGoldColour, textAlignCentre, 11);
    if (p.material)
        drawTextFit(itemName(p.materialId), boardMaterialRow, 16, boardHintColour, textAlignCentre, 11);
    const BoardRow info = enhanceInfoRow(*this);
    drawTextFit(info.text, boardInfoRow, info.size, info.colour, textAlignCentre, 11);
    drawBoardButtons(p.ready, p.restore ? t("환원할까요?", "确定还原？")
                              : p.remodel ? t("정말 바꿔요?", "确定改造？")
                                          : t("정말 강화해요?", "确定强化？"));
}

}  // namespace kovrane
