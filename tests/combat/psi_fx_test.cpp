// Effect definitions: reading fx/psi_fx.json (aliases, definition 19, values of
// the wrong type), the phase queries with direction slices, the direction
// variant, picture requests and the still preview's frames.

#include "combat/PsiFx.h"
#include "core/Game.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace kovrane {
namespace {

using nlohmann::json;
using Frames = std::vector<int32_t>;

std::map<int32_t, PsiFx> read(const char* text) { return readPsiFxDefinitions(json::parse(text)); }

TEST(PsiFxFile, DefinitionsAliasesAndWrongTypes) {
    auto defs = read(R"({
        "12": {"dirs": 8, "plain": ["fly", 3, "drop"], "acts": {"fly": [1, 2, true, "x", 4.7], "drop": "1,2"},
               "fps": {"fly": 24, "drop": "fast", "dst_up": false, "src_up": true}},
        "40": {"use": "12"},
        "7":  {"use": "40"},
        "50": {"use": "99"},
        "60": {"use": 12, "dirs": "four", "acts": {"loop": [5]}},
        "70": [1, 2],
        "x":  {"acts": {"loop": [0]}}
    })");
    const PsiFx& d = defs.at(12);
    EXPECT_EQ(d.effect, 12);
    EXPECT_EQ(d.dirs, 8);
    EXPECT_EQ(d.plain, (std::set<std::string>{"drop", "fly"}));
    EXPECT_EQ(d.frames.at("fly"), (Frames{1, 2, 1, 4}));  // a string element is left out, a float truncated
    EXPECT_FALSE(d.frames.count("drop"));
    EXPECT_FLOAT_EQ(d.speeds.at("fly"), 24);
    EXPECT_FALSE(d.speeds.count("drop"));
    EXPECT_FLOAT_EQ(d.speeds.at("dst_up"), 0);
    EXPECT_FLOAT_EQ(d.speeds.at("src_up"), 1);

    // The alias plays 12's frames from folder 12.
    EXPECT_EQ(defs.at(40).effect, 12);
    EXPECT_EQ(defs.at(40).frames, d.frames);
    // 7 names 40, which is resolved only after 7: 7 stays undefined. So does an alias of a missing number.
    EXPECT_FALSE(defs.count(7));
    EXPECT_FALSE(defs.count(50));
    // A "use" that is not a string is left out: the rest is a definition; so is a "dirs" that is not a number.
    EXPECT_EQ(defs.at(60).effect, 60);
    EXPECT_EQ(defs.at(60).dirs, 1);
    EXPECT_EQ(defs.at(60).frames.at("loop"), (Frames{5}));
    EXPECT_FALSE(defs.count(70));
    EXPECT_EQ(defs.at(0).frames.at("loop"), (Frames{0}));  // a key without digits reads as 0

    // An alias of an alias works when that one has the smaller number.
    auto chain = read(R"({"5": {"acts": {"fly": [1]}}, "8": {"use": "5"}, "9": {"use": "8"}})");
    EXPECT_EQ(chain.at(9).effect, 5);
    EXPECT_TRUE(read("[1, 2]").empty());
}

TEST(PsiFxFile, PurpleShieldLoopMadeFromDefinitionSix) {
    auto defs = read(R"({"6": {"dirs": 4, "acts": {"loop_down": [3, 4, 5], "loop": [1]}, "fps": {"loop_down": 7}}})");
    const PsiFx& d = defs.at(19);
    EXPECT_EQ(d.effect, -6);
    EXPECT_EQ(d.dirs, 1);
    EXPECT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames.at("loop_down"), (Frames{3, 4, 5}));
    EXPECT_FLOAT_EQ(d.speeds.at("loop_down"), 7);
    // A file of its own for 19 keeps it; without "loop_down" in 6 there is none.
    EXPECT_EQ(read(R"({"6": {"acts": {"loop_down": [3]}}, "19": {"acts": {"fly": [1]}}})").at(19).effect, 19);
    EXPECT_FALSE(read(R"({"6": {"acts": {"loop": [3]}}})").count(19));
    auto noSpeed = read(R"({"6": {"acts": {"loop_down": [3]}}})");
    EXPECT_TRUE(noSpeed.at(19).speeds.empty());
}

