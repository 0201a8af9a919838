/*
 * Taps the shared storage window at chosen points and reads back the selection, the expand panel
 * and the packets in link.sent; a second fixture draws the window headless and checks pixels and
 * tap boxes. The tap fixture writes the storage, bag and money straight into Game, then passes
 * points to its click handler while a driven clock sets the time between taps. State carries over
 * from tap to tap, so the order inside a test matters, and link.sent is cleared where a new count
 * begins.
 */
#include "content/Module.h"
#include "core/Game.h"
#include "items/BagTools.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/GeneratedWorld.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "tests/support/Harness.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/frame_support.h"
#include "tests/ui/window_support.h"
#include "trade/SharedStorage.h"
#include "trade/SharedStorageWindow.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

// The shared storage window's taps: the half-open rects, the expand panel taking every tap, paced bag double taps,
// the money buttons, the stepper and the action button, and the sort lock.
namespace kovrane::test {
namespace {

Packet sharedWinSent(std::vector<uint8_t> payload) { return makePacket(msg::SharedStorageRequest, payload); }

struct SharedWindowTaps : WindowFixture {
    DrivenClock clock;
    // SetUp copies this into ScreenMetrics::width, so a derived fixture must set it before calling
    // this SetUp, as SharedWindowDrawn does.
    int32_t w = 1600;

