/*
 * Formats and animates the amount of money, works the quantity stepper and the double tap, and
 * draws these with the bag's page pill and title bar. A new amount comes in through setShownMoney,
 * which notes the roll's start, goal and time; moneyShown then works out the value from the clock
 * at each call, so nothing has to advance it between frames. The stepper's drawing and its clicks
 * both take their rectangles from stepperButtons, which keeps them in step. The remembered state
 * lives in Game's ui and items records.
 */
#include "ui/ValueWidgets.h"

#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "assets/Draw.h"
#include "core/Game.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

std::string formatNumber(int64_t v) {
    // The magnitude as unsigned, so that INT64_MIN has one too.
    uint64_t magnitude = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (v < 0) out += '-';
    for (size_t i = 0; i < digits.size(); ++i) {
        // The test looks at how many digits are left: 1234567 gets commas at i = 1 (six left) and
        // i = 4 (three left), giving 1,234,567. Without i > 0, 123456 would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

int64_t countUpValue(int64_t from, int64_t to, float d, int64_t settled) {
    // Written as a negation so that a NaN time also gives settled.
    if (!(d >= 0 && d < 0.6f)) return settled;
    // Time is cut to twentieths, then eased out by a cubic. From 100 to 200 at d = 0.3, t is 0.5
    // and e is 0.875; the step of 87.5 rounds to 88, showing 188. The last step has t = 0.95, so
    // the exact goal comes from settled, not from the curve.
    double t = std::floor(d / 0.6 * 20) / 20;
    double e = 1 - (1 - t) * (1 - t) * (1 - t);
    // Halves to even: the default rounding mode.
    double step = std::nearbyint(e * (static_cast<double>(to) - static_cast<double>(from)));
    return from + static_cast<int64_t>(step);
}

float moneyPulse(float d) {
    if (!(d >= 0 && d < 1)) return 0;
    return std::ceil((1 - d) * 4) * 0.25f;
}

std::array<Rect, 4> stepperButtons(Rect row) {
    // A row 300 wide gives g = 50: buttons 46 wide at 0, 50, 200 and 250, with the middle 100 left
    // for the number. Under 264 a sixth is too narrow, so the buttons share all but 48: a row of
    // 240 gives g = 48 and buttons 44 wide.
    int32_t g = row.w / 6;
    if (g < 44) g = (row.w - 48) / 4;
    const int32_t xs[4] = {row.x, row.x + g, row.x + row.w - 2 * g, row.x + row.w - g};
    std::array<Rect, 4> out;
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = Rect{xs[i], row.y, g - 4, row.h};
    return out;
}

const char* stepperLabel(int32_t button, bool hundred) {
    static const char* const labels[4] = {"-10", "-1", "+1", "+10"};
    if (button == 3 && hundred) return "100";
    return button >= 0 && button < 4 ? labels[button] : "";
}

int32_t stepQuantity(int32_t quantity, int32_t button, int32_t maximum, bool hundred) {
    // Wider than the result, so +10 near INT32_MAX can't overflow before the clamp.
    int64_t q = quantity;
    switch (button) {
        case 0: q -= 10; break;
        case 1: q -= 1; break;
        case 2: q += 1; break;
        // With hundred set the last button jumps to 100 instead of adding; the clamp still
        // applies, so a maximum of 30 gives 30.
        case 3: q = hundred ? 100 : q + 10; break;
        default: break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(q, 1, std::max(maximum, 1)));
}

// --- Double tap and quantity stepper ---

bool Game::isDoubleTap(int32_t index) {
    uint32_t t = clock::ticks();
    // Unsigned subtraction keeps the interval right when the tick counter wraps round to zero.
    bool isDouble = index == ui.doubleTapIndex && t - ui.doubleTapTicks <= 300;
    ui.doubleTapTicks = t;
    // A completed pair is forgotten, so a third quick tap starts a new pair instead of making a
    // second double tap.
    ui.doubleTapIndex = isDouble ? -1 : index;
    return isDouble;
}

void Game::setShownMoney(int64_t amount) {
    // The first amount has nothing to roll from: equal ends and a change time far in the past show
    // it at once, without a flash.
    if (!ui.moneyRoll.shownInit) {
        ui.moneyRoll.shownInit = true;
        ui.moneyRoll.from = ui.moneyRoll.to = amount;
        ui.moneyRoll.changedAt = -100;
    } else if (amount != items.money) {
        // Must be read before items.money is overwritten, since a settled roll returns that old
        // amount. In mid-roll it returns the value on screen: if 100 to 200 has reached 188 when
        // 300 arrives, the new roll starts at 188 without a jump.
        ui.moneyRoll.from = moneyShown();
        ui.moneyRoll.to = amount;
        ui.moneyRoll.changedAt = now;
    }
    items.money = amount;
}

// The pulse lasts a second and the roll 0.6, so the flash outlives the counting. The direction
// goes on telling the last change after both have ended; it means something only while the pulse
// is above 0.
int64_t Game::moneyShown(float* pulse, int32_t* direction) const {
    float d = now - ui.moneyRoll.changedAt;
    if (pulse) *pulse = moneyPulse(d);
    if (direction) *direction = ui.moneyRoll.from < ui.moneyRoll.to ? 1 : ui.moneyRoll.from > ui.moneyRoll.to ? -1 : 0;
    return countUpValue(ui.moneyRoll.from, ui.moneyRoll.to, d, items.money);
}

bool Game::clickQuantityStepper(Point p, Rect row, int32_t maximum, bool hundred) {
    // The whole row takes the tap: on the number or in a gap it returns true and leaves the
    // quantity alone. The height is settled here, so the loop compares only x.
    if (!row.contains(p.x, p.y)) return false;
    std::array<Rect, 4> buttons = stepperButtons(row);
    for (int32_t i = 0; i < 4; ++i) {
        const Rect& b = buttons[static_cast<size_t>(i)];
        if (p.x >= b.x && p.x < b.x + b.w) {
            items.quantity = stepQuantity(items.quantity, i, maximum, hundred);
            break;
        }
    }
    return true;
}

// --- Page pill ---

int32_t Game::occupiedBagCells() const {
    int32_t usable = items.usableBagCells();
    int32_t n = 0;
    // Bounded by both counts, because the usable cells may outnumber the entries in items.bag.
    for (int32_t i = 0; i < usable && i < static_cast<int32_t>(items.bag.size()); ++i)
        if (items.bag[static_cast<size_t>(i)].itemId >= 0 && items.bag[static_cast<size_t>(i)].count >= 1) ++n;
    return n;
}


// --- Drawing ---

namespace {

TextStyle amountStyle(int32_t size, float pulse, int32_t direction) {
    TextStyle s;
    s.fontKind = 2;
    s.size = size;
    s.color = TextColor{255, 210, 90, 255};
    s.outlineWidth = 2;
    s.outlineColor = TextColor{5, 7, 10, 191};
    s.tabularDigits = 1;
    if (pulse > 0) {
        // The pulse lifts the gold towards white: 1 gives 255, 255, 255 and 0.25 gives 255, 221,
        // 131. The outline becomes a glow, red for a loss and orange otherwise, wider while the
        // pulse is at least 0.5.
        s.color = TextColor{255, static_cast<uint8_t>(210 + 45 * pulse), static_cast<uint8_t>(90 + 165 * pulse), 255};
        s.outlineWidth = pulse >= 0.5f ? 3 : 2;
        uint8_t glowAlpha = static_cast<uint8_t>(70 + 80 * pulse);
        s.outlineColor = direction < 0 ? TextColor{255, 59, 59, glowAlpha} : TextColor{255, 177, 59, glowAlpha};
    }
    return s;
}

TextStyle labelStyle(int32_t size) {
    TextStyle s;
    s.fontKind = 0;
    s.size = std::max(size - 2, 11);
    s.color = unpackTextColor(textPaleBlue);
    s.outlineWidth = 1;
    s.outlineColor = TextColor{5, 7, 10, 191};
    return s;
}

}  // namespace

int32_t Game::drawMoney(int32_t x, int32_t y, int32_t size, int32_t align, int32_t maxWidth, bool coin,
                        const std::string& label) {
    float pulse = 0;
    int32_t direction = 0;
    std::string amount = formatNumber(moneyShown(&pulse, &direction));
    int32_t t = size, g = 0, f = 0, total = 0;
    // Shrinks label, coin and amount together until they fit, stopping at 11 even if they are
    // still too wide; a size already below 12 is kept. A maxWidth under 1 means no limit. The
    // amount is measured without its pulse, so the wider outline of a flash can't change the
    // layout.
    for (;;) {
        g = label.empty() ? 0 : assets.measureStyledText(label, labelStyle(t)) + t / 2;
        // At size 17 the coin takes 32: 29 for the picture and 3 for the gap, which the drawing
        // below takes off again.
        f = coin ? t * 29 / 17 + 3 : 0;
        total = g + f + assets.measureStyledText(amount, amountStyle(t, 0, 0));
        if (maxWidth < 1 || total <= maxWidth || t < 12) break;
        --t;
    }
    int32_t left = align == 1 ? x - total / 2 : align == 2 ? x - total : x;
    if (!label.empty()) {
        TextStyle ls = labelStyle(t);
        assets.drawStyledText(label, left, y + (t - ls.size) * 3 / 4, ls);
    }
    if (coin) drawIcon("items/money1.png", left + g, y - t / 6, f - 3, t * 22 / 17 + 2);
    assets.drawStyledText(amount, left + g + f, y, amountStyle(t, pulse, direction));
    return total;
}

void Game::drawPagePill(Rect rect) {
    if (!ui.kit.draw("win_page_pill", rect)) {
        fillRectBlended(renderer, rect, packTextColor(6, 12, 22, 0xAA));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        setDrawColor(renderer, 90, 120, 150, 200);
        SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
        frameRecord::drawRect(renderer, &r);
    }
    int32_t usable = items.usableBagCells();
    int32_t used = occupiedBagCells();
    uint32_t colour = used >= usable ? textRed : textWhite;
    assets.drawText(std::to_string(used) + "/" + std::to_string(usable), rect.x + rect.w / 2,
                    rect.y + (rect.h - 21) / 2, colour, 16, true, true);
}

void Game::drawQuantityStepper(Rect row, int32_t maximum, bool hundred) {
    // The maximum may have dropped since the last click, so the stored quantity is brought into
    // range before it is shown.
    items.quantity = std::clamp(items.quantity, 1, std::max(maximum, 1));
    std::array<Rect, 4> buttons = stepperButtons(row);
    for (int32_t i = 0; i < 4; ++i) {
        const Rect& b = buttons[static_cast<size_t>(i)];
        {
            Rect hit{};
            PressScope scope(*this, b, 0, hit);
            button(b, "", false);
        }
        const char* label = stepperLabel(i, hundred);
        int32_t size = fitText(label, std::min(2 * b.h / 5, 18), b.w * 11 / 20);
        assets.drawText(label, b.x + b.w / 2, b.y + (b.h - 4 * size / 3) / 2, textPaleBlue, size, true, true);
    }
    assets.drawText(std::to_string(items.quantity), row.x + row.w / 2, row.y + row.h / 2 - 13, textGold, 21, true, true);
}

void Game::drawInventoryTitle(Rect rect, const std::string& title) {
    bool bagOnly = bagOnlyView() && rect.x == rightColumnX() && rect.y == 4;
    Rect pill{rect.x + rect.w - 156, rect.y + 40, 116, 32};
    if (hasWinPanel()) {
        Rect t = windowTitleRect(rect, 80);
        // In the bag-only view the bar stops at least 82 short of the rectangle's right edge. The
        // pill is placed from the shortened end, and the title then gets what is left before the
        // pill.
        int32_t s = bagOnly ? std::min(rect.x + rect.w - t.x - 82, t.w) : t.w;
        pill = Rect{t.x + s - t.h / 2 - 126, t.y + 6, 116, t.h - 12};
        ui.kit.draw("win_title", Rect{t.x, t.y, s, t.h});
        // The window-title style, white and centred in the span before the pill.
        TextStyle style;
        style.fontKind = 4;
        style.color = TextColor{255, 255, 255, 255};
        style.outlineWidth = 2;
        style.outlineColor = TextColor{5, 7, 10, 255};
        style.align = textAlignCentre;
        int32_t a = t.x + t.h / 2;
        int32_t span = pill.x - 8 - a;
        // The probe copies the style, so the font and outline measured are those drawn; they have
        // to be set before this call.
        style.size = fitTitleSize(t.h < 46 ? 21 : 24, span, [&](int32_t size) {
            TextStyle probe = style;
            probe.size = size;
            return assets.measureStyledText(title, probe);
        });
        int32_t top = t.y + (t.h - 4 * style.size / 3) / 2 + (hasGlassPanel() ? 7 : 0);
        assets.drawStyledText(title, a + span / 2, top, style);
    } else {
        titleBar(rect, title);
    }
    drawPagePill(pill);
}

}  // namespace kovrane
