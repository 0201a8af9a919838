#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovrane {
struct DrawItem;
struct FloatingText;
}

namespace kovrane::HitFeel {

// Fills the hit-feel tuning from the built-in preset and hitfeel.ini beside the program.
void loadIni();
// Per-frame hit feel and the sliding of stacked floating numbers.
void update(float dt);
void slideStacked(float dt);
// Shifts the items an entity pushed (from first on) by its running shove.
void applyShove(int32_t id, std::vector<DrawItem>& items, size_t first);
// Schedules the hit reaction of one attack result; a negative delay means the attacker's swing delay.
void queueHit(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags, int32_t delayMs);
// Turns the floating text just added into a hit-feel number of that kind.
void spawnNumber(FloatingText& text, int32_t kind, int32_t extra);

}  // namespace kovrane::HitFeel
