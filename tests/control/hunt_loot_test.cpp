// Auto-hunt's loot on a driven clock: what belongs to an own kill, the grade test, the
// pause on a full bag, loot under attack, retries and the pick-up events.

#include "hunt_fixture.h"

namespace kovrane::test {
namespace {

// Plants floor items, kill spots and first-seen times straight into a running hunt, then checks
// which items it wants, chases, retries or gives up. The constructor supplies one definition per
// loot category, an empty bag and a started run at clock 100. Tests either ask one rule directly
// or take whole decisions with think(), while driver answers arrive through event(). State
// outlives a loop round, so tests with cases reset whatever an earlier case could have left
// behind.
struct HuntLoot : HuntFixture {
    HuntLoot() {
        ItemInfo material, gear, potion;
        material.wear = 50;
        gear.wear = 1;
        potion.wear = 101;
        g->data.items[33] = material;
        g->data.items[40] = gear;
        g->data.items[60] = potion;
        for (ItemRecord& r : g->items.bag) r = ItemRecord{};
        g->items.bagRows = 4;
        startRun();
    }
    // The spot is stamped with the current clock, so move the clock before calling this, not
    // after.
    void kill(float x, float y) { hunt().killSpots.push_back({x, y, g->now}); }
    void fillBag(int32_t freeCells) {
        for (int32_t i = 0; i < 24; ++i) {
            ItemRecord& r = g->items.bag[static_cast<size_t>(i)];
            r = ItemRecord{};
            // With freeCells 2, cells 0 to 21 each hold one item 33 and cells 22 and 23 stay
            // empty.
            if (i < 24 - freeCells) r.itemId = 33, r.count = 1;
        }
    }
    void event(int32_t code, int32_t value = 0) { g->autoHuntDriverEvent(code, value); }
};

TEST_F(HuntLoot, AnItemQualifiesWhenFirstSeenAtMostHalfASecondBeforeTheKill) {
    struct Case {
        float seenBeforeKill;
        bool wanted;
    } cases[] = {{0.4f, true}, {0.6f, false}, {-3, true}};
    // The clock stands at 100, so 0.4 means first seen at 99.6, inside the half second, and -3
    // means first seen at 103, after the kill.
    for (const Case& c : cases) {
        hunt().killSpots.clear();
        hunt().floorItemsSeen.clear();
        item(50, 12, 12, "33");
        hunt().floorItemsSeen[50] = g->now - c.seenBeforeKill;
        // One cell from the item, so distance cannot decide the case and only the times do.
        kill(11, 11);
        EXPECT_EQ(g->autoHuntWantsItem(50, false), c.wanted) << c.seenBeforeKill;
    }
}

TEST_F(HuntLoot, ItemsLyingThereAtTheStartCountAsSeenAtTheStart) {
    item(50, 12, 12, "33");
    think();  // the upkeep enters it with the start time
    ASSERT_FLOAT_EQ(hunt().floorItemsSeen.at(50), g->now);
    g->now += 0.6f;
    kill(12, 12);
    EXPECT_FALSE(g->autoHuntWantsItem(50, false)) << "a kill 0.6 s after the start";
    // Guards back() below, which is undefined on an empty vector.
    ASSERT_FALSE(hunt().killSpots.empty());
    // Moves the same kill to exactly half a second after the item was first seen; the limit itself
    // still counts.
    hunt().killSpots.back().time = hunt().startTime + 0.5f;
    EXPECT_TRUE(g->autoHuntWantsItem(50, false));
}

TEST_F(HuntLoot, EquipmentMustReachTheGradeAndEachCategoryHasItsSwitch) {
    struct Case {
        const char* name;
        int32_t look;
        int32_t grade;
        bool pickGear, pickMaterials, pickConsumables, pickMoney;
        bool wanted;
    } cases[] = {
        {"40", 1, 1, true, true, true, true, false},    // white with grade 1
        {"40", 1, 0, true, true, true, true, true},
        {"40:3", 1, 2, true, true, true, true, true},   // yellow with grade 2
        {"40:2", 1, 2, true, true, true, true, false},  // blue is grade 1
        {"40:2", 1, 1, true, true, true, true, true},
        {"40:3", 1, 0, false, true, true, true, false},
        {"33", 1, 0, true, false, true, true, false},
        {"60", 1, 0, true, true, false, true, false},
        {"60", 1, 0, true, true, true, true, true},
        {"DN500", -2, 0, true, true, true, false, false},
        {"DN500", -2, 0, false, false, false, true, true},
        {"777", 1, 0, true, true, true, true, true},    // no definition: a material
    };
    for (const Case& c : cases) {
        item(50, 12, 12, c.name).lookId = static_cast<uint32_t>(c.look);
        hunt().floorItemsSeen[50] = g->now;
        // A fresh kill on the item's own cell satisfies the kill rule, leaving grade and switches
        // to decide.
        hunt().killSpots = {{12, 12, g->now}};
        AutoHuntSettings& s = settings();
        s.gearGrade = c.grade;
        s.pickGear = c.pickGear, s.pickMaterials = c.pickMaterials;
        s.pickConsumables = c.pickConsumables, s.pickMoney = c.pickMoney;
        EXPECT_EQ(g->autoHuntWantsItem(50, false), c.wanted) << c.name << " grade " << c.grade;
    }
}

TEST_F(HuntLoot, AFullBagPicksUpOnlyMoneyUntilACellFreesUp) {
    fillBag(2);
    item(50, 11, 10, "33");
    item(51, 12, 10, "DN300").lookId = static_cast<uint32_t>(-2);
    // Enters both items as first seen before the kill is recorded; with no kill spot yet, neither
    // belongs to the run.
    think();
    kill(11, 11);
    think(1);
    ASSERT_NE(hunt().lootId, 0);
    event(5);
    EXPECT_TRUE(run().pickUpPaused);
    EXPECT_EQ(g->noticeText, "인벤토리가 가득 차서 줍기를 쉬어요 · 사냥은 계속해요");
    EXPECT_EQ(hunt().lootId, 0);
    // Clears any ignore entry left by the event, so the pause alone decides the next choice.
    hunt().ignoreUntil.clear();
    g->resetIntent();
    EXPECT_TRUE(g->autoHuntChooseLoot(0));
    EXPECT_EQ(hunt().lootId, 51) << "money only";
    // With the money gone, only the material in reach is left, and the pause refuses it.
    g->entities.erase(51);
    hunt().lootId = 0;
    EXPECT_FALSE(g->autoHuntChooseLoot(0));
    fillBag(3);  // one more cell than at the pause
    g->resetIntent();
    think(0.2f);
    EXPECT_FALSE(run().pickUpPaused);
    EXPECT_EQ(hunt().lootId, 50) << "without waiting 60 s";
    event(42);  // the pause ended with a freed cell, so its notice may show again
    EXPECT_TRUE(run().pickUpPaused);
    EXPECT_EQ(g->noticeText, "너무 무거워서 줍기를 쉬어요 · 사냥은 계속해요");
    g->noticeText.clear();
    event(5);
    EXPECT_TRUE(g->noticeText.empty()) << "one notice while the pause lasts";
}

TEST_F(HuntLoot, UnderAttackFarLootIsDroppedUnlessItIsOld) {
    for (float age : {10.0f, 30.0f}) {
        // startRun() sets only some of the hunt's fields, so the seen times, attackers and ignore
        // list of the previous age must be wiped here.
        hunt() = {};
        startRun();
        monster(2, 11, 10);
        hunt().attackers[2] = g->now;
        item(50, 17, 10, "33");  // 7 cells away
        hunt().floorItemsSeen[50] = g->now - age;
        hunt().lootId = 50;
        // A chase that starts now keeps the eight-second walking limit out of this test.
        hunt().lootSince = g->now;
        g->setPickUpIntent(50);
        think();
        EXPECT_EQ(hunt().lootId, age >= 25 ? 50 : 0) << age;
        if (age < 25) {
            EXPECT_EQ(hunt().targetId, 2) << "the fight goes on";
        }
    }
}

TEST_F(HuntLoot, RetriesComeEveryOnePointTwoSecondsAndEventFortyEightBringsOneForward) {
    item(50, 10, 10, "33");
    hunt().floorItemsSeen[50] = g->now;
    // Sets up by hand the state after a first attempt: an item chosen, one try counted and no
    // intent running.
    hunt().lootId = 50;
    hunt().lootTries = 1;
    hunt().lootSince = g->now;
    // The pick-up intent ended without the item going.
    think();
    EXPECT_TRUE(hunt().lootIssued);
    think(1.0f);
    EXPECT_EQ(hunt().lootTries, 1) << "waits 1.2 s";
    event(48);
    think(0.25f);
    EXPECT_EQ(hunt().lootTries, 2);
    EXPECT_EQ(g->control.intent.code, IntentPickUp);
    EXPECT_FALSE(hunt().lootIssued);
    // Third and fourth attempts: the fourth gives it up for 60 s.
    for (int tries = 3; tries <= 4; ++tries) {
        // Ending the intent by hand plays a failed attempt. The 0.2 s decision notices it and
        // starts the wait, and the 1.3 s one outlasts the 1.2 s wait, which leads to the next try
        // or, at the fourth, to giving up.
        g->resetIntent();
        think(0.2f);
        think(1.3f);
    }
    EXPECT_EQ(hunt().lootId, 0);
    ASSERT_TRUE(ignored(50));
    // The clock has not moved since the decision that gave up, so the full 60 s remain.
    EXPECT_NEAR(ignoredFor(50), 60, 1e-3);
}

TEST_F(HuntLoot, WalkingToAnItemForMoreThanEightSecondsGivesItUp) {
    item(50, 30, 30, "33");
    hunt().floorItemsSeen[50] = g->now;
    hunt().lootId = 50;
    hunt().lootSince = g->now;
    g->setPickUpIntent(50);
    think(8.1f);
    EXPECT_EQ(hunt().lootId, 0);
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_NEAR(ignoredFor(50), 60, 1e-3);
}

TEST_F(HuntLoot, APickUpCountsWhenTheItemWentAndTheEventFollowsWithinOnePointFiveSeconds) {
    struct Case {
        bool pending;  // an attempt was waiting when the item went
        float eventAfter;
        int32_t picked;
    } cases[] = {{true, 1.0f, 1}, {true, 1.6f, 0}, {false, 1.0f, 0}};
    for (const Case& c : cases) {
        hunt() = {};
        startRun();
        item(50, 11, 10, "33");
        hunt().lootId = 50;
        hunt().lootIssued = c.pending;
        g->setPickUpIntent(50);
        // The hunt is told while the entity still exists; the erase follows.
        g->autoHuntOnEntityGone(50);
        g->entities.erase(50);
        EXPECT_EQ(hunt().lootId, 0);
        g->now += c.eventAfter;
        event(10, 1500);
        EXPECT_EQ(hunt().itemsPicked, c.picked) << c.pending << " " << c.eventAfter;
        // The money is counted in all three cases, even where the pick-up is not, and stays at
        // 1500 because startRun() renews the run's record each time.
        EXPECT_EQ(run().moneyGained, 1500);
    }
}

TEST_F(HuntLoot, AnItemOfSomeoneElseIsLeftForTwoMinutes) {
    item(50, 11, 10, "33");
    hunt().lootId = 50;
    event(47);
    EXPECT_EQ(hunt().lootId, 0);
    // Twice as long as the 60 s given after failed attempts or a long walk.
    EXPECT_NEAR(ignoredFor(50), 120, 1e-3);
}

}  // namespace
}  // namespace kovrane::test
