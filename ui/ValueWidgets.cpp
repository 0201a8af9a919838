#include "ui/ValueWidgets.h"

#include "core/Clock.h"
#include "core/Game.h"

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
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

int64_t countUpValue(int64_t from, int64_t to, float d, int64_t settled) {
    if (!(d >= 0 && d < 0.6f)) return settled;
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
    int64_t q = quantity;
    switch (button) {
        case 0: q -= 10; break;
        case 1: q -= 1; break;
        case 2: q += 1; break;
        case 3: q = hundred ? 100 : q + 10; break;
        default: break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(q, 1, std::max(maximum, 1)));
}

// --- Double tap and quantity stepper ---

bool Game::isDoubleTap(int32_t index) {
    uint32_t t = clock::ticks();
    bool isDouble = index == doubleTapIndex && t - doubleTapTicks <= 300;
    doubleTapTicks = t;
    doubleTapIndex = isDouble ? -1 : index;
    return isDouble;
}

}  // namespace kovrane
