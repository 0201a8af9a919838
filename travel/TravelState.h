#pragma once
// Travel, quests and other windows: saved places, rankings, quests, NPC conversation, daily check-in, the
// map window and the game menu.

#include "items/ItemTypes.h"
#include "travel/MapTravelState.h"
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

    // NPC conversation
    uint32_t talkNpcId = 0;
    int32_t talkDialogueId = 0;
    std::string talkNpcName;
    std::vector<TalkMenuEntry> talkMenu;
    std::vector<TalkExtra> talkExtras;
    float talkFadeStart = -1;
    NpcCloseAt npcCloseAt;
    Rect npcTalkTextRect{70, 90, 400, 250};
    int32_t npcTalkScroll = 0;

    // Quests, saved places, daily check-in, rankings
    std::set<int32_t> doneQuests;  // done-quest flags, from QuestFlagsNotice
    std::vector<SavedPlace> savedPlaces;
    bool savedPlacesOpen = false;
    bool savedPlaceDeleteArmed = false;
    TextField savedPlaceName;
    DailyState daily;
    RankingsState rankingsState;

    MapTravelState mapTravel;
    uint32_t lastReviveAt = 0;  // ticks of the last ReviveRequest; 0 none
};

}  // namespace kovrane
