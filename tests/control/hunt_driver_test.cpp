// The auto-hunt driver on a driven clock: target choice, give-up and stuck rules, the
// range and other players' monsters, near players, the time limit, bag warnings, the
// strike back, the ends of a run and the resent "off".

#include "hunt_fixture.h"

#include <cstdlib>

namespace kovrane::test {
namespace {

using HuntDriver = HuntFixture;

TEST_F(HuntDriver, TargetChoiceScoresAttackersPreferredAndDistance) {
    // Positions are in cells, and the run is centred on (10, 10) with a range of 12. A monster at
    // x 27 is 17 away: too far to be picked for its distance, yet still a candidate while it
    // attacks.
    struct Monster {
        int32_t id;
        float x, y;
        const char* name;
        bool attacker;
    };
    struct Case {
        const char* what;
        std::vector<Monster> monsters;
        int32_t expected;
    } cases[] = {
        {"equal distance: the smaller id", {{8, 13, 10, "mob", false}, {6, 10, 13, "mob", false}}, 6},
        {"an attacker 10 away beats a preferred one 3 away",
         {{5, 13, 10, "Pref", false}, {9, 20, 10, "mob", true}}, 9},
        {"preferred beats a nearer plain one", {{5, 12, 10, "mob", false}, {9, 15, 10, "Pref", false}}, 9},
        {"an attacker outside the range is still a candidate", {{9, 27, 10, "mob", true}}, 9},
        {"outside the range and not attacking: none", {{9, 27, 10, "mob", false}}, 0},
        {"ignored names are left", {{5, 12, 10, "Skip", false}, {9, 16, 10, "mob", false}}, 9},
        // The settings keep names without control characters: a server's name is matched the same way.
        {"an ignored name with a line break is left", {{5, 12, 10, "Sk\nip", false}, {9, 16, 10, "mob", false}}, 9},
        {"a preferred name with a tab is preferred", {{5, 12, 10, "mob", false}, {9, 15, 10, "Pr\tef", false}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Erasing starts at 2 because id 1 is the own character. A new case has to use ids below
        // 20, or its monsters would stay for the next one.
        for (int32_t id = 2; id < 20; ++id) g->entities.erase(id);
        startRun();
        // Wiping the state drops the target, the attackers and the ignored monsters of the
        // previous case, and the second start then begins from nothing.
        hunt() = {};
        startRun();
        settings().preferredMonsters = {"Pref"};
        settings().ignoredMonsters = {"Skip"};
        for (const Monster& m : c.monsters) {
            monster(m.id, m.x, m.y, m.name);
            // An attacker is recorded with the time of its attack; the current time makes it a
            // fresh one.
            if (m.attacker) hunt().attackers[m.id] = g->now;
        }
        think();
        EXPECT_EQ(hunt().targetId, c.expected);
        if (c.expected) {
            EXPECT_EQ(g->control.intent.code, IntentAttack);
            EXPECT_EQ(g->control.intent.targetId, c.expected);
            EXPECT_EQ(g->control.targetId, c.expected) << "the HUD shows it";
        }
    }
}

// HP counts as signed: a monster at 0 or below, 2^31 and above included, is no candidate.
TEST_F(HuntDriver, AMonsterWithNoHpLeftIsNoTarget) {
    struct Case {
        uint32_t hp;
        bool chosen;
    } cases[] = {{0, false}, {1, true}, {0x7FFFFFFFu, true}, {0x80000000u, false}, {0xFFFFFFFFu, false}};
    for (const Case& c : cases) {
        // The monster is removed before each case, so that nothing of the previous record, such as
        // its HP, carries over to the same id.
        g->entities.erase(5);
        startRun();
        hunt() = {};
        startRun();
        monster(5, 12, 10).hp = c.hp;
        think();
        EXPECT_EQ(hunt().targetId, c.chosen ? 5 : 0) << c.hp;
    }
}

TEST_F(HuntDriver, AtMostFourCandidatesAreExaminedPerDecision) {
    startRun();
    // The four nearest stand walled in; the fifth is farther but in the open.
    const float walled[4][2] = {{13, 10}, {10, 13}, {7, 10}, {10, 7}};
    // The four walled monsters stand 3 cells away and get ids 2 to 5; the fifth is about 8.5 cells
    // away, so it comes last in order of distance.
    for (int i = 0; i < 4; ++i) {
        monster(2 + i, walled[i][0], walled[i][1]);
        wallAround(static_cast<int32_t>(walled[i][0]), static_cast<int32_t>(walled[i][1]));
    }
    monster(9, 16, 16);
    think();
    EXPECT_EQ(hunt().targetId, 0) << "the fifth is not examined in the same decision";
    // Each monster that could not be reached is ignored for 20 s. This is what lets the next
    // decision get past them: they no longer use up its four tries, and monster 9 gets its turn.
    for (int32_t id = 2; id <= 5; ++id) {
        ASSERT_TRUE(ignored(id)) << id;
        EXPECT_NEAR(ignoredFor(id), 20, 1e-3);
    }
    EXPECT_FALSE(ignored(9));
    think(0.2f);
    EXPECT_EQ(hunt().targetId, 9);
}

TEST_F(HuntDriver, GivesUpOnATargetWithoutAnOwnHitForTwelveSecondsAfterTwentyFive) {
    struct Case {
        // Both limits have to be passed: 25 s since the target was chosen and 12 s since the last
        // own hit. The second and third cases each miss one of them by 0.1 s.
        float sinceChosen, sinceHit;
        bool skipped;
    } cases[] = {{25.1f, 12.1f, true}, {25.1f, 11.9f, false}, {24.9f, 20, false}};
    for (const Case& c : cases) {
        hunt() = {};
        startRun();
        monster(2, 11, 10);  // in reach, so the stuck watch sees progress
        hunt().targetId = 2;
        // The times are set back by hand instead of letting 25 s pass, so a single decision
        // settles each case.
        hunt().targetSince = g->now - c.sinceChosen;
        hunt().lastOwnHit = g->now - c.sinceHit;
        think();
        EXPECT_EQ(ignored(2), c.skipped) << c.sinceChosen << " " << c.sinceHit;
        if (c.skipped) {
            EXPECT_NEAR(ignoredFor(2), 30, 1e-3);
        }
        // The skipped monster was the only one around and is now ignored, so the driver ends up
        // with no target at all.
        EXPECT_EQ(hunt().targetId, c.skipped ? 0 : 2);
    }
}

TEST_F(HuntDriver, StandingThreeSecondsOnOneCellWithoutReachingTheTargetSkipsIt) {
    for (bool castQueued : {false, true}) {
        SCOPED_TRACE(castQueued ? "a queued cast counts as progress" : "no progress");
        hunt() = {};
        startRun();
        // The queued cast lives outside the hunt state, so wiping that state does not reset it; -1
        // stands for no cast.
        g->control.queued.queuedCastPsionic = -1;
        // Five cells away is out of reach, and since nothing moves the character, the stuck watch
        // sees the same cell at each step.
        monster(2, 15, 10);
        think();
        ASSERT_EQ(hunt().targetId, 2);
        // Eighteen steps of 0.2 s make 3.6 s, a little over the 3 s limit.
        for (int i = 0; i < 18; ++i) {
            if (castQueued) g->control.queued.queuedCastPsionic = 4;
            think(0.2f);  // nothing walks: the destination stays (10, 10)
        }
        EXPECT_EQ(ignored(2), !castQueued);
        if (!castQueued) {
            // The tolerance is wide because the skip falls inside the loop and some of the 20 s
            // have run off by the time of this check.
            EXPECT_NEAR(ignoredFor(2), 20, 0.5);
        }
    }
}

TEST_F(HuntDriver, ATargetFarFromTheCentreIsSkippedUnlessItAttacks) {
    for (bool attacker : {false, true}) {
        hunt() = {};
        startRun();
        monster(2, 29, 10);  // 19 from the centre: beyond range 12 + 6
        hunt().targetId = 2;
        // Fresh times keep the give-up rule out of this test, so a skip can come from the distance
        // alone.
        hunt().targetSince = hunt().lastOwnHit = g->now;
        if (attacker) hunt().attackers[2] = g->now;
        think();
        EXPECT_EQ(ignored(2), !attacker);
        if (!attacker) {
            EXPECT_NEAR(ignoredFor(2), 20, 1e-3);
        }
    }
}

TEST_F(HuntDriver, AMonsterAnotherPlayerHitIsLeftForFifteenSeconds) {
    startRun();
    putEntity(7, KindPlayer, 14, 14);
    monster(2, 11, 10);
    hunt().targetId = 2;
    hunt().targetSince = hunt().lastOwnHit = g->now;
    // The first id strikes the second: player 7 hits the monster that the driver is after. The
    // mark takes effect at the next decision, which drops the target.
    g->autoHuntOnAttack(7, 2, 5, 0);
    think();
    ASSERT_TRUE(ignored(2));
    EXPECT_NEAR(ignoredFor(2), 15, 1e-3);
    // A party member's hit does not count.
    hunt() = {};
    startRun();
    g->social.party = {PartyMember{7}};
    hunt().targetId = 2;
    hunt().targetSince = hunt().lastOwnHit = g->now;
    g->autoHuntOnAttack(7, 2, 5, 0);
    think();
    EXPECT_FALSE(ignored(2));
    EXPECT_EQ(hunt().targetId, 2);
}

TEST_F(HuntDriver, ANearPlayerStopsTheRunNamedInTheLanguage) {
    // A name may hold two forms parted by a bar. Language 0 takes the part before it and language
    // 1 the part after it; a name without a bar is used whole.
    struct Case {
        int32_t language;
        const char* name;
        bool party;
        const char* text;  // empty: the run goes on
    } cases[] = {
        {1, "김철수|金哲洙", false, "金哲洙 靠近了，自动打怪已停止"},
        {0, "김철수|金哲洙", false, "김철수 님이 가까이 와서 자동 사냥을 멈췄어요"},
        {0, "Rowan", false, "Rowan 님이 가까이 와서 자동 사냥을 멈췄어요"},
        {0, "Rowan", true, ""},
    };
    for (const Case& c : cases) {
        hunt() = {};
        startRun();
        settings().stopNearPlayers = true;
        g->language = c.language;
        // The party is not part of the hunt state, so it has to be emptied separately for each
        // case.
        g->social.party.clear();
        if (c.party) g->social.party.push_back({7});
        putEntity(7, KindPlayer, 20, 14).name = c.name;  // 10 cells away, within range 12
        // This second player is 30 cells away on each axis. In the party case the run has to go on
        // with them on the map, so players out of range must not count.
        putEntity(8, KindPlayer, 40, 40).name = "far";
        think();
        if (*c.text) {
            EXPECT_FALSE(hunt().running);
            EXPECT_EQ(hunt().stopReason, 14);
            EXPECT_EQ(hunt().stopText, c.text);
        } else {
            EXPECT_TRUE(hunt().running) << "party members never stop the run";
        }
    }
}

TEST_F(HuntDriver, TheTimeSettingCountsSecondsWhenTheVariableIsSet) {
    // The environment belongs to the whole process. The pass without the variable comes second, so
    // the loop ends with it unset.
    for (bool seconds : {true, false}) {
        if (seconds)
            setenv("KOVRANE_AUTOTIME_SEC", "", 1);
        else
            unsetenv("KOVRANE_AUTOTIME_SEC");
        hunt() = {};
        startRun();
        settings().timeIndex = 1;  // 30
        // At 29.5 the run is still on in both units. Half a second later it reaches 30, which ends
        // it when seconds are counted, so the limit itself already stops the run.
        g->now += 29.5f;
        g->tickAutoHunt(0.1f);
        EXPECT_TRUE(hunt().running);
        g->now += 0.5f;
        g->tickAutoHunt(0.1f);
        EXPECT_EQ(hunt().running, !seconds);
        if (seconds) {
            EXPECT_EQ(hunt().stopReason, 13);
        }
        // 30 s have passed so far; adding 1770 makes 1800 s, which is thirty minutes. In the
        // seconds pass the run has already ended and just has to stay so.
        g->now += 30 * 60 - 30;
        g->tickAutoHunt(0.1f);
        EXPECT_FALSE(hunt().running) << "thirty minutes";
    }
    unsetenv("KOVRANE_AUTOTIME_SEC");
}

TEST_F(HuntDriver, DeathAndAMapChangeEndTheRunAndTellTheServer) {
    struct Case {
        bool dead;
        uint32_t map;
        int32_t reason;
    } cases[] = {{true, 1, 2}, {false, 2, 8}};
    for (const Case& c : cases) {
        // The record of sent messages is emptied for each case, so the count of one below belongs
        // to this stop alone.
        link.sent.clear();
        hunt() = {};
        startRun();
        // Health and map are changed after the start, so the driver sees them change during a run.
        // A single frame is enough for it to stop.
        g->hp = c.dead ? 0 : 100;
        g->world.map.mapId = c.map;
        g->tickAutoHunt(0.033f);
        EXPECT_FALSE(hunt().running);
        EXPECT_EQ(hunt().stopReason, c.reason);
        ASSERT_EQ(sentOf(msg::AutoHuntRequest).size(), 1u);
        EXPECT_EQ(sentOf(msg::AutoHuntRequest)[0].payload, std::vector<uint8_t>{0});
    }
}

TEST_F(HuntDriver, AnUnconfirmedOffGoesOutAgainEverySixTenthsWhileTheLinkIsUp) {
    // No run is started here: the resend depends on the server's unconfirmed state and its own
    // timer, not on a running hunt.
    hunt().serverState = 0;
    hunt().offResendTime = g->now;
    std::vector<float> sentAt;
    // 45 frames of 0.033 s cover about 1.49 s, room for sends near 0, 0.6 and 1.2 s but not for
    // one at 1.8 s. A send can happen on a frame only, so the gap may be off by one frame, which
    // the 0.04 allows for.
    for (int i = 0; i < 45; ++i) {
        g->now += 0.033f;
        const size_t before = sentOf(msg::AutoHuntRequest).size();
        g->tickAutoHunt(0.033f);
        if (sentOf(msg::AutoHuntRequest).size() > before) sentAt.push_back(g->now);
    }
    ASSERT_EQ(sentAt.size(), 3u);
    EXPECT_NEAR(sentAt[1] - sentAt[0], 0.6f, 0.04f);
    EXPECT_EQ(sentOf(msg::AutoHuntRequest).back().payload, std::vector<uint8_t>{0});
    // One second later a resend is due again, so the silence comes from the closed link and not
    // from the timer.
    link.connected = false;
    g->now += 1;
    g->tickAutoHunt(0.033f);
    EXPECT_EQ(sentOf(msg::AutoHuntRequest).size(), 3u) << "nothing while the link is down";
}

TEST_F(HuntDriver, ABagWithThreeFreeCellsWarnsOncePerRunUntilMoreThanFiveAreFree) {
    startRun();
    // Cells are filled from the front, and what is left of the 24 stays free: for 3 free cells,
    // the first 21 get an item.
    auto fill = [&](int32_t freeCells) {
        for (int32_t i = 0; i < 24; ++i) g->items.bag[static_cast<size_t>(i)] = ItemRecord{};
        for (int32_t i = 0; i < 24 - freeCells; ++i) {
            g->items.bag[static_cast<size_t>(i)].itemId = 5;
            g->items.bag[static_cast<size_t>(i)].count = 1;
        }
    };
    // Cells past the 24 in use are emptied once. They must not be counted as free, or the notice
    // would give a higher number than 3.
    for (size_t i = 24; i < g->items.bag.size(); ++i) g->items.bag[i] = ItemRecord{};
    g->items.bagRows = 4;
    int warnings = 0;
    auto step = [&](int32_t freeCells) {
        fill(freeCells);
        // The old notice is cleared before each step, so a text found afterwards was written by
        // this step and is counted once.
        g->noticeText.clear();
        think(0.2f);
        if (g->noticeText.find("빈칸") != std::string::npos) ++warnings;
    };
    // The first step warns and disarms the warning. 2, 5 and 3 stay silent, since 5 is not enough
    // to arm it again; 6 does so without a warning, and the next 3 gives the second one.
    step(3);
    EXPECT_EQ(g->noticeText, "인벤토리 빈칸이 3칸 남았어요");
    step(2);
    step(5);  // not yet more than 5
    step(3);
    EXPECT_EQ(warnings, 1);
    step(6);
    step(3);
    EXPECT_EQ(warnings, 2);
}

TEST_F(HuntDriver, AnOwnHitOnTheCounterTargetEndsItsWindowAndANewHitReopensIt) {
    startRun();
    // Striking back at a player needs PK mode; the end of this test shows the same hit without it.
    g->control.pkMode = true;
    putEntity(7, KindPlayer, 11, 10);
    // Player 7 hits the own character, id 1, which opens a window of 3 s for striking back.
    g->autoHuntOnAttack(7, 1, 5, 0);
    EXPECT_EQ(run().counterTargetId, 7);
    EXPECT_FLOAT_EQ(run().counterUntil, g->now + 3);
    think();
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, 7) << "the strike back comes first";
    g->now += 0.5f;
    g->autoHuntOnAttack(1, 7, 5, 0x20);  // a special hit leaves the window open
    // Half a second has gone by, so 2.5 s left means that the deadline has not moved.
    EXPECT_FLOAT_EQ(run().counterUntil, g->now + 2.5f);
    // A plain own hit does not clear the counter target at once; it pulls the deadline to the
    // present. The next frame finds the window over and drops both the target and the attack
    // intent.
    g->autoHuntOnAttack(1, 7, 5, 0);
    EXPECT_FLOAT_EQ(run().counterUntil, g->now);
    g->now += 0.1f;
    g->tickAutoHunt(0.033f);
    EXPECT_EQ(run().counterTargetId, 0) << "dropped the next frame";
    EXPECT_EQ(g->control.intent.code, IntentNone);
    g->autoHuntOnAttack(7, 1, 5, 0);
    EXPECT_EQ(run().counterTargetId, 7);
    EXPECT_FLOAT_EQ(run().counterUntil, g->now + 3);
    g->now += 0.5f;
    // This event closes the window in the same way as an own hit, by moving the deadline to now.
    g->autoHuntDriverEvent(25, 0);  // PK not allowed here
    EXPECT_FLOAT_EQ(run().counterUntil, g->now);
    // Without PK the player may not be attacked: no strike back.
    run().counterTargetId = 0;
    g->control.pkMode = false;
    g->autoHuntOnAttack(7, 1, 5, 0);
    EXPECT_EQ(run().counterTargetId, 0);
}

TEST_F(HuntDriver, AKilledTargetCountsLeavesAKillSpotAndHoldsTheNextChoiceForLoot) {
    startRun();
    monster(2, 11, 10);
    think();
    ASSERT_EQ(hunt().targetId, 2);
    // The own hit comes before the death and is noted on the target, so the driver knows that this
    // character took part.
    g->autoHuntOnAttack(1, 2, 50, 0);
    EXPECT_TRUE(hunt().hitByMe);
    g->entities.at(2).hp = 0;
    g->entities.at(2).action = ActDead;
    // A monster that could be chosen is already in place, so having no target afterwards shows
    // that the driver is waiting.
    monster(3, 12, 10);
    think(0.2f);
    EXPECT_EQ(hunt().kills, 1);
    ASSERT_EQ(hunt().killSpots.size(), 1u);
    EXPECT_FLOAT_EQ(hunt().killSpots[0].x, 11);
    // The wait ends 0.8 s after the death was noticed; the next step of 0.9 s goes past it and
    // monster 3 is taken.
    EXPECT_FLOAT_EQ(hunt().lootWaitUntil, g->now + 0.8f);
    EXPECT_EQ(hunt().targetId, 0) << "no new target while the loot may still drop";
    think(0.9f);
    EXPECT_EQ(hunt().targetId, 3);
}

TEST_F(HuntDriver, AMonsterTheOwnCharacterHitDyingElsewhereLeavesAKillSpot) {
    startRun();
    monster(4, 12, 12);
    // Ignoring it keeps it from becoming the target, so what follows rests on the tag left by the
    // own hit.
    hunt().ignoreUntil[4] = g->now + 100;  // not chosen as the target
    g->autoHuntOnAttack(1, 4, 10, 0);
    ASSERT_EQ(run().tagged.count(4), 1u);
    // The tag is brought up to date at each decision while the monster lives. The kill spot
    // therefore lands at 13, where it died, and not at 12, where it was hit.
    g->entities.at(4).cellX = 13;  // it moved on
    think(0.2f);
    EXPECT_FLOAT_EQ(run().tagged.at(4).x, 13);
    g->entities.at(4).hp = 0;
    think(0.2f);
    // The tag goes away with the death, so the same body cannot leave a second kill spot through
    // it.
    EXPECT_EQ(run().tagged.count(4), 0u);
    ASSERT_EQ(hunt().killSpots.size(), 1u);
    EXPECT_FLOAT_EQ(hunt().killSpots[0].x, 13);
    EXPECT_EQ(hunt().kills, 0) << "only the target's death counts as a kill";
}

}  // namespace
}  // namespace kovrane::test
