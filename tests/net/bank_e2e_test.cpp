#include "LocalWorldFixture.h"
#include "items/Bank.h"
#include "net/Messages.h"
#include "ui/WindowManager.h"

#include <filesystem>
#include <optional>

// A bank visit end to end on the wide protocol: the fake game server opens the bank when "/bank" is said in the
// chat, and mouse events go through the program's own event handler with the real update and render in between.
// Stones are deposited by a double tap, DN through the keypad, potions withdrawn, and the close button ends the
// visit; each request is checked as the server read it and each answer as the client applied it.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct BankVisit : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    SDL_Point pixelOf(Point p) const {
        return {g.viewOffsetX + static_cast<int>(static_cast<float>(p.x) * g.uiScale) + 1,
                g.viewOffsetY + static_cast<int>(static_cast<float>(p.y) * g.uiScale) + 1};
    }
    void click(Point p, uint8_t clicks) {
        const SDL_Point at = pixelOf(p);
        SDL_Event down = test::mouseButton(true, at.x, at.y);
        down.button.clicks = clicks;
        g.handleEvent(down);
        SDL_Event up = test::mouseButton(false, at.x, at.y);
        up.button.clicks = clicks;
        g.handleEvent(up);
    }
    void press(Point p) {
        click(p, 1);
        worldFrame();
    }
    static Point middle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // Both taps before the next frame: a slow frame between them (a sanitizer build on a busy
    // machine) would stretch them past the double tap's 300 ms.
    void doublePress(Rect r) {
        click(middle(r), 1);
        click(middle(r), 2);
        worldFrame();
    }
    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
    // The frame kept for review beside the program, in "artefacts".
    void keepShot(const char* name) const {
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl.savePng((folder / name).string()));
    }
    // Brightness of the window pixel at a point of the layout.
    int brightness(Point p) const {
        const SDL_Point at = pixelOf(p);
        const uint32_t c = sdl.pixel(at.x, at.y);
        return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    }
};

TEST_F(BankVisit, OpenDepositWithdrawAndCloseOnTheWideProtocol) {
    fake.emplace(std::vector<std::string>{"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.net.link.wideProtocol && g.items.bag[6].itemId == 911; }));
    ASSERT_EQ(g.items.bag[6].count, 7);

    g.sendChatLine("/bank");
    ASSERT_TRUE(settle([&] { return g.items.bankWindow.open; }));
    EXPECT_EQ(g.items.bankMoney, 25000);
    EXPECT_EQ(g.items.warehouse[1].itemId, 911);
    EXPECT_EQ(g.items.warehouse[1].count, 40);
    EXPECT_EQ(g.items.warehouse[7].itemId, 905);
    EXPECT_EQ(g.items.bankSize.openCells, 48) << "the wide size tail, read after the state bytes";
    EXPECT_EQ(g.items.bankSize.expandPrice, -1);
    worldFrame();
    const int32_t x0 = rightColumnX();

    // A double tap on the stones deposits the whole stack; they join the bank's stones.
    doublePress(bankBagCellRect(x0, 6));
    ASSERT_TRUE(settle([&] { return g.items.warehouse[1].count == 47 && g.items.bag[6].isEmpty(); }));
    EXPECT_EQ(fake->waitFor("request 14 01", 1), std::vector<std::string>{"request 14 01060000000700"});
    {
        const std::vector<std::string> lines = fake->waitFor("event bank deposit", 1);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines.back(), "event bank deposit 6 911 7");
    }

    keepShot("bank_visit.png");

    // 1,200 DN through the keypad; the entry dims the bank and the bag around it.
    const int64_t money = g.items.money;
    ASSERT_GE(money, 1200);
    const Point bagSide{x0 + 10, 560};  // the bag panel's edge, outside the entry
    const int lit = brightness(bagSide);
    press({150, 590});
    ASSERT_EQ(g.items.bankMode, 3);
    for (int32_t key : {0, 1, moneyKeyZero, moneyKeyZero}) press(middle(moneyKeyRect(key)));
    EXPECT_EQ(g.items.bankAmountText, "1200");
    EXPECT_LT(brightness(bagSide), lit) << "dimmed at alpha 120";
    keepShot("bank_money_entry.png");
    press({320, 510});
    ASSERT_TRUE(settle([&] { return g.items.bankMoney == 26200 && g.items.money == money - 1200; }));
    EXPECT_EQ(g.items.bankMode, 0);
    EXPECT_EQ(fake->waitFor("request 14 03", 1), std::vector<std::string>{"request 14 03b0040000"});

    // A double tap on the bank's PP potions withdraws them whole onto the bag's own.
    auto bagPotions = [&] {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag) n += r.itemId == 903 ? r.count : 0;
        return n;
    };
    const int32_t potionsBefore = bagPotions();
    doublePress(bankCellRect(0));
    ASSERT_TRUE(settle([&] { return g.items.warehouse[0].isEmpty(); }));
    EXPECT_EQ(fake->waitFor("request 14 02", 1), std::vector<std::string>{"request 14 02000000001900"});
    ASSERT_TRUE(settle([&] { return bagPotions() == potionsBefore + 25; }));

    // While a bag-tool operation holds the item lock the link drops deposits; a withdrawal by the move button passes.
    g.net.link.itemOpLock = true;
    doublePress(bankBagCellRect(x0, 0));
    press(middle(bankCellRect(7)));
    ASSERT_EQ(g.items.bankSelection, 100007);
    press(middle(bankMoveButtonRect(x0)));
    ASSERT_TRUE(settle([&] { return g.items.warehouse[7].isEmpty(); }));
    {
        const std::vector<std::string> lines = fake->waitFor("request 14 02", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "request 14 02070000000100");
    }
    EXPECT_EQ(fake->waitFor("request 14 01", 1).size(), 1u) << "only the stones went in";
    g.net.link.itemOpLock = false;

    // The close button ends the visit at once; the server answers nothing.
    press({400, 40});
    EXPECT_FALSE(g.items.bankWindow.open);
    EXPECT_EQ(fake->waitFor("request 14 00", 1), std::vector<std::string>{"request 14 0000000000"});
    EXPECT_EQ(fake->waitFor("event bank close", 1).size(), 1u);
}

}  // namespace
}  // namespace kovrane
