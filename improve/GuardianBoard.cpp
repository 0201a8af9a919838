/*
 * Judges the selected bag item and the material pick for a guardian upgrade, then draws the board
 * from that verdict. drawGuardianBoard first drops a stale material pick, then asks
 * guardianBoardHint for two text lines, an error flag and a code: 15 for item 1051, 8 for 964, 0
 * when there is nothing to confirm. The hint is const and changes no game state; the draw may
 * clear the picks in items and improve. Both go through guardianMaterial, so text and socket agree
 * on what counts as a material.
 */
#include "core/Game.h"
#include "core/Language.h"
#include "improve/Boards.h"
#include "improve/UpgradeRules.h"
#include "ui/ValueWidgets.h"

// The guardian board (mode -2): the stage upgrade with 964 and the added attribute with 1051.
namespace kovrane {

namespace {

// Another item in the cell reads as no material, so callers need a single null test.
const ItemRecord* guardianMaterial(const Game& g) {
    const ItemRecord* m = g.usableBagPick(g.improve.targetUseCell);
    return m && (m->itemId == 964 || m->itemId == 1051) ? m : nullptr;
}

}  // namespace

int32_t Game::guardianBoardHint(std::string& first, std::string& second, bool& error) const {
    first.clear();
    second.clear();
    error = false;
    auto t = [this](const char* ko, const char* zh) { return pickLanguage(language, ko, zh); };
    const ItemRecord* T = usableBagPick(items.selectedBagCell);
    const ItemRecord* M = guardianMaterial(*this);
    // Slot 4 of the worn items decides the wording: an empty slot asks for a bag pick, a filled
    // one says to take the guardian off first.
    if (!T) {
        first = items.bodySlots[4].isEmpty() ? t("가방의 가디언을 누르세요", "请点背包里的守护")
                                              : t("착용 중인 가디언은 먼저 벗어야 해요", "佩戴中的守护要先卸下");
        return 0;
    }
    // From here a plain return means refusal, so error stays set unless a path below clears or
    // recomputes it.
    error = true;
    const ItemInfo* info = data.findItem(T->itemId);
    if (!info || info->wear != 130 || T->count != 1) {
        first = t("가디언이 아니에요", "这不是守护");
        return 0;
    }
    // Tested before the grade and attribute checks below, so a guardian that fails those can still
    // take 1051.
    if (M && M->itemId == 1051) {
        error = false;
        const std::string name = itemName(1051);
        first = boardFormat(t("%s 1개 사용 · 추가 속성", "使用%s1个 · 追加属性"), name.c_str());
        second = boardFormat(t("실패해도 %s 1개는 사라져요", "失败时%s也会消失"), name.c_str());
        return 15;
    }
    // Also reached with no material picked, so the refusal or the odds show before 964 is chosen.
    if (T->grade != 9 || !idIn(T->options[0], 1, 41)) {
        first = t("속성이 없는 가디언은 업그레이드할 수 없어요", "没有属性的守护不能升级");
        return 0;
    }
    const int32_t s = T->options[5];
    const auto& rates = improve.guardianStageRates;
    // The stage indexes rates, so it must lie below the table's length as well as below the
    // maximum.
    if (s < improve.guardianMaxStage && s < static_cast<int32_t>(rates.size())) {
        // Rates are hundredths of a percent and the division drops the fraction: 2550 shows as
        // 25%.
        first = boardFormat(t("단계 %d/%d   성공 %d%%   비용 %s DN", "阶段 %d/%d   成功率 %d%%   费用 %s DN"), s,
                            improve.guardianMaxStage, rates[static_cast<size_t>(s)] / 100,
                            formatNumber(improve.guardianStageCost).c_str());
        // Too little money keeps the code at 8 and sets only error; the draw needs both a code and
        // no error before it is ready.
        error = items.money < improve.guardianStageCost;
        const std::string name = itemName(964);
        second = s == 0 ? boardFormat(t("1단계에서 실패하면 0단계로 내려가요 · %s 1개 사용", "1阶段失败会降回0阶段 · 消耗%s1个"), name.c_str())
                        : boardFormat(t("실패하면 0단계로 내려가요 · %s 1개 사용", "失败会降回0阶段 · 消耗%s1个"), name.c_str());
        return M ? 8 : 0;
    }
    first = boardFormat(t("이미 %d단계예요 (최고)", "已经是%d阶段（最高）"), s);
    return 0;
}

void Game::drawGuardianBoard() {
    auto t = [this](const char* ko, const char* zh) { return std::string(pickLanguage(language, ko, zh)); };
    // A material that left its cell is dropped; a stone also drops the selection it came with.
    ImproveState& b = improve;
    // The item id is compared too, because the cell may now hold something else. This has to run
    // before the hint, which reads the same two picks.
    if (b.targetUseCell >= 0 && b.targetUseItem >= 0) {
        const ItemRecord* r = usableBagPick(b.targetUseCell);
        if (!r || r->itemId != b.targetUseItem) {
            if (isEnhancementStone(b.targetUseItem)) items.selectedBagCell = -1;
            b.targetUseCell = b.targetUseItem = -1;
            b.targetUseArmed = false;
        }
    }
    std::string first, second;
    bool error = false;
    const int32_t hint = guardianBoardHint(first, second, error);
    const bool ready = hint != 0 && !error;
    const ItemRecord* T = usableBagPick(items.selectedBagCell);
    const ItemRecord* M = guardianMaterial(*this);
    drawBoardFrame(t("가디언 업그레이드", "守护升级"), ready);
    drawUpgradeSocket(boardTargetRect, true, T, ready);
    if (T)
        drawSocketRing(boardTargetRect, T->grade);
    else
        drawTextFit(t("가디언", "守护"), boardTargetRect, 15, boardLabelColour, textAlignCentre, 11);
    // Only the first small socket can show a material; the other three are drawn empty.
    for (int32_t i = 0; i < 4; ++i) drawUpgradeSocket(boardSmallSocket(i), false, i == 0 ? M : nullptr, ready);
    if (!M) drawSmallSocketLabel(0, itemName(964) + " " + itemName(1051));
    const ItemInfo* info = T ? data.findItem(T->itemId) : nullptr;
    if (T) {
        const std::string name = itemName(T->itemId);
        // options[5] is shown as a stage only when wear is 130; other items get their name alone.
        const std::string line = info && info->wear == 130
                                     ? boardFormat(t("%s  %d단계", "%s  %d阶段").c_str(), name.c_str(), T->options[5])
                                     : name;
        drawTextFit(line, boardTitleRow, 17, boardGoldColour, textAlignCentre, 11);
    }
    if (M) drawTextFit(itemName(M->itemId), boardMaterialRow, 16, boardHintColour, textAlignCentre, 11);
    if (!first.empty())
        drawTextFit(first, boardInfoRow, 16, error ? boardErrorColour : T ? boardGoldColour : boardHintColour,
                    textAlignCentre, 11);
    // The error colour marks a stage that can be lost: any stage but 0, unless the code is 15.
    if (!second.empty())
        drawTextFit(second, boardNoteRow, 14, T && T->options[5] != 0 && hint != 15 ? boardErrorColour : boardLabelColour,
                    textAlignCentre, 10);
    drawBoardButtons(ready, t("정말 해요?", "确定吗？"));
}

}  // namespace kovrane
