/*
 * Checks how a map folder turns into a loaded map and what is left when its files are absent,
 * malformed or too large. The walk grid parser is tested alone on byte strings built in memory.
 * The other tests write files into a fake content folder, call load for map 7, and compare the
 * map's public fields, the "[world]" lines in the log and the requests the fake recorded. Object
 * lists and HD answers are fetched later, on demand, and kept until the next load, so those tests
 * depend on the order of writes, loads and lookups.
 */
#include "FakeContent.h"
#include "assets/Assets.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kovrane {
namespace {

// Builds a walk.bin image: width and height as 4-byte integers, then bitBytes bytes of fill. The
// bit area is sized by the caller and not derived from w and h, so a case can make it too short or
// too long on purpose.
std::string walkBin(int32_t w, int32_t h, size_t bitBytes, uint8_t fill = 0xFF) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &w, 4);  // the test machine is little-endian like the file
    std::memcpy(s.data() + 4, &h, 4);
    s.append(bitBytes, static_cast<char>(fill));
    return s;
}

// The bit area needs w * h bits rounded up to whole bytes: 10 x 10 is 100 bits, so 13 bytes pass
// and 12 do not. The 8193 cases carry the full 1025 bytes they would need, so it is the side limit
// of 8192 that refuses them and not a short file.
TEST(WalkBin, SizesAndBitArea) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"largest", walkBin(8192, 8192, 8192u * 8192u / 8), true},
        {"too wide", walkBin(8193, 1, 1025), false},
        {"too high", walkBin(1, 8193, 1025), false},
        {"zero width", walkBin(0, 5, 10), false},
        {"negative", walkBin(-3, 5, 10), false},
        {"one byte short", walkBin(10, 10, 12), false},
        {"exact", walkBin(10, 10, 13), true},
        {"trailing bytes ignored", walkBin(3, 3, 40), true},
        {"no header", std::string("\x05\x00\x00", 3), false},
    };
    for (const Case& c : cases) {
        WalkMap m;
        // A stale width shows that a refused file clears the grid: the caller gets width 0 and no
        // bits, not the previous map's size.
        m.width = 99;
        EXPECT_EQ(parseWalkBin(c.bytes, m), c.ok) << c.name;
        if (c.ok) {
            // For 3 x 3 with 40 bytes this expects 2, so surplus bytes are dropped and not stored.
            EXPECT_EQ(m.bits.size(), walkBitBytes(m.width, m.height)) << c.name;
        } else {
            EXPECT_EQ(m.width, 0) << c.name;
            EXPECT_TRUE(m.bits.empty()) << c.name;
        }
    }
}

// A cell's bit is y * width + x, with no padding between rows. In a 3 x 3 grid (1, 1) is bit 4,
// and (2, 2) is bit 8, the lowest bit of the second byte.
TEST(WalkBin, BitOrderAndEdges) {
    // 3 x 3: bits 0, 4 and 8 set (lowest bit of each byte first).
    std::string bytes = walkBin(3, 3, 0);
    // 0x11 sets bits 0 and 4 of the first byte; the 0x01 after it sets bit 8.
    bytes.push_back(static_cast<char>(0x11));
    bytes.push_back(static_cast<char>(0x01));
    WalkMap m;
    ASSERT_TRUE(parseWalkBin(bytes, m));
    EXPECT_TRUE(m.isWalkable(0, 0));
    EXPECT_TRUE(m.isWalkable(1, 1));
    EXPECT_TRUE(m.isWalkable(2, 2));
    EXPECT_FALSE(m.isWalkable(1, 0));
    EXPECT_FALSE(m.isWalkable(3, 0));   // (width, 0)
    EXPECT_FALSE(m.isWalkable(-1, 0));
    EXPECT_FALSE(m.isWalkable(0, 3));
    // A grid whose bits were cut short by hand reads as walls, never past its bytes.
    m.bits.resize(1);
    // Bit 8 lies in the second byte, which is now gone, while width and height still say 3 x 3.
    // The lookup therefore has to check the byte count as well as the sides.
    EXPECT_FALSE(m.isWalkable(2, 2));
}

// Gives each test its own content folder and an unloaded world. Files have to be written before
// load() or the lookup that reads them.
struct WorldLoad : ::testing::Test {
    test::FakeContent content;
    Assets assets;
    World world;
    const std::string map = "world/MAP0007/";

