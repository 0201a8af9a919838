/*
 * Picks one fortress at war and draws its state as a small panel, after giving the war banner its
 * turn. The plain functions turn a Fortress into a position, texts, colours and fill fractions and
 * keep no state. The draw method calls them afresh each time and lays the results out from top to
 * bottom, moving y down after each row. It only reads the list that the fortress messages fill.
 */
#include "trade/FortressWarPanel.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudPieceRects.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Present.h"

#include <algorithm>
#include <cmath>

// The fortress war panel of the touch HUD: the war banner first, then, in the world, a small panel
// beside the party rows with the fortress, the time left, the side, the owner, the gate and the cores.
namespace kovrane {

namespace {

// Every text of the panel: outlined in near-black at three-quarter alpha, no shadow.
TextStyle warTextStyle(int32_t fontKind, int32_t size, uint32_t colour, int32_t align, uint8_t evenDigits,
                       int32_t outline = 1) {
    TextStyle s;
    s.fontKind = fontKind;
    s.size = size;
    s.color = unpackTextColor(colour);
    s.outlineWidth = outline;
    s.outlineColor = TextColor{5, 7, 10, 191};
    s.align = align;
    s.tabularDigits = evenDigits;
    return s;
}

}  // namespace

// Two passes, so a war the own legion takes part in wins even when it stands later in the list.
// With side 0 first and side 2 second, both at war, the second is returned. The pointer leads into
// the list passed in.
const Fortress* fortressAtWar(const std::vector<Fortress>& fortresses) {
    for (const Fortress& f : fortresses)
        if (f.warActive && f.side != 0) return &f;
    for (const Fortress& f : fortresses)
        if (f.warActive) return &f;
    return nullptr;
}

// 125.9 seconds become 125 and show as 02:05; 6000 show as 100:00. The upper limit keeps the
// conversion to an integer within range.
std::string fortressWarTimer(float secondsLeft) {
    // Truncated toward zero, in 64 bits: the largest 32-bit count becomes 2^31 as a float.
    const int64_t s = secondsLeft > 0 ? static_cast<int64_t>(std::min<double>(secondsLeft, 1e15)) : 0;
    return formatText("%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
}

int32_t fortressWarPanelRow(size_t partyMembers) {
    if (partyMembers == 0) return 0;
    // One or two members give row 1, four give row 3. The limit of 1000 keeps the conversion to 32
    // bits in range.
    return std::max<int32_t>(1, static_cast<int32_t>(std::min<size_t>(partyMembers, 1000)) - 1);
}

Rect fortressWarPanelRect(Rect row, Rect firstRow, Rect stick) {
    Rect r{row.x, row.y, fortressWarPanelWidth, fortressWarPanelHeight};
    // With the stick's top at 400 the limit is 396. A row at y 316 ends exactly there and stays,
    // while one at 320 ends at 400 and moves beside the first row.
    if (r.y + r.h > stick.y - 4) {
        r.x = firstRow.x + firstRow.w + 6;
        r.y = firstRow.y;
    }
    return r;
}

std::string fortressWarTitle(const Fortress& f, int32_t language) {
    return language == 1 ? f.nameZh + "要塞战" : f.name + " 포트리스전";
}

// The own side comes first; attackers are counted only when there is none. The empty result makes
// the caller start the owner text at the left edge.
FortressWarSide fortressWarSide(const Fortress& f, int32_t language) {
    if (f.side == 1) return {pickLanguage(language, "수비", "守城"), tradecolour::green};
    if (f.side == 2) return {pickLanguage(language, "공격", "攻城"), tradecolour::red};
    if (f.attackers.empty()) return {};
    const int32_t n = static_cast<int32_t>(f.attackers.size());
    return {language == 1 ? formatText("攻城 %d个军团", n) : formatText("공격 길드 %d", n), tradecolour::grey};
}

std::string fortressWarOwner(const Fortress& f, int32_t language) {
    // The id decides whether there is an owner, not the name.
    const std::string owner = f.ownerLegionId != 0 ? "[" + f.ownerLegion + "]" : pickLanguage(language, "없음", "无");
    return pickLanguage(language, "주인 ", "主人 ") + owner;
}

FortressWarBar fortressGateBar(const Fortress& f, int32_t language) {
    FortressWarBar bar;
    bar.label = pickLanguage(language, "성문", "城门");
    // The test of the maximum avoids a division by zero. 5000 of 20000 fills 0.25, and a broken
    // gate keeps the default of 0.
    if (f.gateStanding && f.gateHpMax >= 1)
        bar.fraction = std::clamp(static_cast<float>(static_cast<double>(f.gateHp) / f.gateHpMax), 0.0f, 1.0f);
    bar.value = f.gateStanding ? formatText("%d / %d", f.gateHp, f.gateHpMax) : pickLanguage(language, "부서짐", "已破坏");
    return bar;
}

FortressWarBar fortressCoreBar(const Fortress& f, int32_t language) {
    // Only cores with the value 2 count. Three of them give 3 * 0.25 = 0.75 and "3 / 4".
    const int32_t k = static_cast<int32_t>(std::count(std::begin(f.cores), std::end(f.cores), 2));
    FortressWarBar bar;
    bar.label = pickLanguage(language, "코어", "能源");
    bar.fraction = 0.25f * static_cast<float>(k);
    bar.value = language == 1 ? formatText("占领 %d / 4", k) : formatText("점령 %d / 4", k);
    return bar;
}

void Game::drawFortressWarHud() {
    // Drawn before the early return, so banners appear and run out even with no war on or outside
    // the world screen.
    drawFortressBanner();
    const Fortress* f = fortressAtWar(trade.fortress.fortresses);
    if (!f || screen != 3) return;

    const int32_t row = fortressWarPanelRow(social.party.size());
    const Rect panelRect = fortressWarPanelRect(hud::partyRowRect(row), hud::partyRowRect(0), hud::stickRect());
    UiFadeScope fade(*this, panelRect);
    drawHudMorePanel(panelRect, 215);

    // 202 is the panel's width of 212 less a margin of 10, which leaves 192 units between left and
    // right.
    const int32_t left = panelRect.x + 10, right = panelRect.x + 202;
    int32_t y = panelRect.y + 5;

    const std::string timer = fortressWarTimer(f->secondsLeft);
    assets.drawStyledText(timer, right, y, warTextStyle(2, 14, tradecolour::gold, textAlignRight, 1));
    // The timer keeps its full width and the title gets the rest: a timer 40 wide leaves 192 - 10
    // - 40 = 142. It is measured at the size it is drawn in.
    const int32_t titleWidth = right - left - 10 - assets.measureText(timer, 14);
    assets.drawStyledText(fitWithEllipsis(assets, fortressWarTitle(*f, language), titleWidth, 14), left, y,
                          warTextStyle(2, 14, tradecolour::gold, textAlignLeft, 0));
    y += 20;

    int32_t x = left;
    if (const FortressWarSide side = fortressWarSide(*f, language); !side.text.empty()) {
        assets.drawStyledText(side.text, left, y, warTextStyle(2, 13, side.colour, textAlignLeft, 0));
        x = left + assets.measureText(side.text, 13) + 8;
    }
    assets.drawStyledText(fitWithEllipsis(assets, fortressWarOwner(*f, language), right - x, 13), x, y,
                          warTextStyle(0, 13, tradecolour::paleBlue, textAlignLeft, 0));
    y += 18;

    const int32_t barWidth = right - left - 32;
    // Captures y by reference and moves it on, so the order of the calls is the order of the rows.
    // The offsets 5 + 20 + 18 + 17 + 17 add up to 77, just inside the panel's 80; another row
    // would need a taller panel.
    const auto barRow = [&](const FortressWarBar& bar, int32_t kind) {
        assets.drawStyledText(bar.label, left, y, warTextStyle(0, 12, tradecolour::white, textAlignLeft, 0));
        drawStatBar(Rect{left + 32, y + 2, barWidth, 13}, std::clamp(bar.fraction, 0.0f, 1.0f), kind);
        assets.drawStyledText(bar.value, left + 32 + barWidth / 2, y + 1,
                              warTextStyle(2, 11, tradecolour::white, textAlignCentre, 1, 2));
        y += 17;
    };
    barRow(fortressGateBar(*f, language), 0);
    barRow(fortressCoreBar(*f, language), 2);
}

}  // namespace kovrane
