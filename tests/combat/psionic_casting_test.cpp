/*
 * Checks where a call of castPsionic ends: in a notice, a silent refusal, a request on the link,
 * an intent that walks to the target first, or a cast queued behind the stick. combat.pendingCast
 * holds a cast about to go out, which sendCastRequest sends, keeps for a later call or drops. A
 * repeat of a request still waiting for its answer is refused, so tests move time with at() or set
 * lastCastAt by hand between casts. The cooldown and buff tests send nothing and only query the
 * state they set up.
 */
#include "net/Messages.h"

#include <array>
#include <functional>
#include <optional>
#include "tests/control/control_fixture.h"
#include "tests/control/known_psionic.h"

// Casting on the driven clock with a recording link: the refusal chain in its order and in both
// languages, targets, the pending window, keep and drop, the lock after a send, the forward cast,
// and the cooldown and buff-group arithmetic.
namespace kovrane::test {
namespace {

constexpr int32_t shield = 12;   // oneself, buff group 1
constexpr int32_t bolt = 30;     // one enemy
constexpr int32_t blast = 5;     // all around
constexpr int32_t heal = 14;     // oneself or an ally
constexpr int32_t finisher = 40; // E-BODY
constexpr int32_t jump = 7;      // forward onto a cell

struct Casting : ControlFixture {
    Casting() {
        g->now = 100;
        g->control.motion.initialised = 1;
        g->control.motion.x = g->control.motion.y = 10;
        // The same place in world units. The distances given below fit x = (cellX - cellY) / 2 and
        // y = -(cellX + cellY) / 4: cell (10, 10) gives (0, -5), cell (19, 1) gives (9, -5).
        g->ownX = 0, g->ownY = -5;  // cell (10, 10)
        g->items.maxPp = g->items.pp = 100;
        g->combat.combatXp = 50;
        // After the id come type, kind, range and PP cost. Tests expect these figures back:
        // blast's 15 in the notice about PP, its 4 as the intent's range, jump's 5 as the farthest
        // aim.
        knowPsionic(*g, shield, 1, 2, 1, 10);
        knowPsionic(*g, bolt, 3, 1, 6, 8);
        knowPsionic(*g, blast, 5, 1, 4, 15);
        knowPsionic(*g, heal, 2, 2, 5, 12);
        knowPsionic(*g, finisher, 3, 20, 2, 30);
        knowPsionic(*g, jump, 0, 7, 5, 5);
    }
    std::vector<Sent> casts() const { return sentOf(msg::CastRequest); }
    // Moves both times by the same step, the fixture's clock in milliseconds and the game's own in
    // seconds, so they stay together.
    void at(float seconds) {
        clock.advanceMs(seconds * 1000);
        g->now += seconds;
    }
};

// Each row breaks the chain at one step, with every later step also failing: the first refusal wins.
TEST_F(Casting, TheRefusalChainStopsAtTheFirstFailingCheckInEitherLanguage) {
    struct Case {
        const char* what;
        int32_t psionic;
        std::function<void(Game&)> setUp;
        const char* korean;
        const char* chinese;
    };
    auto poor = [](Game& g) { g.items.pp = 0; };
    const Case cases[] = {
        {"no psionic", -1, poor, "", ""},
        {"not known", 77, poor, "아직 배우지 않은 사이오닉이에요 (사이오닉 연구소)", "还没有学会这个魔法（魔法研究所）"},
        {"pending", bolt,
         [&](Game& g) {
             // Sent 0.9 s ago, the request is still inside the 1 s window, and a last cast 5 s
             // back is older than it and so no answer. The refusal is silent, though the PP check
             // would have given a notice.
             g.combat.lastCastSentId = bolt, g.combat.lastCastSentAt = g.now - 0.9f;
             g.combat.lastCastAt = g.now - 5;
             g.combat.combatXp = 0, g.items.pp = 0;
         },
         "", ""},
        {"cooling down", finisher,
         [](Game& g) {
             // Being 10 ms short of ready is enough to refuse, without a notice. finisher has kind
             // 20, which waits for eBodyReadyAt.
             g.combat.eBodyReadyAt = g.now + 0.01f;
             g.combat.combatXp = 0, g.items.pp = 0;
         },
         "", ""},
        {"no combat experience", finisher,
         [](Game& g) { g.combat.combatXp = 0, g.items.pp = 0; },
         "XP가 모자라 E-BODY 스킬을 쓸 수 없어요", "战斗经验不足无法使用必杀"},
        {"short of PP", blast, poor, "정신력이 부족해요 (15 필요)", "精神不足（需要 15）"},
        {"no monster near", blast, [](Game&) {}, "근처에 몬스터가 없어요", "附近没有怪物"},
    };
    // The reset of CombatState below also forgets what the fixture taught, so each row learns
    // these again.
    const std::array<std::array<int32_t, 5>, 4> known{
        {{shield, 1, 2, 1, 10}, {bolt, 3, 1, 6, 8}, {blast, 5, 1, 4, 15}, {finisher, 3, 20, 2, 30}}};
    for (int32_t language : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            g->noticeText.clear();
            g->combat = CombatState{};
            g->combat.combatXp = 50;
            g->items.pp = 100;
            for (const auto& [id, type, kind, range, pp] : known) knowPsionic(*g, id, type, kind, range, pp);
            g->language = language;
            c.setUp(*g);
            g->castPsionic(c.psionic);
            EXPECT_EQ(g->noticeText, language == 1 ? c.chinese : c.korean);
            EXPECT_TRUE(casts().empty());
            EXPECT_EQ(g->control.intent.code, IntentNone);
            EXPECT_EQ(g->combat.pendingCast.psionic, -1);
        }
    }
}

TEST_F(Casting, ASelfCastGoesOutAtOnceAndLocksActionsExceptFor46And47) {
    g->castPsionic(shield);
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].payload, (std::vector<uint8_t>{shield, 0, 0, 0, 0}));
    EXPECT_EQ(g->combat.lastCastSentId, shield);
    EXPECT_FLOAT_EQ(g->combat.lastCastSentAt, 100);
    // Sent at 100, so actions are locked for 0.2 s. 46 and 47 go out at 101.5 and 103 and leave
    // this value as it is.
    EXPECT_FLOAT_EQ(g->actionLockUntil, 100.2f);
    EXPECT_EQ(g->combat.pendingCast.psionic, -1);

    for (int32_t id : {46, 47}) {
        knowPsionic(*g, id, 1, 2, 1);
        at(1.5f);
        g->castPsionic(id);
        EXPECT_FLOAT_EQ(g->actionLockUntil, 100.2f) << id;
        ASSERT_FALSE(casts().empty()) << id;
        EXPECT_EQ(casts().back().payload[0], id);
    }
}

