// Auto-hunt's supplies on a game in the world: potions in and out of a run with the requests
// they send, the stop for want of HP potions, the low-supply notices, SP food, buffs, attack
// psionics, the finishing move, teleports and the psionic events of a run.

#include "control/HuntSupplies.h"
#include "tests/control/control_fixture.h"
#include "tests/control/known_psionic.h"

#include <algorithm>

namespace kovrane::test {
namespace {

// Puts a character at (10, 10) with a weapon and four kinds of supplies, then calls one supply or
// psionic routine at a time and reads the outcome from the requests sent, the intent set or the
// run's counters. No run is on until run() is called, since potions are also used outside one. The
// derived fixtures start a run and add a target with automatic psionics, a teleport psionic, or
// two buffs in quick slots. Time moves only when a test sets it, so each wait is checked by
// choosing the moment of the next call.
struct Supplies : ControlFixture {
    Supplies() {
        g->language = 0;
        g->now = 100;
        g->control.motion.initialised = 1;
        g->control.motion.x = g->control.motion.y = 10;
        g->items.bagRows = 4;
        auto item = [&](int32_t id, int32_t hp, int32_t pp, int32_t stamina) {
            ItemInfo& i = g->data.items[id];
            i.sid = id, i.wear = 101, i.hp = hp, i.pp = pp, i.stamina = stamina;
        };
        // 901 gives 60 HP, 902 gives 200 HP, 903 gives 40 PP and 904 gives 30 stamina; the tests'
        // choices follow from these amounts.
        item(901, 60, 0, 0);
        item(902, 200, 0, 0);
        item(903, 0, 40, 0);
        item(904, 0, 0, 30);
        g->data.items[905].wear = 1;
        // The weapon sits in worn slot 4. The buff test empties this slot to show that buffs need
        // a weapon.
        g->items.worn[4] = ItemRecord{905, 1};
        g->control.autoHuntSettings.loaded = true;
    }
    // Replaces the whole cell, so a second call with another count sets the stock instead of
    // adding to it.
    void bag(int32_t cell, int32_t id, int32_t count) { g->items.bag[static_cast<size_t>(cell)] = ItemRecord{id, count}; }
    void run() {
        g->control.autoHunt.running = true;
        g->control.autoHunt.centreX = g->control.autoHunt.centreY = 10;
    }
    // Bag cells of the UseItemRequests sent so far.
    std::vector<int32_t> used() const {
        std::vector<int32_t> cells;
        // The cell number travels as two bytes, low byte first: bytes 2 and 0 are cell 2.
        for (const Sent& s : sentOf(msg::UseItemRequest)) cells.push_back(s.payload[0] | s.payload[1] << 8);
        return cells;
    }
    // Counts from the start at 100, not from the previous call: at(1) and then at(2) leave the
    // clock at 102.
    void at(float t) { g->now = 100 + t; }
    // Takes cost before range, while knowPsionic takes range before cost; mind the order when
    // passing both.
    Psionic& know(int32_t id, int32_t targetType, int32_t kind, int32_t cost = 5, int32_t range = 3) {
        return knowPsionic(*g, id, targetType, kind, range, cost);
    }
    // Stores the length and the end time, so at clock 100 a wait of 3 becomes {3, 103}. Set the
    // clock first.
    void readyIn(int32_t id, float seconds) { g->combat.psiCooldowns[id] = {seconds, g->now + seconds}; }
};

TEST_F(Supplies, OutsideARunAPotionEverySixTenthsOrFourTenthsAfterHpRose) {
    bag(0, 901, 5);
    g->hp = 55;  // 55 % under the 70 % setting
    struct Step {
        float t;
        int32_t hp;
        size_t drinks;
    } steps[] = {
        {0.0f, 55, 1}, {0.39f, 70, 1}, {0.41f, 60, 2},   // HP rose since the last drink: 0.4 s is enough
        {0.8f, 60, 2}, {1.02f, 60, 3},                   // HP did not rise: 0.6 s
        {1.5f, 75, 3},                                   // above the setting: nothing
    };
    // The drink counts are running totals. The second drink comes at 0.41, so 0.8 is only 0.39 s
    // later and gives nothing, while 1.02 is 0.61 s later and gives the third.
    for (const Step& s : steps) {
        at(s.t);
        g->hp = s.hp;
        g->autoHuntPotionsOutsideRun();
        EXPECT_EQ(used().size(), s.drinks) << s.t;
    }
    EXPECT_EQ(used(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(g->control.autoHunt.hpPotionsUsed, 0) << "no run: not counted";
}

TEST_F(Supplies, NothingIsUsedWhileABagToolWaits) {
    bag(0, 901, 5);
    bag(1, 904, 5);
    g->hp = 10;
    g->items.maxStamina = 100;
    g->items.stamina = 5;
    // HP and stamina are both low and both remedies are in the bag, so the waiting tool is what
    // holds them back, first outside a run and then inside one.
    g->items.bagToolPending = 1;
    g->autoHuntPotionsOutsideRun();
    run();
    EXPECT_TRUE(g->autoHuntSupplies());
    EXPECT_TRUE(used().empty());
    EXPECT_TRUE(g->control.autoHunt.running) << "a waiting bag tool is no reason to stop";
}

TEST_F(Supplies, HighHpSettingDrinksTheBiggestElseTheLeastWaste) {
    bag(0, 902, 3);
    bag(1, 901, 20);
    run();
    // At 25 HP, under this setting, the 200 HP potion in cell 0 is taken. At 50 HP, with 50
    // missing, 901 wastes 10 and 902 would waste 150, so cell 1 is used.
    g->control.autoHuntSettings.highHpPercent = 30;
    g->hp = 25;
    EXPECT_TRUE(g->autoHuntSupplies());
    g->hp = 50;
    at(1);
    EXPECT_TRUE(g->autoHuntSupplies());
    EXPECT_EQ(used(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(g->control.autoHunt.hpPotionsUsed, 2);
}

TEST_F(Supplies, NoHpPotionStopsTheRunWithReasonFour) {
    run();
    g->hp = 20;
    // False tells the caller that the run has ended; a pass that merely uses nothing returns true.
    EXPECT_FALSE(g->autoHuntSupplies());
    EXPECT_FALSE(g->control.autoHunt.running);
    EXPECT_EQ(g->control.autoHunt.stopReason, 4);
}

TEST_F(Supplies, PpPotionsOnlyWhenPsionicsWantThem) {
    bag(2, 903, 20);
    run();
    g->items.maxPp = 100;
    g->items.pp = 10;
    g->options.autoPsi = true;
    EXPECT_TRUE(g->autoHuntSupplies());
    EXPECT_TRUE(used().empty()) << "no attack psionic in a quick slot, no chosen buffs";
    know(30, 3, 1);
    g->combat.psiSlots[2] = 30;
    // Each later call comes a second after the last, so the wait between potions cannot explain a
    // missing drink.
    at(1);
    EXPECT_TRUE(g->autoHuntSupplies());
    EXPECT_EQ(used(), (std::vector<int32_t>{2}));
    EXPECT_EQ(g->control.autoHunt.ppPotionsUsed, 1);
    g->options.autoPsi = false;
    at(2);
    EXPECT_TRUE(g->autoHuntSupplies());
    EXPECT_EQ(used().size(), 1u) << "automatic psionics off";
}

TEST_F(Supplies, LowSupplyNoticeOnceUntilTheCountRisesAgain) {
    run();
    // Full HP keeps the routine from drinking, so the stock stays at the count the loop sets.
    g->hp = 100;
    // Falling to 10 gives the notice, staying at 10 does not repeat it, and rising to 11 arms it
    // again for the next fall.
    const std::pair<int32_t, bool> counts[] = {{11, false}, {10, true}, {10, false}, {11, false}, {10, true}};
    for (const auto& [count, shown] : counts) {
        bag(0, 901, count);
        g->noticeText.clear();
        g->autoHuntSupplies();
        EXPECT_EQ(g->noticeText == "HP 물약이 10개 남았어요", shown) << count;
    }
    ASSERT_FALSE(g->social.chatLog.empty());
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] HP 물약이 10개 남았어요") << "with its chat copy";
}

TEST_F(Supplies, SpFoodEatenBelowTheSettingAndItsLackToldOncePerRun) {
    run();
    g->hp = 100;
    // Twenty potions stay clear of the low-supply notice at 10, which would otherwise compete for
    // noticeText.
    bag(0, 901, 20);
    g->items.maxStamina = 100;
    g->items.stamina = 20;  // under the default 30 %
    const std::string none = "SP 식량이 없어요 · 스테미너가 떨어지면 걸어서 사냥해요";
    g->autoHuntSupplies();
    EXPECT_EQ(g->noticeText, none);
    g->noticeText.clear();
    at(2);
    g->autoHuntSupplies();
    EXPECT_EQ(g->noticeText, "") << "once per run";
    EXPECT_TRUE(g->control.autoHunt.running) << "a run goes on without food";
    bag(3, 904, 20);
    at(4);
    g->autoHuntSupplies();
    // Only half a second after the meal at 4, so the second call must not eat again.
    at(4.5f);
    g->autoHuntSupplies();
    EXPECT_EQ(used(), (std::vector<int32_t>{3})) << "one meal a second";
    EXPECT_EQ(g->control.autoHuntRun.spFoodUsed, 1);
    EXPECT_FALSE(g->control.autoHuntRun.warned & 8u) << "food in the bag clears the once-per-run mark";
}

struct AttackPsionics : Supplies {
    AttackPsionics() {
        run();
        g->options.autoPsi = true;
        g->items.maxPp = g->items.pp = 100;
        putEntity(50, KindMonster, 12, 10);
        g->control.autoHunt.targetId = 50;
        // Far before the clock's start at 100, so no recent buff attempt can hold back an attack
        // psionic.
        g->control.autoPsi.autoBuffTriedAt = -100;
    }
    // True means the psionics take this decision, by casting or by waiting; false leaves it to the
    // weapon.
    bool step() { return g->autoHuntAttackPsionics(12, 10); }
};

TEST_F(AttackPsionics, AReadyPsionicIsCastOnTheTarget) {
    know(30, 3, 1);
    g->combat.psiSlots[1] = 30;
    EXPECT_TRUE(step());
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.psionicId, 30);
    EXPECT_EQ(g->control.intent.targetId, 50);
    EXPECT_EQ(g->control.targetId, 50);
    EXPECT_EQ(g->control.autoHunt.psionicsCast, 1);
    at(0.5f);
    g->resetIntent();
    EXPECT_TRUE(step()) << "it awaits its answer";
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_FLOAT_EQ(g->control.autoHunt.thinkTimer, 0.05f);
    // Stands in for the server's answer, which ends the wait for the cast.
    g->combat.lastCastAt = g->now;
    // Without a cooldown the answered psionic would count as ready and be cast again at once.
    readyIn(30, 5);
    EXPECT_FALSE(step()) << "answered, and 5 s from ready: the weapon goes on meanwhile";
}

TEST_F(AttackPsionics, WaitsForAPsionicAlmostReadyElseAttacksMeanwhile) {
    know(30, 3, 1);
    g->combat.psiSlots[0] = 30;
    struct Case {
        float cooldown;
        int32_t charClass;
        bool waits;
    } cases[] = {{0.5f, 0, true}, {1.0f, 0, false}, {1.0f, 1, true}, {30.0f, 1, true}};
    // Class 0 waits for 0.5 s but not for 1 s, while class 1 waits even for 30 s.
    for (const Case& c : cases) {
        readyIn(30, c.cooldown);
        g->items.charClass = c.charClass;
        g->setAttackIntent(50);
        // An attack and a path are under way before each step, so it shows that waiting cancels
        // both and not waiting leaves both alone.
        g->control.motion.path = {Cell{11, 10}};
        EXPECT_EQ(step(), c.waits) << c.cooldown << " " << c.charClass;
        EXPECT_EQ(g->control.intent.code == IntentAttack, !c.waits);
        EXPECT_EQ(g->control.motion.path.empty(), c.waits);
    }
}

TEST_F(AttackPsionics, AreaPsionicNeedsItsMonsterCountAroundTheTarget) {
    know(31, 3, 2);
    g->combat.psiSlots[0] = 31;
    g->control.autoHuntSettings.areaMonsterCount = 3;
    putEntity(51, KindMonster, 13, 11);
    putEntity(52, KindMonster, 14, 10);  // two cells away
    // The target itself counts: with 51 beside it that makes two, and 52 is too far away. Monster
    // 53, diagonal to the target, makes the three required.
    EXPECT_FALSE(step());
    putEntity(53, KindMonster, 11, 9);
    EXPECT_TRUE(step());
    EXPECT_EQ(g->control.intent.psionicId, 31);
}

TEST_F(AttackPsionics, PpFloorStopsTheSlotWalk) {
    know(30, 3, 1);
    know(32, 5, 1);
    g->combat.psiSlots[0] = 30;
    g->combat.psiSlots[1] = 32;
    // Close enough to ready that the walk would wait for it if it got as far as slot 1; the false
    // below shows that it stopped earlier.
    readyIn(32, 0.3f);
    g->control.autoHuntSettings.psiPpPercent = 50;
    g->items.pp = 40;
    EXPECT_FALSE(step()) << "no psionic, and the almost-ready one in slot 1 was not looked at";
    g->items.pp = 60;
    EXPECT_TRUE(step());
    EXPECT_EQ(g->control.intent.psionicId, 30);
}

TEST_F(AttackPsionics, FinishingMoveNeedsMoreExperienceThanItsMode) {
    know(60, 3, 20, 10, 4);
    g->control.autoHuntSettings.finisherMode = 3;
    // In mode 3 exactly 100 is not enough; 101 is.
    g->combat.combatXp = 100;
    EXPECT_FALSE(g->autoHuntFinisher(12, 10));
    g->combat.combatXp = 101;
    EXPECT_TRUE(g->autoHuntFinisher(12, 10));
    EXPECT_EQ(g->control.intent.psionicId, 60);
    EXPECT_FALSE(g->autoHuntFinisher(12, 10)) << "once a second";
    g->control.autoHuntSettings.finisherMode = 0;
    // Well past the one-second wait, so the mode alone refuses the move.
    at(5);
    EXPECT_FALSE(g->autoHuntFinisher(12, 10)) << "mode 0 is off";
}

struct Teleport : Supplies {
    Teleport() {
        run();
        g->options.autoPsi = false;
        g->items.maxPp = g->items.pp = 100;
        know(7, 1, 7, 10);
        // The far target at x 22 is exactly 12 cells from the character at x 10.
        g->options.autoRange = 12;
    }
};

// The target stands 12 cells east; the landing 5 cells east (direction 7) is 7 cells from it,
// in reach with a weapon range of 4 (Manhattan 8); the diagonal landings are too far.
TEST_F(Teleport, TheFarthestLandingStillInReachIsTaken) {
    putEntity(50, KindMonster, 22, 10);
    g->items.worn[4] = ItemRecord{905, 1};
    g->data.items[905].range = 4;
    // Checks the premise of the geometry: if the weapon's range came out differently, another
    // landing could be the right one.
    ASSERT_EQ(g->weaponRange(), 4);
    EXPECT_TRUE(g->autoHuntTeleport(22, 10));
    EXPECT_EQ(g->control.motion.direction, 7) << "due east";
    EXPECT_TRUE(g->control.autoHuntRun.teleportInFlight);
    ASSERT_EQ(sentOf(msg::CastRequest).size(), 1u);
    EXPECT_EQ(sentOf(msg::CastRequest)[0].payload[0], 7);

    at(0.5f);
    EXPECT_TRUE(g->autoHuntTeleport(22, 10)) << "waits for the landing";
    g->combat.lastCastAt = g->now;
    EXPECT_FALSE(g->autoHuntTeleport(22, 10)) << "landed";
    EXPECT_FALSE(g->control.autoHuntRun.teleportInFlight);
}

TEST_F(Teleport, NoAnswerWithinASecondDropsItForFiveSeconds) {
    putEntity(50, KindMonster, 22, 10);
    ASSERT_TRUE(g->autoHuntTeleport(22, 10));
    at(1.01f);
    EXPECT_FALSE(g->autoHuntTeleport(22, 10));
    EXPECT_FALSE(g->control.autoHuntRun.teleportInFlight);
    // Dropped at 101.01, the teleport is barred until 106.01, which is why the try at 105.5 fails
    // and the one at 106.2 succeeds.
    EXPECT_FLOAT_EQ(g->control.autoHuntRun.nextTeleportAt, g->now + 5);
    at(5.5f);
    EXPECT_FALSE(g->autoHuntTeleport(22, 10));
    at(6.2f);
    EXPECT_TRUE(g->autoHuntTeleport(22, 10));
}

TEST_F(Teleport, NotWhenTheTargetIsInReachOrTheSettingIsOff) {
    putEntity(50, KindMonster, 11, 10);
    EXPECT_FALSE(g->autoHuntTeleport(11, 10));
    // The same monster is now out of reach, so the switched-off setting is the only reason left to
    // refuse.
    putEntity(50, KindMonster, 22, 10);
    g->control.autoHuntSettings.teleport = false;
    EXPECT_FALSE(g->autoHuntTeleport(22, 10));
    EXPECT_TRUE(sentOf(msg::CastRequest).empty());
}

TEST_F(Teleport, RefusalEventsAbandonTheTeleport) {
    putEntity(50, KindMonster, 22, 10);
    struct Case {
        int32_t code;
        bool abandoned;
        float wait;
    } cases[] = {{11, true, 5}, {12, true, 5}, {20, true, 5}, {22, true, 5}, {182, true, 60}, {29, false, 0}};
    for (const Case& c : cases) {
        // A fresh record also drops the nextTeleportAt of the previous case, which would bar this
        // teleport.
        g->control.autoHuntRun = AutoHuntRun{};
        g->control.autoHunt.lastPsionicCast = g->now;
        // Each case starts with no cast under way: no unanswered request, no lock after it.
        g->combat.lastCastSentId = -1;
        g->actionLockUntil = 0;
        ASSERT_TRUE(g->autoHuntTeleport(22, 10)) << c.code;
        g->autoHuntPsionicEvent(c.code);
        EXPECT_EQ(!g->control.autoHuntRun.teleportInFlight, c.abandoned) << c.code;
        if (c.abandoned) {
            EXPECT_FLOAT_EQ(g->control.autoHuntRun.nextTeleportAt, g->now + c.wait) << c.code;
        }
        // Code 12 alone moves the last cast time back, by 0.7 s; the other codes leave it as set
        // above.
        EXPECT_FLOAT_EQ(g->control.autoHunt.lastPsionicCast, c.code == 12 ? g->now - 0.7f : g->now) << c.code;
    }
}

// Neither buff is active at the start, so both 12 and 13 are due, and the slot order puts 12
// first.
struct Buffs : Supplies {
    Buffs() {
        run();
        g->ownName = "Rowan";
        g->control.autoHuntBuffCache.name = "Rowan";  // no buffs chosen: the quick slots
        g->items.maxPp = g->items.pp = 100;
        g->control.autoHuntSettings.rebuff = true;
        know(12, 1, 2);
        know(13, 2, 5);
        g->combat.psiSlots[0] = 12;
        g->combat.psiSlots[1] = 13;
    }
};

TEST_F(Buffs, QuickSlotBuffsAreCastInTurnSkippingOnesNotReady) {
    readyIn(12, 3);
    EXPECT_TRUE(g->autoHuntRebuff());
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.psionicId, 13) << "12 cools down: the fallback list goes on";
    EXPECT_EQ(g->control.intent.targetId, g->ownId);
    EXPECT_FLOAT_EQ(g->control.autoPsi.autoBuffTriedAt, g->now);
    EXPECT_FLOAT_EQ(g->combat.lastAutoBuffTime, g->now);
    at(1.2f);
    g->resetIntent();
    EXPECT_FALSE(g->autoHuntRebuff()) << "1.5 s since the last automatic buff";
    // Marks 13 as running for 60 s. By 3.2 the cooldown of 12, which ended at 3, is over, and the
    // 1.5 s between automatic buffs have passed, so 12 is the one to cast.
    g->combat.buffs[g->ownId][13] = {g->now, g->now + 60};
    at(3.2f);
    EXPECT_TRUE(g->autoHuntRebuff());
    EXPECT_EQ(g->control.intent.psionicId, 12);
}

TEST_F(Buffs, NoBuffWithoutAWeaponOrWhileATeleportFlies) {
    g->items.worn[4] = ItemRecord{};
    EXPECT_FALSE(g->autoHuntRebuff());
    // Each condition is put back before the next is broken, so every refusal has a single cause.
    g->items.worn[4] = ItemRecord{905, 1};
    g->control.autoHuntRun.teleportInFlight = true;
    EXPECT_FALSE(g->autoHuntRebuff());
    g->control.autoHuntRun.teleportInFlight = false;
    g->control.autoHuntSettings.rebuff = false;
    EXPECT_FALSE(g->autoHuntRebuff());
    EXPECT_EQ(g->control.intent.code, IntentNone);
}

TEST_F(Buffs, ChoicesAreTheKnownBuffsByLevelWithNames) {
    know(14, 1, 4);  // kind 4: no buff
    know(15, 1, 9);
    know(30, 3, 1);  // an attack
    // The rows give 13 level 40 and 15 level 10, while 12 has none and counts as 0, hence the
    // order 12, 15, 13.
    g->data.psiRows = {PsiRow{13, 0, 40, 0, 0, "十三"}, PsiRow{15, 0, 10, 0, 0, "十五"}};
    g->language = 1;
    std::vector<std::pair<int32_t, std::string>> choices;
    g->buffPsionicChoices(choices);
    // Five psionics are known, but 14 and 30 are no buffs and drop out.
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].first, 12) << "no entry: level 0";
    EXPECT_EQ(choices[0].second, "PSI 12");
    EXPECT_EQ(choices[1].first, 15);
    EXPECT_EQ(choices[2].first, 13);
}

}  // namespace
}  // namespace kovrane::test
