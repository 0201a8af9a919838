// A dense "-crowd" round the own character: the made-up characters are only drawn, so auto-hunt
// (started with H) still walks through them to a real monster and attacks it, and T cycles over
// the real monsters only.
#include "devtools/Crowd.h"
#include "net/Messages.h"
#include "tests/control/hunt_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace kovrane::test {
namespace {

struct DenseCrowd : HuntFixture {
    MetricsGuard guard;

    void SetUp() override {
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::uiScale = 1;
        pcLayout = 1;  // as the frame sets it in mouse mode
        g->windowW = 960;
        g->windowH = 640;
        frame();  // the control step sets the own motion up
        ASSERT_TRUE(g->control.motion.initialised);
        g->noPrefetch = true;
        g->crowdCount = 2000;  // as many as the option allows
        g->streamClockMs = 0;
        g->spawnCrowd();
        ASSERT_TRUE(g->crowdMade);
        link.sent.clear();
        link.sentAt.clear();
    }

    // One frame of the world as Game::update runs it: a snapshot moves the crowd every third
    // frame, the hunt thinks, the control step walks and reports, the own position and the
    // view follow; the server agrees to every step.
    void worldFrame(float ms = 33) {
        clock.advanceMs(ms);
        g->now += ms / 1000;
        if (++frameCount % 3 == 0) {
            g->streamClockMs += 3 * ms;
            g->moveCrowd();
        }
        g->tickAutoHunt(ms / 1000);
        g->updateControl(ms / 1000);
        const Entity& own = g->entities.at(g->ownId);
        g->ownX = own.drawnX;
        g->ownY = own.drawnY;
        g->updateCamera();  // as the frame's drawing does
        answerAll();
    }
    int frameCount = 0;

    // The entity ids of the attack requests sent so far.
    std::vector<int32_t> attacked() const {
        std::vector<int32_t> ids;
        for (const Sent& s : sentOf(msg::AttackRequest)) {
            uint32_t id = 0;
            if (s.payload.size() >= 4) std::memcpy(&id, s.payload.data(), 4);
            ids.push_back(static_cast<int32_t>(id));
        }
        return ids;
    }
    // Cells round (x, y) the crowd stands on, to show the real monster is inside it.
    int32_t madeUpAround(int32_t x, int32_t y) const {
        int32_t n = 0;
        for (const auto& [id, e] : g->entities) {
            if (!isMadeUp(e)) continue;
            const Cell c = g->entityCell(e);
            n += chebyshev(c, Cell{x, y}) <= 1;
        }
        return n;
    }
};

TEST_F(DenseCrowd, HuntStartedWithHWalksThroughTheCrowdAndAttacksTheRealMonster) {
    constexpr int32_t real = 77;
    monster(real, 17, 10);
    ASSERT_GE(madeUpAround(17, 10), 4) << "the real monster stands inside the crowd";

    g->handleEvent(keyDown(SDLK_h));
    ASSERT_EQ(sentOf(msg::AutoHuntRequest).size(), 1u) << "H asks the server for a run";
    g->onPacket(MessageWriter(msg::EventNotice).u16(31).u32(1).bytes);  // the server agrees
    ASSERT_TRUE(hunt().running);

    for (int i = 0; i < 300 && attacked().empty(); ++i) worldFrame();  // ten seconds at most
    const std::vector<int32_t> ids = attacked();
    ASSERT_FALSE(ids.empty()) << "no attack in ten seconds; set aside: " << hunt().ignoreUntil.count(real);
    for (int32_t id : ids) EXPECT_EQ(id, real);
    EXPECT_FALSE(reports().empty()) << "it walked there";
    EXPECT_TRUE(hunt().running);
}

TEST_F(DenseCrowd, TargetKeyCyclesOverRealMonstersOnly) {
    // Three real monsters in view, farther than most of the crowd.
    const std::vector<int32_t> real = {71, 72, 73};
    monster(71, 14, 10);
    monster(72, 10, 15);
    monster(73, 16, 14);
    worldFrame();
    int32_t madeUpNearer = 0;  // made-up monsters nearer than the nearest real one
    for (const auto& [id, e] : g->entities)
        madeUpNearer += isMadeUp(e) && e.kind == KindMonster &&
                        std::hypot(e.drawnX - g->ownX, e.drawnY - g->ownY) <
                            std::hypot(g->entities.at(71).drawnX - g->ownX, g->entities.at(71).drawnY - g->ownY);
    ASSERT_GT(madeUpNearer, 10);

    std::vector<int32_t> picked;
    for (int i = 0; i < 6; ++i) {
        g->handleEvent(keyDown(SDLK_t));
        picked.push_back(g->control.targetId);
        EXPECT_EQ(g->control.intent.targetId, g->control.targetId);
    }
    for (int32_t id : picked) EXPECT_TRUE(std::count(real.begin(), real.end(), id)) << id << " is no real monster";
    EXPECT_EQ(std::set<int32_t>(picked.begin(), picked.end()), std::set<int32_t>(real.begin(), real.end()))
        << "each press moves on to the next real monster";
}

}  // namespace
}  // namespace kovrane::test
