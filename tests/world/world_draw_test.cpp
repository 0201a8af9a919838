/*
 * These tests drive the world's draw pass without a renderer. Map files are written into an
 * in-test content store, World loads them, and a draw then asks PictureTable for pictures and
 * appends DrawItems. The tests check three results of a draw: the items pushed, the names logged
 * by the picture callbacks, and the counters World keeps for the frame. Map files have to be
 * written before load() and pictures added before draw(). World coordinates use 64 map pixels to
 * the unit, and y falls as the rows go down, so pixel row 3584 lies at y -56.
 */
#include "FakeContent.h"
#include "assets/Assets.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// The picture cache as a table: pictures that are made, names known missing, and
// a record of what was asked for.
struct PictureTable {
    std::map<std::string, WorldPicture> made;
    std::set<std::string> missing;
    // One log per way of asking, so a test can tell a ground picture drawn now from one only
    // prefetched. Nothing here empties them; they grow over draws until a test clears them.
    std::vector<std::string> noWait, notUrgent, decodes, prefetches;
    // Each byte's address serves as a texture pointer. The tests only compare these pointers, and
    // there is room for 256 pictures.
    std::vector<char> handles = std::vector<char>(256);
    WorldPictures api;

    // The callbacks capture this, so the table must stay where it was built: a copy's api would
    // still log into the original.
    PictureTable() {
        api.textureNoWait = [this](const std::string& n) { return find(n, noWait); };
        api.textureNotUrgent = [this](const std::string& n) { return find(n, notUrgent); };
        api.isKnownMissing = [this](const std::string& n) { return missing.count(n) > 0; };
        api.queueDecode = [this](const std::string& n) { decodes.push_back(n); };
        api.prefetchObjectPicture = [this](const std::string& n) { prefetches.push_back(n); };
    }
    std::optional<WorldPicture> find(const std::string& n, std::vector<std::string>& log) {
        // Logged before the lookup, so a request for a picture that is not there is recorded too.
        log.push_back(n);
        auto it = made.find(n);
        if (it == made.end()) return std::nullopt;
        return it->second;
    }
    void add(const std::string& name, int32_t w, int32_t h) {
        // The right side is evaluated before the entry is inserted, so the first picture gets byte
        // 0, the next byte 1. Pointers stay distinct as long as each name is added once.
        made[name] = {reinterpret_cast<SDL_Texture*>(&handles[made.size()]), w, h};
    }
    // at() throws for a name never added, so a mistyped path fails the test instead of comparing
    // null pointers.
    SDL_Texture* texture(const std::string& name) { return made.at(name).texture; }
};

struct WorldDraw : ::testing::Test {
    test::FakeContent content{false};
    Assets assets;
    World world;
    PictureTable pics;
    std::vector<DrawItem> items;
    WorldView view;
    const std::string map = "world/MAP0003/";

    // Writes the default map but does not load it, so that a test can replace or add files first
    // and then call load().
    void SetUp() override {
        // hdGround is a global that one test switches off; it is set here and again in TearDown so
        // that no test inherits the change.
        hdGround = true;
        // 8 x 8 chunks of 16 units; the camera in the middle of chunk (3, 3).
        content.write(map + "world.json", R"({"ox": 0, "oy": 0, "cols": 8, "rows": 8, "chunk": 1024})");
        // l and t are the picture's left and top relative to the anchor in pixels, so the pivot is
        // their negative: sprite 0 gets (50, 100). Sprite 2 has 40 frames, more than the 32 that
        // are queued, and its own animation offsets al and at.
        content.write(map + "objects/sprites.json", R"([
            {"k": 0, "l": -50, "t": -100, "w": 100, "h": 100, "shadow": false},
            {"k": 1, "l": -10, "t": -10, "w": 20, "h": 20, "shadow": true},
            {"k": 2, "l": -5, "t": -6, "w": 10, "h": 12, "shadow": false,
             "frames": 40, "fps": 10, "seq": [0, 1, 2], "al": -7, "at": -8}
        ])");
        view.cameraX = 56;
        view.cameraY = -56;
        view.halfW = 4;
        view.halfH = 3;
        view.ownX = 0;
        view.ownY = 0;
    }
    void TearDown() override { hdGround = true; }
    void load() { world.load(assets, 3); }
    void draw() {
        // Emptied here so that the item counts in the tests are those of a single draw.
        items.clear();
        world.draw(assets, pics.api, view, items);
    }
    std::string ground(int c, int r) const { return map + "ground_" + std::to_string(c) + "_" + std::to_string(r) + ".jpg"; }
    void groundEverywhere() {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) pics.add(ground(c, r), 1024, 1024);
    }
};

