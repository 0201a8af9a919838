#pragma once
// The feature windows, one row each. The window pass, the click router, the any-window test, the side-panel
// rule and the back step all read this table, so a new window is one row plus its own files.

#include <cstdint>
#include <span>

namespace kovrane {

class Game;

// How the window pass calls a row's drawer.
enum class WindowDraw : uint8_t {
    ifOpen,  // while open, inside the window's present scope
    always,  // every frame, the drawer decides; the present scope only while open
    own,     // while open; the drawer opens its own scopes (side panels, the bank's bag)
};

struct WindowRow {
    int32_t id;          // windowid::, also the present scope's id
    const char* name;
    bool (*isOpen)(const Game&);
    void (*draw)(Game&);
    WindowDraw drawMode;
    int32_t drawRank;    // the window pass draws low ranks first, so high ranks lie on top
    int32_t clickRank;   // clicks are offered to low ranks first; the back step walks the same order
    bool (*click)(Game&, uint64_t packed);  // true: the click is taken
    bool hidesSidePanels;
    bool (*back)(Game&);  // one back step while open; false: nothing of it closed, the step goes on
};

// Every row, in click rank order.
std::span<const WindowRow> windowTable();
// The same rows in draw rank order.
std::span<const WindowRow* const> windowDrawOrder();

// Draws `drawer` inside the present scope of window `id` (for rows drawn their own way).
void drawInWindowScope(Game& g, int32_t id, void (Game::*drawer)());

// The clicks of the windows that have no handler of their own (ui/ClickRouter.cpp). They take every click
// while open, also one that hits none of their buttons.
bool clickGameMenu(Game& g, uint64_t packed);
bool clickMapWindow(Game& g, uint64_t packed);
bool clickNpcTalk(Game& g, uint64_t packed);
bool clickShop(Game& g, uint64_t packed);
bool clickBank(Game& g, uint64_t packed);

// The back steps of the windows whose step depends on what is open inside them (ui/Windows.cpp).
bool backGacha(Game& g);
bool backFortress(Game& g);
bool backTradeFamily(Game& g);
bool backEquipView(Game& g);
bool backSocial(Game& g);
bool backPsionics(Game& g);
bool backStatus(Game& g);
bool backBank(Game& g);
bool backInventory(Game& g);

}  // namespace kovrane
