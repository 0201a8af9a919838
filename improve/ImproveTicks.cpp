#include "core/Game.h"
#include "improve/ImproveTicks.h"

namespace kovrane {

// The ring has no textures yet.
void destroyRuneTextures() {}

}  // namespace kovrane
