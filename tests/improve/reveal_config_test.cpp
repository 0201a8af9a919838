// The reveal tuning file: defaults, clamps, number and string kinds, array
// rules, the stop at a bad array element, and the one read per run.

#include "core/Game.h"
#include "improve/RevealConfig.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace kovrane {
namespace {

// Feeds small JSON texts to the tuning reader and compares the resulting config with expected
// values. revealFrom parses a text, lets readRevealConfig write over a default-built config and
// hands that config back, so a key that was absent or refused shows up as its default. The
// reader's return value names the array element where it stopped, or is empty after a full read,
// and reaches the test through stoppedAt. The last test goes through Game instead, with real files
// in a content folder, because the single read and the log line happen there.
RevealConfig revealFrom(const char* text, std::string* stoppedAt = nullptr) {
    RevealConfig c;
    std::string where = readRevealConfig(nlohmann::json::parse(text), c);
    if (stoppedAt) *stoppedAt = where;
    return c;
}

TEST(RevealConfigRead, DefaultsWithoutAFile) {
    // JSON null parses without an error but holds no keys, so what comes back is the defaults
    // alone.
    const RevealConfig c = revealFrom("null");
    // The config keeps seconds while the file's flyMs and dimMs keys are in milliseconds.
    EXPECT_FLOAT_EQ(c.fly, 0.38f);
    EXPECT_FLOAT_EQ(c.flyStagger, 0.07f);
    EXPECT_FLOAT_EQ(c.dim, 0.25f);
    EXPECT_EQ(c.dimAlpha, 200);
    // The per-grade arrays are indexed by the grade itself, from 1 to 6, so slot 4 is grade 4 and
    // not the fourth entry.
    EXPECT_EQ(c.gradeColors[4], packTextColor(255, 70, 60));
    EXPECT_EQ(c.framePiece[2], "gacha_frame_5");
    EXPECT_FLOAT_EQ(c.frameFit[4], 1.067f);
    EXPECT_EQ(c.bannerPiece[4], "");
    EXPECT_EQ(c.bannerPiece[6], "banner_myth");
    EXPECT_FLOAT_EQ(c.hold, 12);
    EXPECT_EQ(c.soundFlyIn, "NewCharWindow");
    EXPECT_EQ(c.standInCardBackTint, packTextColor(70, 80, 110));
}

// Each row is read into a new config, so no row can lean on the one before. A refused value is
// recognised by the default staying in place: "100" as a string leaves dim at 0.25.
TEST(RevealConfigRead, ClampsAndKinds) {
    struct Case {
        const char* file;
        std::function<bool(const RevealConfig&)> holds;
        const char* what;
    } cases[] = {
        {R"({"dimMs": -5})", [](const RevealConfig& c) { return c.dim == 0; }, "negative ms gives 0 s"},
        {R"({"flyMs": 20000})", [](const RevealConfig& c) { return c.fly == 20; }, "20000 ms is 20 s"},
        {R"({"flyMs": 20001})", [](const RevealConfig& c) { return c.fly == 20; }, "above 20 s clamps"},
        {R"({"flyMs": 500.5})", [](const RevealConfig& c) { return std::abs(c.fly - 0.5005f) < 1e-6f; }, "float ms"},
        {R"({"grades6": {"big": {"holdMs": 50000}}})", [](const RevealConfig& c) { return c.hold == 20; }, "hold"},
        {R"({"dimAlpha": 255})", [](const RevealConfig& c) { return c.dimAlpha == 255; }, "alpha at top"},
        {R"({"dimAlpha": 300})", [](const RevealConfig& c) { return c.dimAlpha == 255; }, "alpha clamps"},
        {R"({"dimAlpha": 99.9})", [](const RevealConfig& c) { return c.dimAlpha == 99; }, "truncated"},
        {R"({"grades6": {"big": {"sparks": 80}}})", [](const RevealConfig& c) { return c.sparks == 80; }, "80"},
        {R"({"grades6": {"big": {"sparks": 100}}})", [](const RevealConfig& c) { return c.sparks == 80; }, "100"},
        {R"({"grades6": {"big": {"sparks": 81}}})", [](const RevealConfig& c) { return c.sparks == 80; }, "81"},
        {R"({"kit": {"singleMaxUpscale": 10}})", [](const RevealConfig& c) { return c.singleMaxUpscale == 4; },
         "upscale clamps"},
        {R"({"kit": {"singleMaxUpscale": 0.4}})", [](const RevealConfig& c) { return c.singleMaxUpscale == 0.5f; },
         "upscale low"},
        {R"({"grades6": {"big": {"fakeAt": 1}}})", [](const RevealConfig& c) { return c.fakeAt == 0.95f; }, "fake"},
        {R"({"grades6": {"big": {"fakeAt": 0}}})", [](const RevealConfig& c) { return c.fakeAt == 0; }, "fake off"},
        {R"({"hero": {"shakePx": true}})", [](const RevealConfig& c) { return c.heroShakePx == 9; }, "true no number"},
        {R"({"hero": {"shakePx": 61}})", [](const RevealConfig& c) { return c.heroShakePx == 60; }, "shake 60"},
        {R"({"glow": {"eff": 100000}})", [](const RevealConfig& c) { return c.glowEff == 99999; }, "eff clamps"},
        {R"({"glow": {"eff": -3}})", [](const RevealConfig& c) { return c.glowEff == 0; }, "eff low"},
        {R"({"myth": {"attackFirst": 1}})", [](const RevealConfig& c) { return c.attackFirst; }, "1 is no bool"},
        {R"({"myth": {"attackFirst": false}})", [](const RevealConfig& c) { return !c.attackFirst; }, "false"},
        {R"({"sounds": {"flyIn": 7}})", [](const RevealConfig& c) { return c.soundFlyIn == "NewCharWindow"; },
         "number is no name"},
        {R"({"grades6": {"big": {"sounds": {"tick": "click2"}}}})",
         [](const RevealConfig& c) { return c.soundTick == "click2"; }, "nested sound"},
        {R"({"grades6": {"big": {"raysTurnSec": 3}}})", [](const RevealConfig& c) { return c.raysTurnSec == 3; },
         "seconds, not ms"},
        {R"({"dimMs": "100"})", [](const RevealConfig& c) { return c.dim == 0.25f; }, "string is no number"},
    };
    // EXPECT lets the loop run on after a failing row, and the message carries the row's label and
    // JSON.
    for (const Case& t : cases) EXPECT_TRUE(t.holds(revealFrom(t.file))) << t.what << ": " << t.file;
}

TEST(RevealConfigRead, ArrayRules) {
    // A two-element three-grade colour array sets only grade 1.
    RevealConfig c = revealFrom(R"({"gradeColors": [[1, 2, 3], [4, 5, 6]]})");
    // Element 0 of a file array is a placeholder. In the three-grade form elements 1, 2 and 3 go
    // to grades 1, 4 and 6, so [4, 5, 6] lands on grade 1 and [1, 2, 3] is ignored.
    EXPECT_EQ(c.gradeColors[1], packTextColor(4, 5, 6));
    EXPECT_EQ(c.gradeColors[4], packTextColor(255, 70, 60));
    EXPECT_EQ(c.gradeColors[6], packTextColor(255, 196, 70));
    EXPECT_EQ(c.gradeColors[0], 0xFF000000u);

    // A colour of the wrong length is passed over and reading goes on, unlike a wrong kind of
    // value inside a colour of three, which stops the read.
    c = revealFrom(R"({"gradeColors": [0, [300, -1, 20], [1, 2, 3, 4], [true, false, 9]]})");
    EXPECT_EQ(c.gradeColors[1], packTextColor(255, 0, 20)) << "channels clamp";
    EXPECT_EQ(c.gradeColors[4], packTextColor(255, 70, 60)) << "four numbers are skipped";
    EXPECT_EQ(c.gradeColors[6], packTextColor(1, 0, 9)) << "true and false count as 1 and 0";

    // Here a wrong kind costs just its own entry: "x" leaves grade 6 at 1.033 and the number 5
    // leaves grade 4's frame name. The fits are clamped to 0.8 and 1.3.
    c = revealFrom(R"({"kit": {"frameFit": [0, 2.0, 0.1, "x"], "frame": [0, "a", 5, "c"]}})");
    EXPECT_FLOAT_EQ(c.frameFit[1], 1.3f);
    EXPECT_FLOAT_EQ(c.frameFit[4], 0.8f);
    EXPECT_FLOAT_EQ(c.frameFit[6], 1.033f);
    EXPECT_EQ(c.framePiece[1], "a");
    EXPECT_EQ(c.framePiece[4], "gacha_frame_2");
    EXPECT_EQ(c.framePiece[6], "c");

    // Under grades6 the element index is the grade, so "two" goes to grade 2. The eighth banner,
    // "b7", has no grade and is dropped.
    c = revealFrom(R"({"grades6": {"frame": [0, 1, "two"], "banner": [0, "b1", "b2", "b3", "b4", "b5", "b6", "b7"]}})");
    EXPECT_EQ(c.framePiece[1], "gacha_frame_1");
    EXPECT_EQ(c.framePiece[2], "two");
    EXPECT_EQ(c.bannerPiece[6], "b6");

    // The six-grade form is read later and wins.
    c = revealFrom(R"({"glow": {"alpha": [0, 10, 20, 300]}, "grades6": {"glow": {"alpha": [0, 1, 2, 3, 4]}}})");
    // The three-grade array first gives 10, 20 and 255 to grades 1, 4 and 6. The six-grade one
    // then overwrites grades 1 to 4 and ends there, so grade 6 keeps 255 and grade 5 its default
    // 215.
    EXPECT_FLOAT_EQ(c.glow.alpha[1], 1);
    EXPECT_FLOAT_EQ(c.glow.alpha[4], 4);
    EXPECT_FLOAT_EQ(c.glow.alpha[6], 255) << "glow alpha clamps to 255";
    EXPECT_FLOAT_EQ(c.glow.alpha[5], 215);
}

TEST(RevealConfigRead, BadArrayElementStopsTheRest) {
    std::string where;
    const RevealConfig c = revealFrom(R"({
        "dimMs": 100,
        "glow": {"scale": [0, 2.0, "x", 4.0], "alpha": [0, 50]},
        "hero": {"shakePx": 20},
        "standIn": {"frame": "other"}
    })", &where);
    // The index counts the file's elements, not grades: element 2 is the value meant for grade 4.
    EXPECT_EQ(where, "glow.scale[2]");
    EXPECT_FLOAT_EQ(c.dim, 0.1f) << "read before the bad element";
    EXPECT_FLOAT_EQ(c.glow.scale[1], 2.0f) << "read before the bad element";
    EXPECT_FLOAT_EQ(c.glow.scale[4], 1.05f);
    // The stop also covers keys that come later in the reader's order, so alpha, hero and standIn
    // stay at their defaults.
    EXPECT_FLOAT_EQ(c.glow.alpha[1], 80);
    EXPECT_EQ(c.heroShakePx, 9);
    EXPECT_EQ(c.standInFrame, "hud_more_panel");

