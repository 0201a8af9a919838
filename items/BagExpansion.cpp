/*
 * Draws and handles the dialog that buys more bag cells, and draws the money and weight bar and
 * the SP bar. The dialog rests on two values: the offered price, where below 0 means no offer, and
 * the tick of the last request, which holds further requests back for about four seconds. Drawing
 * and clicking share the button rectangle and the money test, so what looks enabled and what
 * reacts stay together. The bars take their pictures from the kit and fall back to plain ones when
 * a piece is missing.
 */
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Game.h"
#include "hud/HudPlate.h"
#include "items/InventoryWindow.h"
#include "net/Messages.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Buying another row of bag cells, and the money and weight bar at the bag's foot.
namespace kovrane {

namespace {

constexpr uint32_t bagExpandGuardMs = 4000;
constexpr uint32_t bagShortColour = textRed;
constexpr uint32_t bagWeightColours[3] = {textWhite, packTextColor(255, 177, 59), packTextColor(255, 59, 59)};

Rect bagExpandButton(int32_t bx) { return Rect{bx + 227, 316, 153, 56}; }

bool bagPriceOffered(const Game& g) { return g.items.bagExpandPrice >= 0; }
// The offer is tested first, since any amount of money would cover a price of -1. A price of 0 is
// a real offer.
bool bagMoneyCovers(const Game& g) { return bagPriceOffered(g) && g.items.money >= g.items.bagExpandPrice; }

}  // namespace

// Picks the colour index: 0 normal, 1 from 70 percent, 2 at the limit or above. With a limit of 11
// the threshold 7.7 rounds to 8, so 7 gives 0, 8 gives 1 and 11 gives 2. An unknown limit of 0
// counts as normal.
int32_t weightState(int64_t carried, int64_t limit) {
    if (limit <= 0) return 0;
    if (carried >= limit) return 2;
    return carried >= std::llround(static_cast<double>(limit) * 0.7) ? 1 : 0;
}

// Clamped, so an overloaded character shows a full bar and not one drawn past its end.
float weightFraction(int64_t carried, int64_t limit) {
    if (limit <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(carried) / static_cast<double>(limit)), 0.0f, 1.0f);
}

void Game::drawBagExpansion() {
    reportWindowDraw("bagExpansion");
    const int32_t bx = rightColumnX();
    fillRectBlended(renderer, Rect{bx + 10, 14, 419, 612}, packTextColor(0, 0, 0, 120));
    blockTaps(Rect{bx, 4, 439, 632});
    panel(Rect{bx + 34, 182, 371, 212});
    uint32_t& asked = items.bagExpandGuardTicks;
    // Drawing clears an expired stamp, which is what enables the button again while the dialog
    // stays open.
    if (asked != 0 && clock::ticks() - asked > bagExpandGuardMs) asked = 0;
    const bool enabled = bagMoneyCovers(*this) && asked == 0;

    char buffer[128];
    const std::string price = formatNumber(bagPriceOffered(*this) ? items.bagExpandPrice : 0);
    std::snprintf(buffer, sizeof buffer, pickLanguage(language, "칸 6개 확장 · %s DN", "扩展 6 格 · %s DN"), price.c_str());
    assets.drawText(buffer, bx + 219, 212, textGold, fitText(buffer, 21, 331), true, true);
    std::snprintf(buffer, sizeof buffer, pickLanguage(language, "가진 돈 %s DN", "现有 %s DN"), formatNumber(items.money).c_str());
    assets.drawText(buffer, bx + 219, 250, textGrey, 14, true, true);
    if (bagPriceOffered(*this) && items.money < items.bagExpandPrice)
        assets.drawText(pickLanguage(language, "DN 부족", "DN不足"), bx + 219, 274, bagShortColour, 15, true, true);

    button(Rect{bx + 58, 316, 153, 56}, pickLanguage(language, "취소", "取消"), false);
    const Rect expand = bagExpandButton(bx);
    if (enabled) {
        button(expand, pickLanguage(language, "확장", "扩展"), true);
        return;
    }
    {
        // A disabled button gives no press feedback.
        Rect hit;
        PressScope passive(*this, expand, 2, hit);
        windowButton(expand, pickLanguage(language, "확장", "扩展"), false, false);
    }
    // Laid over the finished button to dim it, so it has to be drawn last.
    fillRectBlended(renderer, expand, packTextColor(10, 14, 22, 150));
}

