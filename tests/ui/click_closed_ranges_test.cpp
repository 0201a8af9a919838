// Buttons whose rows run from the first to the last row, both included: a click
// on the last row acts, one below it does not.
#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

using ClosedRows = WindowFixture;

TEST_F(ClosedRows, NpcCloseButtonTakesItsLastRow) {
    g->travel.npcTalkWindow.open = true;
    click(400, 71);
    EXPECT_TRUE(g->travel.npcTalkWindow.open);
    click(400, 70);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
}

TEST_F(ClosedRows, BankCloseButtonTakesItsLastRow) {
    g->items.bankWindow.open = true;
    click(400, 68);
    EXPECT_TRUE(g->items.bankWindow.open);
    EXPECT_TRUE(link.sent.empty());
    click(400, 67);
    EXPECT_FALSE(g->items.bankWindow.open);
    EXPECT_EQ(link.sent, (std::vector<Packet>{frameOf(14, {0, 0, 0, 0, 0})}));
}

TEST_F(ClosedRows, BankMoneyTabsTakeTheirLastRow) {
    g->items.bankWindow.open = true;
    g->items.money = 5;
    g->items.bankMoney = 5;
    struct Case {
        int32_t x, y, mode;
    } cases[] = {{100, 620, 0}, {100, 619, 3}, {300, 620, 0}, {300, 619, 4}};
    for (const Case& c : cases) {
        g->items.bankMode = 0;
        click(c.x, c.y);
        EXPECT_EQ(g->items.bankMode, c.mode) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace kovrane::test
