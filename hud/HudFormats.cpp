/*
 * Turns amounts and seconds into short Korean or Chinese HUD texts, and holds two small helpers
 * for kit pieces and rects. In the time texts language 1 selects Chinese and any other value
 * Korean.
 */
#include "hud/HudWidgets.h"
#include "core/Language.h"
#include "hud/HudLayout.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane::hud {

namespace {
// The long long parameter makes an int64_t argument match %lld on every platform.
std::string format(const char* pattern, long long a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}
std::string format(const char* pattern, long long a, long long b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}
}  // namespace

bool pieceFromHudFolder(const UiKit& kit, const std::string& name) {
    const KitPiece* piece = kit.find(name);
    return piece && piece->file.find("/hud/") != std::string::npos;
}

void clampIntoSafeArea(Rect& rect, int32_t margin) {
    // Hidden rects must stay hidden, so they are not pulled back onto the screen.
    if (rect.x < -8999 || rect.y < -8999 || rect.w <= 0) return;
    const SafeArea area = safeArea();
    rect.x = std::max(rect.x, area.left);
    // The right edge wins over the left one when the rect is wider than the safe area.
    if (rect.x + rect.w > area.right) rect.x = area.right - rect.w;
    rect.y = std::max(rect.y, area.top);
    // The margin keeps room below the rect, as for a label: bottom 700, height 34 and margin 14
    // give y 652 at most. Coming last, the bottom edge wins over the top.
    if (rect.y + rect.h + margin > area.bottom) rect.y = area.bottom - rect.h - margin;
}

std::string compactNumber(int64_t value, int32_t language) {
    // Negative values show as 0.
    if (value < 10000) return std::to_string(std::max<int64_t>(value, 0));
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value) / 10000);
    std::string out = text;
    // Drops a bare ".0": 12345 gives 1.2, while 19999 rounds to 2.0 and shows as 2.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out + (pickLanguage(language, "만", "万"));
}

std::string remainingTime(int64_t t, int32_t language) {
    const bool zh = language == 1;
    // Only the largest unit is shown, rounded down: 7199 seconds read as 1 hour.
    if (t >= 86400) return format(zh ? "%lld天" : "%lld일", t / 86400);
    if (t >= 3600) return format(zh ? "%lld时" : "%lld시간", t / 3600);
    if (t < 60) return format(zh ? "%lld秒" : "%lld초", std::max<int64_t>(t, 0));
    return format(zh ? "%lld分" : "%lld분", t / 60);
}

std::string remainingTimeTwoUnits(int64_t t, int32_t language) {
    const bool zh = language == 1;
    t = std::max<int64_t>(t, 0);
    // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds, of which the first two
    // units are shown.
    const int64_t d = t / 86400, h = (t - 86400 * d) / 3600, m = (t % 3600) / 60, s = t % 60;
    if (d >= 1) return format(zh ? "%lld天%lld小时" : "%lld일 %lld시간", d, h);
    if (h >= 1) return format(zh ? "%lld小时%lld分" : "%lld시간 %lld분", h, m);
    if (m >= 1) return format(zh ? "%lld分%lld秒" : "%lld분 %lld초", m, s);
    return format(zh ? "%lld秒" : "%lld초", s);
}

}  // namespace kovrane::hud
