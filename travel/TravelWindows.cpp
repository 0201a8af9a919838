#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

// Least stand-ins of the travel, quest and other windows (NPC conversation, map, game
// menu, quest guide, help, saved places, daily check-in, rankings): the place they will
// be built. The language switch and the saved-places request are the real ones.
namespace kovrane {

void Game::drawNpcTalk() { reportWindowDraw("npcTalk"); }
void Game::drawGameMenu() { reportWindowDraw("menu"); }
void Game::drawQuestGuide() { reportWindowDraw("quest"); }
void Game::drawHelp() { reportWindowDraw("help"); }
void Game::drawSavedPlaces() { reportWindowDraw("savedPlaces"); }
void Game::drawDaily() { reportWindowDraw("daily"); }
void Game::drawRankings() { reportWindowDraw("rankings"); }

bool Game::onQuestGuideClick(uint64_t) { return reportWindowClick("quest", true); }
bool Game::onHelpClick(uint64_t) { return reportWindowClick("help", true); }
bool Game::onSavedPlacesClick(uint64_t) { return reportWindowClick("savedPlaces", true); }
bool Game::onDailyClick(uint64_t) { return reportWindowClick("daily", true); }
// The rankings list takes no click until it is built; the click is not taken.
bool Game::onRankingsClick(uint64_t) { return reportWindowClick("rankings", false); }
// The map-travel window comes with its own files; until then it only says whether it would show, so the
// map window draws the overview while the link is down or no list is known.
bool Game::drawMapTravel() { return linkConnected() && travel.mapTravel.listKnown; }
bool Game::onMapTravelClick(int32_t, int32_t) { return linkConnected() && travel.mapTravel.listKnown; }

void Game::closeDaily() { travel.daily.window = 0; }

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

// The conversation's rows: the dialogue's buttons, then its links (Korean texts where given).
std::vector<NpcMenuRow> Game::npcMenuItems() const {
    std::vector<NpcMenuRow> rows;
    const Dialogue* d = data.dialogue(travel.talkDialogueId);
    if (!d) return rows;
    for (const DialogueButton& b : d->buttons) {
        const char* ko = b.p == 10 ? "사기" : b.p == 11 ? "팔기" : b.p == 6 ? "배우기" : b.p == 14 ? "퀘스트" : "수리";
        const char* zh = b.p == 10 ? "购买" : b.p == 11 ? "出售" : b.p == 6 ? "学习" : b.p == 14 ? "任务" : "修理";
        rows.push_back({b.e, 0, language == 1 ? zh : ko});
    }
    for (size_t i = 0; i < d->links.size(); ++i) {
        std::string text = d->links[i].t;
        if (language == 0 && i < d->linksKo.size() && !d->linksKo[i].t.empty()) text = d->linksKo[i].t;
        rows.push_back({d->links[i].e, d->links[i].e, text});
    }
    return rows;
}

// Eleven switch rows in the right-hand part of the menu, above the language button.
Rect settingsRowRect(int32_t row) {
    const int32_t g = (ScreenMetrics::width - 1136) / 2;
    return Rect{g + 588, 68 + 30 * row, 367, 30};
}

// The saved-place chat commands come with the saved places; until then every line is chat.
bool Game::onSavedPlaceCommand(const std::string&) { return false; }

}  // namespace kovrane
