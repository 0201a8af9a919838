/*
 * Checks how a published layout text becomes stored placements and what happens when it cannot be
 * used. A text goes in through HudLayout::fromJson, or from disk through hud::loadPublishedLayout,
 * which chooses between an updated copy and the asset copy; both fill the one shared store of
 * placements by profile and piece. expectStore then compares that whole store, and the hash of
 * each profile, with a list of expected placements. Because the store is shared, the table tests
 * reset it before each case and plant a hidden quick menu, which the read has to clear.
 */
#include "hud/HudLayout.h"
#include "hud/HudLayoutFile.h"
#include "tests/hud/hud_support.h"
#include "tests/support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Indices into the store, which the cases below pair with the names phone_landscape,
// phone_portrait and pc in the JSON. A different order of profiles would make the expectations
// look at the wrong one.
constexpr int32_t landscape = 0, portrait = 1, pc = 2;
constexpr int32_t pieceOf(HudPiece p) { return static_cast<int32_t>(p); }

// One piece that a text is expected to move or hide. Pieces not listed are expected to be neutral,
// so a case also fails when a read places something extra.
struct Placed {
    int32_t profile;
    HudPiece piece;
    HudPlacement placement;
};

using Store = std::array<std::array<HudPlacement, hudPieceCount>, hudProfileCount>;

// Copies the placements out, so the result keeps its values when the store is reset or overwritten
// later.
Store snapshot() {
    Store s;
    for (int32_t p = 0; p < hudProfileCount; ++p)
        for (int32_t i = 0; i < hudPieceCount; ++i) s[p][i] = HudLayout::placement(p, i);
    return s;
}

// The hash is taken for the profile in force, so each profile is selected in turn. Afterwards
// profile 0 is in force, whichever was before.
std::array<uint64_t, hudProfileCount> hashes() {
    std::array<uint64_t, hudProfileCount> h{};
    for (int32_t p = 0; p < hudProfileCount; ++p) {
        HudLayout::setProfile(p);
        h[p] = HudLayout::hash();
    }
    HudLayout::setProfile(0);
    return h;
}

std::string describe(const HudPlacement& p) {
    return "moved " + std::to_string(p.moved) + " gone " + std::to_string(p.gone) + " ax " +
           std::to_string(p.ax) + " ay " + std::to_string(p.ay) + " x " + std::to_string(p.x) +
           " y " + std::to_string(p.y) + " s " + std::to_string(p.s);
}

// Every placement of every profile equals the expected ones (the rest neutral), and so does each
// profile's hash.
void expectStore(const std::vector<Placed>& expected, const std::string& name) {
    // Both readings come first, because the end of this function overwrites the store. When it
    // returns, the store holds the expected placements and no longer what the read left there.
    const Store actual = snapshot();
    const auto actualHashes = hashes();
    // The braces give each entry its default, neutral placement before the expected ones are set.
    Store want{};
    for (const Placed& e : expected) want[e.profile][pieceOf(e.piece)] = e.placement;
    for (int32_t p = 0; p < hudProfileCount; ++p)
        for (int32_t i = 0; i < hudPieceCount; ++i) {
            const HudPlacement& a = actual[p][i];
            const HudPlacement& w = want[p][i];
            // Floats are compared exactly, so an expected value has to be reached as the loader
            // reaches it. That is why the bag's x is spelled out as -200.0f + 140.0f * 1.2f in its
            // case.
            const bool same = a.moved == w.moved && a.gone == w.gone && a.ax == w.ax &&
                              a.ay == w.ay && a.x == w.x && a.y == w.y && a.s == w.s;
            EXPECT_TRUE(same) << name << ": profile " << p << " piece " << hudPieceTable[i].id
                              << "\n  got    " << describe(a) << "\n  wanted " << describe(w);
        }
    // The same placements are now written by hand and hashed again. Equal hashes show that a
    // layout read from text cannot be told by its hash from one set directly.
    hud::resetLayoutState();
    for (const Placed& e : expected) HudLayout::placement(e.profile, pieceOf(e.piece)) = e.placement;
    EXPECT_EQ(hashes(), actualHashes) << name;
}