TEST_F(WorldDraw, ViewInsideOneChunkVisitsItsNeighbours) {
    load();
    groundEverywhere();
    draw();
    // All 64 ground pictures are available, yet just the chunk in view is drawn: x 52 to 60 and y
    // -53 to -59 lie inside chunk (3, 3).
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].texture, pics.texture(ground(3, 3)));
    // The item sits at the chunk's top left corner: 3 x 16 = 48, and -48 because y falls with the
    // rows.
    EXPECT_FLOAT_EQ(items[0].x, 48);
    EXPECT_FLOAT_EQ(items[0].y, -48);
    EXPECT_EQ(items[0].w, 1024);
    EXPECT_EQ(items[0].layer, -2);
    EXPECT_EQ(world.groundInView, 1);
    EXPECT_EQ(world.groundReady, 1);
    // The ring around it is prefetched, rows from the top, columns from the left.
    std::vector<std::string> ring = {ground(2, 2), ground(3, 2), ground(4, 2), ground(2, 3),
                                     ground(4, 3), ground(2, 4), ground(3, 4), ground(4, 4)};
    EXPECT_EQ(pics.prefetches, ring);

    // At the map's corner fewer chunks exist.
    pics.prefetches.clear();
    // The middle of chunk (0, 0): the ring loses its left column and top row, leaving three
    // neighbours.
    view.cameraX = 8;
    view.cameraY = -8;
    draw();
    EXPECT_EQ(pics.prefetches, (std::vector<std::string>{ground(1, 0), ground(0, 1), ground(1, 1)}));
}

// The ring is one chunk on each side, and a speed of 0.5 adds two more on the side moved toward: 3
// + 1 + 2 = 6. A speed of 0.4 adds none, and 2 adds no more than 0.5 does. Negative y velocity
// widens toward the higher rows.
TEST_F(WorldDraw, LookAheadWidensTheRingTowardTheMotion) {
    load();
    ChunkRange in = chunksInView(world, view);
    EXPECT_EQ(in.c0, 3);
    EXPECT_EQ(in.c1, 3);
    EXPECT_EQ(in.r0, 3);
    EXPECT_EQ(in.r1, 3);
    struct Case {
        float vx, vy;
        int32_t c0, c1, r0, r1;
    } cases[] = {
        {0, 0, 2, 4, 2, 4},      {0.5f, 0, 2, 6, 2, 4},   {0.4f, 0, 2, 4, 2, 4},  {-0.5f, 0, 0, 4, 2, 4},
        {0, 0.5f, 2, 4, 0, 4},   {0, -0.5f, 2, 4, 2, 6},  {-2, -2, 0, 4, 2, 6},
    };
    for (const Case& c : cases) {
        view.velocityX = c.vx;
        view.velocityY = c.vy;
        ChunkRange v = chunksVisited(world, view, in);
        EXPECT_EQ(v.c0, c.c0) << c.vx << "," << c.vy;
        EXPECT_EQ(v.c1, c.c1) << c.vx << "," << c.vy;
        EXPECT_EQ(v.r0, c.r0) << c.vx << "," << c.vy;
        EXPECT_EQ(v.r1, c.r1) << c.vx << "," << c.vy;
    }
    // Near the map's right edge the ring stops at the last column.
    view.cameraX = 120;
    view.velocityX = 1;
    EXPECT_EQ(chunksVisited(world, view, chunksInView(world, view)).c1, 7);
}

// The view spans about 300 by 200 chunks, far more than one draw may visit. The range has to be
// cut to maxVisitedSide on both axes and still contain the camera's chunk.
TEST_F(WorldDraw, AWideViewVisitsABoundedNumberOfChunks) {
    content.write(map + "world.json", R"({"ox": 0, "oy": 0, "cols": 4096, "rows": 4096, "chunk": 64})");
    load();
    ASSERT_TRUE(world.loaded);
    view.cameraX = 2000.5f;  // chunks of one unit: the camera in chunk (2000, 1000)
    view.cameraY = -1000.5f;
    view.halfW = 150;
    view.halfH = 100;
    view.velocityX = 1;
    draw();
    const size_t visited = pics.noWait.size() + pics.prefetches.size();
    EXPECT_LE(visited, static_cast<size_t>(maxVisitedSide) * maxVisitedSide);
    EXPECT_GE(visited, static_cast<size_t>(maxVisitedSide - 1) * (maxVisitedSide - 1));
    // Those kept are the ones around the centre of the view.
    EXPECT_EQ(std::count(pics.noWait.begin(), pics.noWait.end(), ground(2000, 1000)), 1);
    const ChunkRange v = chunksVisited(world, view, chunksInView(world, view));
    EXPECT_EQ(v.c1 - v.c0 + 1, maxVisitedSide);
    EXPECT_EQ(v.r1 - v.r0 + 1, maxVisitedSide);
    EXPECT_LE(v.c0, 2000);
    EXPECT_GE(v.c1, 2000);
}

