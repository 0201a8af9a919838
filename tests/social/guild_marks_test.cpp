// Guild marks: the table reader, the cell numbering and whole-pixel zoom as plain functions; then the game's
// loading (retry, refusal for the run), readiness with its capped log lines, the sheet checks and the drawing,
// probed pixel by pixel at UI scale 1 and 1.5.

#include "social/GuildMarks.h"
#include "Marks.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/GeneratedWorld.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/frame_support.h"
#include "content/OnDemand.h"
#include "core/Clock.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

using nlohmann::json;

// Pins down how guild marks get from a JSON table and a sheet picture to window pixels. The first
// tests call the plain functions with literal inputs: which tables are accepted, how a mark number
// becomes a cell, and how zoom and UI scale become whole pixels. The fixture tests write a table
// and a sheet into a content folder, then ask a headless game to load, check readiness or draw.
// They share the load state in social.guildMarks and a captured SDL log, because a refusal must
// last for the run and each report must stay within its cap. Content therefore has to be on disk
// before a game first asks for it.
TEST(GuildMarkTableReader, AcceptsAndRefusesByTheRules) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The cases sit in pairs on either side of a limit: a cell side of 4 or 64 passes while 3 or
    // 65 fails, and 256 columns pass while 257 fail. A mark number must fit the grid, so with 4 x
    // 4 cells 16 passes and 17 fails. Numbers must be written as integers: 16.0, 1e1 and 2.0 all
    // parse as floating point and are refused, though their values are whole.
    const Case cases[] = {
        {R"({"cell": [16, 12], "cols": 10, "rows": 2, "ids": [3, 1, 20]})", true},
        {R"({"cell": [4, 64], "cols": 256, "rows": 1, "ids": [256]})", true},
        {R"({"cell": [3, 16], "cols": 4, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16, 65], "cols": 4, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16], "cols": 4, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16, 12, 8], "cols": 4, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16.0, 16], "cols": 4, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16, 16], "cols": 1e1, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16, 16], "cols": 0, "rows": 4, "ids": [1]})", false},
        {R"({"cell": [16, 16], "cols": 257, "rows": 1, "ids": [1]})", false},
        {R"({"cell": [16, 16], "cols": 1, "rows": 256, "ids": [256]})", true},
        {R"({"cell": [16, 16], "cols": 4, "ids": [1]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": "4", "ids": [1]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": []})", true},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [5, 5]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [0]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [16]})", true},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [17]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [-1]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [2.0]})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": {"a": 1}})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4})", false},
        {R"({"cell": [16, 16], "cols": 4, "rows": 4, "ids": [1], "note": "other keys are fine"})", true},
        {R"([{"cell": [16, 16], "cols": 4, "rows": 4, "ids": [1]}])", false},
        {R"(null)", false},
    };
    // Each text is well-formed JSON, so parse() does not throw and a refusal comes from the
    // reader's own rules.
    for (const Case& c : cases) {
        const std::optional<GuildMarkTable> t = readGuildMarkTable(json::parse(c.text));
        EXPECT_EQ(t.has_value(), c.valid) << c.text;
    }
}

