/*
 * Answers movement questions from plain numbers: pace, report timing, reach, stick direction and
 * the walk that closes a gap between two positions. The functions keep no state, so the caller
 * owns the burst count, its start tick and the previous step and passes them in. Only the resync
 * walk looks at the map, through canStep for short gaps and findPath for longer ones.
 */
#include "control/MotionRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane {

// Without a known maximum the stamina value is ignored and step time decides: 450 ms or slower is
// walking.
bool walkingPace(int32_t stepMs, int32_t stamina, int32_t maxStamina) {
    if (maxStamina <= 0) return stepMs >= 450;
    return stamina <= 0;
}

bool burstAllows(int32_t burstCount, uint32_t burstStart, uint32_t now, bool walking) {
    // Signed, across the wrap of the ticks: a window that starts after now has not passed.
    const int32_t since = static_cast<int32_t>(now - burstStart);
    // Only a count of exactly 2 is held back. Walking from tick 1000, it is refused at 1600 and
    // allowed from 1670 on.
    return burstCount != 2 || since >= static_cast<int32_t>(burstWindowMs(walking));
}

// Widening to 64 bits before subtracting keeps distant cells from overflowing. For code 2 with
// range 3 the two distances may add up to 6; a range below 1 counts as 1.
bool reachRule(int32_t code, int32_t range, Cell f, Cell t) {
    const int64_t dx = std::llabs(static_cast<int64_t>(t.x) - f.x), dy = std::llabs(static_cast<int64_t>(t.y) - f.y);
    switch (code) {
    case 2:
    case 5: return dx + dy <= 2 * static_cast<int64_t>(std::max(range, 1));
    case 3: return dx + dy <= 4;
    case 4: return std::max(dx, dy) <= 2;
    default: return false;
    }
}

// A 500 ms step gives 2 cells per second, times 1.6 is 3.2. Steps slower than 2000 ms stay at 0.8.
double runCreditRate(int32_t stepMs) { return std::max(1000.0 / std::max(stepMs, 1), 0.5) * 1.6; }

namespace {
struct StickRow {
    Cell step;
    float x, y;
};
constexpr StickRow stickRows[8] = {
    {{1, -1}, 64, 0},  {{1, 0}, 32, 16},  {{1, 1}, 0, 32},    {{0, 1}, -32, 16},
    {{-1, 1}, -64, 0}, {{-1, 0}, -32, -16}, {{-1, -1}, 0, -32}, {{0, -1}, 32, -16},
};
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

int32_t stickDirectionOrder(float stickX, float stickY, Cell previous, Cell out[3]) {
    const float a = std::atan2(stickY, stickX);
    struct Choice {
        Cell step;
        float off;
    };
    Choice c[8];
    for (int i = 0; i < 8; ++i) {
        // The raw difference can pass half a turn, so it is wrapped to the shorter way round
        // before comparing.
        float d = a - std::atan2(stickRows[i].y, stickRows[i].x);
        while (d > kPi) d -= 2 * kPi;
        while (d < -kPi) d += 2 * kPi;
        c[i] = {stickRows[i].step, std::fabs(d)};
    }
    std::stable_sort(c, c + 8, [](const Choice& l, const Choice& r) { return l.off < r.off; });
    if (c[1].step == previous && c[1].off - c[0].off < 0.10472f) std::swap(c[0], c[1]);
    int32_t n = 0;
    out[n++] = c[0].step;
    // Choices more than 1.2 radians off, about 69 degrees, are dropped. A stick pushed straight
    // right yields {1,-1}, {1,0} and {0,-1}; the last two tie and the stable sort keeps their
    // table order.
    if (c[1].off < 1.2f) out[n++] = c[1].step;
    if (c[2].off < 1.2f) out[n++] = c[2].step;
    return n;
}

std::vector<Cell> resyncWalk(const WalkMap& walk, const CellKeySet& occupied, Cell r, Cell to) {
    const int32_t dx = to.x - r.x, dy = to.y - r.y;
    const int32_t m = std::max(std::abs(dx), std::abs(dy));
    std::vector<Cell> w;
    if (m > 4 || walk.width <= 0) return w;
    if (m == 2) {
        Cell mid{r.x + signOf(dx), r.y + signOf(dy)};
        // A knight's move round a refused corner takes the straight cell first.
        if (std::abs(dx) == 2 && std::abs(dy) == 1 && !canStep(walk, r.x, r.y, signOf(dx), signOf(dy)))
            mid.y = r.y;
        else if (std::abs(dy) == 2 && std::abs(dx) == 1 && !canStep(walk, r.x, r.y, signOf(dx), signOf(dy)))
            mid.x = r.x;
        if (canStep(walk, r.x, r.y, mid.x - r.x, mid.y - r.y) && canStep(walk, mid.x, mid.y, to.x - mid.x, to.y - mid.y))
            w = {mid, to};
    } else if (m < 2) {
        if ((dx == 0 && dy == 0) || canStep(walk, r.x, r.y, dx, dy)) w = {to};
    } else {
        std::vector<Cell> path;
        // A detour of up to six cells is accepted, and only if it really ends at the target;
        // otherwise w stays empty.
        if (findPath(walk, occupied, r.x, r.y, to.x, to.y, path) && path.size() < 7 && !path.empty() && path.back() == to)
            w = std::move(path);
    }
    return w;
}

}  // namespace kovrane
