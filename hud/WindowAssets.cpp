#include "core/Game.h"

namespace kovrane {

// The window pictures and data tables join this as their subsystems are built;
// the saved options and the language are read here from the start.
void Game::loadWindowAssets() {
    // The UI kit comes first: the window pictures and every later frame draw with it.
    ui.kit.load(assets, renderer);
    data.load();
    GameData::loadQuests(data.quests);
    options.load();
    chooseLanguage();
}

// The published HUD layout comes with the HUD; until then the built-in layout holds.
void Game::loadPublishedHudLayout() {}

}  // namespace kovrane
