// Warm-up and prefetch: which picture names are asked for, in which queue, and
// how far a bad definition file can push the count.
#include "LookFixture.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

using Names = std::vector<std::string>;

Names frames(const std::string& folder, int from, int to) {
    Names n;
    for (int k = from; k < to; ++k) n.push_back(test::frame(folder, k));
    return n;
}
Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Warmup : ::testing::Test, test::LookFixture {
    void SetUp() override {
        playerCombatFrames.clear();
        index(R"([{"id": 1, "dir": "orc"}, {"id": 2, "dir": "late"}, {"id": 3, "dir": "huge"}])");
        content.write("looks/orc/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4,
            "actions": {"attack": {"frames": 16, "perDir": 2}, "dead": {"frames": 8, "perDir": 1},
                        "idle": {"frames": 8, "perDir": 1}, "walk": {"frames": 24, "perDir": 3}},
            "shadow": {"idle": 8, "attack": 16}, "light": {"walk": 16, "idle": 8}})");
        content.write("looks/late/look.json", "{}");
        content.coming.insert("looks/late/look.json");
    }
    void TearDown() override { playerCombatFrames.clear(); }
    Names warmed() { return queue(assets.warmQueue); }
    Names low() { return queue(assets.lowQueue); }
};

TEST_F(Warmup, WarmFramesAsksForOneDirectionsBlock) {
    struct Case {
        int32_t frames, direction;
        Names want;
    } cases[] = {
        {64, 3, frames("looks/orc/idle", 24, 32)},
        {5, 3, frames("looks/orc/idle", 3, 4)},
        {5, 6, {}},
        {5, -1, frames("looks/orc/idle", 0, 5)},
        {5000000, 0, frames("looks/orc/idle", 0, 125)},  // a count from content is held to 1000 frames
    };
    for (const Case& c : cases) {
        Assets fresh;
        looks.warmFrames(fresh, "orc/idle", c.frames, c.direction);
        EXPECT_EQ(Names(fresh.warmQueue.begin(), fresh.warmQueue.end()), c.want) << c.frames << " " << c.direction;
    }
    // A folder with HD pictures warms those.
    ASSERT_NO_FATAL_FAILURE(png("looks_hd/orc/walk/f000.png", 2, 2));
    looks.warmFrames(assets, "orc/walk", 16, 1);
    EXPECT_EQ(warmed(), frames("looks_hd/orc/walk", 2, 4));
}

TEST_F(Warmup, WarmLookTakesTheActionIdleAndWalkInOneDirection) {
    looks.warmLook(assets, 1, "attack", 1, false, 0);
    EXPECT_EQ(warmed(), frames("looks/orc/attack", 2, 4) + frames("looks/orc/idle", 1, 2) + frames("looks/orc/walk", 3, 6));
    // Unknown look, or a definition still on its way: nothing.
    Assets other;
    looks.warmLook(other, 9, "attack", 1, false, 0);
    looks.warmLook(other, 2, "attack", 1, false, 0);
    EXPECT_TRUE(other.warmQueue.empty());
    // All: every action in every direction.
    Assets all;
    looks.warmLook(all, 1, "idle", 0, true, 0);
    EXPECT_EQ(all.warmQueue.size(), 16u + 8 + 8 + 24);
}

TEST_F(Warmup, TintedWarmUpAsksForRecolouredPictures) {
    looks.warmLook(assets, 1, "idle", 2, false, 3);
    Names want;
    for (const std::string& n : frames("looks/orc/idle", 2, 3) + frames("looks/orc/walk", 6, 9)) want.push_back(n + "#tint3");
    EXPECT_EQ(warmed(), want);
    std::lock_guard<std::mutex> held(assets.lock);
    EXPECT_EQ(assets.variants.at("looks/orc/walk/f007.png#tint3").recolourArg, 3);
}

