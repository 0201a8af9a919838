/*
 * Loads one small map again and again with different walk.bin contents and checks the log and the
 * resulting grid. The fixture writes the map's world.json once, and the table of cases changes
 * only the grid file beside it. One World and one Assets serve the whole run, so what a case
 * leaves on disk has to be cleared before the next load.
 */
#include "FakeContent.h"
#include "assets/Assets.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A walk.bin the reader refuses is named once in client.log with what was wrong; the map loads
// without a walk grid.
namespace kovrane {
namespace {

// Cells take one bit each, packed across rows without padding: 9 x 2 is 18 bits, so 3 bytes are
// enough. bitBytes is independent of w and h so that a case can disagree with its own header.
std::string walkFileBytes(int32_t w, int32_t h, size_t bitBytes) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &w, 4);  // little-endian like the file
    std::memcpy(s.data() + 4, &h, 4);
    s.append(bitBytes, '\xFF');
    return s;
}

struct WalkFileLines : ::testing::Test {
    test::FakeContent content;
    Assets assets;
    World world;
    const std::string map = "world/MAP0009/";

    void SetUp() override {
        content.write(map + "world.json", R"({"ox": 0, "oy": 0, "cols": 2, "rows": 2, "chunk": 1024})");
    }
};

TEST_F(WalkFileLines, ARefusedGridIsNamedOnceWithItsFault) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file
        const char* line;   // null: no line
    } cases[] = {
        {"cut short after 5 bytes", std::string("\x04\0\0\0\x02", 5),
         "[world] world/MAP0009/walk.bin: 5 bytes, shorter than the 8 bytes of width and height (left out)"},
        {"width 0", walkFileBytes(0, 2, 4),
         "[world] world/MAP0009/walk.bin: a grid of 0 x 2 cells, each side must be 1..8192 (left out)"},
        {"height 8193", walkFileBytes(1, 8193, 1025),
         "[world] world/MAP0009/walk.bin: a grid of 1 x 8193 cells, each side must be 1..8192 (left out)"},
        {"one byte short of the cells", walkFileBytes(9, 2, 2),
         "[world] world/MAP0009/walk.bin: 2 bytes of cells where a grid of 9 x 2 needs 3 (left out)"},
        {"whole", walkFileBytes(9, 2, 3), nullptr},
        {"no file", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::deleteFile(content.dir.file("client.log"));
        // Without this the last case, which writes nothing, would load the whole grid of the case
        // before it.
        platform::deleteFile(content.dir.file(map + "walk.bin"));
        if (!c.bytes.empty()) content.write(map + "walk.bin", c.bytes);
        world.load(assets, 9);
        EXPECT_TRUE(world.loaded) << "the map loads with or without its grid";
        const std::vector<std::string> lines = content.logLines();
        if (!c.line) {
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        // An assert, because lines[0] below needs an element; a failure here also ends the
        // remaining cases.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
        EXPECT_EQ(world.walk.width, 0) << "no grid: no cell is walkable";
        EXPECT_FALSE(world.walk.isWalkable(0, 0));
    }
}

}  // namespace
}  // namespace kovrane
