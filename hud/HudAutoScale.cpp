#include "core/Game.h"
#include "hud/HudBanner.h"
#include "hud/HudCheck.h"
#include "hud/HudScale.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <cmath>

// The automatic UI scale: the base scale that leaves room for the notice strip, and the range of
// UI factors at which the layout check passes. Both searches are cached on what they read and
// run again only on a new window size, safe insets, base scale or layout.
namespace kovrane {

namespace hud {

float baseScale = 1.0f;

namespace {

struct BaseScaleCache {
    bool filled = false;
    int64_t key = 0;
    float result = 1.0f;
};
BaseScaleCache baseScaleCache;

int32_t scaleHundredths(float x) { return static_cast<int32_t>(std::lround(100.0f * x)); }
float scaleFromHundredths(int32_t n) { return static_cast<float>(n) / 100.0f; }

// Puts the UI scale back however the search ends.
struct UiScaleKeeper {
    float saved = ScreenMetrics::uiScale;
    UiScaleKeeper() = default;
    ~UiScaleKeeper() { ScreenMetrics::uiScale = saved; }
    UiScaleKeeper(const UiScaleKeeper&) = delete;
    UiScaleKeeper& operator=(const UiScaleKeeper&) = delete;
};

// Steps up to 1.30 and down to 0.80 from x while each factor passes.
template <class Passes>
FactorRange factorRangeAround(float x, Passes passes) {
    FactorRange r;
    const int32_t start = scaleHundredths(x);
    r.max = x;
    for (int32_t n = start + 1; n <= 130; ++n) {
        if (!passes(scaleFromHundredths(n))) break;
        r.max = scaleFromHundredths(n);
    }
    r.min = x;
    for (int32_t n = start - 1; n >= 80; --n) {
        if (!passes(scaleFromHundredths(n))) break;
        r.min = scaleFromHundredths(n);
    }
    return r;
}

}  // namespace

void resetScaleCaches() {
    baseScaleCache = BaseScaleCache{};
    baseScale = 1.0f;
}

float fitBaseScale(float wanted, float floor) {
    const int64_t key = ((int64_t{ScreenMetrics::width} * 1000 + ScreenMetrics::safeLeft) * 1000 +
                         ScreenMetrics::safeRight) * 10000 +
                        int64_t{scaleHundredths(wanted)} * 100 + scaleHundredths(floor);
    if (baseScaleCache.filled && baseScaleCache.key == key) return baseScaleCache.result;
    UiScaleKeeper keep;
    baseScaleCache.result = wanted;
    for (int32_t n = scaleHundredths(wanted); n >= scaleHundredths(floor); --n) {
        setUiScale(scaleFromHundredths(n));
        UiScaleScope units;
        if (pcLayout || topRowHasRoom()) {
            baseScaleCache.result = scaleFromHundredths(n);
            break;
        }
    }
    baseScaleCache.filled = true;
    baseScaleCache.key = key;
    return baseScaleCache.result;
}

std::set<std::string> failingBoxesAt(float factor) {
    setUiScale(factor * baseScale);
    std::set<std::string> keys;
    UiScaleScope units;
    for (const std::string& problem : checkLayout()) keys.insert(problemKey(problem));
    return keys;
}

FactorRange uiFactorRange(float x, const FailingAt& failing) {
    return factorRangeAround(x, [&failing](float f) { return failing(f).empty(); });
}

FactorRange uiFactorRangeTolerant(float x, const std::set<std::string>& tolerated, const FailingAt& failing) {
    return factorRangeAround(x, [&](float f) {
        for (const std::string& key : failing(f))
            if (!tolerated.contains(key)) return false;
        return true;
    });
}

FactorRange uiFactorRange(float x) { return uiFactorRange(x, failingBoxesAt); }

FactorRange uiFactorRangeTolerant(float x, const std::set<std::string>& tolerated) {
    return uiFactorRangeTolerant(x, tolerated, failingBoxesAt);
}

FactorRange searchUiFactorRange(const FailingAt& failing) {
    const std::set<std::string> atOne = failing(1.0f);
    if (atOne.empty()) return uiFactorRange(1.0f, failing);
    for (int32_t n = 99; n >= 50; --n) {
        const float f = scaleFromHundredths(n);
        if (!failing(f).empty()) continue;
        // Every factor between f and 1.00 failed: the range tops out at f.
        FactorRange r = uiFactorRange(f, failing);
        r.max = f;
        return r;
    }
    return uiFactorRangeTolerant(1.0f, atOne, failing);
}

}  // namespace hud

void Game::autoUiScale() {
    const uint64_t metrics = (static_cast<uint64_t>(ScreenMetrics::width) * 1000000u +
                              static_cast<uint64_t>(ScreenMetrics::safeLeft) * 1000u +
                              static_cast<uint64_t>(ScreenMetrics::safeRight)) * 1000u +
                             static_cast<uint64_t>(hud::scaleHundredths(hud::baseScale));
    const uint64_t key = metrics * 1000003u + HudLayout::hash() % 1000003u;
    if (hud.autoScaleCached && hud.autoScaleKey == key) return;
    hud.autoScaleCached = true;
    hud.autoScaleKey = key;
    hud::UiScaleKeeper keep;
    const hud::FactorRange range = hud::searchUiFactorRange(hud::failingBoxesAt);
    uiFactorMin = range.min;
    uiFactorMax = range.max;
}

}  // namespace kovrane