using PublishedLayout = HudGeometryTest;

// Unknown names and unusable pieces are dropped one by one while the rest still counts. The chat
// log moves only if freePosition is exactly true (1 is not enough), yet can be hidden without it.
// In the landscape touch profile a moved menu without a bag member also places the bag, with the
// same anchors, y and size, and x further right by 140 times the size: -200 + 168 = -32 at size
// 1.2. A bag member of whatever kind stops that.
TEST_F(PublishedLayout, ReadsPlacementsAndSkipsWhatItCannotUse) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Placed> expected;
    };
    // Offsets must lie strictly between -3000 and 3000: 2999.5 is kept, while 3000 drops the
    // piece. Anchors lose their fraction and are then held to 0..2, so 1.9 becomes 1, 7 becomes 2
    // and -0.5 becomes 0. The size is held to 0.7..1.5, but 1e39 does not fit a float and drops
    // the piece instead of being clamped. A missing member counts as 0, a missing size as 1.
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"example",
         R"({"version": 1, "layouts": {"phone_portrait": {"minimap": {"ax": 2, "ay": 0, "x": -8, "y": 8, "s": 1.2},
             "stick": {"gone": true}}}})",
         {{portrait, HudPiece::minimap, moved(2, 0, -8, 8, 1.2f)}, {portrait, HudPiece::stick, gone()}}},
        {"version written with a zero fraction",
         R"({"version": 1.0, "layouts": {"pc": {"plate": {"x": 4}}}})",
         {{pc, HudPiece::plate, moved(0, 0, 4, 0, 1)}}},
        {"comments and other keys",
         "// published\n{\"what\": \"test\", /* block */ \"version\": 1, \"layouts\": {\"pc\": {\n"
         "  \"plate\": {\"x\": 4} // line\n}}}",
         {{pc, HudPiece::plate, moved(0, 0, 4, 0, 1)}}},
        {"every profile, members missing take their defaults",
         R"({"version": 1, "layouts": {"phone_landscape": {"attack": {"ax": 1, "ay": 1}},
             "phone_portrait": {"talk": {"y": -12.5}}, "pc": {"sys": {"gone": true}, "daily": {}}}})",
         {{landscape, HudPiece::attack, moved(1, 1, 0, 0, 1)},
          {portrait, HudPiece::talk, moved(0, 0, 0, -12.5f, 1)},
          {pc, HudPiece::sys, gone()},
          {pc, HudPiece::daily, moved(0, 0, 0, 0, 1)}}},
        {"unknown profiles, piece ids and non-object pieces",
         R"({"version": 1, "layouts": {"tablet": {"plate": {"x": 5}}, "pc": {"Plate": {"x": 1}, "skill5": {"x": 1},
             "minimap": 3, "party": [1], "pk": {"x": 6}}, "phone_portrait": "plate"}})",
         {{pc, HudPiece::pk, moved(0, 0, 6, 0, 1)}}},
        {"offsets at the limit",
         R"({"version": 1, "layouts": {"pc": {"plate": {"x": 2999.5, "y": -2999}, "pk": {"x": 3000},
             "buffs": {"x": -3000}, "party": {"y": 3000}, "menu": {"y": -3000.5}}}})",
         {{pc, HudPiece::plate, moved(0, 0, 2999.5f, -2999, 1)}}},
        {"anchors and size clamped",
         R"({"version": 1, "layouts": {"pc": {"plate": {"ax": 1.9, "ay": 7, "s": 0.2},
             "pk": {"ax": -4, "ay": -0.5, "s": 9}, "buffs": {"ax": 2.99, "s": 1.25}}}})",
         {{pc, HudPiece::plate, moved(1, 2, 0, 0, 0.7f)},
          {pc, HudPiece::pk, moved(0, 0, 0, 0, 1.5f)},
          {pc, HudPiece::buffs, moved(2, 0, 0, 0, 1.25f)}}},
        {"size beyond a float skips the piece",
         R"({"version": 1, "layouts": {"pc": {"plate": {"s": 1e39}, "pk": {"x": 1}}}})",
         {{pc, HudPiece::pk, moved(0, 0, 1, 0, 1)}}},
        {"chat log needs freePosition to move, not to go",
         R"({"version": 1, "layouts": {"pc": {"chatlog": {"ax": 0, "ay": 2, "x": 10, "y": -60}},
             "phone_landscape": {"chatlog": {"ax": 0, "ay": 2, "x": 10, "y": -60, "freePosition": true}},
             "phone_portrait": {"chatlog": {"gone": true}}}})",
         {{landscape, HudPiece::chatlog, moved(0, 2, 10, -60, 1)}, {portrait, HudPiece::chatlog, gone()}}},
        {"chat log with freePosition not true stays",
         R"({"version": 1, "layouts": {"pc": {"chatlog": {"x": 10, "freePosition": 1}}}})",
         {}},
        {"gone that is not true is read as a placement",
         R"({"version": 1, "layouts": {"pc": {"plate": {"gone": "yes", "x": 3}, "pk": {"gone": false}}}})",
         {{pc, HudPiece::plate, moved(0, 0, 3, 0, 1)}, {pc, HudPiece::pk, moved(0, 0, 0, 0, 1)}}},
        {"missing bag follows a moved menu on touch profiles only",
         R"({"version": 1, "layouts": {"phone_landscape": {"menu": {"ax": 2, "ay": 2, "x": -200, "y": -40, "s": 1.2}},
             "pc": {"menu": {"ax": 2, "ay": 2, "x": -200, "y": -40, "s": 1.2}}}})",
         {{landscape, HudPiece::menu, moved(2, 2, -200, -40, 1.2f)},
          {landscape, HudPiece::bag, moved(2, 2, -200.0f + 140.0f * 1.2f, -40, 1.2f)},
          {pc, HudPiece::menu, moved(2, 2, -200, -40, 1.2f)}}},
        {"a bag member, even unusable, or a gone menu switches the bag rule off",
         R"({"version": 1, "layouts": {"phone_landscape": {"menu": {"x": -200}, "bag": 5},
             "phone_portrait": {"menu": {"gone": true}}}})",
         {{landscape, HudPiece::menu, moved(0, 0, -200, 0, 1)}, {portrait, HudPiece::menu, gone()}}},
    };
    for (const Case& c : cases) {
        hud::resetLayoutState();
        HudLayout::placement(pc, pieceOf(HudPiece::quickmenu)) = gone();  // must be reset
        std::string error = "untouched";
        // An empty text is a success that places nothing. An empty updated copy on disk is
        // different: loadPublishedLayout turns it down and falls back to the asset copy.
        EXPECT_TRUE(HudLayout::fromJson(c.text, &error)) << c.name << ": " << error;
        expectStore(c.expected, c.name);
    }
}

