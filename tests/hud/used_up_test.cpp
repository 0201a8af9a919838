/*
 * Drives a world game with hand-built inventory messages and checks which item ids end up in
 * hud.usedUpItems and in used_up.txt. The first message after an entry sets the baseline, and
 * later ones are compared with the state before them, so the order of messages is what each test
 * is about. The game's worn items, the owner name and the primed flag carry over between messages,
 * so tests that replay an entry or a case must reset them.
 */
#include "core/Game.h"
#include "core/Prefs.h"
#include "platform/Files.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// Used-up notices from the inventory messages: a counted worn item gone from the equipment and not into the
// bag, a guardian protector whose days reached 0; each character's notices in used_up.txt.
namespace kovrane::test {
namespace {

struct Item {
    int32_t id;
    int32_t durability;
};

struct UsedUp : ::testing::Test {
    // Declared before the game, so the folder exists when the game is built and outlives it.
    PrefsFolder prefs;
    std::unique_ptr<Game> g = worldGame();
    UsedUp() {
        resetPrefsFolderForTest();
        g->ownName = "Hero";
    }
    ~UsedUp() override { resetPrefsFolderForTest(); }

    // Writes one item as a fixed run of fields: id, a count of 1, the durability cut to 16 bits,
    // then zeros.
    static void record(MessageWriter& w, const Item& item) {
        w.u32(static_cast<uint32_t>(item.id)).u16(1).u16(static_cast<uint16_t>(item.durability)).u16(0).u8(0);
        for (int i = 0; i < 6; ++i) w.u8(0);
    }
    // An InventoryNotice of the narrow protocol: the bag cells from 0 on, the worn items from slot 0 on.
    void inventory(const std::vector<Item>& worn, const std::vector<Item>& bag = {}) {
        MessageWriter w(msg::InventoryNotice);
        w.u8(static_cast<uint8_t>(bag.size()));
        // The cell number is written while the argument is evaluated, so it lands before the
        // record's fields.
        for (size_t i = 0; i < bag.size(); ++i) record(w.u8(static_cast<uint8_t>(i)), bag[i]);
        w.u8(static_cast<uint8_t>(worn.size()));
        for (size_t i = 0; i < worn.size(); ++i) record(w.u8(static_cast<uint8_t>(i)), worn[i]);
        g->onPacket(w.bytes);
    }
    // Stands in for entering the world: the next message becomes the baseline again. It leaves the
    // owner and the notices alone.
    void enter() {
        g->hud.usedUpPrimed = false;
        g->hud.lastProtectorDays = -1;
    }
};

TEST_F(UsedUp, AnItemThatRanOutIsNotedOneTakenOffIsNot) {
    struct Case {
        const char* what;
        std::vector<std::vector<Item>> worn, bag;  // message by message
        std::set<int32_t> after;
        const char* file;
    } cases[] = {
        {"taken off into the bag as it was", {{{702, 3}}, {}}, {{}, {{702, 3}}}, {}, ""},
        {"run out: gone from worn and bag", {{{702, 1}}, {}}, {{}, {}}, {702}, "Hero 702\n"},
        {"a fresher copy in the bag does not hide it", {{{702, 1}}, {}}, {{}, {{702, 5}}}, {702}, "Hero 702\n"},
        {"the second form of a pair is its own notice", {{{1453, 2}, {703, 4}}, {{703, 4}}}, {{}, {}}, {1453},
         "Hero 1453\n"},
        {"worn again: the notice goes", {{{704, 1}}, {}, {{704, 9}}}, {{}, {}, {}}, {}, ""},
        {"the first message after the entry only records", {{}}, {{}}, {}, ""},
        {"items that are not counted are never noted", {{{705, 1}}, {}}, {{}, {}}, {}, ""},
    };
    for (const Case& c : cases) {
        prefs.put("used_up.txt", "");
        // Without an owner the next message reads the emptied file, so notices of the previous
        // case do not leak in.
        g->hud.usedUpOwner.clear();
        g->items.worn.fill(ItemRecord{});
        // The case is picked by its description, so rewording that text would drop this
        // preparation.
        if (std::string(c.what).find("first message") != std::string::npos) {
            g->items.worn[0].itemId = 702;  // worn before the entry
            g->items.worn[0].count = 1;
        }
        enter();
        // Worn and bag lists are walked by one index and must be equally long.
        for (size_t i = 0; i < c.worn.size(); ++i) inventory(c.worn[i], c.bag[i]);
        EXPECT_EQ(g->hud.usedUpItems, c.after) << c.what;
        EXPECT_EQ(prefs.read("used_up.txt"), c.file) << c.what;
    }
}

TEST_F(UsedUp, TheFileKeepsOtherCharactersAndLosesAnEmptyLine) {
    prefs.put("used_up.txt", "Aya 704\nHero 1125\nZed 702 703\n");
    inventory({{702, 1}});
    EXPECT_EQ(g->hud.usedUpItems, (std::set<int32_t>{1125})) << "the character's notices were loaded";
    inventory({});
    // Ids come out in ascending order, so 702 is placed before the 1125 that was loaded earlier.
    EXPECT_EQ(prefs.read("used_up.txt"), "Aya 704\nHero 702 1125\nZed 702 703\n");
    inventory({{702, 4}, {1125, 2}});
    EXPECT_TRUE(g->hud.usedUpItems.empty());
    EXPECT_EQ(prefs.read("used_up.txt"), "Aya 704\nZed 702 703\n");

    // Another character enters: its own set, read once.
    g->ownName = "Aya";
    enter();
    inventory({{702, 4}});
    EXPECT_EQ(g->hud.usedUpItems, (std::set<int32_t>{704}));
    EXPECT_EQ(g->hud.usedUpOwner, "Aya");
}

TEST_F(UsedUp, TheProtectorEndingIsNotedOnceAndRenewalClearsIt) {
    // Skips the packet and passes the current worn items, so only the day count can cause a
    // notice.
    const auto days = [&](int32_t d) {
        g->items.guardianDays = d;
        g->updateUsedUp(g->items.worn);
    };
    days(0);  // the entry's message: records only
    EXPECT_TRUE(g->hud.usedUpItems.empty());
    days(3);
    days(0);
    EXPECT_EQ(g->hud.usedUpItems, (std::set<int32_t>{1044}));
    EXPECT_EQ(prefs.read("used_up.txt"), "Hero 1044\n");
    g->hud.usedUpItems.clear();  // cleared by the player
    days(0);
    EXPECT_TRUE(g->hud.usedUpItems.empty()) << "staying at 0 adds nothing more";
    days(2);
    days(0);
    EXPECT_EQ(g->hud.usedUpItems.count(1044), 1u);
    days(30);
    EXPECT_TRUE(g->hud.usedUpItems.empty());
    EXPECT_EQ(prefs.read("used_up.txt"), "");
}

TEST_F(UsedUp, AMissingFileIsNoNoticesAndANameThatCannotBeStoredGetsNoLine) {
    EXPECT_FALSE(platform::fileExists(prefs.path("used_up.txt")));
    inventory({{703, 1}});
    EXPECT_TRUE(g->hud.usedUpItems.empty());
    // No new entry here, so the second message is still compared with the first. The name contains
    // a space, which separates name and ids in the file.
    g->ownName = "Two words";
    inventory({});
    EXPECT_EQ(g->hud.usedUpItems, (std::set<int32_t>{703})) << "the notice stands in memory";
    EXPECT_EQ(prefs.read("used_up.txt"), "");
}

}  // namespace
}  // namespace kovrane::test
