// The trade window and the trade request popup in whole frames, as the program draws them with the generated
// kit, at widths 960 and 1600; saved as PNG files in the build tree's "artefacts" folder. Clicks go through
// Game::handleEvent in window pixels, so the window table and the world tap are part of what is checked.

#include "net/Messages.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/support/ItemPayload.h"
#include "trade/TradeWindow.h"

#include <filesystem>
#include <string>

namespace kovrane::test {
namespace {

struct DealScreens : WindowFrame, ::testing::WithParamInterface<int> {
    std::vector<Packet> dealSent() const {
        std::vector<Packet> out;
        for (const Packet& p : link.sent)
            if (p.size() > 2 && p[2] == msg::TradeRequest) out.push_back(p);
        return out;
    }
    void openDeal() {
        DealState& d = g->trade.deal;
        d.windowOpen = true;
        d.partnerName = "李";
        d.myDn = 5000;
        d.partnerDn = 1234567;
        d.partnerConfirmed = true;
        d.myOffers = {{5, itemCell(1001, 3)}, {5, itemCell(1001, 7)}};
        d.partnerOffers = {itemCell(1001, 2)};
        g->items.bagRows = 4;
        g->items.bag[5] = itemCell(1001, 10);  // all ten offered
        g->items.bag[13] = itemCell(1001, 4);
        g->items.money = 25000;
        d.dnAmount = 20000;
    }
};

TEST_P(DealScreens, TheTradeWindowShowsBothSidesTheBagAndTakesItsClicks) {
    const int width = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
    openDeal();
    render();
    render();
    const int32_t w = ScreenMetrics::width;
    ASSERT_EQ(w, width);
    for (int32_t i : {0, 17}) {
        EXPECT_NE(tapBoxAt(dealOwnOfferRect(i)), nullptr) << i;
        EXPECT_NE(tapBoxAt(dealPartnerOfferRect(i)), nullptr) << i;
    }
    EXPECT_NE(tapBoxAt(dealBagCellRect(w, 0)), nullptr);
    EXPECT_NE(tapBoxAt(dealBagCellRect(w, 23)), nullptr);
    const Rect row = dealAmountRowRect(w);
    for (int32_t k = 0; k < 5; ++k) EXPECT_NE(tapBoxAt(amountRowButtonRect(row, k)), nullptr) << k;
    ASSERT_NE(tapBoxAt(dealCancelRect()), nullptr);
    EXPECT_EQ(tapBoxAt(dealPutRect(w)), nullptr) << "no bag cell picked";
    // The offered-out stack shows as an empty cell; a stack with items left does not.
    EXPECT_EQ(rectPixels(dealBagCellRect(w, 5)), rectPixels(dealBagCellRect(w, 7)));
    EXPECT_NE(rectPixels(dealBagCellRect(w, 13)), rectPixels(dealBagCellRect(w, 7)));
    saveArtefact("trade_window_" + std::to_string(width) + ".png");

    clickWindow(windowPixelOf(*tapBoxAt(dealBagCellRect(w, 13))));
    EXPECT_EQ(g->trade.deal.selectedBagCell, 13);
    render();
    ASSERT_NE(tapBoxAt(dealPutRect(w)), nullptr) << "4 left: the put button shows";
    saveArtefact("trade_window_pick_" + std::to_string(width) + ".png");
    clickWindow(windowPixelOf(*tapBoxAt(dealPutRect(w))));
    EXPECT_EQ(dealSent(), std::vector<Packet>{makePacket(msg::TradeRequest, {12, 13, 0, 1, 0})});

    link.sent.clear();
    clickWindow(windowPixelOf(*tapBoxAt(amountRowButtonRect(row, 4))));
    EXPECT_EQ(dealSent(), std::vector<Packet>{makePacket(msg::TradeRequest, {13, 0x20, 0x4E, 0, 0})});

    link.sent.clear();
    const std::vector<uint32_t> before = rectPixels(dealConfirmRect());
    clickWindow(windowPixelOf(*tapBoxAt(dealConfirmRect())));
    EXPECT_EQ(dealSent(), std::vector<Packet>{makePacket(msg::TradeRequest, {11})});
    g->trade.deal.myConfirmed = true;  // the server's next state
    render();
    EXPECT_NE(rectPixels(dealConfirmRect()), before) << "the confirm button turns plain";

    link.sent.clear();
    clickWindow(windowPixelOf(*tapBoxAt(dealCancelRect())));
    EXPECT_EQ(dealSent(), std::vector<Packet>{makePacket(msg::TradeRequest, {10})});
    render();
    EXPECT_TRUE(g->trade.deal.windowOpen);
}

TEST_P(DealScreens, ThePopupLiesOverAnOpenWindowAndAnswersInUiUnits) {
    const int width = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
    DealState& d = g->trade.deal;
    d.requesterId = 4242;
    d.requesterName = "Kim";
    d.requestSeconds = 30;
    render();
    render();
    const int32_t unitsWidth = unitsRect([] { return Rect{0, 0, ScreenMetrics::width, 0}; }).w;
    const Rect accept = dealAcceptRect(unitsWidth), decline = dealDeclineRect(unitsWidth);
    ASSERT_NE(tapBoxAt(accept), nullptr);
    ASSERT_NE(tapBoxAt(decline), nullptr);
    saveArtefact("trade_request_" + std::to_string(width) + ".png");

    // Over the open shared storage: the popup's buttons come after the storage's full-view blocker, so they lie
    // on top of it, and a click on them still answers the request.
    g->trade.sharedStorage.open = true;
    render();
    render();
    const auto& boxes = g->ui.lastTapBoxes;
    size_t lastBlocker = 0, acceptAt = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].blocker && boxes[i].rect.w >= width / 2) lastBlocker = i;
        if (!boxes[i].blocker && boxes[i].rect == accept) acceptAt = i;
    }
    ASSERT_GT(lastBlocker, 0u) << "the storage is modal";
    EXPECT_GT(acceptAt, lastBlocker);
    saveArtefact("trade_request_over_storage_" + std::to_string(width) + ".png");

    clickWindow(windowPixelOf(*tapBoxAt(accept)));
    EXPECT_EQ(dealSent(), std::vector<Packet>{makePacket(msg::TradeRequest, {2, 0x92, 0x10, 0, 0})});
    EXPECT_EQ(d.requesterId, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, DealScreens, ::testing::Values(960, 1600));

}  // namespace
}  // namespace kovrane::test
