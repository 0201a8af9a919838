// Sound content that is wrong is told in one "[sound]" line naming the file and the fault: a sound table
// of the wrong shape, and a zone grid too short, without cells or claiming more cells than its runs hold.
#include "sound/ZoneGrid.h"
#include "tests/sound/SoundFixture.h"

#include <cstdio>


namespace kovrane::test {
namespace {

// The "[sound] NNNNNN ms " prefix off.
std::vector<std::string> soundMessages(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (const size_t at = l.find(" ms "); l.rfind("[sound] ", 0) == 0 && at != std::string::npos)
            out.push_back(l.substr(at + 4));
    return out;
}

using SoundRefusals = SoundFixture;

TEST_F(SoundRefusals, ASoundTableOfTheWrongShapeIsToldOnce) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    struct Case {
        const char* what;
        std::string text;  // empty: no file
        const char* line;  // empty: none
    } cases[] = {
        {"good", R"({"sfx": ["efat0000"], "timing": {"12": [400, 120]}, "music": 1})", ""},
        {"no file", "", ""},
        {"an array", R"(["efat0000"])", "sounds/sounds.json: not an object but array: no sound table"},
        {"200,000 arrays deep", deep, "sounds/sounds.json: not an object but array: no sound table"},
        {"members of the wrong type", R"({"sfx": "efpt39", "timing": [[1, 2]]})",
         R"(sounds/sounds.json: "sfx" is not a list; "timing" is not an object)"},
        {"entries of the wrong type", R"({"sfx": ["efat0000", 7, null], "timing": {"1": [1], "2": [3, 4]}})",
         R"(sounds/sounds.json: 2 "sfx" entries that are no names skipped; 1 "timing" rows that are not two numbers skipped)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Audio::reset();
        Audio::mixer = mixer.get();
        std::remove(content.dir.file("client.log").c_str());
        if (c.text.empty()) std::remove(content.dir.file("sounds/sounds.json").c_str());
        else content.write("sounds/sounds.json", c.text);
        ASSERT_TRUE(Audio::open(*assets));
        std::vector<std::string> told;
        for (const std::string& m : soundMessages(content.logLines()))
            if (m.rfind("sounds/sounds.json", 0) == 0) told.push_back(m);
        if (*c.line) EXPECT_EQ(told, std::vector<std::string>{c.line});
        else EXPECT_TRUE(told.empty()) << told.front();
    }
    // What was good in a faulty table is kept.
    EXPECT_EQ(Audio::knownEffects.count("efat0000"), 1u);
    EXPECT_EQ(Audio::timingFirst(2), 3);
}

// The grid file comes through the loader; a map entered again reads it again but tells its fault once.
TEST_F(SoundRefusals, AFaultyZoneGridIsToldOncePerMap) {
    auto gridFile = [](int32_t w, int32_t h, int runs) {
        std::string b;
        for (int32_t v : {w, h})
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * k)));
        for (int i = 0; i < runs; ++i) b += std::string("\xff\xff\x02\x03", 4);
        return b;
    };
    content.write("sounds/maps/MAP0007.bin", gridFile(65535, 65535, 2));
    content.write("sounds/maps/MAP0008.bin", gridFile(-1, 5, 1));
    content.write("sounds/maps/MAP0009.bin", std::string(7, '\0'));
    content.write("sounds/maps/MAP0010.bin", gridFile(4, 4, 1));  // whole: 65535 cells cover its 16
    content.write("sounds/maps/MAP0011.bin", gridFile(0x7fffffff, 0x7fffffff, 1));
    ASSERT_TRUE(Audio::open(*assets));
    // The loader answers in order: once a marker asked after the grid is answered, so is the grid.
    int marks = 0;
    auto enter = [&](int32_t map) {
        Audio::requestZoneGrid(map);
        const std::string mark = "efmark" + std::to_string(marks++);
        Audio::pushRequest("s:" + mark);
        ASSERT_TRUE(pumpUntilAnswered(mark));
    };
    for (int32_t map : {7, 8, 9, 10, 11, 7, 8, 9, 11}) ASSERT_NO_FATAL_FAILURE(enter(map));
    std::vector<std::string> told;
    for (const std::string& m : soundMessages(content.logLines()))
        if (m.rfind("sounds/maps/", 0) == 0) told.push_back(m);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "sounds/maps/MAP0007.bin: 65535 x 65535 cells claimed, its runs cover 131070",
                        "sounds/maps/MAP0008.bin: a size of -1 x 5 holds no cell",
                        "sounds/maps/MAP0009.bin: 7 bytes, shorter than the 8 of its size",
                        "sounds/maps/MAP0011.bin: 2147483647 x 2147483647 cells claimed, its runs cover 65535",
                    }));
}

}  // namespace
}  // namespace kovrane::test
