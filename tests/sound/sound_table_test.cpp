// The sound table and the looks codes as the content gives them, shapes good and bad.
#include "core/Game.h"
#include "sound/SoundTable.h"
#include "tests/sound/SoundFixture.h"
#include "world/LookQueries.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kovrane::test {
namespace {

using TimingRows = std::unordered_map<int32_t, std::pair<int32_t, int32_t>>;

TEST(SoundTable, ReadsNamesAsWrittenAndTimingRowsByDecimalKey) {
    std::unordered_set<std::string> known;
    TimingRows timing;
    readSoundTable(nlohmann::json::parse(R"({
        "sfx": ["efat0000", "EFMV01", 7, null, "efpt39"],
        "timing": {"12": [400, 120], "012": [1, 2], "abc": [5, 6], "204": [330.9, true],
                   "205": [1], "206": "x", "207": [1, "2"], "208": [4294967295, 1], "209": [false, 4]},
        "music": {"ignored": 1}})"),
                   known, timing);
    // A capital name is kept as written (it can never match a lower-cased lookup).
    EXPECT_EQ(known, (std::unordered_set<std::string>{"efat0000", "EFMV01", "efpt39"}));
    // "012" and "12" are both id 12; "12" comes later in key order and wins. "abc" reads as 0.
    EXPECT_EQ(timing, (TimingRows{{12, {400, 120}}, {0, {5, 6}}, {204, {330, 1}}, {209, {0, 4}}}));
}

TEST(SoundTable, AnyOtherShapeLeavesTheTablesEmpty) {
    for (const char* text : {"[]", "null", R"("sfx")", R"({"sfx": "efpt39", "timing": [[1, 2]]})"}) {
        std::unordered_set<std::string> known;
        TimingRows timing;
        readSoundTable(nlohmann::json::parse(text), known, timing);
        EXPECT_TRUE(known.empty()) << text;
        EXPECT_TRUE(timing.empty()) << text;
    }
}

TEST(SoundTable, LooksCodesTakeTheFirstThreeDigitsOfTheCode) {
    std::unordered_map<int32_t, int32_t> codes;
    readLooksCodes(nlohmann::json::parse(R"([
        {"id": 1, "code": "204"}, {"id": 2, "code": "123abc"}, {"id": 3, "code": "12a"},
        {"id": 4, "code": "7"}, {"id": 5, "code": 204}, {"code": "101"}, "201", 5,
        {"id": 6, "code": "0071"}, {"id": 7, "code": "a201"}])"),
                   codes);
    EXPECT_EQ(codes, (std::unordered_map<int32_t, int32_t>{{1, 204}, {2, 123}, {-1, 101}, {6, 7}}));

    // The top level may be an object of entries too.
    codes.clear();
    readLooksCodes(nlohmann::json::parse(R"({"a": {"id": 9, "code": "210"}, "b": []})"), codes);
    EXPECT_EQ(codes, (std::unordered_map<int32_t, int32_t>{{9, 210}}));
}

struct LooksCodes : SoundFixture {};

TEST_F(LooksCodes, ReadOnceFromTheLooksTableAndMinusOneWithoutACode) {
    content.write("looks/looks.json", R"([{"id": 5, "code": "204"}, {"id": 6, "dir": "orc"}])");
    Game g;
    Entity e;
    e.lookId = 5;
    EXPECT_EQ(looksCodeOf(g.world.looks, e), 204);
    e.lookId = 6;
    EXPECT_EQ(looksCodeOf(g.world.looks, e), -1);
    // Once per process: a later change of the file is not read.
    content.write("looks/looks.json", R"([{"id": 6, "code": "101"}])");
    EXPECT_EQ(looksCodeOf(g.world.looks, e), -1);
}

TEST_F(LooksCodes, AMissingOrBadTableGivesNoCodes) {
    Game g;
    Entity e;
    e.lookId = 5;
    EXPECT_EQ(looksCodeOf(g.world.looks, e), -1);
    Audio::looksRead = false;
    content.write("looks/looks.json", "[{\"id\": 5, \"code\": ");
    EXPECT_EQ(looksCodeOf(g.world.looks, e), -1);
}

}  // namespace
}  // namespace kovrane::test