// A member of the wrong type, such as an x given as text, fails the whole file, and pieces read
// before it are lost too. This is stricter than a piece that is no object, which is merely
// skipped.
TEST_F(PublishedLayout, UnusableFilesFailWithAReasonAndLeaveTheLayoutNeutral) {
    struct Case {
        const char* text;
        std::string reason;  // exact, or empty: the JSON reader's own message
    };
    // A missing version counts as 0. Fractions are compared as they are, so 0.99 and 1.5 are
    // refused and not rounded to 1, and 2.0 is reported as 2. A text whose top level is an array
    // is reported as having no layouts, even with a version inside.
    const std::vector<Case> cases = {
        {R"({"version": 1, "layouts": {"pc": {"plate": {"x": 1}}})", ""},
        {"not json", ""},
        {R"({"layouts": {"pc": {"plate": {"x": 1}}}})", "version 0"},
        {R"({"version": 2, "layouts": {"pc": {"plate": {"x": 1}}}})", "version 2"},
        {R"({"version": 1.5, "layouts": {"pc": {"plate": {"x": 1}}}})", "version 1.5"},
        {R"({"version": 0.99, "layouts": {"pc": {"plate": {"x": 1}}}})", "version 0.99"},
        {R"({"version": 2.0, "layouts": {"pc": {"plate": {"x": 1}}}})", "version 2"},
        {R"({"version": 1})", "no layouts"},
        {R"([{"version": 1, "layouts": {}}])", "no layouts"},
        {R"({"version": 1, "layouts": [{"pc": {}}]})", "no layouts"},
        {R"({"version": "1", "layouts": {"pc": {"plate": {"x": 1}}}})", ""},
        {R"({"version": 1, "layouts": {"pc": {"plate": {"x": 1}, "pk": {"x": "10"}}}})", ""},
        {R"({"version": 1, "layouts": {"pc": {"plate": {"s": null}}}})", ""},
        {R"({"version": 1, "layouts": {"pc": {"plate": {"ax": [1]}}}})", ""},
        {R"({"version": 1, "layouts": {"pc": {"plate": {"ay": {"v": 1}}}}})", ""},
    };
    for (const Case& c : cases) {
        hud::resetLayoutState();
        // Hidden beforehand to show that a failed read clears the store as well: the former layout
        // does not stay in force.
        HudLayout::placement(pc, pieceOf(HudPiece::quickmenu)) = gone();
        std::string error;
        EXPECT_FALSE(HudLayout::fromJson(c.text, &error)) << c.text;
        if (c.reason.empty())
            EXPECT_FALSE(error.empty()) << c.text;
        else
            EXPECT_EQ(error, c.reason) << c.text;
        expectStore({}, c.text);
        // The error text is optional, so each failing path has to work without a place to write
        // its reason.
        EXPECT_FALSE(HudLayout::fromJson(c.text)) << "without an error text: " << c.text;
    }
}