TEST_F(Casting, ASecondTapWithinTheWindowWaitsForTheServersAnswer) {
    g->castPsionic(shield);
    at(0.5f);
    g->castPsionic(shield);
    EXPECT_EQ(casts().size(), 1u) << "no answer yet: still pending";
    g->combat.lastCastAt = g->now;  // the known list reports the cast
    g->castPsionic(shield);
    EXPECT_EQ(casts().size(), 2u);
    at(1.01f);
    g->castPsionic(shield);
    EXPECT_EQ(casts().size(), 3u) << "no answer within 1 s: the window is over";

    // The server's last cast counts as the answer only when it is no more than 0.05 s older than the request.
    at(0.5f);
    // The third request went out at 101.51 and it is now 102.01, so the window is still open and
    // lastCastAt decides: 101.45 is too old to be the answer, 101.47 is close enough.
    g->combat.lastCastAt = g->combat.lastCastSentAt - 0.06f;
    g->castPsionic(shield);
    EXPECT_EQ(casts().size(), 3u) << "0.06 s before the request: still pending";
    g->combat.lastCastAt = g->combat.lastCastSentAt - 0.04f;
    g->castPsionic(shield);
    EXPECT_EQ(casts().size(), 4u) << "0.04 s before it: answered";
}

TEST_F(Casting, APendingCastIsKeptCloseToReadyDroppedFartherAndHeldByLocksAndStuns) {
    struct Case {
        const char* what;
        float cooldown;
        bool stunned, locked;
        bool kept;
    };
    // With 0.35 s left the stunned row is kept where the plain one is dropped: the stun is looked
    // at before the cooldown, so a held cast is not judged by the time left.
    const Case cases[] = {
        {"0.25 s to go", 0.25f, false, false, true},
        {"0.35 s to go", 0.35f, false, false, false},
        {"stunned", 0, true, false, true},
        {"stunned, then too far off", 0.35f, true, false, true},
        {"action lock", 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.sent.clear(), link.sentAt.clear();
        g->actionLockUntil = c.locked ? g->now + 0.1f : 0;
        g->combat.buffs.clear();
        if (c.stunned) g->combat.buffs[g->ownId][stunBuff] = {g->now, g->now + 0.5f};
        g->combat.psiCooldowns[shield] = {1, g->now + c.cooldown};
        g->combat.pendingCast = PendingCast{shield, 0};
        g->sendCastRequest();
        EXPECT_TRUE(casts().empty());
        EXPECT_EQ(g->combat.pendingCast.psionic, c.kept ? shield : -1);
        if (!c.kept) continue;
        // The stun would last 0.5 s, longer than the step in some rows, so it is lifted by hand.
        // The step is the row's cooldown plus 0.11 s, which also outlasts the 0.1 s lock.
        g->combat.buffs.clear();
        at(c.cooldown + 0.11f);
        g->sendCastRequest();
        EXPECT_EQ(casts().size(), 1u) << "a later call sends it";
        EXPECT_EQ(g->combat.pendingCast.psionic, -1);
    }
    g->combat.pendingCast = PendingCast{99, 0};
    // A lock would keep the pending cast, as the last row shows, and hide the drop.
    g->actionLockUntil = 0;
    g->sendCastRequest();
    EXPECT_EQ(g->combat.pendingCast.psionic, -1) << "a psionic no longer known is dropped";
}

TEST_F(Casting, AnAreaPsionicTakesTheNearestMonsterStrictlyWithinNineAndWalksToIt) {
    // 9 world units straight to the right of the own character is cell (19, 1).
    putEntity(60, KindMonster, 19, 1);  // exactly 9 away
    g->castPsionic(blast);
    EXPECT_EQ(g->noticeText, "근처에 몬스터가 없어요");
    EXPECT_EQ(g->control.targetId, 0);

    putEntity(61, KindMonster, 14, 6);   // 4 away
    putEntity(62, KindMonster, 13, 13);  // 1.5 away, but peaceful
    g->control.talkableMonsters.insert(62);
    putEntity(63, KindMonster, 11, 11, 0);  // dead
    g->castPsionic(blast);
    // 61 wins at 4 although 62 at 1.5 and 63 at 0.5 are nearer: the peaceful one and the dead one
    // are passed over.
    EXPECT_EQ(g->control.targetId, 61);
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.targetId, 61);
    EXPECT_EQ(g->control.intent.range, 4);
    EXPECT_TRUE(casts().empty()) << "the intent walks into reach first";

    g->resetIntent();
    g->control.pkMode = true;  // PK: the peaceful one counts too
    // Cleared so that the choice is made anew and 61 is not simply kept.
    g->control.targetId = 0;
    g->castPsionic(blast);
    EXPECT_EQ(g->control.targetId, 62);
}

