// Appearance codes: player folder, part keys, E-BODY look and status figure.
#include "LookFixture.h"
#include "world/Appearance.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

using Keys = std::vector<std::string>;

// Bits 0 to 19 hold five four-bit fields, then come five bits of class, two of p80, the flag at
// bit 27 and ebody in the top four. Nothing is masked, so a value too wide for its field spills
// over: p80 = 4 would set the second flag.
uint32_t code(uint32_t p7, uint32_t p20, uint32_t p40, uint32_t p50, uint32_t p90, uint32_t cls, uint32_t p80,
              bool second, uint32_t ebody) {
    return p7 | p20 << 4 | p40 << 8 | p50 << 12 | p90 << 16 | cls << 20 | p80 << 25 | (second ? 1u << 27 : 0) |
           ebody << 28;
}

// A field of 15 drops its part; the other values used here end the key as one uppercase hex digit.
// In the fourth row p20, p40 and p50 are 15 and leave no key, while p90 = 11 gives "90B".
TEST(PlayerPartKeys, RuleTable) {
    struct Case {
        uint32_t code;
        int32_t index;
        Keys keys;
    } cases[] = {
        {0, 0, {"000", "400", "500", "200", "800", "900", "710"}},
        {code(15, 1, 2, 3, 4, 2, 1, true, 0), 4, {"000", "402", "503", "201", "801", "904"}},  // no part 7
        {code(3, 0, 0, 0, 0, 7, 0, false, 0), 0, {"000", "400", "500", "200", "800", "900", "713"}},  // class 7 counts as 0
        {code(10, 15, 15, 15, 11, 1, 3, false, 0), 1, {"000", "803", "90B", "79A"}},
        {code(12, 14, 13, 15, 15, 3, 2, true, 5), 7, {"000", "40D", "20E", "802", "76C"}},
    };
    for (const Case& c : cases) {
        // No case expects -5, so a call that leaves index unwritten fails.
        int32_t index = -5;
        EXPECT_EQ(playerPartKeys(c.code, index), c.keys) << std::hex << c.code;
        EXPECT_EQ(index, c.index) << std::hex << c.code;
    }
    Keys keys;
    appendPartKey(keys, "50", 11);
    EXPECT_EQ(keys, Keys{"50B"});
}

TEST(EbodyKeys, KeysRowsAndTints) {
    EXPECT_EQ(ebodyKey(code(4, 0, 0, 0, 0, 1, 0, false, 2)), "0999");
    EXPECT_EQ(ebodyKey(code(15, 0, 0, 0, 0, 2, 0, true, 2)), "0901");
    EXPECT_EQ(ebodyKey(code(0, 0, 0, 0, 0, 3, 0, false, 0)), "0966");
    // Fields 6, 8 and 11 share row 3 and differ by tint, which is the field minus 5: 8 gives tint
    // 3. From 12 on the row falls back to 0.
    struct Case {
        uint32_t field;
        int32_t row, tint;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {5, 5, 0}, {6, 3, 1}, {8, 3, 3}, {11, 3, 6}, {12, 0, 0}, {15, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ebodyRow(c.field << 28), c.row) << c.field;
        EXPECT_EQ(ebodyTint(c.field << 28), c.tint) << c.field;
    }
    // Row number and row code differ, and folder names carry the code: row 4 is looked up as
    // "_06".
    EXPECT_STREQ(ebodyRowCode(4), "06");
}

// LookFixture sets up in its constructor and is no gtest fixture itself, hence the second base.
// Each test gets its own folder, picture cache and looks.
struct Ebody : ::testing::Test, test::LookFixture {};

TEST_F(Ebody, LookIdThroughTheIndex) {
    index(R"([{"id": 40, "dir": "0999_01"}, {"id": 41, "dir": "0999_03"}, {"id": 42, "dir": "0901_07"}])");
    EXPECT_EQ(looks.ebodyLookId(code(4, 0, 0, 0, 0, 1, 0, false, 2)), 40);
    // Field 9 is row 3 with a tint, so it finds the plain "03" folder.
    EXPECT_EQ(looks.ebodyLookId(code(4, 0, 0, 0, 0, 1, 0, false, 9)), 41);
    EXPECT_EQ(looks.ebodyLookId(code(4, 0, 0, 0, 0, 1, 0, false, 13)), -1);
    // Part 7 of 15 selects key "0901" even for class 3, and row 5 has code "07".
    EXPECT_EQ(looks.ebodyLookId(code(15, 0, 0, 0, 0, 3, 0, false, 5)), 42);
    EXPECT_EQ(looks.ebodyLookId(code(4, 0, 0, 0, 0, 2, 0, false, 2)), -1);  // "0933_01" is not in the index
}

