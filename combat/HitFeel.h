#pragma once

namespace kovrane::HitFeel {

// Fills the hit-feel tuning from the built-in preset and hitfeel.ini beside the program.
void loadIni();
// Per-frame hit feel and the sliding of stacked floating numbers.
void update(float dt);
void slideStacked(float dt);

}  // namespace kovrane::HitFeel