    // hdGround is a global that outlives a test, so it is set on both sides; otherwise the test
    // that turns it off would change the ones run after it.
    void SetUp() override { hdGround = true; }
    void TearDown() override { hdGround = true; }
    void writeWorldJson(const std::string& json) { content.write(map + "world.json", json); }
    void load() { world.load(assets, 7); }
    int worldLogLines() {
        int n = 0;
        // rfind with position 0 matches at the start of the line only, so a line that merely
        // mentions "[world] " further in is not counted.
        for (const std::string& l : content.logLines()) n += l.rfind("[world] ", 0) == 0;
        return n;
    }
};

// One good folder with every file present, mixing given and omitted values so that the defaults
// show beside the values read. The closing count of 0 log lines means that omitted optional values
// are no error.
TEST_F(WorldLoad, ReadsTheWholeFolder) {
    writeWorldJson(R"({"ox": -10.5, "oy": 40, "cols": 3, "rows": 2, "chunk": 512, "box": [10, 20, 1500, 1000]})");
    content.write(map + "objects/sprites.json", R"([
        {"k": 5, "l": -20, "t": -90, "w": 40, "h": 100, "shadow": false},
        {"k": 6, "l": -8, "t": -16, "w": 16, "h": 16, "shadow": true, "frames": 4, "fps": 6, "seq": [0, 1, 2.7, 3], "at": -20}
    ])");
    // 0x0F sets bits 0 to 3, which is the whole first row of a 4 x 2 grid; the second row, bits 4
    // to 7, is wall.
    content.write(map + "walk.bin", walkBin(4, 2, 1, 0x0F));
    content.write(map + "anim_tiles.json", R"({"fps": 8, "stacks": [{"frames": 3}, {}], "cells": [[1, 2, 0], [40, 0, 1]]})");
    load();
    EXPECT_TRUE(world.loaded);
    EXPECT_EQ(world.mapId, 7u);
    EXPECT_EQ(world.folder, "world/MAP0007");
    EXPECT_EQ(world.hdFolder, "world_hd/MAP0007");
    EXPECT_FLOAT_EQ(world.originX, -10.5f);
    EXPECT_FLOAT_EQ(world.originY, 40);
    EXPECT_EQ(world.cols, 3);
    EXPECT_EQ(world.rows, 2);
    EXPECT_EQ(world.chunkPx, 512);
    // 512 pixels make 8 units, that is 64 pixels to a unit.
    EXPECT_FLOAT_EQ(world.chunkUnits, 8);
    EXPECT_FLOAT_EQ(world.box[0], 10);
    EXPECT_FLOAT_EQ(world.box[3], 1000);

    ASSERT_EQ(world.sprites.size(), 2u);
    const SpriteDef& still = world.sprites[0];
    EXPECT_EQ(still.k, 5);
    EXPECT_FALSE(still.animated());
    EXPECT_EQ(still.frames, 0);
    const SpriteDef& anim = world.sprites[1];
    EXPECT_TRUE(anim.shadow);
    EXPECT_EQ(anim.frames, 4);
    EXPECT_FLOAT_EQ(anim.fps, 6);
    // The 2.7 in the file is cut to 2, not rounded to 3.
    EXPECT_EQ(anim.seq, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(anim.al, -8);  // defaults to l
    EXPECT_EQ(anim.at, -20);
    // Like al, the width falls back to the sprite's own w, here 16, while at was given and differs
    // from t.
    EXPECT_EQ(anim.aw, 16);

    EXPECT_EQ(world.walk.width, 4);
    EXPECT_TRUE(world.walk.isWalkable(3, 0));
    EXPECT_FALSE(world.walk.isWalkable(0, 1));

    EXPECT_FLOAT_EQ(world.animFps, 8);
    // The second stack has no "frames" and counts as one frame.
    EXPECT_EQ(world.stackFrames, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(world.animCellCount, 2);
    EXPECT_EQ(worldLogLines(), 0);
}

// Refusals come in two kinds. A missing file, a non-object, absent cols, or a zero chunk or row
// count leaves the map unloaded without a word; a wrong type, absent rows, a value out of range or
// a syntax error also writes one line. Without a usable box the last two values are cols * chunk
// and rows * chunk, as in 3 * 1024 = 3072, unless pxW and pxH replace them.
TEST_F(WorldLoad, WorldJsonRules) {
    struct Case {
        const char* name;
        const char* json;  // null: no file
        bool loaded;
        bool logged;
        // Compared only when the map loads, so the refused cases leave it empty.
        float box[4];
    } cases[] = {
        {"defaults of the box", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 2, "chunk": 1024})", true, false, {0, 0, 3072, 2048}},
        {"pxW and pxH", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 2, "chunk": 1024, "pxW": 3000, "pxH": 1900.5})", true, false, {0, 0, 3000, 1900.5f}},
        {"box of 3 is ignored", R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 64, "box": [1, 2, 3]})", true, false, {0, 0, 64, 64}},
        {"box with a string is ignored", R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 64, "box": [1, 2, 3, "4"]})", true, false, {0, 0, 64, 64}},
        {"chunk 0", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 2, "chunk": 0})", false, false, {}},
        {"rows 0", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 0, "chunk": 10})", false, false, {}},
        {"no cols", R"({"ox": 0, "oy": 0, "rows": 2, "chunk": 1024})", false, false, {}},
        {"not an object", R"([1, 2])", false, false, {}},
        {"no file", nullptr, false, false, {}},
        {"rows missing", R"({"ox": 0, "oy": 0, "cols": 3, "chunk": 1024})", false, true, {}},
        {"ox not a number", R"({"ox": "a", "oy": 0, "cols": 3, "rows": 1, "chunk": 1024})", false, true, {}},
        {"cols beyond i32", R"({"ox": 0, "oy": 0, "cols": 1e12, "rows": 1, "chunk": 1024})", false, true, {}},
        {"largest grid of the largest chunks", R"({"ox": 0, "oy": 0, "cols": 4096, "rows": 4096, "chunk": 16384})", true, false,
         {0, 0, 67108864, 67108864}},
        {"chunk below 64", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 2, "chunk": 63})", false, true, {}},
        {"chunk above 16384", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 2, "chunk": 16385})", false, true, {}},
        {"cols above 4096", R"({"ox": 0, "oy": 0, "cols": 4097, "rows": 2, "chunk": 1024})", false, true, {}},
        {"rows above 4096", R"({"ox": 0, "oy": 0, "cols": 3, "rows": 2147483647, "chunk": 1024})", false, true, {}},
        {"syntax error", R"({"ox": 0, "cols": )", false, true, {}},
        {"control bytes in the error", "{\"ox\": 0, \"cols\": \x01\n\x1b[2J}", false, true, {}},
    };
    for (const Case& c : cases) {
        // The world and the folder are shared by all cases. Removing the log makes the count below
        // belong to this case alone, and removing world.json keeps a case with null from reading
        // the file of the one before.
        platform::deleteFile(content.dir.file("client.log"));
        platform::deleteFile(content.dir.file(map + "world.json"));
        if (c.json) writeWorldJson(c.json);
        load();
        EXPECT_EQ(world.loaded, c.loaded) << c.name;
        EXPECT_EQ(worldLogLines(), c.logged ? 1 : 0) << c.name;
        if (c.loaded) {
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(world.box[i], c.box[i]) << c.name << " " << i;
        }
    }
    // The line names the file and ends the way the log's readers expect; the reader's
    // message cannot break it.
    std::vector<std::string> lines = content.logLines();
    // The log was deleted at the start of the last case, so this is the line for the control
    // bytes. A newline let through from the message would have made it two.
    ASSERT_EQ(lines.size(), 1u);
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // fail the comparison.
    for (char c : lines[0]) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    EXPECT_EQ(lines[0].rfind("[world] world/MAP0007/world.json: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(left out)"), std::string::npos);
}

