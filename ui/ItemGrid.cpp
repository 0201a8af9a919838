/*
 * Scrolls the item grids of the windows and runs the panel that adds storage cells. While a window
 * draws, a begin call sizes the grid, advances its motion, notes it in ui.frameGrids and sets the
 * clip; the matching end call restores the clip and draws the bar. Pointer and wheel events find
 * the noted grid under the pointer and change its scroll, velocity or target, which the next begin
 * call carries on. The begin calls share the one record ui.gridClip, so each needs its end before
 * another begins.
 */
#include "ui/ItemGrid.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "trade/StorageSize.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

// --- Plain rules and physics ---

float gridMaxScroll(const ItemGrid& grid) {
    // The farthest scroll in pixels: 20 rows of height 60 with 5 visible give 900. A grid whose
    // rows fit gives 0.
    return static_cast<float>(std::max(0, grid.rows - grid.visibleRows)) *
           static_cast<float>(std::max(grid.rowHeight, 1));
}

bool storageExpandable(const StorageSize& size) { return size.expandPrice >= 0 && size.openCells < size.cellLimit; }

// The minimum is limited too, because std::clamp needs its lower bound not to exceed the upper
// one.
void storageGridCells(const StorageSize& size, int32_t minimum, int32_t& capacity, int32_t& shown) {
    // A storage shows at least its minimum even before its size is known.
    capacity = std::clamp(size.openCells, std::min(minimum, gridCellLimit), gridCellLimit);
    // An expandable storage shows six cells past its capacity, so 30 open cells show 36 unless
    // gridCellLimit cuts them off.
    shown = std::min(capacity + (storageExpandable(size) ? 6 : 0), gridCellLimit);
}

// Leaves 3 pixels at the sides and 2 above and below: cells 50 square from (100, 200) to (400,
// 500) give x 97, y 198, width 356 and height 354.
Rect gridClipRect(Rect first, Rect last) {
    return Rect{first.x - 3, first.y - 2, last.x + last.w - first.x + 6, last.y + last.h - first.y + 4};
}

void stepItemGrid(ItemGrid& grid, int32_t rowHeight, int32_t visibleRows, int32_t rows, uint32_t now) {
    // The low bit keeps the stamp from being 0, which marks a grid not stepped yet; it shifts the
    // time by at most 1 ms.
    const uint32_t stamp = now | 1u;
    float dt = 0;
    if (grid.updateTicks != 0) {
        const uint32_t dtMs = stamp - grid.updateTicks;
        if (dtMs <= gridUndrawnMs) {
            // A slow frame counts as at most 50 ms, so the grid does not leap after a stall.
            dt = std::min(static_cast<float>(dtMs) / 1000.0f, 0.05f);
        } else {
            // Not drawn for a while: it comes back at rest on a whole row.
            const float g = static_cast<float>(std::max(rowHeight, 1));
            grid.velocity = 0;
            grid.dragging = 0;
            grid.target = -1;
            grid.scroll = g * std::round(grid.scroll / g);
        }
    }
    // gridMaxScroll reads these fields, so they are stored before it is called.
    grid.visibleRows = visibleRows;
    grid.rows = rows;
    grid.updateTicks = stamp;
    grid.rowHeight = std::max(rowHeight, 1);
    const float row = static_cast<float>(grid.rowHeight);
    const float maxScroll = gridMaxScroll(grid);

    if (!grid.dragging) {
        if (grid.target >= 0) {
            grid.target = std::clamp(grid.target, 0.0f, maxScroll);
            if (std::fabs(grid.target - grid.scroll) < 0.75f) {
                grid.scroll = grid.target;
                grid.target = -1;
            } else {
                // Covers a share of the remaining way: 100 pixels off with dt 0.02 moves 36. The
                // steps keep shrinking, so the 0.75 pixel test above is what ends the approach.
                grid.scroll += std::min(18.0f * dt, 1.0f) * (grid.target - grid.scroll);
            }
        } else if (std::fabs(grid.velocity) > 40.0f) {
            grid.scroll += grid.velocity * dt;
            // Leaves 4% of the speed after a second whatever the frame rate; 1000 falls to 200 in
            // half a second.
            grid.velocity *= std::pow(0.04f, dt);
            if (grid.scroll <= 0 || grid.scroll >= maxScroll) grid.velocity = 0;
            if (std::fabs(grid.velocity) <= 240.0f) {
                const bool forward = grid.velocity > 0;
                grid.velocity = 0;
                // A slow fling hands over to the next whole row in its direction: scroll 130 with
                // rows of 60 heads for 180 forward or 120 back. After a stop at an edge the
                // velocity is 0 and it rounds down.
                grid.target = row * (forward ? std::ceil(grid.scroll / row) : std::floor(grid.scroll / row));
            }
        } else {
            grid.velocity = 0;
            const float s = row * std::round(grid.scroll / row);
            if (std::fabs(s - grid.scroll) > 0.75f)
                grid.target = s;
            else
                grid.scroll = s;
        }
    }
    // Also pulls the scroll back when the grid has lost rows.
    grid.scroll = std::clamp(grid.scroll, 0.0f, maxScroll);
}

