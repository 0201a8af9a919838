#pragma once
// The scrolling grids of item cells (bag, bank, shared and legion storage): rows
// that scroll by drag, fling and wheel and always come to rest on a whole row.
// The physics are plain functions of SDL ticks so they run without a window.

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

struct StorageSize;

// The scroll state of one grid: at rest at the top, 60-pixel rows until it is drawn.
struct ItemGrid {
    float scroll = 0;         // pixels, 0 .. (rows - visibleRows) x rowHeight
    float velocity = 0;       // pixels per second; positive toward later rows
    float dragStart = 0;      // scroll at the press
    int32_t rowHeight = 60;   // row pitch, at least 1
    int32_t rows = 0;
    int32_t visibleRows = 0;
    uint8_t dragging = 0;     // a pointer holds the grid
    uint8_t moved = 0;        // the held pointer moved 8 pixels or more
    int32_t pressY = 0;
    float sampleY = 0;        // pointer position at the last velocity sample
    uint32_t sampleTicks = 0;
    uint32_t updateTicks = 0;  // last physics update, bit 0 set; 0 never
    float target = -1;         // whole-row offset being approached; below 0 none
};

// Where a grid's cells are this frame.
struct ItemGridLayout {
    int32_t first = 0;     // cell index of the top visible row
    int32_t offset = 0;    // how far the top row is scrolled out, pixels
    int32_t capacity = 0;  // cells that exist
    int32_t shown = 0;     // capacity plus the expansion row
    Rect clip;
};

// One grid drawn this frame, for the pointer and the wheel of the next.
struct FrameGrid {
    Rect clip;
    ItemGrid* grid = nullptr;
};

// The renderer's clip saved by a begin call and the clip that call set.
struct GridClip {
    Rect saved;
    bool wasEnabled = false;
    Rect current;
};

// The picks a press may make, saved so that a drag can undo them.
struct GridPicks {
    int32_t selectedBagCell = -1;
    int32_t bankSelection = -1;
    int32_t sharedPicked = -1;
    int32_t legionPicked = -1;
    int32_t tradePicked = -1;
    int32_t quantity = 1;
    int32_t doubleTapIndex = -1;
    int32_t expandPanelKind = 0;
    bool bagExpansionOpen = false;
    bool dropArmed = false;
    bool upgradeArmed = false;
};

inline constexpr int32_t gridCellLimit = 1200;
inline constexpr int32_t gridDragThreshold = 8;
inline constexpr float gridFlingCap = 4500;
inline constexpr uint32_t gridFlingFreshMs = 90;
inline constexpr uint32_t gridUndrawnMs = 400;
inline constexpr uint32_t slotFlashMs = 900;
inline constexpr uint32_t expandPendingMs = 4000;

// Largest scroll offset: max(0, rows - visibleRows) x rowHeight.
float gridMaxScroll(const ItemGrid& grid);

// Capacity and cells shown of a storage that shows at least `minimum` cells.
void storageGridCells(const StorageSize& size, int32_t minimum, int32_t& capacity, int32_t& shown);
// True when the storage offers 6 more cells: a price and room below its limit.
bool storageExpandable(const StorageSize& size);

// The grid clip around the first and the last visible cell.
Rect gridClipRect(Rect first, Rect last);

// The per-frame physics at SDL ticks `now`, for row height, visible rows and rows.
void stepItemGrid(ItemGrid& grid, int32_t rowHeight, int32_t visibleRows, int32_t rows, uint32_t now);

// First cell and sub-row offset from the scroll, for `columns` cells a row.
void gridScrollLayout(const ItemGrid& grid, int32_t columns, ItemGridLayout& layout);

// Gliding, settling, or held after a real drag.
bool gridMoving(const ItemGrid& grid);

// A pointer takes the grid at y.
void holdGrid(ItemGrid& grid, int32_t y, uint32_t now);
// The held pointer moved by d (already scaled) since the press; true the moment the
// press turns into a drag (8 pixels or more).
bool dragGrid(ItemGrid& grid, int32_t d, uint32_t now);
// The pointer lets go: a fresh drag keeps its speed, capped.
void letGoGrid(ItemGrid& grid, uint32_t now);
// Wheel notches (positive up): the target moves from the current target.
void wheelGrid(ItemGrid& grid, float delta);
// Brings row r into view.
void scrollGridRow(ItemGrid& grid, int32_t row);

// Alpha of the new-cells highlight `elapsed` ms after the expansion; 0 once it is over.
int32_t slotFlashAlpha(uint32_t elapsed);

// The expansion panel's expand button inside panel rect P.
Rect expandButtonRect(Rect panel);
// The cancel button.
Rect expandCancelRect(Rect panel);

}  // namespace kovrane
