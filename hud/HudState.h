#pragma once
// The HUD's state: the panels the back step closes and the quick slots.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <deque>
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

struct HudState {
    bool moreMenuOpen = false;
    bool usedUpListOpen = false;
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
    // HUD frame (hud/HudFrame.cpp): the buff overflow list and the chat input as the last frame saw it.
    bool buffOverflowOpen = false;
    bool chatInputWasActive = false;
    // --- Nearby attackable players list (hud/NearbyPlayers.cpp) ---
    NearbyListState nearbyList;

    // --- Automatic UI scale (hud/HudAutoScale.cpp) ---
    bool autoScaleCached = false;  // autoScaleKey holds the key of the last range search
    uint64_t autoScaleKey = 0;
};

}  // namespace kovrane
