// The item popup is drawn after every window, so it would lie over whatever a window's dialog asks the player:
// the dialog's keep rects move it off them, or keep it from being drawn. The placement rule as a table, and the
// legion storage's expansion dialog in whole frames driven by clicks through the program's event handler.

#include "tests/hud/window_frame_fixture.h"
#include "tests/support/ItemPayload.h"
#include "trade/LegionStorage.h"
#include "trade/LegionStorageWindow.h"
#include "ui/ItemGrid.h"
#include "ui/Scopes.h"
#include "ui/PopupKeep.h"

namespace kovrane::test {
namespace {

TEST(ItemPopupKeepRects, ThePopupMovesBesideTheFirstRectItCoversOrIsNotDrawn) {
    const Rect keep{400, 200, 200, 100};
    struct Case {
        const char* what;
        Rect popup;
        std::vector<Rect> keep;
        bool drawn;
        Rect placed;
    } cases[] = {
        {"clear of it: stays", {10, 10, 100, 100}, {keep}, true, {10, 10, 100, 100}},
        {"touching is not covering", {300, 200, 100, 100}, {keep}, true, {300, 200, 100, 100}},
        {"over it: to its left", {450, 150, 100, 100}, {keep}, true, {292, 150, 100, 100}},
        {"no room left: to its right", {350, 150, 300, 100}, {{300, 200, 200, 100}}, true, {508, 150, 300, 100}},
        {"no room beside: above", {450, 150, 500, 100}, {{100, 200, 800, 100}}, true, {450, 92, 500, 100}},
        {"nor above: below", {450, 150, 500, 250}, {{100, 200, 800, 100}}, true, {450, 308, 500, 250}},
        {"a second rect where the first sends it", {450, 150, 100, 100}, {keep, {250, 100, 100, 200}}, true,
         {608, 150, 100, 100}},
        {"nowhere: not drawn", {100, 100, 800, 500}, {{0, 300, 1000, 40}}, false, {}},
    };
    for (const Case& c : cases) {
        Rect popup = c.popup;
        EXPECT_EQ(popupClearOf(popup, c.keep, 0, 1000, 8, 626), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_EQ(popup, c.placed) << c.what;
        }
    }
}

struct PopupOverDialogs : WindowFrame {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open(1136, 640, true));
        ItemInfo info;
        info.sid = 13;
        info.name = "Rune blade";
        info.wear = 1;
        info.maxDurability = 50;
        // A long text makes a tall popup, which has no room beside the storage window.
        info.text = "A blade carried by the legion's first captain through the long winter siege. ";
        for (int i = 0; i < 3; ++i) info.text += info.text;
        g->data.items[13] = info;
        LegionStorage& s = g->trade.legionStorage;
        s.open = true;
        s.rank = legionLeaderRank;
        s.funds = 9000;
        s.legionName = "Ravens";
        s.size = StorageSize{48, 60, 500, true};
        s.cells[9] = itemCell(13, 4);
        render();
        render();
        l = legionWindowLayout(safeLeftEdge(), safeRightEdge(), ScreenMetrics::width, g->sortEnabled());
        s.grid.rowHeight = l.cellPitch;
        s.grid.scroll = static_cast<float>(l.cellPitch);  // one row down: the "+" cells show
        render();
    }
    LegionWindowLayout l;
    void clickView(Rect r) { clickWindow(windowPixelOf(TapBox{r, {}, 0, 0, 0})); }
    std::vector<uint32_t> twoFramesOf(Rect r) {
        render();
        render();
        return rectPixels(r);
    }
};

TEST_F(PopupOverDialogs, TheExpansionDialogOfTheLegionStorageStaysReadable) {
    // The player picks the rune blade (visible cell 1 is storage cell 9): its popup shows beside it.
    const Rect window = legionWindowRect(l);
    const std::vector<uint32_t> unpicked = twoFramesOf(window);
    clickView(legionStorageCellRect(l, 1));
    ASSERT_EQ(g->trade.legionStorage.selection, 9);
    EXPECT_NE(twoFramesOf(window), unpicked) << "the picked item's popup is drawn";

    // A "+" cell opens the expansion dialog; its question, price and buttons are not covered by the popup.
    clickView(legionStorageCellRect(l, 40));
    ASSERT_EQ(g->items.expandPanelKind, 3);
    const Rect dialog{window.x + 34, window.y + 178, window.w - 68, 212};
    const std::vector<uint32_t> withPick = twoFramesOf(dialog);
    saveArtefact("popup_over_legion_expand.png");
    ASSERT_NE(tapBoxAt(expandButtonRect(window)), nullptr) << "the dialog's button";
    g->trade.legionStorage.selection = -1;
    EXPECT_EQ(twoFramesOf(dialog), withPick) << "the dialog reads the same as without a popup";
}

}  // namespace
}  // namespace kovrane::test
