#pragma once
// The auto-hunt window's settings list: its rows, built afresh for every frame and click, its pages and the
// geometry its clicks are tested against (UI units).

#include "ui/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kovrane {

class Game;
struct Options;

// One row of the list.
struct AwRow {
    const char* labelKo = "";  // empty for buff rows
    const char* labelZh = "";
    bool isSwitch = false;     // the whole row toggles; else minus and plus buttons
    std::string valueText;
    bool on = false;           // a switch row's state
    std::function<void(int)> change;  // -1 minus, +1 plus, 0 switch tap
    int32_t psionicId = -1;    // the icon leading the row, -1 none
    std::string label;         // used instead of the two labels when not empty
};

using BuffChoices = std::vector<std::pair<int, std::string>>;

// The rows of page Game::control.autoHuntPanelPage.
std::vector<AwRow> awRows(Game& g, Options& options, int language, const std::string& targetName,
                          bool teleportKnown, const BuffChoices& buffChoices, const std::string& ownName,
                          bool finisherKnown);

// Five fixed pages, then one more for every seven buff choices from seven on.
int32_t autoHuntPageCount(size_t buffChoices);
// The row height of a page with that many rows.
int32_t autoHuntRowHeightFor(size_t rows);

// What a click in the window hits, first match wins.
struct AwHit {
    enum Kind { none, close, left, right, minus, plus, toggle, startStop } kind = none;
    int32_t row = -1;
};
AwHit autoHuntPanelHit(Point p, int32_t width, const std::vector<AwRow>& rows, int32_t rowHeight);

}  // namespace kovrane
