/*
 * Judges and draws the armour board, whose kinds 16 to 23 share one layout. armourPicks resolves
 * the two bag picks into T, the main item, and M, the second one. armourBoardHint checks them
 * against the rules of the current kind and yields the message, the note, the error flag and the
 * kind itself when the picks are accepted. drawArmourBoard first drops a stale second pick, then
 * draws the sockets, lines and buttons from that verdict.
 */
#include "core/Game.h"
#include "core/Language.h"
#include "improve/Boards.h"
#include "improve/UpgradeRules.h"
#include "ui/ItemSlots.h"
#include "ui/ValueWidgets.h"

// The armour board (a positive mode with board kinds 16-23): the level-100 equipment and its attribute slot.
namespace kovrane {

namespace {

struct ArmourTitle {
    const char *titleKo, *titleZh, *labelKo, *labelZh;
};
// Indexed by board kind minus 16, so the order of the rows must follow the kinds: row 4 belongs to
// kind 20.
constexpr ArmourTitle armourTitles[8] = {
    {"100레벨 장비 만들기", "百级转换", "바꿀 방어구", "要转换的防具"},
    {"속성 칸 열기", "解除属性限制", "100레벨 장비", "百级装备"},
    {"인크리져 넣기", "添加属性", "100레벨 장비", "百级装备"},
    {"속성 바꾸기", "变更属性", "100레벨 장비", "百级装备"},
    {"인크리져 합치기", "幻石升级", "인크리져", "幻石"},
    {"재료로 만들기", "防具材料化", "금색 +7 방어구", "金色+7防具"},
    {"재료화 풀기", "解除材料化", "재료화한 방어구", "已材料化防具"},
    {"100레벨 장비 환원", "百级还原", "환원할 방어구", "要还原的防具"},
};

// A kind outside 16 to 23 gets the first or last row instead of reading past the table.
const ArmourTitle& armourTitle(int32_t kind) { return armourTitles[std::clamp(kind - 16, 0, 7)]; }

struct ArmourPicks {
    const ItemRecord* T = nullptr;
    const ItemRecord* M = nullptr;
};

// M stays null when both picks name the same cell. Without this, kind 20 could take one item as
// both halves of a merge.
ArmourPicks armourPicks(const Game& g) {
    ArmourPicks p;
    p.T = g.usableBagPick(g.items.selectedBagCell);
    if (g.improve.targetUseCell != g.items.selectedBagCell) p.M = g.usableBagPick(g.improve.targetUseCell);
    return p;
}

}  // namespace

// Returns the board kind when the picks are accepted and 0 otherwise. Checks run from the main
// item to the second one and stop at the first that fails, so the text names the next thing to put
// right. Too little money sets error but still returns the kind, so a caller needs both values.
int32_t Game::armourBoardHint(std::string& text, std::string& note, bool& error) const {
    text.clear();
    note.clear();
    error = false;
    auto t = [this](const char* ko, const char* zh) { return pickLanguage(language, ko, zh); };
    const int32_t kind = improve.boardKind;
    const auto [T, M] = armourPicks(*this);
    const ItemInfo* TI = T ? data.findItem(T->itemId) : nullptr;
    const bool armour = TI && idIn(TI->wear, 2, 5);
    // The required level comes from entry 7, with +7 standing in while that entry is 0.
    const int32_t need = improve.armourBoardValues[7] != 0 ? improve.armourBoardValues[7] : 7;
    const int32_t lvl = T ? enhanceLevelOf(*T) : 0;
    // hint and fail both return 0; only fail marks the text as an error. Missing picks, and items
    // already in the wanted condition, use hint.
    auto hint = [&](const char* s) {
        text = s;
        return 0;
    };
    auto fail = [&](const std::string& s) {
        text = s;
        error = true;
        return 0;
    };
    auto levelShort = [&] {
        return fail(boardFormat(t("+%d 이상 강화된 것만 돼요 (지금 +%d)", "需要+%d以上（现在+%d）"), need, lvl));
    };
    // Shows the price held at index and flags an error when money is below it. Only money is
    // compared here; the XP in the kind 16 line is just displayed.
    auto cost = [&](int32_t index, const std::string& suffix) {
        const int32_t c = improve.armourBoardValues[static_cast<size_t>(index)];
        text = formatNumber(c) + " DN" + suffix;
        error = items.money < c;
    };
    switch (kind) {
    case 16: {
        if (!T) return hint(t("가방에서 바꿀 방어구(+7 이상)를 누르세요", "请点背包里要转换的防具（+7以上）"));
        if (!armour) return fail(t("방어구만 100레벨로 바꿀 수 있어요", "只有防具可以转换"));
        if (T->grade == 12) return hint(t("100레벨 장비예요 - 바꿀 방어구를 누르세요", "已是百级装备，请点要转换的防具"));
        if (T->count != 1) return fail(t("1개짜리 방어구만 돼요", "只能用单个防具"));
        if (lvl < need) return levelShort();
        if (!M) return hint(t("재료 방어구를 누르세요 (재료화한 금색 +7)", "请点材料防具（已材料化的金色+7）"));
        // Matches what kind 21 prepares: state 2 marks armour turned into material, and of those
        // only grade 3 is accepted here.
        if (!(M->grade == 3 && M->state == 2 && M->options[5] >= need && M->count == 1))
            return fail(t("재료는 재료화한 금색 +7 방어구만 돼요", "材料只能是已材料化的金色+7防具"));
        // Item 1093 is looked up in the bag, not picked by the player, as the two picks are
        // already taken by the armour pieces.
        if (findBagCellByItem(1093) < 0) return fail(t("빙혼 1개가 필요해요", "需要冰魂1个"));
        cost(0, boardFormat(t(" · XP %d · 빙혼 1개", " · 战斗经验 %d · 冰魂1个"), improve.armourBoardValues[1]));
        note = t("재료 방어구와 빙혼은 사라져요 · 강화는 +0부터 다시 해요", "材料防具和冰魂会消失 · 强化从+0重新开始");
        return kind;
    }
    case 17: {
        if (!T) return hint(t("가방에서 100레벨 장비를 누르세요", "请点背包里的百级装备"));
        if (T->grade != 12) return fail(t("100레벨 장비만 돼요", "只有百级装备可以"));
        // On grade 12 equipment, state 0 is a closed attribute slot, 1 an open empty one, and from
        // 3 up it tells which stone is inside.
        if (T->state != 0) return hint(t("속성 칸이 열려 있어요", "属性栏已经解除了"));
        if (lvl < need) return levelShort();
        const std::string name = itemName(1094);
        if (findBagCellByItem(1094) < 0) return fail(boardFormat(t("%s 1개가 필요해요", "需要%s1个"), name.c_str()));
        cost(2, boardFormat(t(" · %s 1개", " · %s1个"), name.c_str()));
        note = boardFormat(t("%s 1개를 써요", "消耗%s1个"), name.c_str());
        return kind;
    }
    case 18:
    case 19: {
        if (!T) return hint(t("가방에서 100레벨 장비를 누르세요", "请点背包里的百级装备"));
        if (T->itemId == 1096) return fail(t("장비를 먼저 누르고 인크리져를 누르세요", "请先点装备，再点幻石"));
        if (T->grade != 12) return fail(t("100레벨 장비만 돼요", "只有百级装备可以"));
        if (kind == 18 && T->state == 0) return fail(t("속성 칸을 먼저 열어야 해요 (속성 제한 해제)", "请先解除属性限制"));
        if (kind == 19 && T->state <= 2)
            return fail(t("속성(인크리져)이 들어 있는 장비만 바꿀 수 있어요", "只有已有属性的装备可以变更"));
        if (!M) return hint(kind == 18 ? t("인크리져를 누르세요", "请点幻石") : t("1단계 인크리져를 누르세요", "请点1级幻石"));
        const int32_t c = M->options[0];
        // Stone codes run from 3 to 72 in groups of ten levels, the level being (c - 3) % 10 + 1.
        // Code 14 is thus level 2 of the second group.
        if (!idIn(c, 3, 72)) return fail(t("쓸 수 없는 인크리져예요", "这个幻石不能用"));
        int32_t k = 0;
        if (kind == 18) {
            // An empty slot takes a stone of any valid code, a filled one only the code directly
            // above its state: state 5 takes code 6.
            if (!(T->state == 1 || T->state == c - 1))
                return fail(t("칸에 든 것과 같은 종류, 한 단계 높은 인크리져만 돼요", "只能放同种类、高一级的幻石"));
            k = c - 3;
        } else {
            if (M->options[5] != 1) return fail(t("1단계 인크리져만 돼요", "只能用1级幻石"));
            k = c - 2;
        }
        // The rate falls by 7 points per step. For kind 18, code 3 gives k = 0 and 89%, and code
        // 12 gives k = 9 and 26%. Kind 19 starts one step further, so code 3 gives k = 1 and 82%.
        const int32_t rate = std::clamp(89 - 7 * (k % 10), 0, 100);
        cost(kind == 18 ? 3 : 4, boardFormat(t(" · 성공 약 %d%%", " · 成功率约%d%%"), rate));
        note = t("실패해도 인크리져 1개는 사라져요", "失败时幻石也会消失1个");
        return kind;
    }
    case 20: {
        if (!T) return hint(t("가방에서 인크리져를 누르세요 (같은 것 2개)", "请点背包里的幻石（同样的2个）"));
        if (T->itemId != 1096) return fail(t("인크리져만 합칠 수 있어요", "只能合成幻石"));
        if (!M) return hint(t("같은 인크리져를 하나 더 누르세요", "请再点一个同样的幻石"));
        if (!(T->count == 1 && M->count == 1 && T->options[0] == M->options[0] && T->options[5] == M->options[5]))
            return fail(t("종류와 단계가 같은 인크리져 2개가 필요해요", "需要种类和等级相同的幻石2个"));
        const int32_t v = T->options[5], c = T->options[0];
        // The level in options[5] must agree with the one derived from the code, and level 10 is
        // refused because nothing follows it. Code 14 with level 2 passes and shows Lv 2 → 3.
        if (!(idIn(v, 1, 9) && c >= 3 && (c - 3) % 10 + 1 == v)) return fail(t("더 올릴 수 없는 단계예요", "不能再升级了"));
        cost(5, boardFormat(" · Lv %d → %d", v, v + 1));
        note = t("두 개가 하나가 돼요 (실패하면 하나만 남아요)", "两个合成一个（失败时只剩一个）");
        return kind;
    }
    case 21: {
        if (!T) return hint(t("가방에서 재료로 만들 금색 +7 방어구를 누르세요", "请点背包里要材料化的金色+7防具"));
        if (!armour || T->grade == 12) return fail(t("방어구만 재료로 만들 수 있어요", "只有防具可以材料化"));
        if (!idIn(T->grade, 1, 3)) return fail(t("금색·파란색 방어구만 돼요", "只有金色、蓝色防具可以"));
        if (T->state == 2) return hint(t("재료화된 방어구예요", "已经材料化了"));
        if (lvl < need) return levelShort();
        cost(6, "");
        // The note depends on grade because kind 16 takes only grade 3 as material, though grades
        // 1 to 3 can all be converted.
        note = T->grade == 3 ? t("100레벨 장비 만들기의 재료가 돼요 (다시 풀 수 있어요)", "可作为百级转换的材料（可以解除）")
                             : t("100레벨 만들기 재료로는 금색만 쓸 수 있어요", "百级转换的材料只能用金色防具");
        return kind;
    }
    case 22: {
        if (!T) return hint(t("가방에서 재료화된 방어구를 누르세요", "请点背包里已材料化的防具"));
        if (!armour || T->grade == 12 || T->state != 2)
            return fail(t("재료화된 방어구만 풀 수 있어요", "只有已材料化的防具可以解除"));
        if (lvl < need) return levelShort();
        cost(6, "");
        return kind;
    }
    case 23: {
        if (!T) return hint(t("가방에서 환원할 100레벨 방어구를 누르세요", "请点背包里要还原的百级防具"));
        // Limits the choice to single grade 12 pieces with ids 1053 to 1092, minus two excluded
        // sids. Unlike most kinds it also admits wear 1 and has no enhancement minimum.
        if (!TI || !idIn(TI->wear, 1, 5) || TI->sid == 669 || TI->sid == 670 || T->grade != 12 || T->count != 1 ||
            !idIn(T->itemId, 1053, 1092))
            return fail(t("환원할 수 있는 100레벨 방어구만 선택하세요", "请选择可还原的百级防具"));
        if (!M || M->itemId != 1144) return fail(t("환원 아이템 1개가 필요해요", "需要百级还原道具1个"));
        // The cost is the picked item 1144 and no money, so cost() is not called and error stays
        // false. An empty options[4] means three lines are kept, otherwise four.
        text = T->options[4] == 0 ? t("앞 3줄 보존 · 환원 아이템 1개 사용", "保留前3条属性 · 消耗1个还原道具")
                                  : t("앞 4줄 보존 · 환원 아이템 1개 사용", "保留前4条属性 · 消耗1个还原道具");
        note = t("강화·환석·열린 슬롯은 사라집니다", "强化归零，清除幻石和已开启的孔位");
        return kind;
    }
    default: return 0;
    }
}

void Game::drawArmourBoard() {
    auto t = [this](const char* ko, const char* zh) { return std::string(pickLanguage(language, ko, zh)); };
    const int32_t kind = improve.boardKind;
    const ArmourTitle& names = armourTitle(kind);
    ImproveState& b = improve;
    // Must run before armourPicks: if the bag changed and the cell now holds another item, the
    // rules would judge something the player never picked. The confirmation goes with it.
    if (b.targetUseCell >= 0 && b.targetUseItem >= 0) {
        const ItemRecord* r = usableBagPick(b.targetUseCell);
        if (!r || r->itemId != b.targetUseItem) {
            b.targetUseCell = b.targetUseItem = -1;
            b.targetUseArmed = false;
        }
    }
    const auto [T, M] = armourPicks(*this);
    std::string text, note;
    bool error = false;
    const int32_t hint = armourBoardHint(text, note, error);
    const bool ready = hint != 0 && !error;
    drawBoardFrame(t(names.titleKo, names.titleZh), ready);
    drawUpgradeSocket(boardTargetRect, true, T, ready);
    if (T) {
        drawSocketRing(boardTargetRect, T->grade);
        drawDurabilityBar(ui.kit, renderer, boardTargetRect, data.findItem(T->itemId), *T);
    } else {
        drawTextBlock(t(names.labelKo, names.labelZh), Rect{208, 174, 88, 88}, 14, boardLabelColour, textAlignCentre,
                      2, 10);
    }
    // Socket 0 shows the second pick, except for kind 17, where it shows item 1094 found in the
    // bag. Socket 1 is used by kind 16 alone, and the remaining two are drawn empty.
    const ItemRecord* socket0 = nullptr;
    std::string label0, label1;
    const ItemRecord* socket1 = nullptr;
    switch (kind) {
    case 16:
        socket0 = M;
        label0 = t("재료 방어구", "材料防具");
        socket1 = usableBagPick(findBagCellByItem(1093));
        label1 = itemName(1093);
        break;
    case 17:
        socket0 = usableBagPick(findBagCellByItem(1094));
        label0 = itemName(1094);
        break;
    case 18:
    case 20:
        socket0 = M;
        label0 = itemName(1096);
        break;
    case 19:
        socket0 = M;
        label0 = t("1단계 인크리져", "1级幻石");
        break;
    case 23:
        socket0 = M;
        label0 = itemName(1144);
        break;
    default: break;
    }
    for (int32_t i = 0; i < 4; ++i)
        drawUpgradeSocket(boardSmallSocket(i), false, i == 0 ? socket0 : i == 1 ? socket1 : nullptr, ready);
    if (!socket0) drawSmallSocketLabel(0, label0);
    if (!socket1) drawSmallSocketLabel(1, label1);
    if (T) {
        std::string suffix;
        // The meaning of state depends on the item: on grade 12 it describes the attribute slot,
        // on other armour 2 means turned into material. State 14 shows Lv (14 - 3) % 10 + 1 = 2.
        if (T->grade == 12) {
            if (T->state == 0) suffix = t(" · 속성 칸 닫힘", " · 属性栏未解除");
            else if (T->state == 1) suffix = t(" · 속성 칸 열림", " · 属性栏已解除");
            else if (T->state >= 3) suffix = boardFormat(t(" · 인크리져 Lv %d", " · 幻石 Lv %d").c_str(), (T->state - 3) % 10 + 1);
        } else if (T->itemId == 1096) {
            suffix = boardFormat(" Lv %d", T->options[5]);
        } else if (T->state == 2) {
            suffix = t(" · 재료화됨", " · 已材料化");
        }
        const std::string name = itemName(T->itemId);
        const std::string line = T->itemId == 1096 ? name + suffix
                                                   : boardFormat("%s  +%d%s", name.c_str(), enhanceLevelOf(*T), suffix.c_str());
        drawTextFit(line, boardTitleRow, 17, boardGoldColour, textAlignCentre, 11);
    }
    if (M) {
        const std::string name = itemName(M->itemId);
        std::string line;
        if (kind == 23)
            line = name;
        else if (M->itemId == 1096)
            line = boardFormat("%s Lv %d", name.c_str(), M->options[5]);
        else
            line = boardFormat("%s  +%d%s", name.c_str(), M->options[5], M->state == 2 ? t(" · 재료화됨", " · 已材料化").c_str() : "");
        drawTextFit(line, boardMaterialRow, 16, boardHintColour, textAlignCentre, 11);
    }
    // Error colour for a refusal or too little money, gold for accepted picks, and the hint colour
    // while a pick is still awaited.
    if (!text.empty())
        drawTextFit(text, boardInfoRow, 16, error ? boardErrorColour : hint != 0 ? boardGoldColour : boardHintColour,
                    textAlignCentre, 11);
    if (!note.empty()) drawTextFit(note, boardNoteRow, 14, boardLabelColour, textAlignCentre, 10);
    drawBoardButtons(ready, t("정말 해요?", "确定吗？"));
}

}  // namespace kovrane
