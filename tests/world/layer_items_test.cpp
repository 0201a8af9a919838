// Layer items: frame numbering of bodies, parts, shadows and lights, the items'
// rectangles, pivots, alpha, layer and blending, and held frames per layer.
#include "LookFixture.h"
#include "world/FramePictures.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

struct LayerItems : ::testing::Test, test::LookFixture {
    void SetUp() override {
        index(R"([{"id": 1, "dir": "orc"}, {"id": 2, "dir": "bat"}, {"id": 3, "dir": "imp"}])");
        content.write("looks/orc/look.json", R"({"pivotX": 20, "pivotY": 30, "w": 40, "h": 40,
            "actions": {"idle": {"frames": 48, "perDir": 6}, "walk": {"frames": 40, "perDir": 6},
                        "attack": {"frames": 12, "perDir": 6}, "hit": {"frames": 96, "perDir": 12}},
            "shadow": {"idle": 16, "hit": 64}, "light": {"idle": 8}})");
        content.write("looks/bat/look.json", R"({"pivotX": 5, "pivotY": 6, "w": 10, "h": 10,
            "actions": {"idle": {"frames": 8, "perDir": 1}}, "light": {"walk": 8}})");
        content.write("looks/imp/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4,
            "actions": {"fly": {"frames": 8, "perDir": 1}}})");
        content.write("looks/_player/player.json", R"({"pivotX": 64, "pivotY": 112, "w": 128, "h": 128,
            "actions": {"idle": {"perDir": 3}, "attack": {"perDir": 5, "pivotX": 60, "pivotY": 100}},
            "layerCanvas": {"710": {"attack": {"pivotX": 70, "pivotY": 116}}},
            "blend": {"710": {"attack": "add", "idle": "normal"}}})");
        content.write("looks/_player16/player.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4})");
    }
    // Writes the plain frame a lookup should name, then asks for it.
    HeldFrame held;
    DrawItem item;
};

TEST_F(LayerItems, BodyFrameNumbersWrapAndClamp) {
    struct Case {
        const char* action;
        int32_t direction, position;
        const char* want;
    } cases[] = {
        {"idle", 10, -1, "looks/orc/idle/f017.png"},   // position 5 in run 2
        {"walk", 10, -1, "looks/orc/walk/f017.png"},   // 40 frames: still 17
        {"attack", 10, -1, "looks/orc/attack/f011.png"},  // 12 frames: the last
        {"idle", 0, 13, "looks/orc/idle/f001.png"},
        {"run", 1, 0, "looks/orc/idle/f006.png"},      // no "run": idle
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(png(c.want, 8, 6));
        item = DrawItem{};
        held = HeldFrame{};
        ASSERT_TRUE(looks.frameTexture(assets, 1, c.action, c.direction, c.position, item, &held, 0)) << c.want;
        EXPECT_EQ(held.name, c.want);
        EXPECT_EQ(item.texture, textureOf(c.want));
        EXPECT_EQ(item.w, 8);
        EXPECT_EQ(item.h, 6);
        EXPECT_FLOAT_EQ(item.pivotX, 20);
        EXPECT_FLOAT_EQ(item.pivotY, 30);
    }
    // No action and no idle: nothing, nothing counted.
    EXPECT_FALSE(looks.frameTexture(assets, 3, "walk", 0, 0, item, &held, 0));
    EXPECT_FALSE(looks.frameTexture(assets, 99, "idle", 0, 0, item, &held, 0));
    EXPECT_EQ(lookFrameStats.waiting + lookFrameStats.skipped, 0u);
}

