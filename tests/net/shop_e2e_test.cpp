#include "LocalWorldFixture.h"
#include "items/ItemTexts.h"
#include "tests/support/Found.h"
#include "ui/WindowManager.h"

#include <algorithm>

#include <optional>

// A shop visit end to end: the chat line "/shop" brings the fake game server's shop, and mouse clicks handed to the
// program's own event handler (with the real update and render between them) buy, sell and repair. Each request is
// checked as the server read it and the money as both sides count it.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct ShopVisit : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    void pickCell(int32_t i) { clickAt(windowFrameLeft() + 200 + 128 * (i % 4) + 50, 100 + 118 * (i / 4) + 50); }
    void pickTab(int32_t i) { clickAt(windowFrameLeft() + 194 + 109 * i + 52, 540); }
    void action(int32_t dx = 114) { clickAt(windowFrameLeft() + 722 + dx, 460); }
    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
    // The money the server counted in its last log line of that kind.
    int64_t serverMoney(const std::string& prefix, size_t count) {
        const auto lines = fake->waitFor(prefix, count);
        if (lines.size() < count) return -1;
        const std::string& line = lines[count - 1];
        return std::stoll(line.substr(line.rfind(' ') + 1));
    }
};

TEST_F(ShopVisit, OpenBuySellAndRepairWithTheMoneyAddingUp) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.items.money == 5000 && g.items.bag[3].itemId == 904; }));

    g.sendChatLine("/shop");
    ASSERT_TRUE(settle([&] { return g.items.shopWindow.open; }));
    EXPECT_EQ(g.items.shopGoods.size(), 13u);
    EXPECT_EQ(g.items.shopTab, 0);
    EXPECT_EQ(g.items.shopTitleKind, 2);
    EXPECT_EQ(g.items.shopPrices.at(920), 315u) << "300 DN and the 5 % tax";
    EXPECT_EQ(g.trade.localFortressTax.rate, 5);
    EXPECT_EQ(g.trade.localFortressTax.name, "서리 군단");
    EXPECT_EQ(g.items.repairCosts, (std::map<int32_t, uint32_t>{{4, 120}}));
    EXPECT_EQ(g.items.sellPrices.size(), 5u) << "the supplies and the gate stones in the last cell";
    ASSERT_NE(g.data.findItem(925), nullptr);
    EXPECT_EQ(test::found(g.data.findItem(925), "item 925").level, 60) << "the goods' item table came with the shop";
    worldFrame();

    // The gauntlets (a fighter's, bought one at a time) go into the first free cell.
    pickCell(1);
    ASSERT_EQ(g.items.shopSelected, 1);
    action();
    ASSERT_TRUE(settle([&] { return g.items.bag[4].itemId == 920 && g.items.money == 4685; }));
    EXPECT_EQ(fake->waitFor("request 8 ", 1), std::vector<std::string>{"request 8 980300000100"});
    EXPECT_EQ(serverMoney("event buy ", 1), 4685);
    EXPECT_EQ(g.items.shopSelected, 1) << "a purchase keeps the selection";

    // Three antidotes through the stepper: +1 twice.
    pickCell(0);
    clickAt(windowFrameLeft() + 722 + 135 + 10, 400);
    clickAt(windowFrameLeft() + 722 + 135 + 10, 400);
    ASSERT_EQ(g.items.quantity, 3);
    action();
    ASSERT_TRUE(settle([&] { return g.items.bag[5].itemId == 931 && g.items.bag[5].count == 3; }));
    {
        const std::vector<std::string> lines = fake->waitFor("request 8 ", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "request 8 a30300000300");
    }
    ASSERT_TRUE(settle([&] { return g.items.money == 4640; }));
    EXPECT_EQ(serverMoney("event buy ", 2), 4640);

    // The sell tab lists the bag's priced cells; the gauntlets bring half their base price.
    pickTab(5);
    ASSERT_EQ(g.items.shopTab, 5);
    ASSERT_EQ(g.sellableCells(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 23}));
    pickCell(4);
    action();
    ASSERT_TRUE(settle([&] { return g.items.bag[4].isEmpty() && g.items.money == 4790; }));
    EXPECT_EQ(fake->waitFor("request 9 ", 1), std::vector<std::string>{"request 9 040100"});
    EXPECT_EQ(serverMoney("event sell ", 1), 4790);
    EXPECT_EQ(g.items.shopSelected, -1);

    // The worn sword repaired for the 120 DN listed; the repair list empties.
    pickTab(6);
    ASSERT_EQ(g.items.shopTab, 6);
    pickCell(0);
    action(55);
    ASSERT_TRUE(settle([&] { return g.items.repairCosts.empty() && g.items.money == 4670; }));
    EXPECT_EQ(fake->waitFor("request 32 ", 1), std::vector<std::string>{"request 32 0104"});
    EXPECT_EQ(serverMoney("event repair ", 1), 4670);

    // The close button ends the visit.
    clickAt(windowFrameLeft() + 835 + 50, 80);
    EXPECT_FALSE(g.items.shopWindow.open);
    EXPECT_TRUE(g.items.shopGoods.empty());
}