    // A null channel stops the read although true and false pass as numbers.
    const RevealConfig inColour = revealFrom(R"({"gradeColors": [0, [1, null, 3]], "hero": {"shakePx": 20}})", &where);
    EXPECT_EQ(where, "gradeColors[1][1]");
    EXPECT_EQ(inColour.heroShakePx, 9);

    // where still holds the previous path, so finding it empty shows that a full read overwrites
    // it. A short array is no reason to stop.
    revealFrom(R"({"glow": {"scale": [0, 1, 2]}, "hero": {"shakePx": 20}})", &where);
    EXPECT_EQ(where, "");
}

TEST(RevealConfigGame, ReadOnceEvenAfterAFailureAndLogsAStop) {
    {
        // content is declared before game, so the folder outlives the game that reads from it.
        test::PictureContent content;
        content.dir.write("fx/gacha_reveal.json", "{ not json");
        auto game = std::make_unique<Game>();
        EXPECT_FLOAT_EQ(game->revealConfig().fly, 0.38f);
        // This text is valid and would give 1.0 s, so 0.38 proves that the failed first attempt
        // counted as the one read.
        content.dir.write("fx/gacha_reveal.json", R"({"flyMs": 1000})");
        EXPECT_FLOAT_EQ(game->revealConfig().fly, 0.38f) << "the file is not read again";
    }
    {
        test::PictureContent content;
        content.dir.write("fx/gacha_reveal.json", R"({"flyMs": 1000, "gradeColors": [0, [1, "x", 3]], "dimAlpha": 7})");
        // The new Game has its own read still to come, so it picks up the second file.
        auto game = std::make_unique<Game>();
        EXPECT_FLOAT_EQ(game->revealConfig().fly, 1.0f);
        EXPECT_EQ(game->revealConfig().dimAlpha, 7) << "dimAlpha comes before the colours";
        EXPECT_NE(content.dir.read("client.log").find("[gacha] fx/gacha_reveal.json: bad value at gradeColors[1][1]"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace kovrane
