#pragma once
// The UI toolkit's state: tap boxes and pointer capture, scroll regions and item grids, the kit, window
// presentation and the value widgets' memory. Windows keep their own state in their subsystems' records.

#include "ui/ItemArt.h"
#include "ui/ItemGrid.h"
#include "ui/Kit.h"
#include "ui/Present.h"
#include "ui/Rect.h"
#include "ui/ScrollRegions.h"
#include "ui/TapBox.h"
#include "ui/TextEntries.h"
#include "ui/WindowManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovrane {

// The shown money's roll from the last amount to the new one.
struct MoneyRoll {
    bool shownInit = false;
    int64_t from = 0, to = 0;
    float changedAt = -100;
};

struct UiState {
    // The entry that takes what is typed; giveKeys (ui/TextEntries.h) alone moves it.
    TextEntry keys = TextEntry::none;

    // Tap boxes and pointer capture
    std::vector<TapBox> tapBoxes;      // registered while this frame draws
    std::vector<TapBox> lastTapBoxes;  // the last finished frame's: every hit test reads these
    PressState press;
    int32_t scrollPressIndex = -1;

    // The window pass. Tests watch it through these: presentScopeHook (id, true) as a window's present scope
    // opens and (id, false) after it closes; presentPassHook 0 as the pass begins, 1 as it ends.
    std::function<void(int32_t id, bool begin)> presentScopeHook;
    std::function<void(int32_t phase)> presentPassHook;
    // The feature windows' drawers report their names here (tests record the order).
    std::function<void(const char* drawer)> windowDrawHook;
    // The feature windows' click handlers report their names here.
    std::function<void(const char* handler)> windowClickHook;
    ItemTip itemTip;
    // What this frame's dialogs ask the player: the item popup stays off these (ui/PopupKeep.h).
    std::vector<Rect> popupKeep;

    // Scrolling item grids: the grids drawn this frame, emptied at every render start
    std::vector<FrameGrid> frameGrids;
    ItemGrid* activeGrid = nullptr;     // the grid a pointer holds
    int32_t gridPressY = 0;
    float gridDragScale = 1;
    GridPicks gridPressPicks;           // the picks before the press, for a drag to restore
    GridClip gridClip;
    Rect bagGridClip;

    // The kit. Tints and colours are packed red-lowest; -1 is white. Widgets keep no state between frames.
    UiKit kit;
    std::unordered_map<std::string, int32_t> fitTextCache;  // fitText: "size|width|text" -> size

    // Scroll regions of the last rendered frame
    std::vector<ScrollRegion> scrollRegions;
    int32_t scrollPressY = 0, scrollPressOffset = 0;
    bool scrollMoved = false;
    int* scrollDragTarget = nullptr;
    int32_t scrollSampleOffset = 0;
    float scrollSampleTime = 0, scrollVelocity = 0;
    int* flingTarget = nullptr;
    float flingPos = 0, flingVelocity = 0, flingTime = 0;
    bool pressStoppedFling = false;

    // Window presentation
    UiPresent uiPresent;
    uint8_t inWindowsPass = 0;
    int32_t presentFrame = 0;
    std::vector<GlassRect> glassRects, lastGlassRects;
    std::map<std::array<int32_t, 4>, HudFade> hudFades;  // keyed by the element's pixel rect
    PresentScope* presentTop = nullptr;
    std::map<uint32_t, Rect> windowRects;
    std::map<uint32_t, WindowSeen> windowSeen;
    float backdropStart = -100, backdropLast = -100;
    uint8_t backdropThisPass = 0, backdropLastPass = 0;
    float appearFactor = 1.0f;

    // Value widgets: the double tap and the shown money's roll
    int32_t doubleTapIndex = -1;
    uint32_t doubleTapTicks = 0;
    MoneyRoll moneyRoll;  // the character's purse: a new stay starts it over, so the next purse shows at once

    // Item cell pictures: the server's item visuals and the animated previews
    std::unordered_map<int32_t, ItemVisual> itemVisuals;
    PreviewStates previewState;  // by item id + 1, or by the complement of a psionic id
};

// A first entry (another character, or the same one after a reconnect): the toolkit's state is the program's and
// stays; of the character there is only the money roll, which starts over.
void forgetCharacter(UiState& ui);

}  // namespace kovrane