TEST(PsiFxQueries, SlicesSpeedsAndFrames) {
    PsiFx d;
    d.effect = 3;
    d.dirs = 4;
    d.frames["loop"] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // 4 slices of 2; 8 and 9 never show
    d.frames["few"] = {10, 11, 12};                     // fewer than the directions: one slice
    d.frames["gap"] = {-1, 31};
    d.frames["empty"] = {};
    d.speeds["few"] = 0;
    PsiFx one;  // a 6-frame slice at 18 fps
    one.frames["six"] = {20, 21, 22, 23, 24, 25};
    one.speeds["six"] = 18;

    EXPECT_EQ(PsiFx::phase(&d, "empty"), nullptr);
    EXPECT_EQ(PsiFx::phase(&d, "none"), nullptr);
    EXPECT_EQ(PsiFx::phase(nullptr, "loop"), nullptr);
    EXPECT_FLOAT_EQ(PsiFx::phaseFps(&d, "few"), 18);   // 0: the default
    EXPECT_FLOAT_EQ(PsiFx::phaseFps(&d, "loop"), 18);  // none given
    EXPECT_FLOAT_EQ(PsiFx::phaseLength(&d, "loop"), 2.0f / 18);
    EXPECT_FLOAT_EQ(PsiFx::phaseLength(&d, "few"), 3.0f / 18);
    EXPECT_FLOAT_EQ(PsiFx::phaseLength(&d, "empty"), 0);
    EXPECT_FLOAT_EQ(PsiFx::phaseLength(nullptr, "loop"), 0);

    struct Case {
        const PsiFx* def;
        const char* phase;
        int32_t variant;
        float time;
        bool loop;
        std::optional<int32_t> want;
    } cases[] = {
        {&d, "loop", 3, 0.0f, true, 6},
        {&d, "loop", 3, 0.06f, true, 7},   // k 1
        {&d, "loop", 3, 0.12f, true, 6},   // k 2 wraps within the slice
        {&d, "loop", 9, 0.06f, true, 7},   // past the last slice: the last
        {&d, "loop", -2, 0.06f, true, 1},  // negative: slice 0
        {&d, "loop", 1, 0.12f, false, std::nullopt},
        {&d, "few", 5, 0.06f, true, 11},   // every direction shares the one slice
        {&one, "six", 0, 0.30f, false, 25},
        {&one, "six", 0, 0.34f, false, std::nullopt},
        {&one, "six", 0, 0.34f, true, 20},
        {&one, "six", 0, -0.01f, true, std::nullopt},
        {&d, "gap", 0, 0.0f, false, -1},
        {&d, "none", 0, 0.0f, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PsiFx::frameAt(c.def, c.phase, c.variant, c.time, c.loop), c.want)
            << c.phase << " " << c.variant << " " << c.time;
    EXPECT_EQ(PsiFx::frameAt(nullptr, "loop", 0, 0, true), std::nullopt);
    for (int32_t variant = 0; variant < 6; ++variant)
        for (int32_t k = 0; k < 6; ++k) {
            std::optional<int32_t> f = PsiFx::frameAt(&d, "loop", variant, (k + 0.5f) / 18, true);
            ASSERT_TRUE(f.has_value());
            EXPECT_LT(*f, 8);  // the remainder of the list never shows
        }
}

TEST(PsiFxQueries, DirectionIndex) {
    struct Case {
        int32_t n;
        float tx, ty;
        int32_t want;
    } cases[] = {
        {8, 1, 0, 6},     {8, 1, -1, 7},   {8, 1, 2, 5},    {8, 1, 2.5f, 4},  {8, 0, 0, -1},
        {8, 0, 3, 4},     {8, 0, -3, 0},   {8, -1, 0.1f, 2}, {8, -1, -2, 1},  {8, -1, -2.5f, 0},
        {8, -1, 1, 3},    {16, -1, -0.3f, 9}, {16, 1, 0.1f, 6}, {16, 1, 0.3f, 13}, {16, 1, 4, 12},
        {16, 1, -6, 0},   {24, 1, -0.2f, 20}, {24, -1, 1.0f, 3}, {24, -1, 7, 4}, {24, 1, 1.7f, 17},
        {1, 5, 5, 0},     {4, 1, 0, 0},    {12, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directionIndex(c.n, 0, 0, c.tx, c.ty), c.want) << c.n << " to " << c.tx << "," << c.ty;
}

TEST(PsiFxPreviewFrames, PhasesAndLoopsAtOnce) {
    PsiFx d;
    d.effect = 44;
    d.frames["src_up"] = {1, 2};          // 2 / 18 s
    d.frames["dst_down"] = {3, 4, 5, 6};  // 4 / 18 s
    d.frames["loop_start"] = {7, 8, 9};   // c = 3 / 18 s
    d.frames["loop"] = {10, -1};
    d.frames["loop_start_down"] = {11};
    d.frames["loop_down"] = {12, 13};
    std::vector<PreviewFrame> frames;
    float length = 0;

    ASSERT_TRUE(psiFxPreview(&d, 0, frames, length));
    EXPECT_FLOAT_EQ(length, 3.0f / 18 + 2);  // the loop shows for two seconds after its start
    EXPECT_EQ(frames, (std::vector<PreviewFrame>{{44, 1, 0}, {44, 3, 1}, {44, 7, 0}, {44, 11, 1}}));

    // At 4/18 s: the source is done, the target shows its last frame, the loops run from c.
    ASSERT_TRUE(psiFxPreview(&d, 3.5f / 18, frames, length));
    EXPECT_EQ(frames, (std::vector<PreviewFrame>{{44, 6, 1}, {44, 10, 0}, {44, 12, 1}}));
    ASSERT_TRUE(psiFxPreview(&d, 4.5f / 18, frames, length));
    EXPECT_EQ(frames, (std::vector<PreviewFrame>{{44, 13, 1}}));  // a gap in "loop" shows nothing

    PsiFx startOnly;
    startOnly.frames["loop_start"] = {1, 2, 3};
    ASSERT_TRUE(psiFxPreview(&startOnly, 0, frames, length));
    EXPECT_FLOAT_EQ(length, 3.0f / 18);  // no loop after it: no two seconds
    PsiFx loopOnly;
    loopOnly.frames["loop_down"] = {1};
    ASSERT_TRUE(psiFxPreview(&loopOnly, 5, frames, length));
    EXPECT_FLOAT_EQ(length, 2);
    EXPECT_EQ(frames, (std::vector<PreviewFrame>{{-1, 1, 1}}));
    PsiFx flyOnly;
    flyOnly.frames["fly"] = {1};
    EXPECT_FALSE(psiFxPreview(&flyOnly, 0, frames, length));
    EXPECT_FLOAT_EQ(length, 0);
    EXPECT_FALSE(psiFxPreview(nullptr, 0, frames, length));
    EXPECT_TRUE(frames.empty());
}

TEST(PsiFxPreviewFrames, GameReadsTheFileOnceAndRequestsPictures) {
    test::PictureContent content;
    content.dir.write("fx/psi_fx.json", R"({
        "3": {"acts": {"src_up": [4, 2, -1, 2], "loop_down": [9]}},
        "6": {"acts": {"loop_down": [5, 1]}}
    })");
    auto game = std::make_unique<Game>();
    std::vector<PreviewFrame> frames;
    float length = 0;
    ASSERT_TRUE(game->psiFxPreviewFrames(3, 0, frames, length, false));
    EXPECT_EQ(frames, (std::vector<PreviewFrame>{{3, 4, 0}, {3, 9, 1}}));
    {
        std::lock_guard<std::mutex> held(game->assets.lock);
        EXPECT_TRUE(game->assets.lowQueue.empty());
    }
    ASSERT_TRUE(game->psiFxPreviewFrames(3, 0, frames, length, true));
    ASSERT_TRUE(game->psiFxPreviewFrames(19, 0, frames, length, true));
    EXPECT_EQ(frames, (std::vector<PreviewFrame>{{-6, 5, 1}}));
    EXPECT_FALSE(game->psiFxPreviewFrames(77, 0, frames, length, true));
    {
        std::lock_guard<std::mutex> held(game->assets.lock);
        EXPECT_EQ(std::vector<std::string>(game->assets.lowQueue.begin(), game->assets.lowQueue.end()),
                  (std::vector<std::string>{"effects/Effect/eff003/f002.png", "effects/Effect/eff003/f004.png",
                                            "effects/Effect/eff003/f009.png"}));
        EXPECT_EQ(std::vector<std::string>(game->assets.warmQueue.begin(), game->assets.warmQueue.end()),
                  (std::vector<std::string>{"effects/Effect/eff006/f001.png#purple-shield",
                                            "effects/Effect/eff006/f005.png#purple-shield"}));
    }
    // Read once: a changed file is not read again.
    content.dir.write("fx/psi_fx.json", R"({"77": {"acts": {"src_up": [1]}}})");
    EXPECT_FALSE(game->psiFxPreviewFrames(77, 0, frames, length, false));
    EXPECT_NE(game->psiFx(3), nullptr);
}

}  // namespace
}  // namespace kovrane