// The ids must come back in file order, neither sorted nor renumbered, because that order is what
// the picker shows. 256 is the last cell of a 256 x 1 grid, so the largest number is covered as
// well.
TEST(GuildMarkTableReader, KeepsTheFieldsAndTheFileOrder) {
    const auto t = readGuildMarkTable(json::parse(R"({"cell": [4, 64], "cols": 256, "rows": 1, "ids": [7, 256, 1]})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cellW, 4);
    EXPECT_EQ(t->cellH, 64);
    EXPECT_EQ(t->cols, 256);
    EXPECT_EQ(t->rows, 1);
    EXPECT_EQ(t->ids, (std::vector<int32_t>{7, 256, 1}));
}

TEST(GuildMarkGeometry, WholePixelZoom) {
    struct Case {
        int32_t zoom;
        float scale;
        int32_t k;
    };
    // The trailing values are the sizes before rounding, zoom x scale x 32/27. For zoom 3 at scale
    // 1.5 that is 5.33, hence 5 pixels per sheet pixel. 1.265625 is 81/64, which a float holds
    // exactly, so the product is a true 1.5 and tests the half itself, not a neighbour of it.
    const Case cases[] = {
        {1, 1.0f, 1},       // 1.19
        {2, 1.0f, 2},       // 2.37
        {3, 1.0f, 4},       // 3.56
        {1, 1.5f, 2},       // 1.78
        {3, 1.5f, 5},       // 5.33
        {1, 0.5f, 1},       // 0.59, at least 1
        {1, 0.4f, 1},       // 0.47 would round to 0
        {1, 1.265625f, 2},  // exactly 1.5: halves go up
        {1, 1.2650f, 1},    // just under 1.5
    };
    for (const Case& c : cases) EXPECT_EQ(guildMarkPixels(c.zoom, c.scale), c.k) << c.zoom << " at " << c.scale;
}

TEST(GuildMarkGeometry, CellsRunLeftToRightThenDown) {
    struct Case {
        int32_t n;
        SDL_Rect cell;
    };
    // Mark numbers start at 1, so the cell index is n - 1. For 25 in 10 columns the index is 24,
    // which is column 4, row 2, and so x = 4 x 16 = 64 and y = 2 x 12 = 24.
    const Case cases[] = {
        {1, {0, 0, 16, 12}}, {2, {16, 0, 16, 12}}, {10, {144, 0, 16, 12}}, {11, {0, 12, 16, 12}}, {25, {64, 24, 16, 12}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = guildMarkCell(c.n, 16, 12, 10);
        // SDL_Rect has no == operator, so the fields are compared one by one.
        EXPECT_TRUE(r.x == c.cell.x && r.y == c.cell.y && r.w == c.cell.w && r.h == c.cell.h) << c.n;
    }
    // A sheet one cell row high holds marks 1-10 of a 10-column grid, not 11.
    EXPECT_TRUE(guildMarkRowFits(10, 12, 10, 12));
    // Mark 11 lies in the second row and needs the sheet to reach 2 x 12 = 24 pixels. A height of
    // 23 cuts off its last pixel line and must count as not fitting.
    EXPECT_FALSE(guildMarkRowFits(11, 12, 10, 12));
    EXPECT_FALSE(guildMarkRowFits(11, 12, 10, 23));
    EXPECT_TRUE(guildMarkRowFits(11, 12, 10, 24));
}

// The SDL log as lines, for the "[marks]" reports.
struct MarksLogLines {
    std::vector<std::string> lines;
    SDL_LogOutputFunction saved = nullptr;
    void* savedData = nullptr;
    // SDL keeps the raw this pointer given here, so the object must stay at one address until the
    // destructor puts the previous output function back. Copying or moving it would leave SDL
    // writing to the old place.
    MarksLogLines() {
        SDL_LogGetOutputFunction(&saved, &savedData);
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                static_cast<MarksLogLines*>(self)->lines.emplace_back(message);
            },
            this);
    }
    ~MarksLogLines() { SDL_LogSetOutputFunction(saved, savedData); }
    // Counts the lines that begin with the given text; rfind with position 0 matches nowhere else.
    // A longer start narrows the count: "[marks]" takes in every mark report, "[marks] mark " only
    // those about a single number.
    size_t count(const std::string& start) const {
        size_t n = 0;
        for (const std::string& l : lines) n += l.rfind(start, 0) == 0;
        return n;
    }
};

// Sheet colours: every cell its own colour, with a white top-left pixel to show where a cell starts.
uint32_t marksCellColour(int col, int row) {
    // Shifts bind tighter than |, so each channel is placed before they are joined. Column 1, row
    // 1 gives red 60 and green 140, or 0xFF3C8C90. The sums must stay below 256 or they spill into
    // the next channel: columns up to 10 and rows up to 2 fit.
    return 0xFF000000u | static_cast<uint32_t>(40 + 20 * col) << 16 | static_cast<uint32_t>(60 + 80 * row) << 8 | 0x90u;
}
PixelFn marksSheetPixels(int cellW, int cellH) {
    // The cell size is captured by value, since the returned function is called after the
    // parameters are gone.
    return [=](int x, int y) {
        if (x % cellW == 0 && y % cellH == 0) return 0xFFFFFFFFu;
        return marksCellColour(x / cellW, y / cellH);
    };
}

// Members are destroyed in reverse order: the log hook is taken out first, then the game goes, and
// only then the SDL objects and the content folder it was set up on. The log comes last for
// another reason too: lines written while the first game is being built are not captured.
struct GuildMarksGame : ::testing::Test {
    PictureContent content;
    HeadlessSdl sdl{200, 120};
    std::unique_ptr<Game> g = worldGame();
    MarksLogLines log;

    void SetUp() override { drawOn(*g, sdl.renderer); }
    // Replaces any table already there. The stream is a temporary, so the file is flushed and
    // closed by the end of the statement and a load straight afterwards reads the whole text.
    void writeTable(const std::string& text) {
        std::ofstream(content.prepare(guildMarkTableFile)) << text;
    }
    // A 10 x 2 table of 16 x 12 cells offering marks 1-12, and a sheet of the given rows.
    void tenByTwo(int sheetRows, int sheetW = 160) {
        // The grid has 20 cells but only 12 are listed, which leaves 13 to 20 as numbers that have
        // a cell and are still not offered.
        writeTable(R"({"cell": [16, 12], "cols": 10, "rows": 2, "ids": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]})");
        // A fatal failure here only leaves this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop their own test. The default width of 160 is 10 columns
        // of 16; any other width makes the sheet disagree with the table.
        ASSERT_NO_FATAL_FAILURE(content.png(guildMarkSheetFile, sheetW, 12 * sheetRows, marksSheetPixels(16, 12)));
    }
    // Readiness on a new asset frame, as the frame loop would give it.
    bool readyNextFrame(int32_t n) {
        ++g->assets.frame;
        return g->guildMarkReady(n);
    }
};

// Without content to fetch, a table file that is not there is as wrong as a bad one. Neither is tried again.
TEST_F(GuildMarksGame, AMissingOrBadTableIsRefusedForTheRunWithOneLine) {
    // The empty string stands for no file at all; the other text is a table with a repeated id.
    // Each pass needs a new game, because the refusal is kept in the game's state.
    for (const char* first : {"", R"({"cell": [16, 12], "cols": 10, "rows": 2, "ids": [5, 5]})"}) {
        g = worldGame();
        drawOn(*g, sdl.renderer);
        // The log belongs to the fixture and outlives the game of one pass, so it is emptied for
        // the one-line count below.
        log.lines.clear();
        // The previous pass ended by writing a good table, which would otherwise be found by the
        // missing-file case if the order changed, or stay behind unnoticed.
        std::filesystem::remove(content.dir.file(guildMarkTableFile));
        if (*first) writeTable(first);
        g->now = 1;
        EXPECT_FALSE(g->loadGuildMarks()) << first;
        EXPECT_EQ(g->social.guildMarks.state, 2) << first;
        // A good table now lies in place. The later asks must still fail, even a minute on, which
        // shows the refusal is remembered and the file is not read again.
        writeTable(R"({"cell": [16, 12], "cols": 10, "rows": 2, "ids": [5]})");
        for (float t : {1.5f, 3.0f, 60.0f}) {
            g->now = t;
            EXPECT_FALSE(g->loadGuildMarks());
            EXPECT_FALSE(g->guildMarkReady(5));
        }
        // ASSERT rather than EXPECT, since the next line reads lines[0] and needs it to exist.
        ASSERT_EQ(log.count("[marks]"), 1u) << first;
        EXPECT_EQ(log.lines[0], "[marks] no guild marks here: ui_new/guild/marks.json is missing or is not a mark table");
        EXPECT_TRUE(g->social.guildMarks.ids.empty());
        EXPECT_TRUE(g->social.guildMarks.inTable.empty());
    }
}

// With content fetched from a server, a table not here yet is asked for again every half second, silently,
// and loads once it has arrived.
TEST_F(GuildMarksGame, ATableNotHereYetIsAskedForAgainEveryHalfSecond) {
    clock::Driven ticks;
    // Two clocks are at work: g->now decides when the game asks again, while these driven ticks
    // feed the fetcher's hold-off. Moving them separately lets the test see the game's half second
    // alone.
    clock::drive(&ticks);
    phone::setRemoteContent(true);
    phone::module().gameLoopThread = std::this_thread::get_id();
    struct Step {
        float now;
        bool arrivedBefore;
        bool loaded;
    };
    // The ask at 10.0 finds nothing, so the next one is due at 10.5. The table is on disk from the
    // 10.3 step on, yet 10.3 and 10.49 must still report false, because no new ask is made before
    // the half second is over.
    const Step steps[] = {{10.0f, false, false}, {10.3f, true, false}, {10.49f, true, false}, {10.5f, true, true}};
    for (const Step& s : steps) {
        if (s.arrivedBefore) writeTable(R"({"cell": [16, 12], "cols": 10, "rows": 2, "ids": [4]})");
        g->now = s.now;
        ticks.advanceMs(1000);  // past the fetcher's own hold-off between asks for one name
        EXPECT_EQ(g->loadGuildMarks(), s.loaded) << s.now;
        // State 0 means still waiting. It must not become 2 here, since that would end the asking
        // for the rest of the run.
        EXPECT_EQ(g->social.guildMarks.state, s.loaded ? 1 : 0) << s.now;
    }
    EXPECT_EQ(g->social.guildMarks.ids, std::vector<int32_t>{4});
    EXPECT_EQ(log.count("[marks]"), 0u);
    // Fetching has to be idle before the shared state is reset, and the clock must let go of ticks
    // before that local goes out of scope. The checks above are EXPECTs, which do not return
    // early; an ASSERT among them could skip this cleanup.
    phone::waitFetchIdle(std::chrono::seconds(10));
    phone::module().gameLoopThread = std::thread::id();
    phone::resetRun();
    clock::drive(nullptr);
}

TEST_F(GuildMarksGame, AnEmptyListIsATableWithNothingToOffer) {
    writeTable(R"({"cell": [16, 12], "cols": 10, "rows": 2, "ids": []})");
    g->now = 1;
    EXPECT_TRUE(g->loadGuildMarks());
    EXPECT_EQ(g->social.guildMarks.state, 1);
    EXPECT_TRUE(g->social.guildMarks.ids.empty());
    // 10 x 2 cells plus one: the lookup is indexed by the mark number itself, so 20 needs a slot
    // 20 and slot 0 belongs to no mark.
    EXPECT_EQ(g->social.guildMarks.inTable.size(), 21u);
    EXPECT_EQ(log.count("[marks]"), 0u);
}

TEST_F(GuildMarksGame, UnlistedMarksAreLoggedOnceEachAndAtMostEight) {
    ASSERT_NO_FATAL_FAILURE(tenByTwo(2));
    // Nine different numbers are asked for twice. 999 and 21 lie outside the 20-cell grid, while
    // 13 and 20 have a cell but are not listed; both kinds are refused alike. The second pass
    // shows that repeats add no lines. Nothing loads the table beforehand: the readiness check
    // does that itself.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t n : {999, 13, 20, 21, 100, 200, 300, 400, 500}) EXPECT_FALSE(g->guildMarkReady(n)) << n;
    EXPECT_EQ(log.count("[marks] mark "), 8u);
    EXPECT_EQ(log.lines[0], "[marks] mark 999 is not in this app's table: not drawn");
    EXPECT_EQ(log.count("[marks] mark 500 "), 0u) << "the ninth number is past the cap";
    EXPECT_FALSE(g->guildMarkReady(0));
    EXPECT_FALSE(g->guildMarkReady(-3));
    EXPECT_EQ(log.count("[marks] mark "), 8u);
}

// The table promises two rows but the sheet is 12 pixels high. Mark 10 ends the first row and is
// ready; mark 11 would need 24 pixels. Readiness is thus decided per row, not for the sheet as a
// whole.
TEST_F(GuildMarksGame, ASheetOneRowShortHidesOnlyTheSecondRow) {
    ASSERT_NO_FATAL_FAILURE(tenByTwo(1));
    EXPECT_TRUE(readyNextFrame(1));
    EXPECT_TRUE(readyNextFrame(10));
    EXPECT_FALSE(readyNextFrame(11));
    EXPECT_EQ(log.count("[marks]"), 0u) << "a short sheet is the table's picture";
}

TEST_F(GuildMarksGame, ASheetOfTheWrongWidthIsReportedOnceAndDrawsNothing) {
    // One pixel short of 160. Mark 1 covers x 0 to 15 and would fit, but a wrong width means the
    // columns cannot be trusted to match the table, so the whole sheet is refused.
    ASSERT_NO_FATAL_FAILURE(tenByTwo(2, 159));
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(readyNextFrame(1));
    ASSERT_EQ(log.count("[marks]"), 1u);
    EXPECT_EQ(log.lines[0], "[marks] ui_new/guild/marks.png is missing or not the table's picture: no guild mark is drawn");
}

TEST_F(GuildMarksGame, SizeFollowsTheUiScaleInWholePixels) {
    ASSERT_NO_FATAL_FAILURE(tenByTwo(2));
    struct Case {
        float scale;
        int32_t zoom;
        float w, h;
    };
    // Sizes are in logical units: whole window pixels divided by the UI scale. At scale 1.5 and
    // zoom 1, a sheet pixel takes 2 window pixels, so the width is 32 / 1.5, about 21.33, and
    // comes out as 32 again once the renderer scales it.
    const Case cases[] = {{1.0f, 1, 16, 12}, {1.0f, 3, 64, 48}, {1.5f, 1, 2 * 16 / 1.5f, 2 * 12 / 1.5f}, {1.5f, 2, 4 * 16 / 1.5f, 4 * 12 / 1.5f} /* 3.56 */};
    for (const Case& c : cases) {
        g->uiScale = c.scale;
        float w = 0, h = 0;
        g->guildMarkSize(c.zoom, w, h);
        EXPECT_FLOAT_EQ(w, c.w) << c.scale << " zoom " << c.zoom;
        EXPECT_FLOAT_EQ(h, c.h) << c.scale << " zoom " << c.zoom;
    }
}

// Draws mark 12 (column 1, row 1) at a logical point and reads the window pixels it covers.
TEST_F(GuildMarksGame, DrawsTheCellAtWholePixelsAtScaleOneAndOneAndAHalf) {
    ASSERT_NO_FATAL_FAILURE(tenByTwo(2));
    const uint32_t body = marksCellColour(1, 1), black = 0xFF000000u, white = 0xFFFFFFFFu;
    struct Case {
        float scale;
        int32_t zoom;
        float x, y;
        int32_t left, top, k;  // window pixels: the corner and the pixels per sheet pixel
    };
    const Case cases[] = {
        {1.0f, 1, 20, 30, 20, 30, 1},
        {1.0f, 3, 20, 30, 20, 30, 4},
        {1.5f, 1, 20, 30, 30, 45, 2},
        {1.5f, 1, 20.4f, 30.2f, 31, 45, 2},  // 30.6 and 45.3 snap to a window pixel
    };
    for (const Case& c : cases) {
        g->uiScale = c.scale;
        // The renderer's scale has to match uiScale, because the mark is placed in logical units
        // and its whole-pixel size relies on this multiplication.
        SDL_RenderSetScale(sdl.renderer, c.scale, c.scale);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        // Wipes the previous case's mark, without which the black checks around the edges could
        // hit old pixels.
        SDL_RenderClear(sdl.renderer);
        ASSERT_TRUE(g->drawGuildMark(12, c.x, c.y, c.zoom)) << c.scale;
        SDL_RenderSetScale(sdl.renderer, 1, 1);
        // Both are exclusive, one past the last covered pixel. The third case gives right = 30 +
        // 32 = 62 and bottom = 45 + 24 = 69, so the body must reach 61, 68 and no further.
        const int32_t right = c.left + 16 * c.k, bottom = c.top + 12 * c.k;
        const std::string at = std::to_string(c.scale) + " zoom " + std::to_string(c.zoom);
        // The white corner pixel covers k x k window pixels, sharp: nearest scaling.
        EXPECT_EQ(sdl.pixel(c.left, c.top), white) << at;
        EXPECT_EQ(sdl.pixel(c.left + c.k - 1, c.top + c.k - 1), white) << at;
        EXPECT_EQ(sdl.pixel(c.left + c.k, c.top + c.k), body) << at;
        EXPECT_EQ(sdl.pixel(right - 1, bottom - 1), body) << at;
        // One pixel beyond each of the four sides must still be black, which catches a mark that
        // is shifted or blurred over its edge.
        EXPECT_EQ(sdl.pixel(c.left - 1, c.top), black) << at;
        EXPECT_EQ(sdl.pixel(c.left, c.top - 1), black) << at;
        EXPECT_EQ(sdl.pixel(right, bottom - 1), black) << at;
        EXPECT_EQ(sdl.pixel(right - 1, bottom), black) << at;
    }
}

TEST_F(GuildMarksGame, DrawsNothingForAMarkThatIsNotReady) {
    ASSERT_NO_FATAL_FAILURE(tenByTwo(1));
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // Two different reasons to refuse: 11 is listed but its row is not on the sheet, and 13 is not
    // listed at all.
    EXPECT_FALSE(g->drawGuildMark(11, 20, 30, 1));
    EXPECT_FALSE(g->drawGuildMark(13, 20, 30, 1));
    // ASSERT stops at the first wrong pixel; an EXPECT could report up to 24000 of them.
    for (const uint32_t p : sdl.readPixels()) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(GuildMarksGame, GuildRowsGreenNamesAndMarksOfCharacters) {
    ASSERT_NO_FATAL_FAILURE(tenByTwo(2));
    g->ownId = 1;
    // The last value is the mark number and the first the guild, where 0 means none. Character 4
    // keeps a mark number although it has no guild, to show that the guild decides whether a mark
    // appears. Character 5 gets no entry at all.
    g->social.guildTags[1] = GuildTag{7, "Own", 2, 1, 3};
    g->social.guildTags[2] = GuildTag{7, "Iron", 2, 0, 3};
    g->social.guildTags[3] = GuildTag{8, "Salt", 1, 1, 13};
    g->social.guildTags[4] = GuildTag{0, "Gone", 1, 1, 3};
    const uint32_t white = packTextColor(255, 255, 255), green = packTextColor(130, 235, 140);
    struct Case {
        int32_t id;
        const char* row;  // empty: none
        uint32_t rowColour, nameColour;
        int32_t mark;
    };
    const Case cases[] = {
        {1, "[Own]", packTextColor(255, 190, 40), white, 3},  // never the own name green
        {2, "[Iron]", packTextColor(255, 190, 40), white, 3},
        {3, "[Salt]", packTextColor(255, 170, 70), green, 0},  // 13 is not in the table
        {4, "", 0, green, 0},                                  // no guild: no row, no mark, still green
        {5, "", 0, white, 0},                                  // no tag
    };
    for (const Case& c : cases) {
        std::vector<LabelRow> rows;
        // The name colour is passed in and changed in place, so it starts white for each character
        // and must remain white where no green is due.
        uint32_t colour = white;
        g->appendGuildLabel(c.id, rows, colour);
        EXPECT_EQ(colour, c.nameColour) << c.id;
        if (*c.row) {
            ASSERT_EQ(rows.size(), 1u) << c.id;
            EXPECT_EQ(rows[0].text, c.row);
            EXPECT_EQ(rows[0].colour, c.rowColour) << c.id;
        } else {
            EXPECT_TRUE(rows.empty()) << c.id;
        }
        ++g->assets.frame;
        EXPECT_EQ(g->guildMarkOf(c.id), c.mark) << c.id;
    }
}

// The generator's tables and sheets, as the client takes them.
TEST_F(GuildMarksGame, TheGeneratorsTablesLoadOrAreRefusedAsTheyShould) {
    struct Case {
        const char* variant;
        int32_t state;        // after loading
        size_t ids;           // offered marks
        int32_t drawable;     // a mark that draws (0: none)
        int32_t hidden;       // a listed mark the sheet does not reach (0: none)
    };
    // The drawable and hidden marks of "sheet-short", 24 and 25, lie on either side of a row
    // boundary: the sheet ends after the row of 24. Zero can stand for none, as it is not a valid
    // mark number.
    const Case cases[] = {
        {"valid", 1, 30, 32, 0},         {"cell-4x64", 1, 3, 256, 0}, {"cell-3", 2, 0, 0, 0},
        {"cell-fraction", 2, 0, 0, 0},   {"ids-empty", 1, 0, 0, 0},   {"ids-repeat", 2, 0, 0, 0},
        {"ids-zero", 2, 0, 0, 0},        {"sheet-short", 1, 30, 24, 25},
    };
    for (const Case& c : cases) {
        // Load results are kept in the game, so each variant needs a fresh one to read the files
        // just written.
        g = worldGame();
        drawOn(*g, sdl.renderer);
        ASSERT_EQ(contentgen::writeGuildMarkContent(content.dir.path, c.variant), 0) << c.variant;
        g->now = 1;
        EXPECT_EQ(g->loadGuildMarks(), c.state == 1) << c.variant;
        EXPECT_EQ(g->social.guildMarks.state, c.state) << c.variant;
        EXPECT_EQ(g->social.guildMarks.ids.size(), c.ids) << c.variant;
        if (c.drawable) {
            EXPECT_TRUE(readyNextFrame(c.drawable)) << c.variant;
        }
        if (c.hidden) {
            EXPECT_FALSE(readyNextFrame(c.hidden)) << c.variant;
        }
    }
    // The log is not cleared between variants, so this is the total: one line for each of the four
    // variants that end in state 2. The short sheet must not add a picture report either.
    EXPECT_EQ(log.count("[marks] no guild marks here"), 4u);
    EXPECT_EQ(log.count("[marks] ui_new/guild/marks.png"), 0u);
}

// The local world's marks: the picker's order from the file, and mark 10 (column 1, row 1 of the 8-column
// sheet) drawn in its own colour.
TEST_F(GuildMarksGame, TheGeneratedWorldHasDrawableMarks) {
    const std::string& world = generatedWorld();
    ASSERT_FALSE(world.empty());
    // Points the game at the generated world instead of the fixture's folder. This must come
    // before the first load, whose outcome is kept.
    phone::module().contentFolder = world;
    g->now = 1;
    ASSERT_TRUE(g->loadGuildMarks());
    ASSERT_EQ(g->social.guildMarks.ids.size(), 30u);
    // The last two ids are 32 and then 30, out of numeric order, so sorting the list anywhere on
    // the way would fail here.
    EXPECT_EQ(g->social.guildMarks.ids[28], 32);
    EXPECT_EQ(g->social.guildMarks.ids[29], 30);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    ++g->assets.frame;
    ASSERT_TRUE(g->drawGuildMark(10, 40, 20, 1));
    EXPECT_EQ(sdl.pixel(40, 20), 0xFFFFFFFFu);
    // At one window pixel per sheet pixel the 16 x 12 cell covers x 40 to 55 and y 20 to 31. These
    // points are the first body pixel diagonally after the white corner, the far corner, and then
    // the first column outside.
    EXPECT_EQ(sdl.pixel(41, 21), contentgen::guildMarkCellColour(1, 1));
    EXPECT_EQ(sdl.pixel(55, 31), contentgen::guildMarkCellColour(1, 1));
    EXPECT_EQ(sdl.pixel(56, 31), 0xFF000000u);
}

}  // namespace
}  // namespace kovrane::test