TEST_F(WorldDraw, ThePerMapCachesStayBoundedOnALongWalk) {
    content.write(map + "world.json", R"({"ox": 0, "oy": 0, "cols": 4096, "rows": 4096, "chunk": 1024})");
    content.write(map + "objects/chunk_5_5.json", "[[0, 10, 10], [2, 20, 20]]");
    load();
    view.halfW = 40;
    view.halfH = 40;
    size_t most = 0, mostPaths = 0;
    // A walk across the map, five chunks further every frame, row after row.
    for (int frame = 0; frame < 2400; ++frame) {
        // A sweep takes 800 frames (800 x 5 = 4000 columns), then the row moves down by ten, so
        // the 2400 frames cover rows 10, 20 and 30 with new chunks coming in at each step.
        const int c = 10 + (frame * 5) % 4000, r = 10 + (frame / 800) * 10;
        view.cameraX = c * 16.0f + 8;
        view.cameraY = -(r * 16.0f + 8);
        // The logs would otherwise keep the names of all 2400 frames.
        pics.noWait.clear();
        pics.prefetches.clear();
        draw();
        most = std::max(most, world.chunkObjects.size() + world.chunksWithoutFile.size());
        mostPaths = std::max({mostPaths, world.hdExists.size(), world.pictureCache.size()});
    }
    const size_t oneFrame = static_cast<size_t>(maxVisitedSide) * maxVisitedSide;
    // The caches may exceed their limit by what a single frame adds, hence the extra term; for
    // paths it allows four per visited chunk.
    EXPECT_LE(most, chunkCacheMax + oneFrame);
    EXPECT_LE(mostPaths, pathCacheMax + 4 * oneFrame);
    // After the caches were emptied, the chunk's objects are read again and drawn.
    view.cameraX = 5 * 16.0f + 8;
    view.cameraY = -(5 * 16.0f + 8);
    pics.add(map + "objects/0.png", 100, 100);
    draw();
    // Both objects count although their anchors lie far from the camera: the chunk whose list
    // names them decides. Sprite 2 has no picture, so one of the two is ready.
    EXPECT_EQ(world.objectsInView, 2);
    EXPECT_EQ(world.objectsReady, 1);
}

TEST_F(WorldDraw, MapNotLoadedPushesNothing) {
    // Leftovers of an earlier frame: a draw without a map still has to reset the counters and the
    // list, or stale numbers would remain.
    world.groundInView = world.objectsInView = world.animDrawn = world.chunksPending = 9;
    world.missingGround = {"x"};
    draw();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(world.groundInView, 0);
    EXPECT_EQ(world.objectsInView, 0);
    EXPECT_EQ(world.animDrawn, 0);
    EXPECT_EQ(world.chunksPending, 0);
    EXPECT_TRUE(world.missingGround.empty());
    EXPECT_TRUE(pics.noWait.empty());
}