// A sprite animates only with more than one frame, a seq and an fps above zero. Lacking one of the
// first two, it is stored as a plain static sprite; lacking fps, it keeps its frames but does not
// animate.
TEST_F(WorldLoad, SpriteRulesAndFailures) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 1024})");
    // An object's values are taken in file order.
    content.write(map + "objects/sprites.json", R"({
        "b": {"k": 1, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false, "frames": 1, "seq": [0, 1]},
        "a": {"k": 2, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false, "frames": 5},
        "c": {"k": 3, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false, "frames": 2, "seq": [4, 1]}
    })");
    load();
    ASSERT_EQ(world.sprites.size(), 3u);
    // The keys stand as b, a, c, so a reader that sorted them would put k 2 first. The order
    // matters because chunk lists refer to sprites by index.
    EXPECT_EQ(world.sprites[0].k, 1);
    EXPECT_FALSE(world.sprites[0].animated());  // frames 1 with a seq: static
    EXPECT_TRUE(world.sprites[0].seq.empty());
    EXPECT_EQ(world.sprites[1].frames, 0);       // no seq: static
    EXPECT_EQ(world.sprites[2].frames, 2);
    EXPECT_FLOAT_EQ(world.sprites[2].fps, 0);    // no fps: never animates
    EXPECT_FALSE(world.sprites[2].animated());

    // A type error empties the list; the map stays loaded.
    content.write(map + "objects/sprites.json",
                  R"([{"k": 1, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false}, {"k": 1, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": 1}])");
    // The first entry is valid, yet it goes too: dropping just the bad one would shift the indexes
    // of those after it.
    load();
    EXPECT_TRUE(world.loaded);
    EXPECT_TRUE(world.sprites.empty());
    EXPECT_EQ(worldLogLines(), 1);
}