TEST_F(LayerItems, BodyLayerHoldsItsLastFrameWhileTheNextLoads) {
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 8, 8));
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f001.png", 8, 8));
    ASSERT_TRUE(looks.frameTexture(assets, 1, "idle", 0, 0, item, &held, 0));
    holdLoads();
    DrawItem next;
    ASSERT_TRUE(looks.frameTexture(assets, 1, "idle", 0, 1, next, &held, 0));
    EXPECT_EQ(next.texture, textureOf("looks/orc/idle/f000.png"));
    EXPECT_EQ(held.name, "looks/orc/idle/f000.png");
    EXPECT_EQ(lookFrameStats.held, 1u);
    // A layer that never drew anything waits; the own character's first lookup is urgent.
    HeldFrame fresh;
    EXPECT_FALSE(looks.frameTexture(assets, 1, "idle", 0, 1, next, &fresh, 0));
    EXPECT_EQ(lookFrameStats.waiting, 1u);
    drawingOwnLook = true;
    EXPECT_TRUE(looks.frameTexture(assets, 1, "idle", 0, 1, next, &fresh, 0));
    EXPECT_EQ(fresh.name, "looks/orc/idle/f001.png");
    // A frame that is missing everywhere clears the held record.
    loadFreely();
    EXPECT_FALSE(looks.frameTexture(assets, 1, "idle", 0, 2, next, &fresh, 0));
    EXPECT_TRUE(fresh.name.empty());
}

TEST_F(LayerItems, PartFramesActionsPivotsAndBlending) {
    struct Case {
        int32_t index;
        const char* part;
        const char* action;
        int32_t direction, position;
        const char* want;
        float pivotX, pivotY;
        uint8_t additive;
    } cases[] = {
        {0, "000", "run", 1, 9, "looks/_player/000/run/f009.png", 64, 112, 0},  // unlisted run: 8 per direction
        {0, "000", "jump", 2, 4, "looks/_player/000/idle/f007.png", 64, 112, 0},  // idle with its perDir 3
        {0, "000", "attack", 1, -1, "looks/_player/000/attack/f009.png", 60, 100, 0},
        {0, "710", "attack", 0, 0, "looks/_player/710/attack/f000.png", 70, 116, 1},
        {0, "710", "idle", 0, 0, "looks/_player/710/idle/f000.png", 64, 112, 0},
        {-1, "400", "walk", 0, 13, "looks/_player/400/walk/f001.png", 64, 112, 0},  // 12 per direction
        {9, "000", "pickup", 3, 1, "looks/_player16/000/idle/f013.png", 1, 2, 0},  // no idle listed: 4
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(png(c.want, 16, 16));
        item = DrawItem{};
        held = HeldFrame{};
        ASSERT_TRUE(looks.partFrameTexture(assets, c.index, c.part, c.action, c.direction, c.position, item, false, &held))
            << c.want;
        EXPECT_EQ(held.name, c.want);
        EXPECT_FLOAT_EQ(item.pivotX, c.pivotX) << c.want;
        EXPECT_FLOAT_EQ(item.pivotY, c.pivotY) << c.want;
        EXPECT_EQ(item.additive, c.additive) << c.want;
        EXPECT_EQ(held.additive, c.additive != 0);
    }
    // Enlarged figures take the x4 picture at a quarter of its size.
    ASSERT_NO_FATAL_FAILURE(png("looks_x4/_player/000/idle/f000.png", 64, 64));
    ASSERT_TRUE(looks.partFrameTexture(assets, 0, "000", "idle", 0, 0, item, true, &held));
    EXPECT_EQ(held.scale, 4);
    EXPECT_EQ(item.w, 16);
    // A folder without a usable definition draws nothing.
    EXPECT_FALSE(looks.partFrameTexture(assets, 2, "000", "idle", 0, 0, item, false, &held));
}

