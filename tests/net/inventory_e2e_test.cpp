#include "LocalWorldFixture.h"
#include "items/InventoryClicks.h"
#include "items/ItemsWindows.h"
#include "net/Messages.h"
#include "platform/Files.h"
#include "tests/support/Found.h"
#include "ui/ItemSlots.h"

#include <optional>

// The inventory played end to end on the wide protocol: the fake game server's inventory scenario, the generated
// item table, and mouse events handed to the program's own event handler with the real update and render in
// between. A potion is drunk, armour is worn and taken off, stones are moved and dropped and the bag grows by a row;
// each request is checked as the server read it, and each answer as the client applied it.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct InventoryPlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    void press(SDL_Point at, uint8_t clicks) {
        SDL_Event down = test::mouseButton(true, at.x, at.y);
        down.button.clicks = clicks;
        g.handleEvent(down);
        SDL_Event up = test::mouseButton(false, at.x, at.y);
        up.button.clicks = clicks;
        g.handleEvent(up);
    }
    Point cellPoint(int32_t cell) const {
        const Rect r = g.bagCellRect(cell);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void clickCell(int32_t cell, uint8_t clicks = 1) { press(inventoryPixelOf(cellPoint(cell), 1), clicks); }
    void doubleClickCell(int32_t cell) {
        clickCell(cell, 1);
        clickCell(cell, 2);
    }
    std::vector<std::string> since(const std::string& prefix, size_t& seen) {
        std::vector<std::string> out;
        const auto lines = fake->waitFor(prefix, seen + 1);
        for (size_t i = seen; i < lines.size(); ++i) out.push_back(lines[i]);
        seen = lines.size();
        return out;
    }
    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
};