TEST_F(Ebody, StatusFigureFrameTintAndLight) {
    const std::string folder = "looks/_status_ebody/E99_03";
    content.write(folder + "/look.json", R"({"pivotX": 30, "pivotY": 50, "w": 60, "h": 60,
        "actions": {"idle": {"frames": 4, "perDir": 4}}, "timing": {"idle": {"fps": 4, "seq": [2, 3]}},
        "light": {"idle": 1}})");
    // A fatal failure inside a helper only leaves that helper; the wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(png(folder + "/idle/f002.png", 20, 10, 0, 0xFF102030u));
    ASSERT_NO_FATAL_FAILURE(png(folder + "/_light/idle/f000.png", 20, 10));
    const uint32_t c = code(4, 0, 0, 0, 0, 1, 0, false, 8);  // row "03", tint 3
    DrawItem items[2];
    ASSERT_EQ(looks.ebodyLayers(assets, c, 1.2f, items), 2);  // k = 4: seq[0] = 2
    EXPECT_EQ(items[0].texture, textureOf(folder + "/idle/f002.png#tint3"));
    EXPECT_FLOAT_EQ(items[0].pivotX, 30);
    EXPECT_FLOAT_EQ(items[0].pivotY, 50);
    // The width comes from the picture, not from the 60 in look.json.
    EXPECT_EQ(items[0].w, 20);
    EXPECT_EQ(items[0].additive, 0);
    EXPECT_EQ(items[1].texture, textureOf(folder + "/_light/idle/f000.png#tint3"));  // min(0, 2)
    EXPECT_EQ(items[1].additive, 1);

    // A frame that is not there is left out; no status row, or no file: nothing.
    EXPECT_EQ(looks.ebodyLayers(assets, c, 0.3f, items), 1);  // seq[1] = 3 is missing, the light is not
    EXPECT_EQ(looks.ebodyLayers(assets, code(4, 0, 0, 0, 0, 1, 0, false, 0), 1.2f, items), 0);
    // Field 5 leads to "E99_07", which has no look.json.
    EXPECT_EQ(looks.ebodyLayers(assets, code(4, 0, 0, 0, 0, 1, 0, false, 5), 1.2f, items), 0);
    // A broken file: nothing, one log line however often it is asked for.
    content.write("looks/_status_ebody/E99_06/look.json", "{\"actions\": {\"idle\": {\"frames\": \"x\"}}}");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(looks.ebodyLayers(assets, code(4, 0, 0, 0, 0, 1, 0, false, 4), 0, items), 0);
    int lines = 0;
    for (const std::string& l : content.logLines()) lines += l.find("E99_06") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Ebody, StatusFigureWithoutTimingUsesSixFramesASecond) {
    const std::string folder = "looks/_status_ebody/E90_00";
    content.write(folder + "/look.json", R"({"actions": {"idle": {"frames": 5}}})");
    // Only frame 2 exists, so picking another frame would yield no layer.
    ASSERT_NO_FATAL_FAILURE(png(folder + "/idle/f002.png", 4, 4));
    DrawItem items[2];
    // 0901 key (no part 7): s is '0'; t = 1.2 at 6 fps is k = 7, frame 7 mod 5 = 2.
    ASSERT_EQ(looks.ebodyLayers(assets, code(15, 0, 0, 0, 0, 1, 0, false, 1), 1.2f, items), 1);
    EXPECT_EQ(items[0].texture, textureOf(folder + "/idle/f002.png"));
    // Without a pivot in look.json it is 0.
    EXPECT_FLOAT_EQ(items[0].pivotX, 0);
}

}  // namespace
}  // namespace kovrane