// Any click off the expand button closes the dialog, which is how the cancel button works without
// a test of its own. The result is true on each path, so no click is passed on.
bool Game::onBagExpansionClick(uint64_t packed) {
    const Point p = unpackClick(packed);
    const Rect expand = bagExpandButton(rightColumnX());
    // The button spans x bx + 227..bx + 379 and y 316..371, both ends in.
    if (p.x < expand.x || p.x > expand.x + 152 || p.y < expand.y || p.y > expand.y + 55) {
        items.bagExpansionOpen = false;
        return true;
    }
    // Too little money, or no offer, leaves the dialog open and sends nothing.
    if (!bagMoneyCovers(*this)) return true;
    uint32_t& asked = items.bagExpandGuardTicks;
    // The unsigned difference stays right when the tick counter wraps round.
    if (asked != 0 && clock::ticks() - asked <= bagExpandGuardMs - 1) return true;
    send(makePacket(msg::BagExpandRequest, std::vector<uint8_t>{}));
    asked = std::max(clock::ticks(), 1u);  // 0 means none
    items.bagExpansionOpen = false;
    return true;
}

void Game::drawMoneyWeightBar(Rect r) {
    // The money part gets 57 percent with an 8 pixel gap after it: at width 400, m is 228, money
    // covers 0 to 224 and weight 232 to 400.
    const int32_t m = r.w * 57 / 100;
    const Rect money{r.x, r.y, m - 4, r.h}, weight{r.x + m + 4, r.y, r.w - m - 4, r.h};
    for (const Rect& part : {money, weight}) {
        if (hasWinPanel())
            drawSectionPanel(part, false);
        else
            fillRectBlended(renderer, part, packTextColor(0, 0, 0, 170));
    }
    const std::string moneyLabel = pickLanguage(language, "소지금", "金钱");
    drawTextFit(moneyLabel, Rect{r.x + 10, r.y, 60, r.h}, 13, textGrey, textAlignLeft, 11);
    // Capped at the 60 pixels the label was given, so a long translation shrinks and does not eat
    // the room for the amount.
    const int32_t labelWidth = std::min(assets.measureText(moneyLabel, 13), 60);
    drawMoney(r.x + m - 14, r.y + (r.h - 17) / 2 - 1, 17, textAlignRight, m - 4 - labelWidth - 26, true, "");

    const int64_t carried = items.carryWeight, limit = items.carryWeightMax;
    const int32_t state = weightState(carried, limit);
    const std::string weightLabel = pickLanguage(language, "무게", "负重");
    drawTextFit(weightLabel, Rect{r.x + m + 14, r.y + 1, 50, 18}, 13, textGrey, textAlignLeft, 11);
    const int32_t L = std::min(assets.measureText(weightLabel, 13), 50);
    drawTextFit(formatNumber(carried) + " / " + formatNumber(limit), Rect{r.x + m + 4 + L + 14, r.y + 1, r.w - m - 4 - L - 24, 18},
                14, bagWeightColours[state], textAlignRight, 11);

    const Rect gauge{r.x + m + 14, r.y + r.h - 13, r.w - m - 24, 8};
    const float f = weightFraction(carried, limit);
    static constexpr const char* fills[3] = {"hud_bar_sp_fill", "hud_exp_line_fill", "hud_bar_hp_fill"};
    // Track and fill must both exist, and drawBar may still refuse; either way the plain bar below
    // is drawn. The success path returns here, so anything added after the gauge would be skipped.
    if (kitHasPiece(ui.kit, "hud_exp_line") && kitHasPiece(ui.kit, fills[state])) {
        KitBarStyle style;
        style.track = "hud_exp_line";
        style.fill = fills[state];
        style.tip = "glow_bar_tip";
        if (ui.kit.drawBar(style, gauge, f, -1)) return;
    }
    static constexpr uint32_t colours[3] = {packTextColor(60, 200, 110), packTextColor(240, 150, 40), packTextColor(235, 60, 55)};
    drawProgressBar(gauge, f, colours[state]);
}

// The SP row of the HUD plate: the kit's SP track, else the generic SP bar.
void Game::drawExpBars(Rect rect) {
    // The value shown is stamina over its maximum, not experience, whatever the method's name
    // suggests.
    const float f = hud::plateFraction(items.stamina, items.maxStamina);
    if (kitHasPiece(ui.kit, "hud_bar_sp")) {
        KitBarStyle style;
        style.track = "hud_bar_sp";
        style.fill = "hud_exp_line_fill";
        style.tip = "glow_bar_tip";
        if (ui.kit.drawBar(style, rect, f, -1)) return;
    }
    drawStatBar(rect, f, 3);
}

}  // namespace kovrane