TEST_F(WorldDraw, ObjectsStaticAnimatedAndShadow) {
    // Anchors inside chunk (3, 3): map pixels 3072..4095.
    content.write(map + "objects/chunk_3_3.json", "[[0, 3584, 3584], [1, 3200, 3600], [2, 3100, 3300], [9, 3100, 3100]]");
    load();
    // No ground picture is added, so the items are the objects alone, in the order of the chunk's
    // list.
    pics.add(map + "objects/0.png", 100, 100);
    pics.add(map + "objects/1.png", 20, 20);
    pics.add(map + "objects/2.png", 10, 12);  // its animation frames are not decoded yet
    view.clock = 1.0f;
    draw();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(world.objectsInView, 3);  // sprite 9 is not in the list
    EXPECT_EQ(world.objectsReady, 3);

    const DrawItem& tree = items[0];
    EXPECT_EQ(tree.texture, pics.texture(map + "objects/0.png"));
    // 3584 / 64 = 56. The sorting key of an object is its anchor's y.
    EXPECT_FLOAT_EQ(tree.x, 56);
    EXPECT_FLOAT_EQ(tree.y, -56);
    EXPECT_FLOAT_EQ(tree.pivotX, 50);
    EXPECT_FLOAT_EQ(tree.pivotY, 100);
    EXPECT_EQ(tree.layer, 0);
    EXPECT_FLOAT_EQ(tree.key, -56);
    EXPECT_EQ(tree.alpha, 255);

    EXPECT_EQ(items[1].layer, -1);  // shadow sprite
    // The animated object shows its static picture with the static offsets.
    EXPECT_EQ(items[2].texture, pics.texture(map + "objects/2.png"));
    EXPECT_FLOAT_EQ(items[2].pivotX, 5);
    EXPECT_FLOAT_EQ(items[2].pivotY, 6);
    // Its current frame was asked for (t 1.0 x 10 fps = 10, seq[10 mod 3] = 1) and its
    // frames queued once, at most 32 of them.
    EXPECT_NE(std::find(pics.noWait.begin(), pics.noWait.end(), map + "objects/2/f01.png"), pics.noWait.end());
    ASSERT_EQ(pics.decodes.size(), 32u);
    EXPECT_EQ(pics.decodes[0], map + "objects/2/f00.png");
    EXPECT_EQ(pics.decodes[31], map + "objects/2/f31.png");

    // Once the frame is there it is drawn with the animation offsets.
    pics.add(map + "objects/2/f01.png", 14, 16);
    draw();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].texture, pics.texture(map + "objects/2/f01.png"));
    EXPECT_FLOAT_EQ(items[2].pivotX, 7);
    EXPECT_FLOAT_EQ(items[2].pivotY, 8);
    EXPECT_EQ(items[2].w, 14);
    EXPECT_EQ(pics.decodes.size(), 32u);  // not queued again
}

// Sprite 0 spans x 55.22 to 56.78 and reaches up to y -54.44 from its anchor at (56, -56). It
// turns faint when the own character is higher on the map than the anchor, yet still within that
// span and below the top, with small margins.
TEST_F(WorldDraw, ObjectsTheOwnCharacterStandsBehindAreFaint) {
    content.write(map + "objects/chunk_3_3.json", "[[0, 3584, 3584], [1, 3584, 3584]]");
    load();
    pics.add(map + "objects/0.png", 100, 100);
    pics.add(map + "objects/1.png", 100, 100);
    struct Case {
        float ownX, ownY;
        uint8_t alpha;
    } cases[] = {
        {56, -55.5f, 115},     // 0.5 behind the anchor, inside the span
        {56.7f, -55.5f, 115},  // near the right edge (right 56.78 > own - 0.3)
        {57.1f, -55.5f, 255},  // past it
        {56, -56.5f, 255},     // in front of the anchor
        {56, -54.3f, 255},     // above the top - 0.2
    };
    for (const Case& c : cases) {
        view.ownX = c.ownX;
        view.ownY = c.ownY;
        draw();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].alpha, c.alpha) << c.ownX << "," << c.ownY;
        EXPECT_EQ(items[1].alpha, 255);  // shadows never
    }
    // The same rule called directly with the anchor at the origin: the right edge is 50 / 64 =
    // 0.78, so 0.79 after the 0.3 margin is just outside.
    EXPECT_TRUE(ownCharacterBehind(0, 0.5f, 0, 0, -50, -100, 100, 100));
    EXPECT_FALSE(ownCharacterBehind(0.79f + 0.3f, 0.5f, 0, 0, -50, -100, 100, 100));
}

TEST_F(WorldDraw, HdPicturesAreDrawnAtHalfSize) {
    // The file's presence in the content makes World choose the HD path; the picture itself must
    // be added to the table as well.
    content.write("world_hd/MAP0003/ground_3_3.jpg", "x");
    content.write("world_hd/MAP0003/objects/0.png", "x");
    content.write(map + "objects/chunk_3_3.json", "[[0, 3584, 3584]]");
    load();
    pics.add("world_hd/MAP0003/ground_3_3.jpg", 2048, 2048);
    pics.add("world_hd/MAP0003/objects/0.png", 201, 200);
    draw();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].w, 1024);
    EXPECT_EQ(items[0].h, 1024);
    // The source rectangle keeps the full 2048 pixels; only the drawn size is halved.
    EXPECT_EQ(items[0].src[2], 2048);
    EXPECT_EQ(items[1].w, 100);  // integer division
    EXPECT_EQ(items[1].h, 100);

    // Without HD ground the standard tile is asked for; objects still take HD pictures.
    hdGround = false;
    load();
    pics.noWait.clear();
    draw();
    ASSERT_FALSE(pics.noWait.empty());
    EXPECT_EQ(pics.noWait.front(), ground(3, 3));
    // The standard tile has no picture in the table, so the object is the only item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].texture, pics.texture("world_hd/MAP0003/objects/0.png"));
}

