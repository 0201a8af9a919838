#include "core/Game.h"

namespace kovrane {

namespace {
// Base size, closed; the per-frame placement gives position and scale.
void setUp(ClassicWindow& window, int w, int h) {
    window.w = w;
    window.h = h;
    window.open = false;
}
}  // namespace

// Runs once in init, after the UI kit. The language is chosen only after options.txt is read,
// so a saved language holds from the first frame.
void Game::loadWindowAssets() {
    data.load();
    initInfoWindows();
    setUp(items.inventoryWindow, 275, 477);
    setUp(items.shopWindow, 273, 433);
    setUp(travel.npcTalkWindow, 317, 499);
    setUp(items.classicStatusWindow, 271, 435);
    setUp(items.bankWindow, 273, 432);
}

void Game::initInfoWindows() {
    GameData::loadQuests(data.quests);
    options.load();
    chooseLanguage();
    setUp(travel.questWindow, 273, 432);
    setUp(travel.helpWindow, 317, 499);
    setUp(travel.mapWindow, 273, 401);
    setUp(travel.menuWindow, 273, 432);
}

}  // namespace kovrane
