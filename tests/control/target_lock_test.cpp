/*
 * Drives the target lock by direct calls and reads back the intent, the lock record and the chat
 * log. An attack or cast sets an intent, lockOnAttack or lockOnCast then records the target in
 * control.targetLock, and tickTargetLock either releases it or gives the order again once the
 * player is free. The switch targetLocked only permits locking, while targetLock.lockedId names
 * the held entity and is 0 for none. The later tests press the attack, target and lock buttons,
 * which choose among the same entities.
 */
#include "control/HuntRules.h"
#include "tests/control/control_world.h"

// The target lock's releases and upkeep on the game clock, the attack button and the target button.
namespace kovrane::test {
namespace {

// In English: the locked target fell, target lock cancelled, no monster nearby. chatLinesWith
// searches the chat for these texts, so they have to match the game's wording.
const char* diedKo = "잠금 대상 쓰러짐";
const char* cancelledKo = "대상 잠금 취소";
const char* noMonsterKo = "근처에 몬스터가 없어요";

struct Lock : ControlWorld {
    static constexpr int32_t monster = 30;
    void SetUp() override {
        ControlWorld::SetUp();
        put(monster, KindMonster, 1, 0);
        // Without the switch lockOnAttack records nothing, so the tests start with it on and turn
        // it off where that matters.
        g->control.targetLocked = true;
    }
    // What the arrival action does when it sends an AttackRequest.
    void attackSent(int32_t id) {
        // Both calls are needed: setAttackIntent alone does not move the lock, so an intent on one
        // monster can stand beside a lock on another.
        g->setAttackIntent(id);
        g->lockOnAttack(id);
    }
    // A fresh world whose monster is locked after an attack.
    void freshLockOnMonster() {
        // The old world goes first and the new one must be in g before SetUp fills it. Cases that
        // leave the world or kill the character would otherwise spoil the next case, and chat
        // lines would add up.
        TearDown();
        g = worldGame();
        SetUp();
        attackSent(monster);
        g->tickTargetLock();
    }
};

// A release caused by the target writes one line; one caused by the player's own state or the
// switch is silent. Either way the id moves from lockedId to previousId.
TEST_F(Lock, ReleaseReasonsAndTheirChatLines) {
    struct Case {
        const char* what;
        std::function<void(Lock&)> change;
        const char* line;  // nullptr: released silently
    } cases[] = {
        {"target gone", [](Lock& t) { t.g->entities.erase(monster); }, cancelledKo},
        {"HP 0", [](Lock& t) { t.g->entities[monster].hp = 0; }, diedKo},
        {"dead pose", [](Lock& t) { t.g->entities[monster].action = ActDead; }, diedKo},
        {"became talk-only", [](Lock& t) { t.g->control.talkableMonsters.insert(monster); }, cancelledKo},
        {"talk intent", [](Lock& t) { t.g->setTalkIntent(monster); }, cancelledKo},
        {"switch off", [](Lock& t) { t.g->control.targetLocked = false; }, nullptr},
        {"auto-hunt runs", [](Lock& t) { t.g->control.autoHunt.running = 1; }, nullptr},
        {"left the world", [](Lock& t) { t.g->screen = 1; }, nullptr},
        {"own character dead", [](Lock& t) { t.g->hp = 0; }, nullptr},
    };
    for (const Case& c : cases) {
        freshLockOnMonster();
        ASSERT_EQ(g->control.targetLock.lockedId, monster) << c.what;
        // Counted before the change, because the change itself may already release the lock and
        // write its line.
        const size_t lines = g->social.chatLog.size();
        c.change(*this);
        g->tickTargetLock();
        EXPECT_EQ(g->control.targetLock.lockedId, 0) << c.what;
        EXPECT_EQ(g->control.targetLock.previousId, monster) << c.what;
        if (c.line) {
            EXPECT_EQ(chatLinesWith(c.line), 1) << c.what;
        } else {
            EXPECT_EQ(g->social.chatLog.size(), lines) << c.what;
        }
    }
}

// HP comes as u32 and counts as signed: the lock, the intent and the hunt's choice agree on who has none left.
TEST_F(Lock, TheLockTheIntentAndTheHuntAgreeOnNoHpLeft) {
    // Read as signed, 0x7FFFFFFF is the largest positive value, 0x80000000 the most negative and
    // 0xFFFFFFFF is -1, so the last two count as no HP left.
    struct Case {
        uint32_t hp;
        bool none;
    } cases[] = {{0, true}, {1, false}, {0x7FFFFFFFu, false}, {0x80000000u, true}, {0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        freshLockOnMonster();
        ASSERT_EQ(g->control.targetLock.lockedId, monster);
        g->entities[monster].hp = c.hp;
        EXPECT_EQ(aliveMonster(g->entities[monster]), !c.none) << c.hp;
        g->actOnArrival(0.02f);
        EXPECT_EQ(g->control.intent.code, c.none ? IntentNone : IntentAttack) << c.hp;
        // Sets the intent again after the arrival action may have dropped it, so the tick has to
        // judge the HP by itself.
        g->setAttackIntent(monster);
        g->tickTargetLock();
        EXPECT_EQ(g->control.targetLock.lockedId, c.none ? 0 : monster) << c.hp;
    }
}

TEST_F(Lock, APlayerWithNoHpLeftMayNotBeAttacked) {
    // With PK mode off the player could not be attacked at any HP, and the cases would show
    // nothing.
    g->control.pkMode = true;
    put(40, KindPlayer, 2, 0);
    struct Case {
        uint32_t hp;
        bool attackable;
    } cases[] = {{0, false}, {1, true}, {0x7FFFFFFFu, true}, {0x80000000u, false}, {0xFFFFFFFFu, false}};
    for (const Case& c : cases) {
        g->entities[40].hp = c.hp;
        EXPECT_EQ(g->canAttackPlayer(40), c.attackable) << c.hp;
    }
}

// The second lock is taken on a monster that is already dead. No tick runs before the direct
// release, so the reason passed in, not the HP, decides which line appears.
TEST_F(Lock, ChineseLinesFollowTheLanguage) {
    g->language = 1;
    attackSent(monster);
    g->entities[monster].hp = 0;
    g->tickTargetLock();
    EXPECT_EQ(chatLinesWith("锁定的目标已死亡"), 1);
    attackSent(monster);
    g->releaseTargetLock(1);
    EXPECT_EQ(chatLinesWith("取消目标锁定"), 1);
}

// The argument is the reason for the release. Reason 0, a death, leaves the intent alone; a cancel
// clears the intent and the walking path, but only when the intent aims at the locked target.
TEST_F(Lock, CancellingResetsTheAttackOnTheLockedTargetOnly) {
    attackSent(monster);
    g->control.motion.path = {{1, 1}, {2, 2}};
    g->releaseTargetLock(1);
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_TRUE(g->control.motion.path.empty());

    put(31, KindMonster, 2, 0);
    attackSent(monster);
    // The lock still holds monster 30 here while the intent points at 31.
    g->setAttackIntent(31);  // the player turned to another monster
    g->releaseTargetLock(2);
    EXPECT_EQ(g->control.intent.targetId, 31) << "an intent on another target stays";

    attackSent(monster);
    g->releaseTargetLock(0);
    EXPECT_EQ(g->control.intent.code, IntentAttack) << "a death release leaves the intent to its own end";
    // The release just above has already emptied the lock, so the next one finds nothing to
    // release and must not write a line.
    const size_t lines = g->social.chatLog.size();
    g->releaseTargetLock(1);
    EXPECT_EQ(g->social.chatLog.size(), lines) << "nothing locked: nothing happens";
}

// Switch on, attack a monster, kill it: the line, no lock, and the next monster is not attacked.
TEST_F(Lock, AKilledTargetEndsTheLockAndNothingElseIsAttacked) {
    // Closer than the locked monster, which stands 1 away, so any automatic choice of a new target
    // would pick this one.
    put(31, KindMonster, 0.5f, 0);
    attackSent(monster);
    g->entities[monster].hp = 0;
    g->control.intent = Intent{};  // the arrival action dropped the dead target
    g->tickTargetLock();
    // A second tick later on shows that the release is not announced again and that no new attack
    // follows.
    g->now += 1;
    g->tickTargetLock();
    EXPECT_EQ(chatLinesWith(diedKo), 1);
    EXPECT_EQ(g->control.targetLock.lockedId, 0);
    EXPECT_EQ(g->control.intent.code, IntentNone);
}

TEST_F(Lock, TheLockReissuesTheAttackWhenThePlayerIsFree) {
    attackSent(monster);
    g->control.intent = Intent{};  // e.g. a repath failure reset it
    // Each entry switches one hindrance on or off through the bool. A hindrance holds back the
    // attack but must not release the lock.
    struct Wait {
        const char* what;
        std::function<void(Lock&, bool)> set;
    } waits[] = {
        {"stick held", [](Lock& t, bool on) { t.g->control.stickHeld = on; }},
        {"window open", [](Lock& t, bool on) { t.g->items.bankWindow.open = on; }},
        {"busy", [](Lock& t, bool on) { t.g->actionLockUntil = on ? t.g->now + 1 : 0; }},
        {"cast pending", [](Lock& t, bool on) { t.g->combat.pendingCast.psionic = on ? 3 : -1; }},
        {"cast pose", [](Lock& t, bool on) {
             // An entry for the own character is enough to count as casting; clearing the map ends
             // it.
             if (on) t.g->combat.castPoses[own] = CastPose{};
             else t.g->combat.castPoses.clear();
         }},
        {"other intent", [](Lock& t, bool on) {
             // A walk the player ordered must not be overwritten by the lock.
             if (on) t.g->walkToCell(5, 5);
             else t.g->control.intent = Intent{};
         }},
    };
    for (const Wait& w : waits) {
        w.set(*this, true);
        g->tickTargetLock();
        EXPECT_NE(g->control.intent.code, IntentAttack) << w.what;
        EXPECT_EQ(g->control.targetLock.lockedId, monster) << w.what;
        // Lifted before the next one is set and with no tick in between, so each hindrance is
        // tried alone and no attack is given early.
        w.set(*this, false);
    }
    g->tickTargetLock();
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, monster);
}

// The lock stays empty in turn for the switch being off, for auto-hunt running, and for casts that
// name psionic 3, no target or oneself. Only psionic 10 on a monster takes hold.
TEST_F(Lock, LockingOnlyWhileTheSwitchIsOnAndWithoutAutoHunt) {
    g->control.targetLocked = false;
    g->lockOnAttack(monster);
    EXPECT_EQ(g->control.targetLock.lockedId, 0);
    g->control.targetLocked = true;
    g->control.autoHunt.running = 1;
    g->lockOnAttack(monster);
    g->lockOnCast(2, monster);
    EXPECT_EQ(g->control.targetLock.lockedId, 0);
    g->control.autoHunt.running = 0;
    g->lockOnCast(3, monster);
    g->lockOnCast(2, 0);
    g->lockOnCast(2, own);
    EXPECT_EQ(g->control.targetLock.lockedId, 0) << "a psionic that does not lock, no target, oneself";
    g->lockOnCast(10, monster);
    EXPECT_EQ(g->control.targetLock.lockedId, monster);
    EXPECT_EQ(g->control.targetLock.psionicId, 10);
    // Records that the lock came from a cast. Such a lock does not fall back to plain attacks when
    // the psionic cannot be cast.
    EXPECT_EQ(g->control.targetLock.byAttack, 0);
    // The wait for an answer is measured from this stamp.
    EXPECT_FLOAT_EQ(g->control.targetLock.lastCastTime, g->now);
}

// Casts that are never answered: one, a second after more than a second, then the psionic is dropped.
TEST_F(Lock, AnUnansweredLockedPsionicIsDropped) {
    g->combat.psionics.push_back(Psionic{4, 3, 3, 10, 500, 5});
    g->items.pp = 100;
    // Clears the intent before locking, so an IntentCast found later can only have been set by a
    // tick. lockOnCast then stamps the new cast time.
    auto castSent = [&] {  // the arrival action sends the CastRequest
        ASSERT_EQ(g->control.intent.code, IntentCast);
        g->control.intent = Intent{};
        g->lockOnCast(4, monster);
    };
    g->setCastIntent(4, monster, 5);
    castSent();
    int casts = 1;
    // 300 frames of 0.016 s make 4.8 s. The second cast comes just after 1 s and the psionic is
    // dropped about a second later, which leaves more than 2 s in which a wrong third cast would
    // show.
    for (int frame = 0; frame < 300; ++frame) {
        g->now += 0.016f;
        g->tickTargetLock();
        if (g->control.intent.code == IntentCast) {
            ++casts;
            EXPECT_EQ(g->control.intent.psionicId, 4);
            EXPECT_EQ(g->control.intent.range, 5);
            castSent();
        }
    }
    EXPECT_EQ(casts, 2);
    EXPECT_EQ(g->control.targetLock.psionicId, -1);
    EXPECT_EQ(g->control.targetLock.lockedId, monster) << "the lock itself holds";
}

// An unanswered locked cast is cast again only after more than a second; the second unanswered one, after
// more than a second too, ends the casting.
TEST_F(Lock, AnUnansweredLockedCastWaitsMoreThanASecond) {
    g->combat.psionics.push_back(Psionic{4, 3, 3, 10, 500, 5});
    g->items.pp = 100;
    // A failed ASSERT inside a lambda only leaves the lambda, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test itself.
    auto castSentAt = [&](float t) {  // the arrival action sends the CastRequest at t
        ASSERT_EQ(g->control.intent.code, IntentCast);
        g->control.intent = Intent{};
        g->now = t;
        g->lockOnCast(4, monster);
    };
    // Returns whether a cast intent stands after a tick at time t. castSentAt has cleared the
    // earlier one, so true means this tick cast again.
    auto tickAt = [&](float t) {
        g->now = t;
        g->tickTargetLock();
        return g->control.intent.code == IntentCast;
    };
    g->setCastIntent(4, monster, 5);
    ASSERT_NO_FATAL_FAILURE(castSentAt(100));
    EXPECT_FALSE(tickAt(101)) << "one second is not more than one";
    EXPECT_TRUE(tickAt(101.02f));
    // The repeat is sent at 102, not at 101.02 when it was ordered, and the next wait runs from
    // the sending: 103 is still too early, 103.02 is not.
    ASSERT_NO_FATAL_FAILURE(castSentAt(102));
    EXPECT_FALSE(tickAt(103));
    EXPECT_EQ(g->control.targetLock.psionicId, 4);
    // No third cast is given; the same tick drops the psionic instead, setting it to -1.
    EXPECT_FALSE(tickAt(103.02f));
    EXPECT_EQ(g->control.targetLock.psionicId, -1) << "the second cast went unanswered too";
}

TEST_F(Lock, AnsweredLockedCastsRepeatAtTheirCooldown) {
    g->combat.psionics.push_back(Psionic{4, 3, 3, 10, 500, 5});
    g->items.pp = 100;
    int casts = 0;
    g->lockOnCast(4, monster);
    // A lastCastAt no older than the lock's own cast marks it as answered, so the psionic is not
    // dropped as in the tests above.
    g->combat.lastCastAt = g->now;  // answered at once
    // At 0.016 s a frame a cooldown of 0.5 s is over after 32 frames. If the first repeat comes at
    // frame 1, the others follow at 33, 65 and 97, four in all, and 129 is out of reach; a later
    // start gives three.
    for (int frame = 0; frame < 125; ++frame) {  // 2 s
        g->now += 0.016f;
        g->tickTargetLock();
        if (g->control.intent.code == IntentCast) {
            ++casts;
            g->control.intent = Intent{};
            g->lockOnCast(4, monster);
            g->combat.lastCastAt = g->now;
            g->combat.psiCooldowns[4] = {0.5f, g->now + 0.5f};
        }
    }
    EXPECT_GE(casts, 3);
    EXPECT_LE(casts, 4);
    EXPECT_EQ(g->control.targetLock.psionicId, 4);
    g->items.pp = 5;  // PP short: no cast, the lock still attacks by hand when it came from an attack
    g->control.intent = Intent{};
    // With the cooldown gone and 2 s passed, the missing PP is what must prevent the cast.
    g->combat.psiCooldowns.clear();
    g->now += 2;
    g->tickTargetLock();
    EXPECT_EQ(g->control.intent.code, IntentNone) << "a cast lock without an attack does not attack";
}

// An id that is not locked changes nothing. A locked monster that is removed counts as fallen, a
// locked player as cancelled.
TEST_F(Lock, RemovedTargets) {
    attackSent(monster);
    g->onLockedTargetRemoved(99);
    EXPECT_EQ(g->control.targetLock.lockedId, monster);
    g->onLockedTargetRemoved(monster);
    EXPECT_EQ(chatLinesWith(diedKo), 1) << "a monster still in view when it goes";
    put(20, KindPlayer, 1, 1);
    g->control.pkMode = true;
    attackSent(20);
    g->onLockedTargetRemoved(20);
    EXPECT_EQ(chatLinesWith(cancelledKo), 1) << "a player";
}

// The same selection is checked as conditions change: a talk-only monster is refused, PK mode
// allows it again, and the switch being off refuses it even then.
TEST_F(Lock, TargetAttackable) {
    EXPECT_FALSE(g->targetAttackable()) << "nothing selected";
    g->control.targetId = monster;
    EXPECT_TRUE(g->targetAttackable());
    g->control.talkableMonsters.insert(monster);
    EXPECT_FALSE(g->targetAttackable());
    g->control.pkMode = true;
    EXPECT_TRUE(g->targetAttackable());
    g->control.targetLocked = false;
    EXPECT_FALSE(g->targetAttackable()) << "switch off";
}

// The attack button's order: locked selection, floor item, PK player, selected monster, nearest monster.
TEST_F(Lock, AttackButtonChoosesInItsOrder) {
    put(40, KindItem, 0.5f, 0.5f);   // 0.71 away
    put(31, KindMonster, 3, 0);
    g->control.targetId = 31;
    g->pressAttack();
    EXPECT_EQ(g->control.intent.code, IntentAttack) << "the locked selection first";
    EXPECT_EQ(g->control.intent.targetId, 31);

    // Takes away the first choice while 31 stays selected, so the item has to win over a selected
    // monster.
    g->control.targetLocked = false;
    g->pressAttack();
    EXPECT_EQ(g->control.intent.code, IntentPickUp) << "then the floor item next to the player";
    EXPECT_EQ(g->control.intent.targetId, 40);
    EXPECT_EQ(g->control.hitTarget, 0);

    g->entities.erase(40);
    // Stands 4 away while monster 30 is only 1 away, so the player wins by rank and not by
    // distance.
    put(20, KindPlayer, 4, 0);
    g->control.pkMode = true;
    g->pressAttack();
    EXPECT_EQ(g->control.intent.targetId, 20) << "then an attackable player within 6";

    g->control.pkMode = false;
    // Selected again because the press before may have changed the selection. At 3 away it must
    // still beat monster 30 at 1.
    g->control.targetId = 31;
    g->pressAttack();
    EXPECT_EQ(g->control.intent.targetId, 31) << "then the selected monster";

    g->control.targetId = 0;
    g->pressAttack();
    EXPECT_EQ(g->control.intent.targetId, monster) << "then the nearest monster";

    // Turns both monsters talk-only, so no choice is left. The intent is cleared first, or the one
    // from the last press would hide the result.
    g->control.talkableMonsters = {monster, 31};
    g->control.intent = Intent{};
    g->pressAttack();
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_EQ(g->control.targetId, 0);
    EXPECT_EQ(chatLinesWith(noMonsterKo), 1);
}

TEST_F(Lock, NearestMonsterIsStrictlyCloserThanSixAndTiesKeepTheFirstId) {
    g->entities.erase(monster);
    put(33, KindMonster, 0, 6);
    // The comma runs the press first and then compares the intent code it left.
    EXPECT_EQ((g->pressAttack(), g->control.intent.code), IntentNone) << "6 away is not closer than 6";
    put(35, KindMonster, 0, -5.9f);
    // As far away as 35 and added after it, yet chosen: a tie goes to the lower id, not to the
    // entity put in first.
    put(34, KindMonster, 5.9f, 0);
    g->pressAttack();
    EXPECT_EQ(g->control.intent.targetId, 34);
}

TEST_F(Lock, TargetButtonCyclesNearestToFarthestAndBack) {
    g->entities.erase(monster);
    for (int i = 0; i < 5; ++i) put(50 + i, KindMonster, 0.5f + i, 0);  // nearest first
    put(60, KindMonster, 40, 0);  // off the window
    // The window size decides which monsters the button may reach; at 960 by 640 the one 40 away
    // is outside and never enters the round.
    g->windowW = 960;
    g->windowH = 640;
    std::vector<int32_t> order;
    for (int i = 0; i < 6; ++i) {
        g->cycleTarget();
        order.push_back(g->control.intent.targetId);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{50, 51, 52, 53, 54, 50}));
    // Monster 60 is still alive, but being off the window it does not count, so the button reports
    // that no monster is near.
    for (int i = 0; i < 5; ++i) g->entities[50 + i].hp = 0;
    g->control.intent = Intent{};
    g->cycleTarget();
    EXPECT_EQ(g->control.targetId, 0);
    EXPECT_EQ(chatLinesWith(noMonsterKo), 1);
}

// The player mark is cleared at the first call although the selection stays. The selection itself
// goes once PK mode is off and the player can no longer be attacked.
TEST_F(Lock, InvalidPlayerSelectionIsDropped) {
    put(20, KindPlayer, 1, 1);
    g->control.targetId = 20;
    g->control.selectedPlayerMark = 20;
    g->control.pkMode = true;
    g->dropInvalidTarget();
    EXPECT_EQ(g->control.targetId, 20) << "still attackable";
    EXPECT_EQ(g->control.selectedPlayerMark, 0);
    g->control.pkMode = false;
    g->dropInvalidTarget();
    EXPECT_EQ(g->control.targetId, 0);
}

// Switching on skips monster 30, the nearer one at 1 away, because it is talk-only, and takes 31
// at 2. Switching off releases the lock at once, with the cancel line and without waiting for a
// tick.
TEST_F(Lock, LockButton) {
    g->control.targetLocked = false;
    g->control.talkableMonsters.insert(monster);
    put(31, KindMonster, 2, 0);
    g->control.targetId = monster;
    g->toggleTargetLock();
    EXPECT_TRUE(g->control.targetLocked);
    EXPECT_EQ(g->control.targetId, 31) << "a talk-only selection is replaced by the nearest attackable monster";
    attackSent(31);
    g->toggleTargetLock();
    EXPECT_FALSE(g->control.targetLocked);
    EXPECT_EQ(g->control.targetLock.lockedId, 0);
    EXPECT_EQ(chatLinesWith(cancelledKo), 1);
}

}  // namespace
}  // namespace kovrane::test