// Cells are x, y, stack, grouped in squares of 32 by 32 cells: x 31 falls in column 0, x 32 in
// column 1, y 64 in row 2. Of the nine entries four stay; stack numbers outside the two stacks,
// the short entry and the string are skipped without a log line.
TEST_F(WorldLoad, AnimatedTilesBucketByFixedChunks) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 4, "rows": 4, "chunk": 256})");
    content.write(map + "anim_tiles.json", R"({
        "stacks": [{"frames": 0}, {"frames": 6}],
        "cells": [[31, 0, 0], [32, 0, 1], [0, 32, 0], [1, 2, 3.5], [1, 2, 2], [1, 2, -1], [1, 2], "x", [5, 64, 1, "more"]]
    })");
    load();
    EXPECT_FLOAT_EQ(world.animFps, 4);
    // A stack with 0 frames is raised to 1.
    EXPECT_EQ(world.stackFrames, (std::vector<int32_t>{1, 6}));
    EXPECT_EQ(world.animCellCount, 4);
    auto cellsAt = [&](int32_t row, int32_t col) {
        // Looks up with find, since operator[] would add an empty bucket to the map under test.
        auto it = world.animCells.find(chunkKey(row, col));
        return it == world.animCells.end() ? size_t{0} : it->second.size();
    };
    EXPECT_EQ(cellsAt(0, 0), 1u);  // x = 31
    EXPECT_EQ(cellsAt(0, 1), 1u);  // x = 32, whatever the map's chunk size
    EXPECT_EQ(cellsAt(1, 0), 1u);  // y = 32
    EXPECT_EQ(cellsAt(2, 0), 1u);  // y = 64, extra elements ignored

    // Without "cells" there are no animated tiles; a broken file is logged and dropped.
    content.write(map + "anim_tiles.json", R"({"stacks": [{"frames": 2}]})");
    load();
    EXPECT_TRUE(world.stackFrames.empty());
    content.write(map + "anim_tiles.json", R"({"stacks": [{"frames": "2"}], "cells": [[0, 0, 0]]})");
    // The walk grid is written along with the broken tile file so that its width can show whether
    // load carried on after the error.
    content.write(map + "walk.bin", walkBin(2, 2, 1));
    load();
    EXPECT_TRUE(world.stackFrames.empty());
    EXPECT_TRUE(world.animCells.empty());
    EXPECT_EQ(world.animCellCount, 0);
    EXPECT_EQ(world.walk.width, 2);  // loading went on
    EXPECT_EQ(worldLogLines(), 1);
}

// The first half fills the sprites, a chunk list, the record of absent chunks and a picture path,
// so that the second load has something to clear in each. Map 8 has no files, so anything left
// over could only come from map 7.
TEST_F(WorldLoad, ANewLoadReplacesTheMap) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 2, "rows": 2, "chunk": 1024})");
    content.write(map + "objects/sprites.json", R"([{"k": 1, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false}])");
    content.write(map + "objects/chunk_0_0.json", "[[0, 5, 5]]");
    content.write(map + "walk.bin", walkBin(2, 2, 1));
    load();
    ASSERT_NE(world.loadChunk(assets, 0, 0), nullptr);
    EXPECT_EQ(world.loadChunk(assets, 1, 1), nullptr);
    EXPECT_FALSE(world.chunksWithoutFile.empty());
    EXPECT_EQ(world.spritePicture(assets, 0).path, "world/MAP0007/objects/0.png");
    world.load(assets, 8);  // nothing there
    // The same index must now give the new folder; a path remembered from map 7 would draw the
    // wrong map's picture.
    EXPECT_EQ(world.spritePicture(assets, 0).path, "world/MAP0008/objects/0.png");
    EXPECT_FALSE(world.loaded);
    EXPECT_EQ(world.folder, "world/MAP0008");
    EXPECT_TRUE(world.sprites.empty());
    EXPECT_TRUE(world.chunkObjects.empty());
    EXPECT_TRUE(world.chunksWithoutFile.empty());
    EXPECT_EQ(world.walk.width, 0);
    EXPECT_EQ(world.cols, 0);
}

