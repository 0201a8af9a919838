#pragma once
// Travel, quests and other windows: saved places, rankings, quests, NPC conversation, daily check-in, the
// map window and the game menu.

#include "items/ItemTypes.h"
#include "travel/MapTravelState.h"
#include "travel/NpcTalkState.h"
#include "travel/QuestState.h"
#include "travel/DailyState.h"
#include "ui/ClassicWindow.h"
#include "ui/Rect.h"
#include "ui/TextField.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

// One saved place: slots 1..60 the player's own, 61 and above the server's built-in places.
struct SavedPlace {
    int32_t slot = 0;
    int32_t map = 0;  // shown as the region
    std::string name;
};

// One row of a ranking; job is the class 0..3.
struct RankingRow {
    int32_t rank = 0;
    std::string name;
    int32_t job = 0;
    int32_t level = 0;
    int32_t exp = 0;
};

struct TravelState {
    // The classic windows' open flags: quest guide, help, map, game menu, NPC conversation
    ClassicWindow questWindow, helpWindow, mapWindow, menuWindow, npcTalkWindow;
    // The game menu's UI size slider is held, by this pointer (travel/GameMenu.cpp)
    bool uiSliderDrag = false;
    bool uiSliderByMouse = false;
    int64_t uiSliderFinger = 0;
    bool optionsPending = false;  // a fresh world entry: the switches that are off are told again

    // NPC conversation (travel/NpcTalk.cpp); the placeholder names are the fortress state's
    int32_t talkNpcId = 0;
    int32_t talkDialogueId = 0;
    std::string talkTitle;  // empty when the NPC is not in view
    std::vector<NpcGround> talkGrounds;
    std::vector<NpcService> talkServices;
    int32_t talkTextScroll = 0;
    int32_t talkTextKey = 0;  // NPC id x 100000 + dialogue id of the text scrolled
    Rect talkTextRect{83, 87, 387, 448};  // the text panel of the last frame
    float talkCloseAt = -1;  // Game::now of the link request that closes the window; -1 none
    int32_t talkCloseNpc = 0;
    int32_t talkCloseDialogue = 0;

    // Daily check-in
    DailyState daily;

    // Saved places (travel/SavedPlaces.cpp, travel/SavedPlacesWindow.cpp)
    std::vector<SavedPlace> savedPlaces;  // the last list, in message order
    bool savedPlacesOpen = false;
    int32_t savedPlaceSelected = -1;  // index into savedPlaces
    int32_t savedPlacePage = 0;       // first row shown, a multiple of 6
    TextField placeNameField;
    bool placeDeleteArmed = false;

    // Rankings (travel/Rankings.cpp, travel/RankingsWindow.cpp)
    uint8_t rankingsAvailable = 0;  // the last EventNotice 221 value was not 0
    uint8_t rankingsOpen = 0;
    uint8_t rankingsLoading = 0;
    uint8_t rankingsLoaded = 0;
    int32_t rankingsJob = 0;  // the tab: 0 all classes, 1..4 class + 1
    int32_t rankingsTotal = 0;
    int rankingsScroll = 0;
    float rankingsAskedAt = -100;
    std::vector<RankingRow> rankingsRows;
    std::optional<RankingRow> myRanking;

    // Quest state and the quest guide (travel/Quests.cpp, travel/QuestGuide.cpp)
    QuestGuideState questGuide;         // replaced whole at each fresh world entry
    std::set<int32_t> doneQuestFlags;   // from QuestFlagsNotice; kept across entries
    int32_t guideTab = 0;               // 0 available, 1 all, 2 completed
    int32_t guideScroll = 0;            // first visible list entry
    int32_t guideSelected = -1;         // -1 nothing, -2 the chain, else a quest index
    int32_t guideTextScroll = 0;
    int32_t guideTextQuest = -1;        // the quest the description scroll belongs to
    Rect guideTextRect;                 // the description as drawn last frame; empty when none
    int32_t dailyAutoOpenedKey = -1;  // the day key the daily window last opened by itself for; kept across resets

    MapTravelState mapTravel;
    uint32_t lastReviveAt = 0;  // ticks of the last ReviveRequest; 0 none
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh but for what this
// moves over: the classic windows' sizes and places (closed), the map travel record (every entry starts it over
// itself and keeps the ground list until the new one comes), the done quest flags and the rankings switch, which the
// server may send before the entry, and the day the daily window last opened by itself.
void keepAcrossCharacters(TravelState& old, TravelState& fresh);

}  // namespace kovrane