// Scroll 130 with rows of 60 and six columns gives first cell 12 and offset 10, the pixels of the
// top row already scrolled past.
void gridScrollLayout(const ItemGrid& grid, int32_t columns, ItemGridLayout& layout) {
    const int32_t g = std::max(grid.rowHeight, 1);
    const int32_t top = static_cast<int32_t>(grid.scroll / static_cast<float>(g));
    layout.first = columns * top;
    layout.offset = static_cast<int32_t>(grid.scroll) - g * top;
}

// A held grid counts as moving once it has passed the drag threshold, a free one while it glides,
// heads for a target or stands between rows.
bool gridMoving(const ItemGrid& grid) {
    if (grid.dragging) return grid.moved != 0;
    if (std::fabs(grid.velocity) > 40.0f || grid.target >= 0) return true;
    return static_cast<int32_t>(grid.scroll) % std::max(grid.rowHeight, 1) != 0;
}

void holdGrid(ItemGrid& grid, int32_t y, uint32_t now) {
    grid.dragging = 1;
    grid.moved = 0;  // a hold left over from a lost release must not skip the tap threshold
    grid.pressY = y;
    grid.dragStart = grid.scroll;
    grid.velocity = 0;
    grid.target = -1;
    grid.sampleY = static_cast<float>(y);
    grid.sampleTicks = now;
}

bool dragGrid(ItemGrid& grid, int32_t d, uint32_t now) {
    bool started = false;
    if (!grid.moved) {
        // True is returned once per hold, by the call that passes the threshold, so dragItemGrid
        // undoes the picks a single time.
        if (std::abs(d) < gridDragThreshold) return false;
        grid.moved = 1;
        started = true;
    }
    // Measured from the scroll at the press, not added up: dragStart 300 and d 40 give 260, as
    // moving the pointer down scrolls back.
    grid.scroll = std::clamp(grid.dragStart - static_cast<float>(d), 0.0f, gridMaxScroll(grid));
    const float elapsed = static_cast<float>(now - grid.sampleTicks) / 1000.0f;
    if (elapsed >= 0.001f) {
        const float w = static_cast<float>(grid.pressY + d);
        // Averages the new speed with the old to smooth jitter: 20 pixels up in 10 ms is 2000, so
        // from rest the velocity becomes 1000. Calls less than 1 ms after the last sample are
        // skipped to keep the divisor from nearing zero.
        grid.velocity = 0.5f * (grid.sampleY - w) / elapsed + 0.5f * grid.velocity;
        grid.sampleY = w;
        grid.sampleTicks = now;
    }
    return started;
}

void letGoGrid(ItemGrid& grid, uint32_t now) {
    grid.dragging = 0;
    // A tap does not fling, nor does a pointer that rested before the release.
    if (!grid.moved || now - grid.sampleTicks > gridFlingFreshMs) grid.velocity = 0;
    grid.velocity = std::clamp(grid.velocity, -gridFlingCap, gridFlingCap);
    grid.moved = 0;
}

