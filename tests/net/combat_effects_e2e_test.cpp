#include "LocalWorldFixture.h"
#include "net/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

// Casts against the fake game server with the generated effects: the shield on oneself (its cast
// notice, buff loop and the event sparkle's 'L' message) and a bolt at a monster (its flight), drawn by
// the real world frame. The screenshot with the effects is compared with the same frame without them.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct CombatEffectsPlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;
    void enterWorld() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(LocalWorldFixture::enterWorld(*fake));
    }
    // Pixels of the drawn frame that differ from another frame.
    static size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
        return n;
    }
};

TEST_F(CombatEffectsPlay, CastsShowTheirEffectsInTheWorld) {
    ASSERT_NO_FATAL_FAILURE(enterWorld());
    ASSERT_TRUE(worldFramesUntil([&] { return g.combat.psionics.size() == 4 && g.items.pp >= 20; }, 10000));

    // The shield: a cast notice with its record, the buff's loop and the sparkle message.
    g.castPsionic(12);
    EXPECT_EQ(fake->waitFor("event cast ", 1), std::vector<std::string>{"event cast 12 0"});
    ASSERT_TRUE(worldFramesUntil(
        [&] { return g.combat.buffs.count(g.ownId) && g.combat.buffs.at(g.ownId).count(12); }, 5000));
    const auto frames = g.collectEffectFrames(g.now);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const EffectFrame& f) { return f.effect == 12; }))
        << "the shield's loop shows on the caster";

    // Let the pictures arrive, then the same frame with and without the effects.
    for (int i = 0; i < 30; ++i) worldFrame();
    g.combat.buffs[g.ownId][12].start = g.now - 1;  // well into the loop
    g.render();
    const std::vector<uint32_t> with = sdl.readPixels();
    // KOVRANE_TEST_SHOTS names a folder that keeps the screenshot for a person to look at.
    const char* keep = std::getenv("KOVRANE_TEST_SHOTS");
    ASSERT_TRUE(sdl.savePng(keep ? std::string(keep) + "/combat_effects.png" : store.file("combat_effects.png")));
    auto buffs = g.combat.buffs;
    auto running = g.combat.projectiles;
    g.combat.buffs.clear();
    g.combat.projectiles.clear();
    g.render();
    const std::vector<uint32_t> without = sdl.readPixels();
    EXPECT_GT(differing(with, without), 200u) << "the shield's frames are drawn over and under the figure";
    g.combat.buffs = buffs;
    g.combat.projectiles = running;

    // The bolt at the nearest monster: a record that flies from the caster.
    int32_t target = 0;
    float nearest = 1e9f;
    const Entity& own = g.entities.at(g.ownId);
    for (const auto& [id, e] : g.entities) {
        if (e.kind != KindMonster || e.hp == 0 || g.control.talkableMonsters.count(id)) continue;
        const float d = std::abs(e.drawnX - own.drawnX) + std::abs(e.drawnY - own.drawnY);
        if (d < nearest) nearest = d, target = id;
    }
    ASSERT_NE(target, 0);
    g.combat.projectiles.clear();
    g.control.targetId = target;
    ASSERT_TRUE(worldFramesUntil([&] { return g.psionicCooldownLeft(30) <= 0 && g.items.pp >= 8; }, 5000));
    g.castPsionic(30);
    ASSERT_TRUE(worldFramesUntil(
        [&] {
            return std::any_of(g.combat.projectiles.begin(), g.combat.projectiles.end(),
                               [](const PlayingEffect& r) { return r.definition == 30; });
        },
        10000))
        << "the bolt's cast notice";
    const auto bolt = std::find_if(g.combat.projectiles.begin(), g.combat.projectiles.end(),
                                   [](const PlayingEffect& r) { return r.definition == 30; });
    EXPECT_EQ(bolt->targetId, target);
    EXPECT_GE(bolt->travel, 0.12f);
    // It lands and is removed by the tick once its phases have run.
    EXPECT_TRUE(worldFramesUntil(
        [&] {
            return std::none_of(g.combat.projectiles.begin(), g.combat.projectiles.end(),
                                [](const PlayingEffect& r) { return r.definition == 30; });
        },
        10000));
}

}  // namespace
}  // namespace kovrane
