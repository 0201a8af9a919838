// The exchange and the legion storage in whole frames, as the program draws them with the generated kit,
// at three window widths; saved as PNG files for review in the build tree's "artefacts" folder. Clicks go
// through Game::handleEvent in window pixels, so the window table's routing is part of what is checked.

#include "net/Messages.h"
#include "tests/hud/window_frame_fixture.h"
#include "trade/ExchangeBuy.h"
#include "trade/ExchangeWindow.h"
#include "trade/LegionStorageWindow.h"

#include <filesystem>
#include <string>

namespace kovrane::test {
namespace {

struct TradeScreens : WindowFrame {
    // Fills the exchange state directly, with no server reply involved. The eight rows get ids 900
    // to 907, prices 1,200 to 9,600, one to eight hours left and counts 1 to 8, so each row looks
    // different in the saved picture.
    void openExchange() {
        ExchangeState& ex = g->trade.exchange;
        ex.open = true;
        ex.inTown = ex.placeIsTown = true;
        ex.taxRate = 5;
        ex.listingMax = 10;
        ex.listingCount = 2;
        ex.settlementCount = 3;
        for (int32_t i = 0; i < 8; ++i) {
            ExchangeListing l;
            l.id = 900 + i;
            l.seller = "Kim";
            l.price = 1200 * (i + 1);
            l.secondsLeft = 3600 * (i + 1);
            l.item.itemId = 1001;
            l.item.count = 1 + i;
            ex.marketRows.push_back(l);
        }
        // Matches the number of rows pushed above, so the market holds its whole result.
        ex.totalResults = 8;
        g->items.money = 1234567;
    }
};

// Adds the width parameter to the same fixture, so openExchange serves both the TEST_P below and
// the plain TEST_F after it.
struct TradeScreensAtWidth : TradeScreens, ::testing::WithParamInterface<int> {};

TEST_P(TradeScreensAtWidth, ExchangeTabsFollowTheirClicks) {
    {
        const int width = GetParam();
        // A fatal failure inside open only leaves open itself; this macro ends the test as well,
        // before anything uses a half-built frame.
        ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
        openExchange();
        render();
        render();
        const ExchangeFrame f = exchangeFrame();
        EXPECT_EQ(f.W, ScreenMetrics::width);
        const Rect buyTab = exchangeTabRect(f, 0), sellTab = exchangeTabRect(f, 1), boxTab = exchangeTabRect(f, 2);
        // The boxes are dereferenced for the clicks below, so a missing one has to stop the test
        // here.
        ASSERT_NE(tapBoxAt(sellTab), nullptr);
        ASSERT_NE(tapBoxAt(exchangeRowRect(exchangeBuyLayout(f), 0)), nullptr) << "the market's first row";
        saveArtefact("exchange_buy_" + std::to_string(width) + ".png");
        // Copies of the pixels, taken while the buy tab is current, to compare with the frame
        // drawn after the click.
        const std::vector<uint32_t> buyCurrent = rectPixels(buyTab), sellOther = rectPixels(sellTab);

        link.sent.clear();
        // The box found in the drawn frame is turned back into window pixels, so the click goes
        // where the tab was really drawn.
        clickWindow(windowPixelOf(*tapBoxAt(sellTab)));
        EXPECT_EQ(g->trade.exchange.tab, 1);
        ASSERT_EQ(sentOf(msg::ExchangeRequest).size(), 1u);
        EXPECT_EQ(sentOf(msg::ExchangeRequest)[0].payload, (std::vector<uint8_t>{1})) << "the sell tab asks for the state";
        // Pixels and tap boxes come from the last drawn frame, so the tab change shows only after
        // another render.
        render();
        EXPECT_NE(rectPixels(buyTab), buyCurrent) << "the buy tab is no longer the current one";
        EXPECT_NE(rectPixels(sellTab), sellOther) << "the sell tab is";
        EXPECT_EQ(tapBoxAt(exchangeRowRect(exchangeBuyLayout(f), 0)), nullptr) << "the market rows are gone";
        saveArtefact("exchange_sell_" + std::to_string(width) + ".png");

        clickWindow(windowPixelOf(*tapBoxAt(boxTab)));
        EXPECT_EQ(g->trade.exchange.tab, 2);
        render();
        saveArtefact("exchange_settlement_" + std::to_string(width) + ".png");

        // The close button closes the window and tells the server.
        link.sent.clear();
        // The close rect still comes from the f taken before the tab changes; the width has not
        // changed since.
        clickWindow(windowPixelOf(*tapBoxAt(exchangeCloseRect(f))));
        EXPECT_FALSE(g->trade.exchange.open);
        ASSERT_EQ(sentOf(msg::ExchangeRequest).size(), 1u);
        EXPECT_EQ(sentOf(msg::ExchangeRequest)[0].payload, (std::vector<uint8_t>{0}));
    }
}
// Each width runs as its own test, and the width in the picture names keeps the runs from
// overwriting each other.
INSTANTIATE_TEST_SUITE_P(Widths, TradeScreensAtWidth, ::testing::Values(960, 1136, 1600));

TEST_F(TradeScreens, LegionStorageTakesTheExchangesPlaceAndItsClicks) {
    ASSERT_NO_FATAL_FAILURE(open(1136, 640, true));
    // The exchange is opened first and stays open, so finding none of its tabs below shows that
    // the legion storage replaced it.
    openExchange();
    LegionStorage& s = g->trade.legionStorage;
    s.open = true;
    s.rank = 1;
    s.funds = 5000000;
    s.legionName = "서리 군단";
    s.size = StorageSize{54, 60, 100000, true};
    for (int32_t c = 0; c < 20; ++c) s.cells[static_cast<size_t>(c)] = ItemRecord{1001, 1 + c};
    render();
    render();
    EXPECT_EQ(tapBoxAt(exchangeTabRect(exchangeFrame(), 0)), nullptr) << "nothing of the exchange";
    // The layout depends on sortEnabled as well as the edges, so it is built from the game's
    // current values.
    const LegionWindowLayout l =
        legionWindowLayout(safeLeftEdge(), safeRightEdge(), ScreenMetrics::width, g->sortEnabled());
    ASSERT_NE(tapBoxAt(legionMoneyButtonRect(l, 0)), nullptr) << "the deposit button";
    saveArtefact("legion_storage_1136.png");

    clickWindow(windowPixelOf(*tapBoxAt(legionMoneyButtonRect(l, 0))));
    EXPECT_EQ(s.dnDialog, 3) << "the deposit dialog opens";
    // The keypad's boxes exist only once the dialog has been drawn.
    render();
    ASSERT_NE(tapBoxAt(legionMoneyKeyRect(ScreenMetrics::width, 0)), nullptr) << "its keypad";
    saveArtefact("legion_storage_deposit_1136.png");
}

}  // namespace
}  // namespace kovrane::test