TEST_F(InventoryPlay, UseWearMoveDropTakeOffAndExpandOnTheWideProtocol) {
    fake.emplace(std::vector<std::string>{"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.items.bag[6].itemId == 911 && g.items.bag[5].itemId == 910; }));
    ASSERT_TRUE(g.net.link.wideProtocol);
    EXPECT_EQ(g.items.worn[4].itemId, 905);
    EXPECT_EQ(g.items.bag[0].itemId, 901);
    EXPECT_EQ(g.items.bag[0].count, 30);
    // The generated item table, as the program's window set-up reads it (the server's table agrees on the wear).
    g.data.load();
    ASSERT_NE(g.data.findItem(910), nullptr);
    EXPECT_EQ(test::found(g.data.findItem(910), "item 910").wear, 3);
    std::vector<int32_t> named{908, 712, 861, 964, 987, 1012, 1013, 1051, 1144};
    for (int32_t id = 845; id <= 848; ++id) named.push_back(id);
    for (int32_t id = 1473; id <= 1482; ++id) named.push_back(id);
    for (int32_t id = 1053; id <= 1092; ++id) named.push_back(id);
    for (int32_t id : named) EXPECT_NE(g.data.findItem(id), nullptr) << "the item rules name " << id;
    EXPECT_EQ(test::found(g.data.findItem(1092), "item 1092").level, 100);
    EXPECT_EQ(test::found(g.data.findItem(712), "item 712").wear, 107) << "the magic stones";
    for (int32_t pic : {2, 8, 9})
        EXPECT_TRUE(platform::fileExists(world.file("content") + "/items/pic" + std::to_string(pic) + ".png")) << pic;
    EXPECT_EQ(test::found(g.data.findItem(910), "item 910").name, "가죽 갑옷");
    size_t useSeen = 0, eventSeen = fake->waitFor("event ", 0).size();
    // The server's periodic vitals line may fall after an action's line: only the action lines count here.
    auto events = [&] {
        std::vector<std::string> out;
        for (std::string& line : since("event ", eventSeen))
            if (line.rfind("event vitals ", 0) != 0) out.push_back(std::move(line));
        if (out.empty()) out.emplace_back();
        return out;
    };
    auto uses = [&](const std::string& prefix) { return since(prefix, useSeen); };

    // Ctrl+E opens the inventory.
    SDL_Event key = test::keyDown(SDLK_e);
    key.key.keysym.mod = KMOD_LCTRL;
    g.handleEvent(key);
    ASSERT_TRUE(g.items.inventoryWindow.open);
    worldFrame();

    // A double click on the potion drinks one.
    doubleClickCell(0);
    ASSERT_TRUE(settle([&] { return g.items.bag[0].count == 29; }));
    EXPECT_EQ(uses("request 6 "), std::vector<std::string>{"request 6 0000"});
    EXPECT_EQ(events().back(), "event use 0 901");
    EXPECT_EQ(g.items.storageMoveTicks, 0u) << "the answer ended the use guard";

    // A double click on the armour wears it into slot 1.
    worldFrame();
    doubleClickCell(5);
    ASSERT_TRUE(settle([&] { return g.items.worn[1].itemId == 910; }));
    EXPECT_TRUE(g.items.bag[5].isEmpty());
    EXPECT_EQ(uses("request 6 "), std::vector<std::string>{"request 6 0500"});
    EXPECT_EQ(events().back(), "event wear 5 910");

    // The stones: selected, then moved to the empty cell 20 (SlotNumbers 16 and 30).
    worldFrame();
    clickCell(6);
    ASSERT_EQ(g.items.selectedBagCell, 6);
    worldFrame();
    clickCell(20);
    ASSERT_TRUE(settle([&] { return g.items.bag[20].itemId == 911; }));
    EXPECT_EQ(fake->waitFor("request 30 ", 1), std::vector<std::string>{"request 30 10001e00"});
    EXPECT_EQ(events().back(), "event move 16 30");

    // ... and dropped: the first press of the drop button arms it, the second drops the whole stack.
    worldFrame();
    clickCell(20);
    ASSERT_EQ(g.items.selectedBagCell, 20);
    const Rect dropButton = inventoryButtonRect(2);
    const SDL_Point drop = inventoryPixelOf({dropButton.x + dropButton.w / 2, dropButton.y + dropButton.h / 2}, 1);
    press(drop, 1);
    ASSERT_TRUE(g.items.dropArmed);
    worldFrame();
    press(drop, 1);
    ASSERT_TRUE(settle([&] { return g.items.bag[20].isEmpty(); }));
    EXPECT_EQ(fake->waitFor("request 31 ", 1), std::vector<std::string>{"request 31 14000700"});
    EXPECT_EQ(events().back(), "event drop 20 7");

    // A double click on worn slot 1 takes the armour off into the first free cell.
    worldFrame();
    const Rect slot = equipSlotRect(1);
    const SDL_Point worn = inventoryPixelOf({slot.x + slot.w / 2, slot.y + slot.h / 2}, 0);
    press(worn, 1);
    press(worn, 2);
    ASSERT_TRUE(settle([&] { return g.items.worn[1].isEmpty() && g.items.bag[4].itemId == 910; }));
    EXPECT_EQ(uses("request 6 "), std::vector<std::string>{"request 6 01ff"});
    EXPECT_EQ(events().back(), "event takeoff 1 910");

    // The bag grows by the row on offer.
    ASSERT_EQ(g.items.bagRows, 4);
    ASSERT_EQ(g.items.bagExpandPrice, 1000);
    const int64_t moneyBefore = g.items.money;
    g.send(makeEmptyPacket(msg::BagExpandRequest));
    ASSERT_TRUE(settle([&] { return g.items.bagRows == 5 && g.items.money != moneyBefore; }));
    EXPECT_EQ(g.items.money, moneyBefore - 1000) << "the row costs its price";
    EXPECT_EQ(g.items.bagExpandPrice, -1) << "no further row";
    EXPECT_EQ(g.items.usableBagCells(), 30);
    EXPECT_EQ(events().back(), "event expand 5");
}

// How many columns of a cell's durability bar rows (10 to 5 pixels above its foot) show a bar's green (the kit's fill
// or the plain bar); the cell is drawn at scale 1 on the window.
int32_t durabilityGreenColumns(const test::HeadlessSdl& sdl, Rect cell) {
    int32_t columns = 0;
    for (int32_t x = cell.x + 9; x < cell.x + cell.w - 9; ++x) {
        bool hit = false;
        for (int32_t y = cell.y + cell.h - 10; y <= cell.y + cell.h - 5 && !hit; ++y) {
            const uint32_t v = sdl.pixel(x, y);
            const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            hit = g >= 150 && g - r >= 80 && g - b >= 50;
        }
        columns += hit;
    }
    return columns;
}

// Potions, food and stones lie in stacks whose count sits at a cell's foot, where the durability bar goes, so what the
// server's item table says of their durability decides whether a bar covers the count. Each bag cell is drawn as the
// bag (56 units) and the shop's sell list (100 units) draw it, the slot and then the bar, from the records and the
// item table the fake server sent: only the armour wears out. The server's table also names each item's picture and
// who may use it, over the content's: every stack must keep its own picture, and these items every class may use.
TEST_F(InventoryPlay, StacksShowTheirOwnPicturesAndNoDurabilityBarOverTheirCounts) {
    fake.emplace(std::vector<std::string>{"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.items.bag[6].itemId == 911 && g.items.bag[5].itemId == 910; }));
    GameData content;
    content.load();
    for (int32_t id : {g.items.bag[0].itemId, g.items.bag[1].itemId, g.items.bag[2].itemId, g.items.bag[3].itemId,
                       g.items.bag[5].itemId, g.items.bag[6].itemId, g.items.worn[4].itemId}) {
        ASSERT_NE(content.findItem(id), nullptr) << id;
        ASSERT_NE(g.data.findItem(id), nullptr) << id;
        EXPECT_EQ(g.data.findItem(id)->pic, content.findItem(id)->pic) << id;
        EXPECT_EQ(g.data.findItem(id)->cls, 15) << id;
    }
    for (int32_t side : {56, 100}) {
        for (int32_t cell : {0, 1, 2, 3, 5, 6}) {
            const ItemRecord r = g.items.bag[cell];
            ASSERT_NE(g.data.findItem(r.itemId), nullptr) << r.itemId;
            SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
            SDL_RenderClear(sdl.renderer);
            const Rect box{20, 20, side, side};
            g.drawItemSlot(box, r.itemId, r.count, false);
            drawDurabilityBar(g.ui.kit, g.renderer, box, g.data.findItem(r.itemId), r);
            if (cell == 5) {
                EXPECT_GT(durabilityGreenColumns(sdl, box), side / 2) << "the armour, at full durability, " << side;
            } else {
                EXPECT_GT(r.count, 1) << cell;
                EXPECT_EQ(durabilityGreenColumns(sdl, box), 0) << "bag cell " << cell << ", " << side;
            }
        }
    }
}

}  // namespace
}  // namespace kovrane
