#pragma once
// The player menu's least form until the social windows are built: the entries another character's menu offers.

#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

class Game;

enum class PlayerMenuAction { viewEquipment };

struct PlayerMenuEntry {
    PlayerMenuAction action;
    std::string text;
};

// The entries for the current language; viewing equipment only while it is allowed.
std::vector<PlayerMenuEntry> playerMenuEntries(const Game& g);
// The menu's panel and its entry n, centred in a view of that width.
Rect playerMenuRect(int32_t viewWidth, size_t entries);
Rect playerMenuEntryRect(int32_t viewWidth, size_t entry);

}  // namespace kovrane