TEST_F(WorldDraw, MissingPicturesAndPendingChunks) {
    content.write(map + "objects/chunk_3_3.json", "[[0, 3100, 3100], [0, 3200, 3100], [0, 3300, 3100], [1, 1, 1], [0, 3400, 3100], [0, 3500, 3100]]");
    content.write(map + "objects/chunk_4_3.json", "[]");
    content.coming.insert(map + "objects/chunk_4_3.json");
    load();
    pics.missing.insert(map + "objects/1.png");
    draw();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(world.objectsInView, 6);
    // A picture known to be missing counts as ready, since waiting for it would never end.
    EXPECT_EQ(world.objectsReady, 1);  // the known-missing one
    // Five objects wait, all for the same picture: the list keeps repeats and stops at four.
    EXPECT_EQ(world.missingObjects.size(), 4u);
    EXPECT_EQ(world.groundInView, 1);
    EXPECT_EQ(world.groundReady, 0);
    EXPECT_EQ(world.missingGround, (std::vector<std::string>{ground(3, 3)}));
    pics.missing.insert(ground(3, 3));
    draw();
    EXPECT_EQ(world.groundReady, 1);
    EXPECT_TRUE(world.missingGround.empty());

    // A wider view over three chunks: one list on its way (asked for again each
    // frame), one without a file.
    view.halfW = 10;
    draw();
    EXPECT_EQ(world.chunksPending, 1);
    content.coming.clear();
    draw();
    EXPECT_EQ(world.chunksPending, 0);
}

// Animated cells are half a unit wide, so cell (100, 100) lies at (50, -50). Cell (101, 100) is in
// view but its strip has no picture and counts as missing; cell (0, 0) is out of view and counts
// as neither.
TEST_F(WorldDraw, AnimatedGroundCells) {
    content.write(map + "anim_tiles.json",
                  R"({"fps": 4, "stacks": [{"frames": 3}, {"frames": 2}], "cells": [[100, 100, 0], [101, 100, 1], [0, 0, 0]]})");
    load();
    // A strip of three frames, 32 pixels each, side by side.
    pics.add(map + "anim_tiles/s0.png", 96, 32);
    view.clock = 1.0f;  // n = 4
    draw();
    EXPECT_EQ(world.animFrame, 4);
    EXPECT_EQ(world.animDrawn, 1);
    EXPECT_EQ(world.animMissing, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].src[0], 32);  // 4 mod 3
    EXPECT_EQ(items[0].src[2], 32);
    EXPECT_FLOAT_EQ(items[0].x, 50);
    EXPECT_FLOAT_EQ(items[0].y, -50);
    EXPECT_EQ(items[0].layer, -2);
    EXPECT_FLOAT_EQ(items[0].key, -1e9f);
    EXPECT_EQ(pics.notUrgent, (std::vector<std::string>{map + "anim_tiles/s0.png", map + "anim_tiles/s1.png"}));
}

// Chunk (4, 3) is in the ring but not in view: its objects' pictures are prefetched, the HD one
// where its file exists, but they are neither counted nor drawn. For an animated object just the
// current frame is asked for, and its other frames are not queued for decoding.
TEST_F(WorldDraw, PrefetchRingAsksForObjectPictures) {
    content.write(map + "objects/chunk_4_3.json", "[[0, 4200, 3200], [2, 4300, 3300], [7, 1, 1]]");
    content.write("world_hd/MAP0003/objects/0.png", "x");
    load();
    view.clock = 0.25f;  // 2.5 frames: seq[2] = 2
    draw();
    EXPECT_TRUE(items.empty());
    EXPECT_NE(std::find(pics.prefetches.begin(), pics.prefetches.end(), "world_hd/MAP0003/objects/0.png"),
              pics.prefetches.end());
    EXPECT_NE(std::find(pics.prefetches.begin(), pics.prefetches.end(), map + "objects/2/f02.png"), pics.prefetches.end());
    EXPECT_EQ(world.objectsInView, 0);
    EXPECT_TRUE(pics.decodes.empty());
}

}  // namespace
}  // namespace kovrane
