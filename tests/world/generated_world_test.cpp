// The content generator's map and looks, read by the real readers.
#include "FakeContent.h"
#include "assets/Assets.h"
#include "control/PathFinder.h"
#include "support/GeneratedWorld.h"
#include "world/Looks.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Reads the generator's output through the program's own loaders instead of comparing files. Each
// test gets a new copy of the world in its content folder; one follows the map through World and
// the path finder, the other the figures through Looks. The exact counts mirror what the generator
// writes, so a change there has to be matched here. Both tests also expect an empty log, so
// content that loads but draws a complaint still fails.
struct GeneratedWorld : ::testing::Test {
    test::FakeContent content{false};
    Assets assets;

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs on a missing
        // copy.
        ASSERT_TRUE(test::copyGeneratedWorld(content.dir.path));
    }
};

TEST_F(GeneratedWorld, MapLoadsWithEveryPart) {
    World world;
    world.load(assets, 1);
    ASSERT_TRUE(world.loaded);
    EXPECT_EQ(world.cols, 4);
    EXPECT_EQ(world.rows, 2);
    EXPECT_EQ(world.sprites.size(), 4u);
    EXPECT_TRUE(world.sprites[3].animated());
    EXPECT_EQ(world.walk.width, 64);
    EXPECT_GT(world.animCellCount, 20);
    EXPECT_EQ(world.stackFrames, (std::vector<int32_t>{4, 2}));
    size_t objects = 0, withoutFile = 0;
    for (int32_t c = 0; c < world.cols; ++c)
        for (int32_t r = 0; r < world.rows; ++r) {
            const auto* list = world.loadChunk(assets, c, r);
            // A null list stands for a chunk without objects of its own and is counted, not
            // treated as an error.
            if (!list) ++withoutFile;
            else objects += list->size();
            if (list)
                for (const PlacedObject& p : *list) {
                    EXPECT_LT(p.sprite, 4);
                    EXPECT_EQ(p.x / world.chunkPx, c);  // placed in the chunk that lists it
                    EXPECT_EQ(p.y / world.chunkPx, r);
                }
        }
    EXPECT_GT(objects, 10u);
    // At least one chunk must give null, so the sweep covers that case as well as filled chunks.
    EXPECT_GT(withoutFile, 0u);
    EXPECT_EQ(world.hdVariant(assets, "world/MAP0001/objects/0.png").divisor, 2);
    EXPECT_EQ(world.hdVariant(assets, "world/MAP0001/objects/1.png").divisor, 1);
    EXPECT_TRUE(content.logLines().empty());

    // The wall with a gap: a path from one side to the other goes through the gap.
    std::vector<Cell> path;
    ASSERT_TRUE(findPath(world.walk, {}, 16, 40, 28, 42, path));
    ASSERT_FALSE(path.empty());
    // The path includes the goal cell itself as its last step.
    EXPECT_TRUE(path.back() == (Cell{28, 42}));
    EXPECT_TRUE(isReachableWithinBox(world.walk, 16, 40, 28, 42));
    // Column 21 lies between the start's 16 and the goal's 28; a blocked cell there shows the map
    // is not just open ground.
    EXPECT_FALSE(world.walk.isWalkable(21, 20));
}

TEST_F(GeneratedWorld, LooksLoadWithTimingAndStrides) {
    Looks looks;
    looks.loadIndex(assets);
    // Two monsters, the NPC, the six transformations and the crowd mode's eight monsters (1025..1032).
    ASSERT_EQ(looks.idToDir.size(), 17u);
    EXPECT_EQ(looks.idToDir.at(11), "t_slime");
    EXPECT_EQ(looks.idToDir.at(16), "t_dragon");
    for (int32_t id = 1025; id <= 1032; ++id) {
        const LookDef* crowd = looks.loadLook(assets, id);
        ASSERT_NE(crowd, nullptr) << id;
        EXPECT_EQ(crowd->actions.at("walk").frames, 8) << "one frame in each direction";
    }
    const LookDef* wolf = looks.loadLook(assets, looks.dirToId.at("m_wolf"));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->actions.at("walk").perDir, 4);
    // Four frames in each of 8 directions make 32, numbered from 0, so the last file is f031.
    EXPECT_EQ(wolf->actions.at("walk").frames, 32);
    EXPECT_TRUE(platform::fileExists(content.dir.file("looks/m_wolf/walk/f031.png")));
    const LookLayers* slime = looks.loadLayers(assets, 1);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->shadow.at("idle"), 16);
    EXPECT_TRUE(platform::fileExists(content.dir.file("looks/m_slime/_shadow/idle/f015.png")));
    for (int32_t i = 0; i < 8; ++i) EXPECT_TRUE(looks.loadPlayer(assets, i).loaded) << i;
    EXPECT_TRUE(looks.loadPlayer(assets, 0).blend.count("effect/attack"));
    // 0.5 s at 4 fps is step 2, and entry 2 of the sequence is frame 1.
    EXPECT_EQ(looks.frameIndex(assets, "m_slime", "idle", 0.5f, 2, true), 1);  // seq [0, 1, 1, 0] at 4 fps
    EXPECT_FLOAT_EQ(looks.actionSeconds(assets, "_player", "attack", 7), 0.5f);
    EXPECT_GT(looks.mobStride(assets, 2, 48, 1.0f), 0);
    EXPECT_EQ(looks.strides.size(), 2u);
    EXPECT_TRUE(content.logLines().empty());
}

}  // namespace
}  // namespace kovrane
