#pragma once
// The power-saving screen's rules as plain functions: which events count as input and as a press,
// where its text block stands, and how many HP potions the bag holds.

#include "items/ItemTypes.h"

#include <array>
#include <cstdint>

union SDL_Event;

namespace kovrane {

struct GameData;

// How the saver sees one event.
struct SaverInput {
    bool touchMouse = false;  // a mouse button made from a touch
    bool press = false;       // a finger down, a real mouse button down, a first key down
    bool input = false;       // anything the player did, motion and releases included
};
SaverInput classifySaverEvent(const SDL_Event& event);

// The top of the text block: it moves down 14 units a minute through five places, then starts over.
int32_t saverBlockTop(int32_t height, float now);

// Bag cells holding potions (wear 101) that restore HP, counted.
int64_t hpPotionsLeft(const std::array<ItemRecord, bagCells>& bag, const GameData& data);

// Two presses closer than this wake the screen.
inline constexpr float saverDoubleTapSeconds = 1.5f;

}  // namespace kovrane
