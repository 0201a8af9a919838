// temporary until the psionic quick slots land
#include "core/Game.h"

namespace kovrane {

int32_t Game::quickSlotPsionic(int32_t) const { return -1; }

}  // namespace kovrane