TEST_F(Casting, TargetsOfPlayersAlliesAndTheStick) {
    putEntity(70, KindPlayer, 12, 12);
    g->control.targetId = 70;

    g->castPsionic(heal);
    EXPECT_EQ(g->control.intent.code, IntentCast);
    EXPECT_EQ(g->control.intent.targetId, 70) << "a friendly player gets the ally psionic";
    EXPECT_EQ(g->control.intent.range, 5);

    g->resetIntent();
    g->control.pkMode = true;
    g->castPsionic(heal);
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].payload, (std::vector<uint8_t>{heal, 0, 0, 0, 0})) << "an enemy player: on oneself";

    at(2);
    g->castPsionic(bolt);
    EXPECT_EQ(g->control.intent.targetId, 70) << "an attack psionic takes an attackable player";
    EXPECT_EQ(g->control.intent.range, 6);

    g->resetIntent();
    // pkMode is still on, so 70 is accepted as the chosen party member and not as a friendly
    // player. The intent's range becomes 34 instead of heal's own 5.
    g->social.partySelectedId = 70;
    g->social.party = {PartyMember{70}};
    at(2);
    g->castPsionic(heal);
    EXPECT_EQ(g->control.intent.targetId, 70) << "the chosen party member, even in PK";
    EXPECT_EQ(g->control.intent.range, 34) << "party members are reached from afar";
    g->resetIntent();
    g->castPsionic(bolt);
    EXPECT_EQ(g->control.intent.range, 6) << "not for an attack psionic";

    g->resetIntent();
    g->control.stickHeld = true;
    g->control.stickX = 1;
    at(2);
    g->castPsionic(heal);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "the stick walks: the cast waits for it";
    EXPECT_EQ(g->control.queued.queuedCastPsionic, heal);
    EXPECT_EQ(g->control.queued.queuedCastTarget, 70);

    g->entities[70].hp = 0;
    g->control.stickHeld = false;
    g->control.queued.queuedCastPsionic = -1;
    at(2);
    g->castPsionic(heal);
    ASSERT_EQ(casts().size(), 2u) << "a dead player is no target: on oneself";
    EXPECT_EQ(casts().back().payload[1], 0);
}

