#include "combat/HitFeel.h"

namespace kovrane::HitFeel {

// The built-in preset is all there is until combat feel is built.
void loadIni() {}

}  // namespace kovrane::HitFeel