void wheelGrid(ItemGrid& grid, float delta) {
    const float row = static_cast<float>(std::max(grid.rowHeight, 1));
    // Starting from a pending target lets quick notches add up: target 120, rows of 60 and delta
    // -1 give 180.
    const float base = grid.target >= 0 ? grid.target : row * std::round(grid.scroll / row);
    grid.target = std::clamp(base - delta * row, 0.0f, gridMaxScroll(grid));
    grid.velocity = 0;
}

void scrollGridRow(ItemGrid& grid, int32_t row) {
    if (grid.rows <= 0 || grid.visibleRows <= 0) return;
    const int32_t g = std::max(grid.rowHeight, 1);
    const int32_t top = static_cast<int32_t>(grid.scroll / static_cast<float>(g));
    // With 5 rows visible from row 2, row 8 brings row 4 to the top and row 1 brings itself there.
    // A row already in view leaves the target as it is.
    if (row < top)
        grid.target = static_cast<float>(g * row);
    else if (row >= top + grid.visibleRows)
        grid.target = static_cast<float>((row - grid.visibleRows + 1) * g);
    grid.velocity = 0;
}

int32_t slotFlashAlpha(uint32_t elapsed) {
    if (elapsed >= slotFlashMs) return 0;
    return static_cast<int32_t>((1.0 - static_cast<double>(elapsed) / slotFlashMs) * 150.0);
}

// A panel 432 wide gives two buttons of 150, cancel at 58 and this one at 224, with 16 between
// them.
Rect expandButtonRect(Rect p) {
    const int32_t b = (p.w - 132) / 2;
    return Rect{p.x + 74 + b, p.y + 312, b, 56};
}
Rect expandCancelRect(Rect p) { return Rect{p.x + 58, p.y + 312, (p.w - 132) / 2, 56}; }

// --- The grids of the windows ---