// SDL's log lines while a test runs.
struct LogCapture {
    std::vector<std::string> lines;
    SDL_LogOutputFunction saved = nullptr;
    void* savedData = nullptr;
    LogCapture() {
        // The function in use is remembered before it is replaced, and the destructor puts it
        // back. Captures may therefore nest, as long as the inner one ends first.
        SDL_LogGetOutputFunction(&saved, &savedData);
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                // SDL holds the address of this object for as long as the capture lasts, so it
                // must not be copied or moved in that time.
                static_cast<LogCapture*>(self)->lines.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { SDL_LogSetOutputFunction(saved, savedData); }
};

// A usable updated copy wins and the asset copy is then left out entirely: its minimap does not
// appear among the expected pieces. If the updated copy is refused, the asset copy alone decides,
// and without one the layout stays neutral.
TEST_F(PublishedLayout, PrefersAUsableUpdatedCopyAndLogsTheOutcome) {
    const std::string updatedValid =
        R"({"version": 1, "layouts": {"pc": {"plate": {"x": 5}, "pk": {"y": 6}}, "phone_portrait": {"stick": {"gone": true}}}})";
    const std::string assetValid = R"({"version": 1, "layouts": {"pc": {"minimap": {"x": -7}}}})";
    // Three entries, and the log says 3 pieces moved, so the hidden stick is counted along with
    // the two that have a place.
    const std::vector<Placed> fromUpdated = {{pc, HudPiece::plate, moved(0, 0, 5, 0, 1)},
                                             {pc, HudPiece::pk, moved(0, 0, 0, 6, 1)},
                                             {portrait, HudPiece::stick, gone()}};
    const std::vector<Placed> fromAsset = {{pc, HudPiece::minimap, moved(0, 0, -7, 0, 1)}};
    // Exactly 1 MiB of valid JSON: one byte too many.
    std::string oneMiB = updatedValid;
    // Spaces after the closing brace leave the JSON valid, so the size alone decides: 1048576
    // bytes are refused and 1048575 are read.
    oneMiB.resize(1048576, ' ');
    std::string justUnder = oneMiB;
    justUnder.pop_back();

    // The reason goes between the brackets. A copy that is too large, empty or not on disk has
    // none, and the line then shows an empty pair.
    const std::string notUsed = "[hudlayout] the published layout is not used (";
    struct Case {
        const char* name;
        std::optional<std::string> updated;  // nullopt: no updated copy
        // Sets apart having no path at all, which logs nothing, from a path to a file that does
        // not exist, which is logged as a copy not used.
        bool updatedExists;
        std::optional<std::string> asset;    // nullopt: no asset copy
        // Only the updated copy is reported. An asset copy adds no line, whether it is read, empty
        // or broken.
        std::vector<std::string> log;
        std::vector<Placed> expected;
    };
    const std::vector<Case> cases = {
        {"nothing at all", std::nullopt, false, std::nullopt, {}, {}},
        {"asset copy only", std::nullopt, false, assetValid, {}, fromAsset},
        {"broken asset copy is silent", std::nullopt, false, "{oops", {}, {}},
        {"empty asset copy", std::nullopt, false, "", {}, {}},
        {"updated copy wins", updatedValid, true, assetValid,
         {"[hudlayout] the published layout: read (3 pieces moved)"}, fromUpdated},
        {"updated copy just under 1 MiB", justUnder, true, assetValid,
         {"[hudlayout] the published layout: read (3 pieces moved)"}, fromUpdated},
        {"updated copy of 1 MiB", oneMiB, true, assetValid, {notUsed + "): the app's own"}, fromAsset},
        {"empty updated copy", "", true, assetValid, {notUsed + "): the app's own"}, fromAsset},
        {"updated copy missing on disk", "", false, assetValid, {notUsed + "): the app's own"}, fromAsset},
        {"updated copy of another version", R"({"version": 2, "layouts": {}})", true, assetValid,
         {notUsed + "version 2): the app's own"}, fromAsset},
        {"updated copy without layouts, no asset copy", R"({"version": 1})", true, std::nullopt,
         {notUsed + "no layouts): the app's own"}, {}},
    };
    for (const Case& c : cases) {
        hud::resetLayoutState();
        HudLayout::placement(landscape, pieceOf(HudPiece::quickmenu)) = gone();
        TempDir dir;
        std::string updatedPath;
        if (c.updated) {
            updatedPath = dir.file("updated.json");
            if (c.updatedExists) dir.write("updated.json", *c.updated);
        }
        if (c.asset) dir.write("asset.json", *c.asset);
        const std::string assetPath = c.asset ? dir.file("asset.json") : std::string();
        // Made anew in each round, so every case starts without lines and SDL's former output
        // returns before the next one.
        LogCapture log;
        // The asset path is handed over as a function, which leaves it to the loader whether and
        // when to ask for it.
        hud::loadPublishedLayout(updatedPath, [&] { return assetPath; });
        EXPECT_EQ(log.lines, c.log) << c.name;
        expectStore(c.expected, c.name);
    }
}

TEST_F(PublishedLayout, SyntaxErrorInTheUpdatedCopyIsLoggedWithTheReadersMessage) {
    TempDir dir;
    // The text breaks off after a key, so the JSON reader itself fails before version or layouts
    // can be judged.
    dir.write("updated.json", "{\"version\": 1, \"layouts\": ");
    LogCapture log;
    // The empty asset path stands for no asset copy, so nothing else can fill the layout.
    hud::loadPublishedLayout(dir.file("updated.json"), [] { return std::string(); });
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    // rfind with position 0 looks at the start only, so this tests that the line begins with the
    // text.
    EXPECT_EQ(line.rfind("[hudlayout] the published layout is not used (", 0), 0u) << line;
    // Only a fixed part of the message is looked for, since the rest is worded by the JSON
    // library.
    EXPECT_NE(line.find("parse error"), std::string::npos) << line;
    expectStore({}, "syntax error");
}

}  // namespace
}  // namespace kovrane::test
