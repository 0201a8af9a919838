#pragma once
// The HUD's state: the panels the back step closes and the quick slots.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

// A queued HUD text (ticker, centre notices); start is the game time of its first frame, -1 until then.
struct TimedText {
    std::string text;
    float start = -1;
};
inline constexpr size_t maxCentreNotices = 6;
inline constexpr size_t maxTickerTexts = 6;

// The nearby attackable players list, kept from frame to frame; the tap handler reads the rows
// the last frame drew (UI units).
struct NearbyListState {
    std::vector<int32_t> order;  // entity ids in display order
    float lastSort = -100;       // game time of the last full re-sort by distance
    int32_t page = 0;
    int32_t visibleRows = 0;     // rows drawn this frame, the "more" row included; 0: not drawn
    Rect panelRect{};
    std::array<Rect, 8> rowRects{};
    std::array<int32_t, 8> rowIds{};  // -1: the "more" row
};

// One timed account boost of BuffListNotice (kind 1 double EXP, 2 better drops, 3 transformation).
struct Boost {
    int32_t itemId = 0;
    float secondsLeft = 0;  // when received
    float receivedAt = 0;   // game time
    uint8_t running = 0;    // 0: the timer stands
};

// What a drawn buff chip answers to a tap (rebuilt every frame). kind 0 a chip of the row, 1 the "+N" chip,
// 2 a chip of the overflow list.
struct ChipTap {
    Rect rect;
    std::string text;
    int32_t itemId = 0;
    int32_t holdCategory = 0;
    int32_t kind = 0;
};

// The last hold request a chip sent.
struct ChipHold {
    int32_t category = 0;
    int32_t id = 0;
    float time = -100;
};

// The current map's minimap description (minimap/MAP%04d/info.json).
struct MinimapInfo {
    int32_t mapId = -1;  // -1: ask again
    uint8_t valid = 0;
    int32_t tile = 0, cols = 0, rows = 0;
    float scale = 16.0f;  // world pixels per minimap pixel
    float boxX = 0, boxY = 0;
};

struct MinimapDot {
    float x = 0, y = 0;
};

struct HudState {
    bool moreMenuOpen = false;
    std::array<int32_t, 6> quickSlotItems{-1, -1, -1, -1, -1, -1};

    // --- Chat tabs and input, ticker and centre notices (hud/ChatTabs.cpp, HudChatBox.cpp, Ticker.cpp) ---
    int32_t chatTab = 0;           // line filter of the selected tab: 0 all, 1 party, 2 shout, 3 guild, 4 whispers, 5 system
    float lastChatTabTap = -100;   // game time of the last tab tap; the tabs stay in use 4 s after it
    std::vector<TimedText> ticker;          // head on screen, at most maxTickerTexts
    std::vector<TimedText> centreNotices;   // head on screen, oldest first, at most maxCentreNotices

    // --- Item quick slots and the attack-key picker (hud/QuickSlots.cpp, hud/AttackButton.cpp) ---
    std::string quickSlotsOwner;  // the character whose quick slots are loaded; empty before the first
    float lastQuickUse = -100;    // game clock of the last use of slot 3, 4 or 5
    bool attackPickerOpen = false;
    // HUD frame (hud/HudFrame.cpp): the chat input as the last frame saw it.
    bool chatInputWasActive = false;
    // --- Nearby attackable players list (hud/NearbyPlayers.cpp) ---
    NearbyListState nearbyList;

    // --- Automatic UI scale (hud/HudAutoScale.cpp) ---
    bool autoScaleCached = false;  // autoScaleKey holds the key of the last range search
    uint64_t autoScaleKey = 0;

    // --- Buff chips, used-up notices and the minimap (hud/BuffChips.cpp, hud/BuffChipDraw.cpp, hud/UsedUp.cpp,
    // hud/Minimap.cpp) ---
    std::map<int32_t, Boost> boosts;      // by kind; each BuffListNotice replaces them
    bool buffOverflowOpen = false;        // the chips that did not fit are listed
    std::vector<ChipTap> usedUpNotices;   // this frame's chip tap records, in drawing order
    ChipHold lastChipHold;
    int32_t lastChipTapItem = 0;          // the used-up notice tapped last, and when
    float lastChipTapTime = -100;
    std::set<int32_t> usedUpItems;        // item ids with a used-up notice; 1044: the protector ended
    std::string usedUpOwner;              // the character whose notices are loaded
    bool usedUpPrimed = false;            // an inventory message came since the entry
    int32_t lastProtectorDays = -1;
    MinimapInfo minimapInfo;
    std::vector<MinimapDot> minimapLater[2];  // this frame's monster and player marks, drawn after the NPCs'
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh but for what this
// moves over: the quick slots and the used-up notices, kept with the name of the character they were loaded for,
// the chat tab the player chose and the automatic UI scale's cached search.
void keepAcrossCharacters(HudState& old, HudState& fresh);

// Every entry, a change of map too: the boosts come again, and the next inventory message only records what is worn.
void leaveMap(HudState& h);

}  // namespace kovrane