TEST_F(Warmup, WarmLookLayersBodyShadowAndLight) {
    looks.warmLookLayers(assets, 1, "walk", 1, 2, false);
    Names want;
    // Body and light recoloured, the shadow never; idle after walk in key order, no "walk" extra.
    want.push_back("looks/orc/idle/f001.png#tint2");
    want.push_back("looks/orc/_shadow/idle/f001.png");
    want.push_back("looks/orc/_light/idle/f001.png#tint2");
    for (const std::string& n : frames("looks/orc/walk", 3, 6)) want.push_back(n + "#tint2");
    for (const std::string& n : frames("looks/orc/_light/walk", 2, 4)) want.push_back(n + "#tint2");
    EXPECT_EQ(warmed(), want);
    // Layers not readable yet: not even the body.
    Assets other;
    looks.warmLookLayers(other, 2, "walk", 1, 0, false);
    EXPECT_TRUE(other.warmQueue.empty());
}

TEST_F(Warmup, WarmPlayerActionsByDefinition) {
    const Names keys{"000", "710"};
    // Not loaded yet: all five actions with the default counts.
    looks.warmPlayer(assets, 0, keys, "idle", 0, true);
    EXPECT_EQ(warmed().size(), 2u * (32 + 96 + 64 + 56 + 56));
    // Loaded without "attack2": four actions, perDir from the file.
    content.write("looks/_player9/player.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4,
        "actions": {"idle": {"perDir": 2}, "walk": {}}})");
    ASSERT_TRUE(looks.loadPlayer(assets, 1).loaded);
    Assets loaded;
    looks.warmPlayer(loaded, 1, keys, "idle", 0, true);
    EXPECT_EQ(loaded.warmQueue.size(), 2u * (16 + 96 + 64 + 56));
    // One direction: the action and idle; "suit" is not warmed twice in all directions.
    Assets one;
    looks.warmPlayer(one, -3, {"000"}, "suit", 2, false);
    EXPECT_EQ(Names(one.warmQueue.begin(), one.warmQueue.end()),
              frames("looks/_player/000/suit", 8, 12) + frames("looks/_player/000/idle", 8, 12));
    // Another action not among the five: its one direction, then its repeat asks for nothing new.
    Assets cast;
    looks.warmPlayer(cast, 12, {"400"}, "cast", 7, false);
    EXPECT_EQ(Names(cast.warmQueue.begin(), cast.warmQueue.end()),
              frames("looks/_player16/400/cast", 28, 32) + frames("looks/_player16/400/idle", 28, 32));
}

TEST_F(Warmup, PrefetchLookAndLayersQueueEveryFrameAtLowPriority) {
    looks.prefetchLook(assets, 1);
    EXPECT_EQ(low(), frames("looks/orc/attack", 0, 16) + frames("looks/orc/dead", 0, 8) + frames("looks/orc/idle", 0, 8) +
                         frames("looks/orc/walk", 0, 24));
    EXPECT_TRUE(warmed().empty());
    Assets layers;
    looks.prefetchLookLayers(layers, 1);
    Names all(layers.lowQueue.begin(), layers.lowQueue.end());
    ASSERT_EQ(all.size(), 56u + 8 + 16 + 8);  // body, shadow idle, light walk and idle; never the attack shadow
    EXPECT_EQ(all[56], "looks/orc/_shadow/idle/f000.png");
    EXPECT_EQ(all.back(), "looks/orc/_light/walk/f015.png");
}