namespace {

SDL_Rect toSdl(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

int32_t ceilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

void saveAndSetClip(SDL_Renderer* renderer, GridClip& record, Rect clip) {
    // Stored before the renderer check because cellClippedOut reads it.
    record.current = clip;
    if (!renderer) return;
    SDL_Rect saved{};
    SDL_RenderGetClipRect(renderer, &saved);
    record.saved = Rect{saved.x, saved.y, saved.w, saved.h};
    record.wasEnabled = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    // Inside a clip already set (a side panel's), the grid draws only where both allow.
    SDL_Rect set = toSdl(clip);
    // Without an overlap the clip becomes a rect of no size, which hides the grid; passing null
    // would lift the clip instead.
    if (record.wasEnabled && !SDL_IntersectRect(&saved, &set, &set)) set = SDL_Rect{set.x, set.y, 0, 0};
    SDL_RenderSetClipRect(renderer, &set);
}

void restoreClip(SDL_Renderer* renderer, const GridClip& record) {
    if (!renderer) return;
    if (record.wasEnabled) {
        SDL_Rect saved = toSdl(record.saved);
        SDL_RenderSetClipRect(renderer, &saved);
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

}  // namespace

// first and second lie in neighbouring rows and last in the bottom visible one: y 200, 260 and 440
// give rows of 60 and 240 / 60 + 1 = 5 visible. The cell counts come before the motion step, which
// needs the rows, and the layout after it, to use this frame's scroll.
ItemGridLayout& Game::beginItemGrid(ItemGridLayout& out, ItemGrid& grid, const StorageSize& size, int32_t minimum,
                                    Rect first, Rect second, Rect last, int32_t columns) {
    columns = std::max(columns, 1);
    storageGridCells(size, minimum, out.capacity, out.shown);
    const int32_t rowHeight = std::max(1, second.y - first.y);
    const int32_t visible = std::max(1, (last.y - first.y) / rowHeight + 1);
    out.clip = gridClipRect(first, last);
    updateItemGrid(grid, out.clip, rowHeight, visible, ceilDiv(out.shown, columns));
    gridScrollLayout(grid, columns, out);
    saveAndSetClip(renderer, ui.gridClip, out.clip);
    return out;
}

void Game::endItemGrid(const ItemGrid& grid, const ItemGridLayout& layout) {
    // Restored first, since the bar lies 2 pixels right of the grid's clip and would be cut off.
    restoreClip(renderer, ui.gridClip);
    drawGridScrollBar(grid, layout.clip);
}

// Works like beginItemGrid with six columns and at most 600 cells, but returns just the pixel
// offset.
int32_t Game::beginBagGrid(Rect first, Rect second, Rect last) {
    const int32_t rowHeight = std::max(1, second.y - first.y);
    const int32_t visible = std::max(1, (last.y - first.y) / rowHeight + 1);
    ui.bagGridClip = gridClipRect(first, last);
    updateItemGrid(items.bagScroll, ui.bagGridClip, rowHeight, visible, ceilDiv(std::min(bagGridCells(), 600), 6));
    ItemGridLayout layout;
    gridScrollLayout(items.bagScroll, 6, layout);
    saveAndSetClip(renderer, ui.gridClip, ui.bagGridClip);
    return layout.offset;
}

void Game::endBagGrid() {
    restoreClip(renderer, ui.gridClip);
    drawGridScrollBar(items.bagScroll, ui.bagGridClip);
}

void Game::updateItemGrid(ItemGrid& grid, Rect clip, int32_t rowHeight, int32_t visibleRows, int32_t rows) {
    stepItemGrid(grid, rowHeight, visibleRows, rows, clock::ticks());
    // Keeps the grid's address, so the grid must stay in place while the entry can be used.
    ui.frameGrids.push_back(FrameGrid{clip, &grid});
}

void Game::drawGridScrollBar(const ItemGrid& grid, Rect clip) {
    if (grid.visibleRows >= grid.rows || grid.rows <= 0) return;
    const float content = static_cast<float>(std::max(grid.rowHeight, 1)) * static_cast<float>(grid.rows);
    // Start and length are shares of the whole content: scroll 300 with 20 rows of 60 and 5
    // visible gives 0.25 for both.
    drawScrollBar(Rect{clip.x + clip.w + 2, clip.y + 2, 6, clip.h - 4}, grid.scroll / content,
                  static_cast<float>(grid.visibleRows) / static_cast<float>(grid.rows));
}

ItemGridLayout& Game::itemGridLayout(ItemGridLayout& out, const ItemGrid& grid, const StorageSize& size,
                                     int32_t minimum, int32_t columns) {
    // Reads the layout from the current scroll without stepping the motion, setting a clip or
    // noting the grid.
    storageGridCells(size, minimum, out.capacity, out.shown);
    gridScrollLayout(grid, std::max(columns, 1), out);
    out.clip = Rect{};
    return out;
}

bool Game::cellClippedOut(Rect cell) const {
    const Rect& clip = ui.gridClip.current;
    // A cell that merely touches the clip's top or bottom edge counts as out; the sides are not
    // tested.
    return cell.y + cell.h <= clip.y || cell.y >= clip.y + clip.h;
}

void Game::beginToolGrid(Rect rect) { saveAndSetClip(renderer, ui.gridClip, rect); }
void Game::endToolGrid() { restoreClip(renderer, ui.gridClip); }

bool Game::itemGridMoving(const ItemGrid& grid) const { return gridMoving(grid); }

// --- Pointer and wheel ---

ItemGrid* Game::gridAt(Point p) {
    Point local = p;
    if (sidePanelAt(p, local) < 0) local = p;
    // Walked backwards so that where grids overlap the one noted last wins.
    for (auto it = ui.frameGrids.rbegin(); it != ui.frameGrids.rend(); ++it)
        if (it->grid && it->clip.contains(local.x, local.y)) return it->grid;
    return nullptr;
}

bool Game::pressItemGrid(Point p) {
    ui.activeGrid = nullptr;
    if (isOverDetailScroll(p)) return true;  // the detail text scrolls itself
    ui.gridPressY = p.y;
    Point local = p;
    const int32_t panel = sidePanelAt(p, local);
    // Drags on a side panel are converted to its layout's pixels: shown 200 wide for a layout of
    // 400 the scale is 0.5, and a move of 30 counts as 60.
    ui.gridDragScale = 1;
    if (panel == 0 || panel == 1)
        ui.gridDragScale = static_cast<float>(sidePanelRect(panel).w) /
                        static_cast<float>(std::max(equipPanelRect(panel).w, 1));
    ItemGrid* grid = gridAt(p);
    if (!grid) return false;
    // Must be read before holdGrid, which clears the velocity and the target.
    const bool moving = gridMoving(*grid);
    holdGrid(*grid, p.y, clock::ticks());
    ui.gridPressPicks = GridPicks{items.selectedBagCell, items.bankSelection,      trade.sharedStorage.selected,
                               trade.legionStorage.selection, trade.deal.pickedCell, items.quantity,
                               ui.doubleTapIndex,    items.expandPanelKind,    items.bagExpansionOpen,
                               items.dropArmed,         improve.targetUseArmed};
    ui.activeGrid = grid;
    // A press on a grid still gliding or settling only stops it.
    return moving;
}

void Game::dragItemGrid(Point p) {
    if (!ui.activeGrid) return;
    const float scaled = static_cast<float>(p.y - ui.gridPressY) / std::max(ui.gridDragScale, 0.1f);
    const int32_t d = static_cast<int32_t>(std::lround(scaled));
    if (!dragGrid(*ui.activeGrid, d, clock::ticks())) return;
    // The press became a drag: whatever the press picked is undone, and the release clicks nothing.
    const GridPicks& s = ui.gridPressPicks;
    items.selectedBagCell = s.selectedBagCell;
    items.bankSelection = s.bankSelection;
    trade.sharedStorage.selected = s.sharedPicked;
    trade.legionStorage.selection = s.legionPicked;
    trade.deal.pickedCell = s.tradePicked;
    items.quantity = s.quantity;
    items.expandPanelKind = s.expandPanelKind;
    items.bagExpansionOpen = s.bagExpansionOpen;
    items.dropArmed = s.dropArmed;
    improve.targetUseArmed = s.upgradeArmed;
    // Cleared instead of restored, so the dragged press does not count as the first tap of a pair.
    ui.doubleTapIndex = -1;
    if (ui.press.captured) ui.press.stillOver = 0;
}

void Game::releaseItemGrid() {
    ItemGrid* grid = ui.activeGrid;
    ui.activeGrid = nullptr;
    if (grid) letGoGrid(*grid, clock::ticks());
}

bool Game::wheelItemGrid(float delta) {
    const Point pointer{control.pointerPos[0], control.pointerPos[1]};
    if (isOverDetailScroll(pointer)) return false;
    ItemGrid* grid = gridAt(pointer);
    if (!grid) return false;
    wheelGrid(*grid, delta);
    return true;
}

void Game::scrollGridToRow(ItemGrid& grid, int32_t row) { scrollGridRow(grid, row); }

// --- New cells and the expansion panel ---

void Game::drawSlotFlash(int32_t kind, int32_t cell, Rect rect) {
    if (kind != items.slotFlash.kind || cell < items.slotFlash.firstCell || cell >= items.slotFlash.firstCell + 6) return;
    const int32_t alpha = slotFlashAlpha(clock::ticks() - items.slotFlash.ticks);
    if (alpha <= 0) return;
    fillRectBlended(renderer, rect, packTextColor(90, 160, 255, static_cast<uint8_t>(alpha)));
}

bool Game::expandPanelStorage(const StorageSize*& size, int64_t& funds) const {
    switch (items.expandPanelKind) {
    case 1: size = &items.bankSize; break;
    case 2: size = &trade.sharedStorage.size; break;
    case 3: size = &trade.legionStorage.size; break;
    default: return false;
    }
    funds = items.expandPanelKind == 3 ? trade.legionStorage.funds : items.money;
    // size is set even when a storage that cannot grow gives false; an unknown kind leaves it
    // unchanged.
    return storageExpandable(*size);
}

bool Game::expandRequestPending() const {
    // The unsigned difference stays right when the tick counter wraps. A request stops blocking
    // after expandPendingMs.
    return items.expandSentAt != 0 && clock::ticks() - items.expandSentAt < expandPendingMs;
}

void Game::drawExpandPanel(Rect P) {
    const StorageSize* size = nullptr;
    int64_t funds = 0;
    if (!expandPanelStorage(size, funds)) {
        // The panel closes itself when its storage can no longer grow, for instance at the cell
        // limit.
        items.expandPanelKind = 0;
        return;
    }
    const bool chinese = language == 1;
    const bool legion = items.expandPanelKind == 3;
    fillRectBlended(renderer, P, packTextColor(0, 0, 0, 120));
    blockTaps(P);
    panel(Rect{P.x + 34, P.y + 178, P.w - 68, 212});
    ui.popupKeep.push_back(Rect{P.x + 34, P.y + 178, P.w - 68, 212});
    if (items.expandSentAt != 0 && !expandRequestPending()) items.expandSentAt = 0;
    // A waiting request refuses the button too, though no refusal text is shown for it. The line
    // above must drop an expired request first, or the button would stay refused.
    const bool allowed = size->expandable && funds >= size->expandPrice && items.expandSentAt == 0;

    const int32_t cx = P.x + 34 + (P.w - 68) / 2;
    char line[160];
    std::snprintf(line, sizeof line, chinese ? "扩展 6 格 · %s DN" : "칸 6개 확장 · %s DN",
                  formatNumber(size->expandPrice).c_str());
    const int32_t titleSize = fitText(line, 21, P.w - 108);
    assets.drawText(line, cx, P.y + 208, textGold, titleSize, true, true);
    const char* fundsFormat = legion ? (chinese ? "军团资金 %s DN" : "군단 자금 %s DN")
                                     : (chinese ? "现有 %s DN" : "가진 돈 %s DN");
    std::snprintf(line, sizeof line, fundsFormat, formatNumber(funds).c_str());
    assets.drawText(line, cx, P.y + 246, textGrey, 14, true, true);
    const char* refusal = nullptr;
    if (!size->expandable)
        refusal = chinese ? "仅团长 · 副团长可扩展" : "군단장 · 부군단장만 가능";
    else if (funds < size->expandPrice)
        refusal = legion ? (chinese ? "军团资金不足" : "군단 자금 부족") : (chinese ? "DN不足" : "DN 부족");
    if (refusal) assets.drawText(refusal, cx, P.y + 270, textRed, 15, true, true);

    button(expandCancelRect(P), chinese ? "取消" : "취소", false);
    const Rect expand = expandButtonRect(P);
    const char* expandText = chinese ? "扩展" : "확장";
    if (allowed) {
        button(expand, expandText, true);
    } else {
        PressScope passive(*this, expand, Passive);  // no press feedback on a refused button
        button(expand, expandText, false);
        fillRectBlended(renderer, expand, packTextColor(10, 14, 22, 150));
    }
}

bool Game::clickGridExpand(uint64_t packed, Rect P) {
    const Point p = unpackClick(packed);
    // A click anywhere off the expand button closes the panel, the cancel button included.
    if (!expandButtonRect(P).contains(p.x, p.y)) {
        items.expandPanelKind = 0;
        return true;
    }
    const StorageSize* size = nullptr;
    int64_t funds = 0;
    // Checked again because a button drawn as refused still gets clicks here. Each path returns
    // true, so the click counts as handled.
    if (!expandPanelStorage(size, funds) || !size->expandable || funds < size->expandPrice) return true;
    if (expandRequestPending()) return true;
    std::vector<uint8_t> payload;
    // The kind is the whole payload, so it is written before expandPanelKind is cleared below to
    // close the panel.
    putU8(payload, static_cast<uint8_t>(items.expandPanelKind));
    send(makePacket(msg::BagExpandRequest, payload));
    const uint32_t now = clock::ticks();
    items.expandSentAt = now != 0 ? now : 1;  // 0 means no request
    items.expandPanelKind = 0;
    return true;
}

}  // namespace kovrane
