#pragma once

namespace kovrane::HitFeel {

// Fills the hit-feel tuning from the built-in preset and hitfeel.ini beside the program.
void loadIni();

}  // namespace kovrane::HitFeel