    void SetUp() override {
        WindowFixture::SetUp();
        ScreenMetrics::width = w;
        clock.advanceMs(10000);
        SharedStorage& s = g->trade.sharedStorage;
        s.open = true;
        s.dn = 0;
        // With 150 open cells out of 156, index 149 is the last open cell and a tap on 150 opens
        // the expand panel.
        s.size = StorageSize{150, 156, 500, true};
        s.cells[7] = itemCell(12, 25);
        s.cells[9] = itemCell(13, 1);
        g->items.bag[2] = itemCell(80, 5);
        g->items.bag[3] = itemCell(81, 1);
        g->items.money = 500;
    }
    SharedStorage& s() { return g->trade.sharedStorage; }
    void at(int32_t x, int32_t y) { g->onSharedStorageClick(Point{x, y}); }
    void tap(Rect r) { at(r.x + r.w / 2, r.y + r.h / 2); }
    void twice(Rect r) {
        tap(r);
        clock.advanceMs(100);
        tap(r);
    }
};

TEST_F(SharedWindowTaps, TheCloseButtonIsHalfOpen) {
    // The accepted corners are (332, 18) and (449, 67), and one pixel further out misses on each
    // side, so the rect covers x in [332, 450) and y in [18, 68).
    struct Case {
        int32_t x, y;
        bool closes;
    } cases[] = {{332, 18, true}, {449, 67, true}, {331, 40, false}, {450, 40, false}, {400, 17, false}, {400, 68, false}};
    for (const Case& c : cases) {
        // A closing case leaves the window shut, so it is reopened before the next point.
        s().open = true;
        link.sent.clear();
        at(c.x, c.y);
        EXPECT_EQ(!s().open, c.closes) << c.x << "," << c.y;
        // An ASSERT, because sent[0] below must not be read from an empty list.
        ASSERT_EQ(link.sent.size(), c.closes ? 1u : 0u) << c.x << "," << c.y;
        if (c.closes) {
            EXPECT_EQ(link.sent[0], sharedWinSent({0}));
        }
    }
}

TEST_F(SharedWindowTaps, CellsPickAndAPlusCellOpensThePanelThatThenTakesEveryTap) {
    tap(sharedStorageCellRect(7));
    EXPECT_EQ(s().selected, 7);
    EXPECT_EQ(g->items.quantity, 25);
    tap(sharedStorageCellRect(8));
    EXPECT_EQ(s().selected, -1);

    // 7 rows in view: cell 150 is past them until the grid scrolls; the grid's first cell moves the index.
    s().grid.scroll = 60.0f * 19;  // rows 19..: cell 114 at the top
    // The rect is a place on screen: with 19 rows of 6 scrolled away, place 36 is cell 36 + 114 =
    // 150.
    tap(sharedStorageCellRect(36));  // cell 150: the first "+" cell
    EXPECT_EQ(g->items.expandPanelKind, 2);

    link.sent.clear();
    tap(sharedCloseRect());
    EXPECT_TRUE(s().open) << "the panel takes the close button's tap";
    // The panel may send a packet of its own for this tap; the close packet must not come first.
    EXPECT_TRUE(link.sent.empty() || link.sent[0] != sharedWinSent({0}));
}

TEST_F(SharedWindowTaps, BagDoubleTapsOneSecondApartSendOnePut) {
    twice(sharedBagCellRect(w, 2));
    // After the leading 1 come bag cell 2 and count 5, two bytes each, low byte first.
    ASSERT_EQ(link.sent, std::vector<Packet>{sharedWinSent({1, 2, 0, 5, 0})});
    EXPECT_EQ(s().selected, -1);
    // From the second tap of the first pair to the second tap of the next is 900 + 100 = 1000 ms,
    // and the second put must still be held back.
    clock.advanceMs(900);
    twice(sharedBagCellRect(w, 3));
    EXPECT_EQ(link.sent.size(), 1u);

    // Single taps pick the bag cell; the bag at width 960 sits elsewhere.
    clock.advanceMs(5000);
    tap(sharedBagCellRect(w, 2));
    // A bag pick is stored as slotSelectionBase plus the cell, in the same field that holds a
    // storage cell's plain index.
    EXPECT_EQ(s().selected, slotSelectionBase + 2);
    EXPECT_EQ(g->items.quantity, 5);
}

TEST_F(SharedWindowTaps, MoneyButtonsSendOnlyWhatIsHeld) {
    tap(sharedTakeMoneyRect());
    EXPECT_TRUE(link.sent.empty()) << "no DN in the storage";
    tap(sharedPutMoneyRect());
    s().dn = 70000;
    tap(sharedTakeMoneyRect());
    // 500 is 0x01F4 and 70000 is 0x00011170, each sent as four bytes, low byte first. The clock
    // stands still between the put and the take, so neither may hold the other back.
    EXPECT_EQ(link.sent,
              (std::vector<Packet>{sharedWinSent({3, 0xF4, 0x01, 0, 0}), sharedWinSent({2, 0, 0, 0x70, 0x11, 0x01, 0})}));
}

TEST_F(SharedWindowTaps, TheActionButtonTakesTheStackUnlessTheStepperLowersIt) {
    tap(sharedStorageCellRect(7));
    tap(sharedActionRect(w));
    EXPECT_EQ(link.sent, std::vector<Packet>{sharedWinSent({2, 1, 0, 7, 0, 25, 0, 0, 0, 0, 0})});
    EXPECT_EQ(s().selected, -1);

    link.sent.clear();
    tap(sharedStorageCellRect(7));
    const Rect stepper = sharedStepperRect(w);
    at(stepper.x + 2, stepper.y + stepper.h / 2);  // the leftmost step button lowers the count
    ASSERT_LT(g->items.quantity, 25);
    // The expected count is read back from the model, so the test does not depend on how much one
    // step takes off.
    const int32_t lowered = g->items.quantity;
    tap(sharedActionRect(w));
    EXPECT_EQ(link.sent, std::vector<Packet>{sharedWinSent({2, 1, 0, 7, 0, static_cast<uint8_t>(lowered), 0, 0, 0,
                                                            0, 0})});
}

TEST_F(SharedWindowTaps, APendingSortLocksTheCellsAndButtons) {
    g->items.bagTools.features |= 1 << 11;
    ASSERT_TRUE(g->sortEnabled());
    tap(sharedSortRect());
    EXPECT_EQ(link.sent, std::vector<Packet>{sharedWinSent({4})});
    link.sent.clear();
    clock.advanceMs(2000);
    // Gives the take button something to send; with dn at 0 it would stay silent even without the
    // lock.
    s().dn = 100;
    twice(sharedBagCellRect(w, 2));
    tap(sharedTakeMoneyRect());
    tap(sharedStorageCellRect(7));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(s().selected, -1);
    // The 100 ms inside twice counts too, so the next tap comes 2000 + 100 + 1000 = 3100 ms after
    // the sort.
    clock.advanceMs(1000);
    tap(sharedTakeMoneyRect());
    EXPECT_EQ(link.sent.size(), 1u) << "3000 ms after the sort";
}

// --- Drawn frames ---

struct SharedWindowDrawn : SharedWindowTaps {
    std::string savedAssetsFolder = phone::module().assetsFolder;
    std::unique_ptr<HeadlessSdl> sdl;

