#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

// Least stand-ins of the quest and other windows (quest guide, help, saved places, daily check-in,
// rankings): the place they will be built. The saved-places request is the real one.
namespace kovrane {

void Game::drawSavedPlaces() { reportWindowDraw("savedPlaces"); }
void Game::drawDaily() { reportWindowDraw("daily"); }
void Game::drawRankings() { reportWindowDraw("rankings"); }

bool Game::onSavedPlacesClick(uint64_t) { return reportWindowClick("savedPlaces", true); }
bool Game::onDailyClick(uint64_t) { return reportWindowClick("daily", true); }
// The rankings list takes no click until it is built; the click is not taken.
bool Game::onRankingsClick(uint64_t) { return reportWindowClick("rankings", false); }

void Game::closeDaily() { travel.daily.window = 0; }

void Game::requestSavedPlaces() { send(makePacket(msg::SavedPlaceRequest, std::vector<uint8_t>{0})); }

// The saved-place chat commands come with the saved places; until then every line is chat.
bool Game::onSavedPlaceCommand(const std::string&) { return false; }

}  // namespace kovrane