TEST_F(Casting, AForwardCastAimsAtTheFarthestReachableCellAhead) {
    // Facing 7 = +x from cell (10, 10); the row walkable up to the last cell given, a wall after it.
    struct Case {
        int32_t lastOpen;
        uint8_t aimX;
    } cases[] = {{13, 13}, {15, 15}, {17, 15}};  // at most 5 cells ahead
    g->control.motion.direction = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastOpen);
        // All wall except row 10 from x 5 up to lastOpen. From x 10 with range 5 the aim is the
        // smaller of lastOpen and 15, so 17 gives 15.
        std::vector<std::string> rows(20, std::string(20, '#'));
        for (int x = 5; x <= c.lastOpen; ++x) rows[10][static_cast<size_t>(x)] = '.';
        g->world.map.walk = asciiMap(rows);
        link.sent.clear(), link.sentAt.clear();
        at(2);
        g->combat.lastCastAt = g->now;
        g->castPsionic(jump);
        ASSERT_EQ(casts().size(), 1u);
        // After the id and four zero bytes come x and y of the aimed cell, two bytes each with the
        // low one first: 13, 0, 10, 0 for the first row.
        EXPECT_EQ(casts()[0].payload, (std::vector<uint8_t>{jump, 0, 0, 0, 0, c.aimX, 0, 10, 0}));
    }

    at(2);
    g->combat.lastCastAt = g->now;
    // Cell (10, 11) is wall, so there is nothing to aim at: the count stays at the one request of
    // the loop's last row.
    g->control.motion.direction = 1;  // +y: a wall right there
    g->castPsionic(jump);
    EXPECT_EQ(casts().size(), 1u);
    EXPECT_EQ(g->combat.pendingCast.psionic, -1);
}