TEST_F(Warmup, PrefetchPlayerCast) {
    // Without combat: idle, walk and run only, player.json untouched.
    looks.prefetchPlayerCast(assets, 0, {"000", "400"}, false);
    EXPECT_EQ(low().size(), 2u * 192);
    EXPECT_TRUE(playerCombatFrames.empty());
    EXPECT_EQ(low()[32], "looks/_player/400/idle/f000.png");  // per action, each part in turn

    // With combat: attack, attack2 from the file, and cast where the part has a cast folder.
    content.write("looks/_player3/player.json", R"({"actions": {"cast": {"frames": 40}, "attack2": {"frames": 48}}})");
    ASSERT_NO_FATAL_FAILURE(png("looks/_player3/000/cast/f000.png", 2, 2));
    ASSERT_NO_FATAL_FAILURE(png("looks_hd/_player3/400/cast/f000.png", 2, 2));
    Assets combat;
    looks.prefetchPlayerCast(combat, 2, {"000", "400", "710"}, true);
    Names all(combat.lowQueue.begin(), combat.lowQueue.end());
    EXPECT_EQ(playerCombatFrames.at(2).cast, 40);
    EXPECT_EQ(playerCombatFrames.at(2).attack2, 48);
    ASSERT_EQ(all.size(), 3u * (192 + 56 + 48) + 2 * 40);
    EXPECT_EQ(all[all.size() - 80], "looks/_player3/000/cast/f000.png");
    EXPECT_EQ(all.back(), "looks_hd/_player3/400/cast/f039.png");

    // No "attack2" in the file: none; an unreadable file: cast 0 and 56 for good.
    content.write("looks/_player6/player.json", R"({"actions": {"idle": {}}})");
    Assets noSecond;
    looks.prefetchPlayerCast(noSecond, 3, {"000"}, true);
    EXPECT_EQ(noSecond.lowQueue.size(), 192u + 56);
    Assets unreadable;
    looks.prefetchPlayerCast(unreadable, 6, {"000"}, true);
    EXPECT_EQ(playerCombatFrames.at(6).attack2, 56);
    EXPECT_EQ(unreadable.lowQueue.size(), 192u + 56 + 56);
}

TEST_F(Warmup, BadDefinitionsCannotQueueWithoutBound) {
    std::string actions;
    for (int i = 0; i < 60; ++i)
        actions += std::string(i ? ", " : "") + "\"a" + std::to_string(i) + "\": {\"frames\": 99999999, \"perDir\": 0}";
    content.write("looks/huge/look.json",
                  "{\"pivotX\": 1, \"pivotY\": 2, \"w\": 3, \"h\": 4, \"actions\": {" + actions + "}}");
    looks.prefetchLook(assets, 3);
    EXPECT_EQ(low().size(), static_cast<size_t>(maxLookRequests));
    // Warm-ups count each request before adding it: the budget is never passed.
    Assets warm;
    looks.warmLook(warm, 3, "a0", 0, true, 0);
    EXPECT_EQ(warm.warmQueue.size(), static_cast<size_t>(maxLookRequests));
    Assets tinted;
    looks.warmLook(tinted, 3, "a0", 0, true, 2);
    EXPECT_EQ(tinted.warmQueue.size(), static_cast<size_t>(maxLookRequests));
    // Shadow and light frames count too.
    std::string small, table;
    for (int i = 0; i < 60; ++i) {
        small += std::string(i ? ", " : "") + "\"a" + std::to_string(i) + "\": {\"frames\": 8, \"perDir\": 1}";
        table += std::string(i ? ", " : "") + "\"a" + std::to_string(i) + "\": 99999999";
    }
    content.write("looks/huge/look.json", "{\"pivotX\": 1, \"pivotY\": 2, \"w\": 3, \"h\": 4, \"actions\": {" + small +
                  "}, \"shadow\": {" + table + "}, \"light\": {" + table + "}}");
    Looks fresh;
    fresh.loadIndex(assets);
    Assets layered;
    fresh.warmLookLayers(layered, 3, "a0", 0, 0, true);
    EXPECT_EQ(layered.warmQueue.size(), static_cast<size_t>(maxLookRequests));
    // A player with many part keys in every direction.
    std::vector<std::string> manyKeys;
    for (int i = 0; i < 20; ++i) manyKeys.push_back(std::to_string(100 + i));
    Assets player;
    looks.warmPlayer(player, 0, manyKeys, "idle", 0, true);
    EXPECT_EQ(player.warmQueue.size(), static_cast<size_t>(maxLookRequests));
    content.write("looks/_player11/player.json", R"({"actions": {"cast": {"frames": 1e9}, "attack2": {"frames": -5}}})");
    ASSERT_NO_FATAL_FAILURE(png("looks/_player11/000/cast/f000.png", 2, 2));
    Assets cast;
    looks.prefetchPlayerCast(cast, 4, {"000"}, true);
    EXPECT_EQ(playerCombatFrames.at(4).cast, maxLookFrames);
    EXPECT_EQ(playerCombatFrames.at(4).attack2, 0);
}

}  // namespace
}  // namespace kovrane
