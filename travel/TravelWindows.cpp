#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

// Least stand-ins of the quest and other windows (game
// menu, quest guide, help, saved places, daily check-in, rankings): the place they will
// be built. The language switch and the saved-places request are the real ones.
namespace kovrane {

void Game::drawGameMenu() { reportWindowDraw("menu"); }
void Game::drawQuestGuide() { reportWindowDraw("quest"); }
void Game::drawHelp() { reportWindowDraw("help"); }
void Game::drawSavedPlaces() { reportWindowDraw("savedPlaces"); }
void Game::drawRankings() { reportWindowDraw("rankings"); }

bool Game::onQuestGuideClick(uint64_t) { return reportWindowClick("quest", true); }
bool Game::onHelpClick(uint64_t) { return reportWindowClick("help", true); }
bool Game::onSavedPlacesClick(uint64_t) { return reportWindowClick("savedPlaces", true); }
// The rankings list takes no click until it is built; the click is not taken.
bool Game::onRankingsClick(uint64_t) { return reportWindowClick("rankings", false); }

void Game::stepUiScale(float step) {
    float f = std::round((options.uiFactor + step) * 100.0f) / 100.0f;
    options.uiFactor = std::clamp(f, uiFactorMin, uiFactorMax);
    options.save();
}

void Game::requestSavedPlaces() { send(makePacket(msg::SavedPlaceRequest, std::vector<uint8_t>{0})); }

void Game::setLanguage(int32_t code, bool apply) {
    code = std::clamp(code, 0, 2);
    language = code >= 1 ? 1 : 0;
    traditional = code == 2;
    if (language != assets.textLanguage) {
        assets.textLanguage = language;
        assets.fontFiles.clear();
        for (auto& files : assets.kindFontFiles) files.clear();
    }
    assets.traditionalOn = traditional && language == 1;
    if (!apply) return;
    options.lang = code;
    options.save();
}

// Eleven switch rows in the right-hand part of the menu, above the language button.
Rect settingsRowRect(int32_t row) {
    const int32_t g = (ScreenMetrics::width - 1136) / 2;
    return Rect{g + 588, 68 + 30 * row, 367, 30};
}

// The saved-place chat commands come with the saved places; until then every line is chat.
bool Game::onSavedPlaceCommand(const std::string&) { return false; }

}  // namespace kovrane
