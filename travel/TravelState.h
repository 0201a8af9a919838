#pragma once
// Travel, quests and other windows: saved places, rankings, quests, NPC conversation, daily check-in, the
// map window and the game menu.

#include "items/ItemTypes.h"
#include "travel/MapTravelState.h"
#include "travel/NpcTalkState.h"
#include "travel/TravelWindows.h"
#include "ui/ClassicWindow.h"
#include "ui/Rect.h"
#include "ui/TextField.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

struct SavedPlace {
    int32_t index = 0;
    int32_t map = 0;
    std::string name;
};

struct RankingsState {
    bool available = false;  // from EventNotice 221
    bool open = false;
};

struct TravelState {
    // The classic windows' open flags: quest guide, help, map, game menu, NPC conversation
    ClassicWindow questWindow, helpWindow, mapWindow, menuWindow, npcTalkWindow;
    bool uiSizeDragging = false;   // the game menu's UI size slider is held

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

    // Quests, saved places, daily check-in, rankings
    std::set<int32_t> doneQuests;  // done-quest flags, from QuestFlagsNotice
    std::vector<SavedPlace> savedPlaces;
    bool savedPlacesOpen = false;
    bool savedPlaceDeleteArmed = false;
    TextField savedPlaceName;
    DailyState daily;
    int32_t dailyAutoOpenedKey = -1;  // the day key the daily window last opened by itself for; kept across resets
    RankingsState rankingsState;

    MapTravelState mapTravel;
    uint32_t lastReviveAt = 0;  // ticks of the last ReviveRequest; 0 none
};

}  // namespace kovrane
