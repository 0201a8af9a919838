#include "core/Game.h"

// temporary until the quick-slot files land
void kovrane::Game::loadPsiPrefs() {}
