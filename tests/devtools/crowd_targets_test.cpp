// The "-crowd" mode's made-up characters among real ones: auto-hunt, mouse clicks and the attack
// key never pick one, and nothing the client sends names one.
#include "devtools/Crowd.h"
#include "net/Records.h"
#include "tests/control/hunt_fixture.h"

#include <cmath>
#include <cstring>

namespace kovrane::test {
namespace {

constexpr int32_t crowdRealMonster = 77;

struct CrowdTargets : HuntFixture {
    MetricsGuard guard;

    void SetUp() override {
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        frame();       // the control step sets the own motion up
        ASSERT_TRUE(g->control.motion.initialised);
        // The crowd as the mode makes it, round the own character.
        g->noPrefetch = true;
        g->crowdCount = 60;
        g->streamClockMs = 0;
        g->spawnCrowd();
        ASSERT_TRUE(g->crowdMade);
        link.sent.clear();
        link.sentAt.clear();
    }

    // Every entity a sent attack, cast, pick-up or talk request names.
    std::vector<uint32_t> named() const {
        std::vector<uint32_t> ids;
        for (const Sent& s : sent()) {
            size_t at = 0;
            if (s.opcode == msg::CastRequest) at = 1;  // after the psionic
            else if (s.opcode != msg::AttackRequest && s.opcode != msg::PickUpRequest && s.opcode != msg::TalkRequest)
                continue;
            uint32_t id = 0;
            if (s.payload.size() >= at + 4) std::memcpy(&id, &s.payload[at], 4);
            ids.push_back(id);
        }
        return ids;
    }
    size_t namingMadeUp() const {
        size_t n = 0;
        for (uint32_t id : named()) n += g->madeUp(static_cast<int32_t>(id));
        return n;
    }
    // A point of the world view that no HUD box takes.
    bool clickable(Point p) const { return p.x > 100 && p.x < 860 && p.y > 150 && p.y < 560 && !g->pointOverUi(p); }
    // A made-up character of that kind whose body is clickable.
    int32_t madeUpInView(uint8_t kind) const {
        for (const auto& [id, e] : g->entities)
            if (isMadeUp(e) && e.kind == kind && clickable(feetOf(id, -20))) return id;
        return 0;
    }
    Point feetOf(int32_t id, int32_t dy) const {
        const Entity& e = g->entities.at(id);
        const ScreenPoint p = g->worldToScreen(e.drawnX, e.drawnY);
        return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y)) + dy};
    }
    // A click or tap on the world view, as the pointer routing hands it on.
    void click(Point p) { g->onWorldTap(p); }
    // The control step for a while, the server agreeing to every step.
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
            answerAll();
        }
    }
};

TEST_F(CrowdTargets, AutoHuntGoesForTheRealMonsterPastTheCrowd) {
    int32_t madeUpMonsters = 0;
    for (const auto& [id, e] : g->entities) madeUpMonsters += isMadeUp(e) && e.kind == KindMonster;
    ASSERT_GT(madeUpMonsters, 10) << "made-up monsters nearer than the real one";
    monster(crowdRealMonster, 17, 10);
    startRun();
    think();
    EXPECT_EQ(hunt().targetId, crowdRealMonster);
    for (int i = 0; i < 200 && named().empty(); ++i) {
        think(0.033f);
        play(1);
    }
    ASSERT_FALSE(named().empty()) << "the hunt reached its monster";
    for (uint32_t id : named()) EXPECT_EQ(id, static_cast<uint32_t>(crowdRealMonster));
    EXPECT_TRUE(hunt().running) << "made-up players near do not stop the hunt";
}

TEST_F(CrowdTargets, NearPlayersStopTheHuntOnlyWhenTheyAreReal) {
    settings().stopNearPlayers = true;
    monster(crowdRealMonster, 12, 10);
    startRun();
    think();
    EXPECT_TRUE(hunt().running);
    putEntity(5, KindPlayer, 13, 10).name = "Rowan";
    think(0.1f);
    EXPECT_FALSE(hunt().running);
}

TEST_F(CrowdTargets, AClickOnAMadeUpCharacterPicksNothing) {
    // A real monster among them is clicked as ever.
    for (int32_t x = 11; x < 20; ++x) {
        putEntity(crowdRealMonster, KindMonster, static_cast<float>(x), 12);
        if (clickable(feetOf(crowdRealMonster, -20)) && g->entityAt(feetOf(crowdRealMonster, -20)) == crowdRealMonster)
            break;
    }
    click(feetOf(crowdRealMonster, -20));
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, crowdRealMonster);
    g->entities.erase(crowdRealMonster);
    g->resetIntent();
    for (uint8_t kind : {uint8_t{KindMonster}, uint8_t{KindPlayer}}) {
        SCOPED_TRACE(kind == KindMonster ? "monster" : "player");
        g->control.pkMode = kind == KindPlayer;  // a player could be attacked
        const int32_t id = madeUpInView(kind);
        ASSERT_NE(id, 0);
        const Point p = feetOf(id, -20);
        EXPECT_NE(g->entityAt(p), id);
        click(p);
        EXPECT_NE(g->control.targetId, id);
        EXPECT_EQ(g->control.intent.code, IntentWalk) << "the click goes to the ground under it";
        play(90);
        EXPECT_EQ(namingMadeUp(), 0u);
        g->resetIntent();
    }
}

TEST_F(CrowdTargets, TheAttackKeyAndThePkPicksPassOverTheCrowd) {
    g->control.pkMode = true;
    g->pressAttack();
    EXPECT_EQ(g->control.intent.code, IntentNone) << "only made-up characters round: nothing to attack";
    EXPECT_EQ(g->nearestAttackablePlayer(100), 0);
    const int32_t player = madeUpInView(KindPlayer);
    ASSERT_NE(player, 0);
    EXPECT_EQ(g->selectTargetAt(feetOf(player, -10), 0), 0);
    // A row of the nearby list naming one (a list drawn before) selects nothing.
    g->hud.nearbyList.visibleRows = 1;
    g->hud.nearbyList.rowRects[0] = {10, 100, 200, 30};
    g->hud.nearbyList.rowIds = {player};
    g->tapNearbyList({50, 110});
    EXPECT_NE(g->control.targetId, player);
    // Direct requests for one are dropped where they are made.
    g->setAttackIntent(player);
    g->setCastIntent(1, player, 5);
    g->setPendingCast(1, player, 5);
    g->sendAttack(player, -1);
    play(30);
    EXPECT_EQ(namingMadeUp(), 0u);
    EXPECT_TRUE(named().empty());
}

// An id the server lists is the server's, even where the crowd had put one of its own.
TEST_F(CrowdTargets, AnIdTheServerListsIsNoLongerMadeUp) {
    const int32_t id = madeUpInView(KindMonster);
    ASSERT_NE(id, 0);
    EntityRecord r;
    r.id = static_cast<uint32_t>(id);
    r.kind = KindMonster;
    r.hp = r.maxHp = 50;
    g->entities[id].copyRecord(r);
    EXPECT_FALSE(g->madeUp(id));
}

}  // namespace
}  // namespace kovrane::test
