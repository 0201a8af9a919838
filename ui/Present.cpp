/*
 * Reads the presentation settings from JSON and turns ages into scales, fades, alphas and rects.
 * Nothing here draws or keeps state: callers pass in the settings and the time elapsed, so the
 * same input gives the same frame. Durations of zero or less mean that the effect is already over
 * or absent, and the code tests for them before it divides. The two fade-out functions return -1
 * where their caller has nothing left to fade.
 */
#include "ui/Present.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

struct NumberKey {
    const char* key;
    float UiPresent::*field;
    float low, high;
};

// Adding a setting takes one row: the JSON key, the member it writes and the range it is clamped
// to.
const NumberKey kNumbers[] = {
    {"glassOpacity", &UiPresent::glassOpacity, 0.3f, 1.0f},
    {"backdropDim", &UiPresent::backdropDim, 0.0f, 0.8f},
    {"openMs", &UiPresent::openMs, 0.0f, 1000.0f},
    {"closeMs", &UiPresent::closeMs, 0.0f, 1000.0f},
    {"openScale", &UiPresent::openScale, 0.8f, 1.0f},
    {"openSlidePx", &UiPresent::openSlidePx, 0.0f, 60.0f},
    {"sweepMs", &UiPresent::sweepMs, 0.0f, 3000.0f},
    {"ringPulseMs", &UiPresent::ringPulseMs, 200.0f, 10000.0f},
    {"countUpMs", &UiPresent::countUpMs, 0.0f, 3000.0f},
    {"glassTint", &UiPresent::glassTint, 0.3f, 1.0f},
    {"underGlass", &UiPresent::underGlass, 0.2f, 1.0f},
};

struct BoolKey {
    const char* key;
    bool UiPresent::*field;
};

const BoolKey kBools[] = {
    {"shadow", &UiPresent::shadow},
    {"vignette", &UiPresent::vignette},
    {"reduceMotion", &UiPresent::reduceMotion},
    {"shadowUnderGlass", &UiPresent::shadowUnderGlass},
};

}  // namespace

void applyUiPresent(UiPresent& present, const std::string& text) {
    // The arguments turn exceptions off, so bad text gives a discarded value, and let the text
    // contain comments.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) return;
    for (const NumberKey& k : kNumbers) {
        auto it = doc.find(k.key);
        if (it == doc.end() || !it->is_number()) continue;
        double v = it->get<double>();
        if (std::isnan(v)) continue;
        // Clamping happens in double, before the cast, so a huge number such as 1e300 becomes the
        // upper limit and not an out-of-range float.
        present.*k.field = static_cast<float>(std::clamp(v, static_cast<double>(k.low), static_cast<double>(k.high)));
    }
    for (const BoolKey& k : kBools) {
        auto it = doc.find(k.key);
        if (it != doc.end() && it->is_boolean()) present.*k.field = it->get<bool>();
    }
}

bool motionOff(const UiPresent& present, bool lessMotion, bool saver) {
    return present.reduceMotion || lessMotion || saver;
}

float appearFactorAt(float ageMs, float countUpMs) {
    float v = countUpMs > 0 ? std::clamp(ageMs / countUpMs, 0.0f, 1.0f) : 1.0f;
    return 1 - (1 - v) * (1 - v);
}

OpenMotion openMotionAt(float ageMs, const UiPresent& present) {
    OpenMotion m;
    // The default OpenMotion is the resting state: scale 1, slide 0, not running.
    if (present.openMs <= 0) return m;
    float t = std::clamp(ageMs / present.openMs, 0.0f, 1.0f);
    if (t >= 1) return m;
    // Cubic ease-out, quick at first. With the defaults at 80 ms, t is 0.5 and e 0.875, giving
    // scale 0.995 and slide 1.25.
    float e = 1 - (1 - t) * (1 - t) * (1 - t);
    m.running = true;
    m.scale = present.openScale + (1 - present.openScale) * e;
    m.slide = (1 - e) * present.openSlidePx;
    return m;
}

Rect openViewport(Rect vp, Rect r, float scale, float slide) {
    double cx = r.x + r.w * 0.5, cy = r.y + r.h * 0.5;
    Rect out;
    // SDL multiplies the viewport by the render scale, so the wanted centre is divided by it
    // first. With vp.x 0, centre 250 and scale 0.96, x is 10, and (10 + 250) * 0.96 is about 250
    // again.
    out.x = std::max(0, static_cast<int32_t>(std::lround((vp.x + cx) / scale - cx)));
    out.y = std::max(0, static_cast<int32_t>(std::lround((vp.y + cy + slide) / scale - cy)));
    out.w = static_cast<int32_t>(std::ceil(vp.w / scale)) + 2;
    out.h = static_cast<int32_t>(std::ceil(vp.h / scale)) + 2;
    return out;
}

bool sweepPhase(float ageMs, const UiPresent& present, float& s) {
    if (present.sweepMs <= 0) return false;
    // The sweep starts halfway through the opening: with the defaults it runs from 80 to 500 ms.
    s = (ageMs - present.openMs * 0.5f) / present.sweepMs;
    return s > 0 && s < 1;
}

uint8_t sweepAlpha(float s) {
    return static_cast<uint8_t>(std::clamp<long>(std::lround(std::sin(s * 3.14159f) * 150), 0, 255));
}

Rect sweepBand(Rect panel, float s) {
    float p = (3 - 2 * s) * s * s;
    int32_t b = panel.h * 153 / 131;
    // The band starts one band width left of the panel and ends at its right edge, so it enters
    // and leaves unseen once clipped to the panel.
    return Rect{panel.x + static_cast<int32_t>(std::lround((panel.w + b) * p)) - b, panel.y, b, panel.h};
}

float backdropFadeIn(float sinceStartMs, const UiPresent& present, bool motionIsOff) {
    if (motionIsOff || present.openMs <= 0) return 1;
    return std::clamp(sinceStartMs / present.openMs, 0.0f, 1.0f);
}

float backdropFadeOut(float sinceLastMs, const UiPresent& present, bool motionIsOff) {
    if (motionIsOff || present.closeMs <= 0) return -1;
    float t = sinceLastMs / present.closeMs;
    if (t < 0 || t >= 1) return -1;
    return (1 - t) * (1 - t);
}

uint8_t vignetteDimAlpha(const UiPresent& present, float f) {
    return static_cast<uint8_t>(std::clamp<long>(std::lround(present.backdropDim * 255 * f), 0, 255));
}

float coveredFade(float sinceSeen, float openSeconds) {
    if (openSeconds <= 0) return 0;
    return std::clamp(1 - sinceSeen / openSeconds, 0.0f, 1.0f);
}

float uncoveredFade(float fadeAtCover, float sinceUncovered, float closeSeconds) {
    float u = closeSeconds > 0 ? sinceUncovered / closeSeconds : 1;
    if (u >= 1) return -1;
    // Rises linearly from the fade it had when covered: 0.2 is back to 0.6 halfway through.
    return fadeAtCover + (1 - fadeAtCover) * std::max(u, 0.0f);
}

void shadowStrips(Rect p, Rect out[4]) {
    // Each strip reaches 14 inside the panel's edge. The side strips are h - 28 high, so a low
    // panel gives them no height and the caller must skip them.
    out[0] = Rect{p.x - 34, p.y - 24, p.w + 68, 38};
    out[1] = Rect{p.x - 34, p.y + p.h - 14, p.w + 68, 58};
    out[2] = Rect{p.x - 34, p.y + 14, 48, p.h - 28};
    out[3] = Rect{p.x + p.w - 14, p.y + 14, 48, p.h - 28};
}

}  // namespace kovrane
