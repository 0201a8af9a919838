// temporary until the toolkit's skill slot with the HUD's psionic icons lands
#include "core/Game.h"

namespace kovrane {

void Game::drawSkillSlot(int32_t, Rect rect, bool) { drawMobilePicture("skill_slot", rect); }

}  // namespace kovrane
