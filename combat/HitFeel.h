#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovrane {
struct DrawItem;
}

namespace kovrane::HitFeel {

// Fills the hit-feel tuning from the built-in preset and hitfeel.ini beside the program.
void loadIni();
// Per-frame hit feel and the sliding of stacked floating numbers.
void update(float dt);
void slideStacked(float dt);
// Shifts the items an entity pushed (from first on) by its running shove.
void applyShove(int32_t id, std::vector<DrawItem>& items, size_t first);

}  // namespace kovrane::HitFeel