    void SetUp() override {
        w = 1136;
        SharedWindowTaps::SetUp();
        phone::module().assetsFolder = generatedWorld();  // its fonts and slot pictures
        sdl = std::make_unique<HeadlessSdl>(1136, 640);
        drawWindowsOn(*g, sdl->renderer);
    }
    void TearDown() override {
        // SDL textures belong to their renderer, so they are dropped here while sdl is alive; the
        // member is destroyed only after TearDown.
        g->assets.dropTextTextures();
        phone::module().assetsFolder = savedAssetsFolder;
    }
    void draw() {
        startWindowFrame(*g, sdl->renderer);
        // A named local lives until drawSharedStorage returns; an unnamed temporary would end
        // before the call.
        UiScaleScope units;
        g->drawSharedStorage();
    }
    // Counts exact colour matches, so blended glyph edges are left out. The 1136 is the row length
    // of the frame made in SetUp and must change with it; r has to lie inside the frame, as
    // nothing clips it.
    int32_t sharedInk(uint32_t argbColour, Rect r) const {
        const std::vector<uint32_t> px = sdl->readPixels();
        int32_t n = 0;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) n += px[static_cast<size_t>(y * 1136 + x)] == argbColour;
        return n;
    }
};

// Opaque colour in the layout readPixels is compared with: (255, 120, 110) gives 0xFFFF786E.
constexpr uint32_t sharedArgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

TEST_F(SharedWindowDrawn, TheCountLineTurnsRedWhenEveryOpenCellIsFull) {
    const Rect line{180, 478, 144, 24};
    const uint32_t red = sharedArgb(255, 120, 110), grey = sharedArgb(178, 188, 202);
    // The loop also overwrites cells 7 and 9 from SetUp, so exactly 149 cells are filled.
    for (int32_t i = 0; i < 149; ++i) s().cells[static_cast<size_t>(i)] = itemCell(12, 1);
    s().size = StorageSize{150, 150, -1, false};
    draw();
    EXPECT_GT(sharedInk(grey, line), 10) << "149 / 150";
    EXPECT_EQ(sharedInk(red, line), 0);
    s().cells[149] = itemCell(12, 1);
    draw();
    EXPECT_GT(sharedInk(red, line), 10) << "150 / 150";
    EXPECT_EQ(sharedInk(grey, line), 0);
}

TEST_F(SharedWindowDrawn, StorageAndBagCellsAreTappableWhereTheTapsLand) {
    draw();
    EXPECT_NE(boxAt(sharedStorageCellRect(0)), nullptr);
    // Seven rows of six are in view, so 41 is the last storage cell on screen before any
    // scrolling.
    EXPECT_NE(boxAt(sharedStorageCellRect(41)), nullptr);
    EXPECT_NE(boxAt(sharedBagCellRect(w, 0)), nullptr);
    EXPECT_NE(boxAt(sharedBagCellRect(w, 23)), nullptr);
}

}  // namespace
}  // namespace kovrane::test
