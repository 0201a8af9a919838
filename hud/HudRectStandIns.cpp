#include "hud/HudRects.h"
#include "hud/HudWindows.h"
#include "ui/Metrics.h"

// temporary until the HUD layout lands: the touch layout's button cluster at fixed places;
// the pc layout's pieces and the menu, bag and chat pieces hidden (offscreen), so no click
// lands on a button that is not drawn.
namespace kovrane::hud {

namespace {
int32_t W() { return ScreenMetrics::width; }
int32_t H() { return ScreenMetrics::height; }
Rect hidden() { return Rect{-10000, -10000, 0, 0}; }  // off screen: no point falls in it
}  // namespace

Rect attackRect() {
    if (pcLayout) return hidden();
    return {W() - ScreenMetrics::safeRight - 150, H() - 150, 110, 110};
}
Rect spareRect() {
    if (pcLayout) return hidden();
    const Rect a = attackRect();
    return {a.x + a.w - 30, a.y - 8, 34, 34};
}
// The skill buttons on a quarter circle left of and above the attack button.
Rect skillButtonRect(int32_t i) {
    static const int32_t dx[5] = {-125, -115, -85, -40, 10};
    static const int32_t dy[5] = {20, -45, -100, -135, -150};
    if (pcLayout) return hidden();
    const Rect a = attackRect();
    const int32_t k = i < 0 ? 0 : (i > 4 ? 4 : i);
    return {a.x + a.w / 2 + dx[k] - 35, a.y + a.h / 2 + dy[k] - 35, 70, 70};
}
Rect quickSlotRect(int32_t i) {
    if (pcLayout) return hidden();
    return {W() / 2 - 174 + i * 58, H() - 62, 54, 54};
}
Rect lockRect() {
    if (pcLayout) return hidden();
    return {W() - ScreenMetrics::safeRight - 62, H() - 300, 52, 52};
}
Rect talkButtonRect() {
    if (pcLayout) return hidden();
    return {W() - ScreenMetrics::safeRight - 62, H() - 360, 52, 52};
}
Rect sysButtonRect(int32_t i) {
    if (pcLayout) return hidden();
    return {W() - ScreenMetrics::safeRight - 60 * i, 10, 50, 50};
}
Rect pkRect() {
    if (pcLayout) return hidden();
    return {ScreenMetrics::safeLeft + 236, 8, 44, 44};
}
Rect stickRect() {
    if (pcLayout) return hidden();
    return {ScreenMetrics::safeLeft + 30, H() - 230, 170, 170};
}
Rect menuRowRect(int32_t) { return hidden(); }
Rect bagRect() { return hidden(); }

std::vector<HudBox> collectBoxes() {
    std::vector<HudBox> boxes{{"attack", attackRect()}, {"lock", lockRect()}, {"plate", plateRect()},
                           {"pk", pkRect()},         {"stick", stickRect()}};
    for (int32_t i = 0; i < 5; ++i) boxes.push_back({"skill", skillButtonRect(i)});
    for (int32_t i = 0; i < 6; ++i) boxes.push_back({"slot", quickSlotRect(i)});
    for (int32_t i = 1; i <= 3; ++i) boxes.push_back({"system", sysButtonRect(i)});
    return boxes;
}

}  // namespace kovrane::hud