TEST(CooldownLeft, TheDecidingCooldownAndItsLength) {
    struct Case {
        const char* what;
        int32_t kind;
        uint8_t mode;
        std::optional<CooldownEntry> own;
        float left, length;
    };
    // now 10; global ready at 10.4 (length 1), last cast at 8.5, E-BODY ready at 13; own cooldown 2000 ms.
    const Case cases[] = {
        {"global", 1, 0, std::nullopt, 0.4f, 1},
        {"mode 1 from the last cast", 1, 1, std::nullopt, 0.5f, 2},
        {"mode 1, the own entry ends later", 1, 1, CooldownEntry{4, 11}, 1, 4},
        {"mode 1, the own entry ends sooner", 1, 1, CooldownEntry{4, 10.2f}, 0.5f, 2},
        {"E-BODY", 20, 0, std::nullopt, 3, 2},
        {"an own entry while the global one is over", 1, 0, CooldownEntry{3, 9}, 0.4f, 1},
    };
    // Global: 10.4 - 10 = 0.4. Mode 1 counts the psionic's own 2 s from the last cast, 8.5 + 2 -
    // 10 = 0.5, unless its entry ends later: 11 - 10 = 1, and the entry's length 4 goes with it.
    // Kind 20 gives 13 - 10 = 3, with the own 2 s as length.
    for (const Case& c : cases) {
        CombatState s;
        s.globalCooldownReadyAt = 10.4f;
        s.globalCooldownLength = 1;
        s.lastCastAt = 8.5f;
        s.eBodyReadyAt = 13;
        s.cooldownMode = c.mode;
        if (c.own) s.psiCooldowns[3] = *c.own;
        Psionic p{3, 3, c.kind, 0, 2000, 1};
        float length = -1;
        // A float near 10 is rounded by up to about 5e-7, which the subtraction keeps: too much
        // for EXPECT_FLOAT_EQ at 0.4.
        EXPECT_NEAR(s.cooldownLeft(p, 10, length), c.left, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(length, c.length) << c.what;
    }
    CombatState s;
    s.globalCooldownReadyAt = 5;
    float length = 0;
    // The result is not cut off at 0: 5 - 10 = -5.
    EXPECT_FLOAT_EQ(s.cooldownLeft(Psionic{3, 3, 1, 0, 0, 1}, 10, length), -5) << "ready since 5 s";
}

TEST_F(Casting, BuffTestsReadTheOwnBuffsAndTheLastBuffOfEachGroup) {
    EXPECT_TRUE(g->buffNeedsRecast(shield)) << "no buffs at all";
    g->combat.buffs[g->ownId][6] = {90, 200};
    EXPECT_TRUE(g->buffNeedsRecast(shield)) << "not this kind";
    // A buff holds its start and its end. At 100, an end of 101 leaves exactly 1 s and already
    // asks for a recast; 101.5 does not.
    g->combat.buffs[g->ownId][shield] = {90, 101};
    EXPECT_TRUE(g->buffNeedsRecast(shield)) << "ends within 1 s";
    g->combat.buffs[g->ownId][shield] = {90, 101.5f};
    EXPECT_FALSE(g->buffNeedsRecast(shield));

    g->combat.buffs.clear();
    EXPECT_FALSE(g->isBuffGroupActive(3, {shield})) << "kind 3 has no group";
    g->combat.buffs[g->ownId][6] = {90, 200};
    EXPECT_TRUE(g->isBuffGroupActive(shield, {})) << "another kind of the group runs";
    g->combat.buffs[g->ownId][6] = {90, endlessBuff};
    EXPECT_FALSE(g->isBuffGroupActive(shield, {})) << "an endless one does not count";
    g->combat.buffs[g->ownId][6] = {90, 99};
    EXPECT_FALSE(g->isBuffGroupActive(shield, {})) << "nor one that has ended";

    // The buff of kind 6 ended at 99, so from here only lastBuffOfGroup can make the group active.
    // That buff must be known, be among the candidates and differ from the kind asked about.
    knowPsionic(*g, 16, 1, 2, 1);
    g->combat.lastBuffOfGroup[1] = 16;
    EXPECT_TRUE(g->isBuffGroupActive(shield, {16, shield})) << "the group's last buff is a known candidate";
    EXPECT_FALSE(g->isBuffGroupActive(shield, {shield})) << "not a candidate";
    EXPECT_FALSE(g->isBuffGroupActive(16, {16, shield})) << "it is this kind";
    g->combat.lastBuffOfGroup[1] = 19;
    EXPECT_FALSE(g->isBuffGroupActive(shield, {19})) << "not known";
}

}  // namespace
}  // namespace kovrane::test