TEST_F(WorldLoad, AChunkListKeepsAtMostItsBoundOfObjects) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 4, "rows": 4, "chunk": 1024})");
    std::string entries = "[";
    // Writes ten entries more than the bound, with x equal to the entry's position, so the last x
    // kept tells which ones survived.
    for (size_t i = 0; i < maxObjectsPerChunk + 10; ++i) entries += (i ? ",[0," : "[0,") + std::to_string(i) + ",1]";
    content.write(map + "objects/chunk_0_0.json", entries + "]");
    load();
    const std::vector<PlacedObject>* list = world.loadChunk(assets, 0, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), maxObjectsPerChunk);
    // The list is cut at the end: x 65535 is the last of the first 65536 entries. All ten dropped
    // objects share one log line.
    EXPECT_EQ(list->back().x, static_cast<int32_t>(maxObjectsPerChunk) - 1);
    const std::vector<std::string> lines = content.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[world] world/MAP0007/objects/chunk_0_0.json: objects past the first 65536 (left out)");
}

// loadChunk has three outcomes: a list, possibly empty, once a file was read; null with the chunk
// noted in chunksWithoutFile when there is no file; and null without a note while the file is on
// its way. Noting the last kind as absent would keep its objects off the map after the file
// arrives.
TEST_F(WorldLoad, ChunkListsAreReadOnceAndWaitForRemoteFiles) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 4, "rows": 4, "chunk": 1024})");
    content.write(map + "objects/sprites.json", R"([
        {"k": 1, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false},
        {"k": 2, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false}])");
    content.write("world_hd/MAP0007/objects/1.png", "x");
    content.write(map + "objects/chunk_1_2.json", R"([[3, 100, 200.5], [1, 100, 200, 9], [0, -4, 7], "x", [1, 2]])");
    load();

    const std::vector<PlacedObject>* list = world.loadChunk(assets, 1, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].sprite, 1);
    EXPECT_EQ((*list)[0].x, 100);
    EXPECT_EQ((*list)[0].y, 200);
    EXPECT_EQ((*list)[1].x, -4);
    // Remote content: the chunk's static pictures are asked for in one batch, HD where it exists.
    ASSERT_EQ(content.prefetched.size(), 1u);
    // The batch follows the order of the kept objects, sprite 1 before sprite 0. Only sprite 1 has
    // an HD file, so sprite 0 is asked for under its plain path.
    EXPECT_EQ(content.prefetched[0],
              (std::vector<std::string>{"world_hd/MAP0007/objects/1.png", "world/MAP0007/objects/0.png"}));
    EXPECT_EQ(world.loadChunk(assets, 1, 2), list);  // kept
    // The second call is answered from the kept list and does not send the batch again.
    EXPECT_EQ(content.prefetched.size(), 1u);

    // No file: remembered.
    EXPECT_EQ(world.loadChunk(assets, 0, 0), nullptr);
    EXPECT_TRUE(world.chunksWithoutFile.count(chunkKey(0, 0)));

    // On its way: nothing remembered, asked again, read once it is here.
    const std::string coming = map + "objects/chunk_2_2.json";
    content.write(coming, "[[1, 1, 1]]");
    // The file is already written, but being in coming makes the fake treat it as not yet arrived;
    // clearing the set below is the arrival.
    content.coming.insert(coming);
    EXPECT_EQ(world.loadChunk(assets, 2, 2), nullptr);
    EXPECT_EQ(world.loadChunk(assets, 2, 2), nullptr);
    EXPECT_EQ(content.asked.size(), 2u);
    EXPECT_FALSE(world.chunksWithoutFile.count(chunkKey(2, 2)));
    content.coming.clear();
    ASSERT_NE(world.loadChunk(assets, 2, 2), nullptr);
    EXPECT_EQ(world.loadChunk(assets, 2, 2)->size(), 1u);

    // A broken file is logged and stands for a chunk without objects.
    content.write(map + "objects/chunk_3_3.json", "[[1, 2, 3],");
    const std::vector<PlacedObject>* broken = world.loadChunk(assets, 3, 3);
    // Not null, unlike a chunk with no file: callers can tell a list that was read and dropped
    // from one that is absent.
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->empty());
    EXPECT_EQ(worldLogLines(), 1);
}

