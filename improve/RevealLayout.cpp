/*
 * Computes positions, sizes, timings and colours for the gacha reveal without drawing or storing
 * anything. The height from revealSingleCardHeight is what revealCardRect expects as singleHeight
 * for a lone card, and splitRevealStatRows measures its lines with rowWidth. Times are seconds and
 * colours carry red in the lowest byte.
 */
#include "improve/RevealLayout.h"

#include "improve/GachaTexts.h"
#include "improve/ImproveWindows.h"
#include "improve/RevealConfig.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

// The pitch is the card width plus a gap of 14; revealCardRect subtracts that same 14, so change
// them together.
constexpr int32_t revealCardW = 128, revealCardH = 178, revealCardPitch = 142;
constexpr int32_t revealFirstRowY = 74, revealSecondRowY = 276;
constexpr int32_t revealSingleTallest = 336, revealSingleShortest = 200, revealSingleTop = 120;
constexpr int32_t revealStatGap = 34;

}  // namespace

Rect revealCardRect(int32_t i, int32_t n, int32_t cx, int32_t singleHeight) {
    if (n <= 1) {
        const int32_t h = singleHeight;
        // Dividing by -672, twice 336, moves left by half the width: a height of 336 gives a width
        // of 240 and x = cx - 120. Shorter cards stay centred in the 336 band.
        return Rect{cx + h * 240 / -672, revealSingleTop + (revealSingleTallest - h) / 2, h * 240 / revealSingleTallest,
                    h};
    }
    // An odd card goes to the first row: 7 cards split into 4 and 3, and each row is centred by
    // its own count m.
    const int32_t firstRow = (n + 1) / 2;
    const bool second = i >= firstRow;
    const int32_t m = second ? n - firstRow : firstRow;
    const int32_t j = second ? i - firstRow : i;
    return Rect{cx + revealCardPitch * j - (revealCardPitch * m - 14) / 2, second ? revealSecondRowY : revealFirstRowY,
                revealCardW, revealCardH};
}

int32_t revealSingleCardHeight(int32_t backPictureHeight, float singleMaxUpscale, float uiScale) {
    // Without a picture height 356 stands in; at upscale 1 and uiScale 1.5 that gives 237.
    const float h0 = backPictureHeight > 0 ? static_cast<float>(backPictureHeight) : 356.0f;
    const float h = h0 * singleMaxUpscale / std::max(uiScale, 0.1f);
    // Clamped as a float first: a huge picture must not overflow the conversion.
    return static_cast<int32_t>(
        std::clamp(h, static_cast<float>(revealSingleShortest), static_cast<float>(revealSingleTallest)));
}

bool revealCardsAllTurned(const GachaState& g, const RevealConfig& c, float now) {
    if (g.revealCards.empty() || g.showIndex >= 0) return false;
    // A negative revealedAt counts as not yet turned.
    for (const RevealCard& card : g.revealCards)
        if (card.revealedAt < 0 || now - card.revealedAt < c.flip) return false;
    return true;
}

float revealShowCharge(const RevealConfig& c, int32_t effectiveGrade) {
    return effectiveGrade == 6 ? c.chargeMyth : c.charge;
}

void addShake(float& x, float& y, float tau, float duration, float amplitude) {
    if (tau < 0 || tau >= duration || duration <= 0) return;
    // The squared fade leaves a quarter of the amplitude at half time.
    const float k = 1 - tau / duration;
    const float a = amplitude * k * k;
    x += std::sin(95 * tau) * a;
    y += std::cos(70 * tau) * a * 0.6f;
}

int32_t rowWidth(const std::vector<int32_t>& widths, size_t first, size_t end) {
    int32_t sum = 0;
    // Widths 100, 120 and 90 give 310 + 2 x 34 = 378.
    for (size_t j = first; j < end && j < widths.size(); ++j) sum += widths[j] + (j > first ? revealStatGap : 0);
    return sum;
}

float revealSparkHash(int32_t j, float z) {
    const float v = std::sin(12.9898f * static_cast<float>(j) + z) * 43758.547f;
    return v - std::floor(v);
}

RevealStatRows splitRevealStatRows(const std::vector<int32_t>& widths, int32_t safeWidth) {
    RevealStatRows rows;
    if (rowWidth(widths, 0, widths.size()) > safeWidth - 40) {
        rows.firstRowEnd = (widths.size() + 1) / 2;
        // A single line that is too wide still stays one row.
        rows.twoRows = rows.firstRowEnd < widths.size();
    } else {
        rows.firstRowEnd = widths.size();
    }
    return rows;
}

std::string revealStatLine(const StatBonus& stat, int32_t shownValue, bool chinese) {
    std::string text = statName(stat.type, chinese) + " +" + std::to_string(shownValue);
    if (stat.type >= 102 && stat.type <= 105) text += "%";
    return text;
}

int32_t revealCountedValue(int32_t value, float lt) {
    // Cubic ease-out over 0.35 s: halfway, a value of 80 already shows 70.
    const float p = 1 - std::min(std::max(lt, 0.0f) / 0.35f, 1.0f);
    return static_cast<int32_t>(std::lround((1 - p * p * p) * static_cast<float>(value)));
}

uint32_t revealFlashColour(uint32_t c) {
    // 1275 is 5 x 255, so channel 0 becomes 212 and 255 stays 255.
    const uint32_t r = ((c & 0xFF) + 1275) / 6, g = ((c >> 8 & 0xFF) + 1275) / 6, b = ((c >> 16 & 0xFF) + 1275) / 6;
    return r | g << 8 | b << 16;
}

int32_t revealFlashAlpha(int32_t flashAlpha, float p) {
    const float q = 1 - std::clamp(p, 0.0f, 1.0f);
    return static_cast<int32_t>(static_cast<float>(std::max(flashAlpha, 250)) * q * q);
}

}  // namespace kovrane