// The goods' popup names who may use each piece: the antidote and the whetstone, for every class, read "모든 직업"
// in white, as the goods' item table says; the gauntlets name the fighter's class (the character's) in white, the
// staff the psionic's in red. Each line is the one the popup of the selected cell draws; twelve goods to a page.
TEST_F(ShopVisit, ThePopupNamesTheClassesOfEveryPiece) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    g.sendChatLine("/shop");
    ASSERT_TRUE(settle([&] { return g.items.shopWindow.open && g.items.shopGoods.size() == 13u; }));
    worldFrame();
    const std::string prefix = "사용 직업 : ";
    struct Case {
        size_t cell;
        int32_t id;
        std::string classes;
        uint32_t colour;
    };
    for (const Case& c : {Case{0, 931, "모든 직업", tipcolour::white}, Case{1, 920, "격투", tipcolour::white},
                          Case{2, 921, "사이오닉", tipcolour::deepRed}, Case{12, 932, "모든 직업", tipcolour::white}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(g.items.shopGoods.at(c.cell), c.id);
        while (g.items.shopPage < static_cast<int32_t>(c.cell) / 12) {
            clickAt(windowFrameLeft() + 520, 470);
            worldFrame();
        }
        pickCell(static_cast<int32_t>(c.cell) % 12);
        worldFrame();
        ASSERT_TRUE(g.ui.itemTip.shown);
        ASSERT_EQ(g.ui.itemTip.itemId, c.id);
        TipLines lines;
        g.itemDetailLines(c.id, nullptr, lines, 300, 15);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const TipLine& l) { return l.text.rfind(prefix, 0) == 0; });
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(line->text, prefix + c.classes);
        EXPECT_EQ(line->colour, c.colour);
    }
}

// On the wide protocol the sale's cell and the price lists' cells are u16; "/shop sell" opens on the sell tab.
TEST_F(ShopVisit, ASaleOnTheWideProtocol) {
    fake.emplace(std::vector<std::string>{"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.net.link.wideProtocol && g.items.bag[6].itemId == 911; }));
    const int64_t before = g.items.money;
    g.sendChatLine("/shop sell");
    ASSERT_TRUE(settle([&] { return g.items.shopWindow.open; }));
    EXPECT_EQ(g.items.shopTab, 5);
    EXPECT_EQ(g.shopTabCount(), 7) << "the worn sword's repair cost brings the repair tab";
    worldFrame();
    ASSERT_EQ(g.sellableCells(), (std::vector<int32_t>{0, 1, 2, 3, 5, 6, 23}));
    pickCell(5);  // the stones: 5 DN each
    ASSERT_EQ(g.items.shopSelected, 5);
    action();
    ASSERT_TRUE(settle([&] { return g.items.bag[6].count == 6 && g.items.money == before + 5; }));
    EXPECT_EQ(fake->waitFor("request 9 ", 1), std::vector<std::string>{"request 9 06000100"});
    EXPECT_EQ(serverMoney("event sell ", 1), before + 5);
}

}  // namespace
}  // namespace kovrane