TEST_F(WorldLoad, HdVariantsAreAskedOncePerMap) {
    int asks = 0;
    // Keeps the fake's own lookup so the counting wrapper can pass each question on and the
    // answers stay the same.
    auto exists = content.source.exists;
    content.source.exists = [&](const std::string& n) {
        asks += n.rfind("world_hd/", 0) == 0;
        return exists(n);
    };
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 1024})");
    content.write("world_hd/MAP0007/ground_0_0.jpg", "x");
    load();
    // Loading may itself look into the HD folder; the count starts here so that it covers the
    // lookups below alone.
    asks = 0;
    HdPath hd = world.hdVariant(assets, "world/MAP0007/ground_0_0.jpg");
    EXPECT_EQ(hd.path, "world_hd/MAP0007/ground_0_0.jpg");
    EXPECT_EQ(hd.divisor, 2);
    HdPath plain = world.hdVariant(assets, "world/MAP0007/objects/3.png");
    EXPECT_EQ(plain.path, "world/MAP0007/objects/3.png");
    EXPECT_EQ(plain.divisor, 1);
    world.hdVariant(assets, "world/MAP0007/ground_0_0.jpg");
    world.hdVariant(assets, "world/MAP0007/objects/3.png");
    // Four lookups of two names cost two questions, so a "no" is remembered just like a "yes".
    EXPECT_EQ(asks, 2);
    // A path of another folder is its own answer.
    EXPECT_EQ(world.hdVariant(assets, "ui/x.png").path, "ui/x.png");
}

// The world takes its own copy of the global switch during load, so a change shows after the next
// load. A ground.done file in the map's HD folder turns HD ground on even while the switch is off.
TEST_F(WorldLoad, GroundHdSwitch) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 1024})");
    load();
    EXPECT_TRUE(world.hdGround);
    hdGround = false;  // "-nohdground"
    load();
    EXPECT_FALSE(world.hdGround);
    content.write("world_hd/MAP0007/ground.done", "");
    load();
    EXPECT_TRUE(world.hdGround);
}

// The step is n = time * fps cut to a whole number, and seq[n % 3] names the frame file. At 1.0 s
// and 4 fps n is 4, 4 % 3 is 1, and seq[1] is 5, hence f05. The number comes from seq, not from
// the step itself.
TEST_F(WorldLoad, ObjectFramePath) {
    writeWorldJson(R"({"ox": 0, "oy": 0, "cols": 1, "rows": 1, "chunk": 1024})");
    load();
    SpriteDef s;
    s.frames = 8;
    s.fps = 4;
    s.seq = {2, 5, 7};
    PlacedObject p{12, 0, 0};
    EXPECT_EQ(world.objectFramePath(assets, 1.0f, p, s).path, "world/MAP0007/objects/12/f05.png");   // n = 4
    EXPECT_EQ(world.objectFramePath(assets, 0.2f, p, s).path, "world/MAP0007/objects/12/f02.png");   // n = 0
    EXPECT_EQ(world.objectFramePath(assets, 3.0f, p, s).path, "world/MAP0007/objects/12/f02.png");   // n = 12, wraps
    // A negative time gives the first entry of seq. A bare remainder would not do: -20 % 3 is -2
    // in C++, which is no valid index.
    EXPECT_EQ(world.objectFramePath(assets, -5.0f, p, s).path, "world/MAP0007/objects/12/f02.png");
    // HD is decided frame by frame. The file is written before f07 is first looked up, because
    // answers are remembered for as long as the map is loaded.
    content.write("world_hd/MAP0007/objects/12/f07.png", "x");
    HdPath hd = world.objectFramePath(assets, 0.5f, p, s);  // n = 2
    EXPECT_EQ(hd.path, "world_hd/MAP0007/objects/12/f07.png");
    EXPECT_EQ(hd.divisor, 2);
    // Without a frame rate the sprite is static, so the path is the single picture beside the
    // frame folder.
    s.fps = 0;
    EXPECT_EQ(world.objectFramePath(assets, 1.0f, p, s).path, "world/MAP0007/objects/12.png");
}

}  // namespace
}  // namespace kovrane