TEST_F(LayerItems, ShadowBodyAndLightInThatOrder) {
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/_shadow/idle/f005.png", 8, 8));  // 16 frames: run of 2, direction 2, position 1
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f013.png", 8, 8));
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/_light/idle/f002.png", 8, 8));   // 8 frames: run of 1
    DrawItem items[3];
    HeldFrame helds[3];
    ASSERT_EQ(looks.shadowAndLight(assets, 1, "idle", 2, 1, items, 0, helds), 3);
    EXPECT_EQ(items[0].texture, textureOf("looks/orc/_shadow/idle/f005.png"));
    EXPECT_EQ(items[0].layer, -1);
    EXPECT_EQ(items[0].alpha, 128);
    EXPECT_EQ(items[1].texture, textureOf("looks/orc/idle/f013.png"));
    EXPECT_EQ(items[1].layer, 0);
    EXPECT_EQ(items[1].alpha, 255);
    EXPECT_EQ(items[1].additive, 0);
    EXPECT_EQ(items[2].texture, textureOf("looks/orc/_light/idle/f002.png"));
    EXPECT_EQ(items[2].additive, 1);
    EXPECT_TRUE(helds[2].additive);
    EXPECT_EQ(helds[0].name, "looks/orc/_shadow/idle/f005.png");

    // Light only for "walk" and no body "walk": one item, the additive light.
    ASSERT_NO_FATAL_FAILURE(png("looks/bat/_light/walk/f001.png", 8, 8));
    DrawItem more[3];
    EXPECT_EQ(looks.shadowAndLight(assets, 2, "walk", 1, 0, more, 0, nullptr), 1);
    EXPECT_EQ(more[0].additive, 1);
    // Body and light: the body first; the light packed into the second item.
    ASSERT_NO_FATAL_FAILURE(png("looks/bat/idle/f003.png", 8, 8));
    DrawItem two[3];
    EXPECT_EQ(looks.shadowAndLight(assets, 2, "idle", 3, 0, two, 0, nullptr), 1);
    EXPECT_EQ(two[0].texture, textureOf("looks/bat/idle/f003.png"));
    EXPECT_EQ(two[0].additive, 0);
}

TEST_F(LayerItems, ShadowLayerFollowsTheBodysPosition) {
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/_shadow/hit/f020.png", 8, 8));  // 64 frames, 8 per direction, body run 12
    ASSERT_TRUE(looks.shadowLayer(assets, 1, "hit", 2, 7, item, &held));
    EXPECT_EQ(held.name, "looks/orc/_shadow/hit/f020.png");
    EXPECT_EQ(item.layer, -1);
    EXPECT_EQ(item.alpha, 128);
    // Fewer than 8 shadow frames, or no shadow table: no shadow.
    EXPECT_FALSE(looks.shadowLayer(assets, 2, "idle", 0, 0, item, &held));
    // The next shadow frame not made yet: the held one, still under the figure at half alpha.
    holdLoads();
    DrawItem next;
    ASSERT_TRUE(looks.shadowLayer(assets, 1, "hit", 2, 9, next, &held));
    EXPECT_EQ(next.texture, textureOf("looks/orc/_shadow/hit/f020.png"));
    EXPECT_EQ(next.layer, -1);
    EXPECT_EQ(next.alpha, 128);
}

TEST_F(LayerItems, TintedBodyIsRecolouredAndHeldByItsTintedName) {
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/idle/f000.png", 8, 8, 0, 0xFFFF0000u));
    ASSERT_TRUE(looks.frameTexture(assets, 1, "idle", 0, 0, item, &held, 2));
    EXPECT_EQ(held.name, "looks/orc/idle/f000.png#tint2");
    EXPECT_EQ(item.texture, textureOf("looks/orc/idle/f000.png#tint2"));
    // Shadows are never tinted.
    ASSERT_NO_FATAL_FAILURE(png("looks/orc/_shadow/idle/f000.png", 8, 8));
    DrawItem items[3];
    HeldFrame helds[3];
    EXPECT_EQ(looks.shadowAndLight(assets, 1, "idle", 0, 0, items, 2, helds), 2);
    EXPECT_EQ(helds[0].name, "looks/orc/_shadow/idle/f000.png");
    EXPECT_EQ(helds[1].name, "looks/orc/idle/f000.png#tint2");
}

TEST_F(LayerItems, ZeroPerDirFromContentDoesNotDivideByZero) {
    content.write("looks/looks.json", R"([{"id": 7, "dir": "odd"}])");
    looks.loadIndex(assets);
    content.write("looks/odd/look.json", R"({"pivotX": 1, "pivotY": 2, "w": 3, "h": 4,
        "actions": {"idle": {"frames": 0, "perDir": 0}}, "shadow": {"idle": 3}, "light": {"idle": 1}})");
    DrawItem items[3];
    EXPECT_EQ(looks.shadowAndLight(assets, 7, "idle", 5, -7, items, 0, nullptr), 0);
    EXPECT_FALSE(looks.frameTexture(assets, 7, "idle", 5, -7, item, &held, 0));
    EXPECT_FALSE(looks.shadowLayer(assets, 7, "idle", 5, -7, item, &held));
}

}  // namespace
}  // namespace kovrane
