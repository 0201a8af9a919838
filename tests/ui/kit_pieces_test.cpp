// Drawing kit pieces on the software renderer: slicing at the cell
// boundaries, tiled edges, anchors through the slicing, clipped fills, bars,
// rings, tints with the run's colour jitter, state variants and the slot well.

#include "tests/ui/kit_fixture.h"

#include <cmath>

namespace kovrane::test {
namespace {


// Pieces of the base file ui_new/kit3/kit3.json, each with its picture.
struct KitPieces : KitFixture {
    // Body of the base file's JSON object, one entry per piece, joined by commas. It stays in
    // memory until load() writes it out, so a piece added later takes effect only after another
    // load().
    std::string base;
    // Writes the picture and records its entry together, so the two cannot get out of step. The
    // json argument is pasted straight after the file value and must therefore be empty or begin
    // with a comma. A failed ASSERT returns only from this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void basePiece(const std::string& name, const std::string& json, int w, int h, const PixelFn& fill) {
        base += (base.empty() ? "" : ",") + ("\"" + name + "\": {\"file\": \"" + name + ".png\"" + json + "}");
        ASSERT_NO_FATAL_FAILURE(png("ui_new/kit3/" + name + ".png", w, h, fill));
    }
    // Puts the files on disk first, because the kit reads them in the last step. The second kit's
    // file is written only when a test has added pieces of its own; otherwise the base file stands
    // alone. A test may call this again after changing the entries.
    void load() {
        kitFile("ui_new/kit3/kit3.json", base);
        if (!pieces.empty()) kitFile("ui_new/kitA2026/kit.json", pieces);
        game->ui.kit.load(game->assets, sdl.renderer);
    }
    UiKit& kit() { return game->ui.kit; }
};

// Region of a coordinate of a picture sliced with caps a (start) and b (end): 0, 1 middle, 2.
int part(int v, int n, int a, int b) { return v < a ? 0 : v < n - b ? 1 : 2; }

// The picture is 40 x 40 and "screen" is 80 x 20, giving ratios of 2 and 0.5. The probes fit the
// smaller one: caps of 10 become 5 pixels on screen.
TEST_F(KitPieces, NineSliceCellsMeetAtTheScaledCaps) {
    // Corners red, top and bottom middles green, side middles blue, centre white.
    ASSERT_NO_FATAL_FAILURE(
        basePiece("nine", R"(, "slice": "9", "caps": [10, 10, 10, 10], "screen": [80, 20])", 40, 40, [](int x, int y) {
            // With caps of 10 in 40, coordinates 0..9 give 0, 10..29 give 1 and 30..39 give 2.
            // Corners are those with neither index in the middle, so they have to be tested before
            // the sides.
            int cx = part(x, 40, 10, 10), cy = part(y, 40, 10, 10);
            if (cx != 1 && cy != 1) return kRed;
            if (cy != 1) return kGreen;
            return cx != 1 ? kBlue : kWhite;
        }));
    load();
    ASSERT_TRUE(kit().draw("nine", Rect{20, 20, 100, 60}));
    // The probes sit in pairs on both sides of each boundary. Across, the first cap covers 20..24
    // and the last one 115..119; down, they cover 20..24 and 75..79. The black ones lie just
    // outside, since the right and bottom edges, 120 and 80, are exclusive.
    struct Probe {
        int x, y;
        uint32_t colour;
    } probes[] = {
        {20, 20, kRed},    {24, 24, kRed},    {25, 24, kGreen},  {24, 25, kBlue},  {25, 25, kWhite},
        {114, 24, kGreen}, {115, 24, kRed},   {119, 79, kRed},   {114, 74, kWhite}, {115, 74, kBlue},
        {20, 75, kRed},    {24, 74, kBlue},   {19, 20, kBlack},  {120, 20, kBlack}, {20, 80, kBlack},
    };
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.colour) << p.x << "," << p.y;

    // Caps wider than the rect shrink to share it; the middle column vanishes.
    ASSERT_TRUE(kit().draw("nine", Rect{150, 20, 6, 60}));
    // The two caps want 5 + 5 pixels but only 6 are there, so each gets 3. Height is shared out
    // separately: 60 is plenty, the top row of cells keeps its 5 pixels, and y 50 is in the middle
    // row, where white would show if any middle column were left.
    EXPECT_EQ(px(150, 20), kRed);
    EXPECT_EQ(px(155, 22), kRed);
    for (int x = 150; x < 156; ++x) EXPECT_EQ(px(x, 50), kBlue) << x;
    EXPECT_EQ(px(156, 50), kBlack);
}

// No entry is added to the base file here: the piece "tooltip" is drawn from the panel picture by
// the kit's own built-in definition.
TEST_F(KitPieces, BuiltInNineSliceTilesItsEdgeMiddlesAtAQuarterScale) {
    // The built-in panel picture: caps 116, drawn at a quarter, so corners of 29.
    // The top middle's 8 source columns are half green, half cyan; the left middle's rows half blue, half magenta.
    ASSERT_NO_FATAL_FAILURE(png("ui_new/mobile/panel.png", 240, 240, [](int x, int y) {
        // Caps of 116 in 240 leave source coordinates 116..123 as the middle. Its 8 pixels become
        // 2 at a quarter scale, one for each colour, so every repeat is a two-pixel pattern.
        int cx = part(x, 240, 116, 116), cy = part(y, 240, 116, 116);
        if (cx != 1 && cy != 1) return kRed;
        if (cy != 1) return x < 120 ? kGreen : kCyan;
        if (cx != 1) return y < 120 ? kBlue : kMagenta;
        return kWhite;
    }));
    load();
    // The width is odd on purpose: 201 - 2 x 29 leaves 143 pixels, from 39 to 181, which is 71
    // whole copies of 2 and one half copy. That last copy must be cut, or its cyan pixel would
    // land on the corner at 182.
    ASSERT_TRUE(kit().draw("tooltip", Rect{10, 10, 201, 100}));
    EXPECT_EQ(px(38, 38), kRed);
    EXPECT_EQ(px(39, 15), kGreen);
    EXPECT_EQ(px(40, 15), kCyan) << "the whole source middle is repeated in steps of 2";
    EXPECT_EQ(px(41, 15), kGreen);
    EXPECT_EQ(px(42, 15), kCyan);
    EXPECT_EQ(px(181, 15), kGreen) << "last copy, cut by the clip";
    EXPECT_EQ(px(182, 15), kRed) << "the corner is not painted over";
    // Down the left edge the middle starts at 10 + 29 = 39 and tiles the same way, blue then
    // magenta, instead of stretching each colour over half the height.
    EXPECT_EQ(px(15, 39), kBlue);
    EXPECT_EQ(px(15, 40), kMagenta);
    EXPECT_EQ(px(100, 60), kWhite);
    EXPECT_EQ(px(210, 109), kRed);
    // Filled with ones so that the zero width below has to come from the renderer. SDL reports an
    // empty rect when clipping is off.
    SDL_Rect clip{1, 1, 1, 1};
    SDL_RenderGetClipRect(sdl.renderer, &clip);
    EXPECT_EQ(clip.w, 0) << "no clip left behind";
    EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer));
}

TEST_F(KitPieces, ThreeSliceCapsKeepTheirScaleAndShrinkInNarrowRects) {
    // Only the first argument counts, so the vertical piece can reuse the same bands by passing
    // its coordinates swapped.
    auto bands = [](int x, int) { return x < 20 ? kRed : x < 80 ? kGreen : kBlue; };
    ASSERT_NO_FATAL_FAILURE(basePiece("cap3", R"(, "slice": "h3", "caps": [20, 20])", 100, 40, bands));
    ASSERT_NO_FATAL_FAILURE(
        basePiece("cap3v", R"(, "slice": "v3", "caps": [20, 20])", 40, 100, [&](int x, int y) { return bands(y, x); }));
    load();
    // The rect is as tall as the picture, so the scale is 1 and the caps keep their 20 pixels:
    // 0..19 and 180..199. The 60 source pixels between them stretch over 160.
    ASSERT_TRUE(kit().draw("cap3", Rect{0, 0, 200, 40}));
    EXPECT_EQ(px(19, 20), kRed);
    EXPECT_EQ(px(20, 20), kGreen);
    EXPECT_EQ(px(179, 20), kGreen);
    EXPECT_EQ(px(180, 20), kBlue);
    // Caps of 20 + 20 do not fit in 30, so each shrinks to 15 and they meet between x 14 and 15
    // with nothing left for the green middle.
    ASSERT_TRUE(kit().draw("cap3", Rect{0, 50, 30, 40}));
    EXPECT_EQ(px(14, 60), kRed);
    EXPECT_EQ(px(15, 60), kBlue);
    for (int x = 0; x < 30; ++x) EXPECT_NE(px(x, 60), kGreen) << "no middle at x " << x;
    ASSERT_TRUE(kit().draw("cap3v", Rect{250, 0, 20, 100}));  // scale 0.5: caps of 10
    EXPECT_EQ(px(255, 9), kRed);
    EXPECT_EQ(px(255, 10), kGreen);
    EXPECT_EQ(px(255, 89), kGreen);
    EXPECT_EQ(px(255, 90), kBlue);
}

// Caps that take the whole picture leave no middle to stretch: the caps meet, in
// the proportion of their sizes, instead of leaving a hole between them. Caps
// beyond the picture are held inside it first.
TEST_F(KitPieces, CapsWithoutAMiddleMeetWithoutAHole) {
    // Two colours split at the point where the caps meet, so a hole between them would show as
    // black and a wrong share as a shifted boundary.
    auto halves = [](int v, int cut) { return v < cut ? kRed : kBlue; };
    ASSERT_NO_FATAL_FAILURE(
        basePiece("h3full", R"(, "slice": "h3", "caps": [20, 20])", 40, 20, [&](int x, int) { return halves(x, 20); }));
    // The first cap is far larger than the picture and the second is 0. Once held to 40 it is the
    // whole picture, and stretching that over 80 pixels moves its own colour change from 20 to 40.
    ASSERT_NO_FATAL_FAILURE(basePiece("h3huge", R"(, "slice": "h3", "caps": [1000, 0])", 40, 20,
                                      [&](int x, int) { return halves(x, 20); }));
    ASSERT_NO_FATAL_FAILURE(
        basePiece("v3full", R"(, "slice": "v3", "caps": [10, 10])", 20, 20, [&](int, int y) { return halves(y, 10); }));
    // The screen size equals the picture size, so the scale is 1, and caps of 12 + 12 use up all
    // 24 source pixels on both axes.
    ASSERT_NO_FATAL_FAILURE(
        basePiece("nine", R"(, "slice": "9", "caps": [12, 12, 12, 12], "screen": [24, 24])", 24, 24,
                  [](int x, int y) { return x < 12 ? (y < 12 ? kRed : kGreen) : (y < 12 ? kBlue : kWhite); }));
    load();
    struct Case {
        const char* piece;
        Rect rect;
        int cut;      // first pixel of the second cap, along the sliced axis
        bool across;  // sliced along x
    } cases[] = {
        {"h3full", Rect{0, 0, 100, 20}, 50, true},   // 20 + 20 scaled 1: 40 of 100, stretched to meet
        {"h3full", Rect{0, 30, 30, 20}, 15, true},   // shrunk to share a narrow rect, as before
        {"h3huge", Rect{0, 60, 80, 20}, 40, true},   // a cap held to the whole picture, stretched over the rect
        {"v3full", Rect{120, 0, 20, 60}, 30, false}, // scale 1: 10 + 10 of 60
    };
    // Walks every pixel along the sliced axis, halfway across the other one. The index counts from
    // the rect's own start, so the cut holds wherever the rect is placed.
    for (const Case& c : cases) {
        ASSERT_TRUE(kit().draw(c.piece, c.rect)) << c.piece;
        const int length = c.across ? c.rect.w : c.rect.h;
        for (int i = 0; i < length; ++i) {
            const int x = c.across ? c.rect.x + i : c.rect.x + c.rect.w / 2;
            const int y = c.across ? c.rect.y + c.rect.h / 2 : c.rect.y + i;
            EXPECT_EQ(px(x, y), i < c.cut ? kRed : kBlue) << c.piece << " at " << i;
        }
    }
    // Each axis is shared in the ratio 12 to 12: 60 wide gives 30 + 30 with the boundary at x 190,
    // and 80 high gives 40 + 40 with the boundary at y 140.
    ASSERT_TRUE(kit().draw("nine", Rect{160, 100, 60, 80}));
    for (int y = 100; y < 180; ++y)
        for (int x = 160; x < 220; ++x) {
            const uint32_t want = x < 190 ? (y < 140 ? kRed : kGreen) : (y < 140 ? kBlue : kWhite);
            // ASSERT rather than EXPECT, so a broken slice stops at its first wrong pixel instead
            // of reporting up to 4800 of them.
            ASSERT_EQ(px(x, y), want) << x << "," << y;
        }
}

// Anchors are given in picture pixels as x, y, width and height. Both edges have to pass through
// the same slicing as the picture, or contents would drift off the drawn frame whenever the middle
// stretches.
TEST_F(KitPieces, AnchorsFollowTheSlicing) {
    auto grey = [](int, int) { return argb(90, 90, 90); };
    ASSERT_NO_FATAL_FAILURE(basePiece("nine", R"(, "slice": "9", "caps": [10, 10, 10, 10], "screen": [80, 20],
                         "anchors": {"inner": [10, 10, 20, 20]})",
                                      40, 40, grey));
    ASSERT_NO_FATAL_FAILURE(
        basePiece("flat", R"(, "anchors": {"inner": [10, 10, 20, 20], "socket": [0, 0, 4, 4]})", 40, 40, grey));
    ASSERT_NO_FATAL_FAILURE(basePiece("h3", R"(, "slice": "h3", "caps": [20, 20])", 100, 40, grey));
    ASSERT_NO_FATAL_FAILURE(basePiece(
        "h5", R"(, "slice": "h5", "caps": [20, 10, 20], "anchors": {"mid": [20, 0, 60, 40]})", 100, 40, grey));
    // Added by hand because basePiece() would also write the picture. The leading comma is needed
    // since earlier entries are already in the string.
    base += R"(, "lost": {"file": "lost.png", "anchors": {"inner": [1, 1, 2, 2]}})";  // its picture missing
    load();
    // The scale is again 0.5, so the near edge at 10 maps to 20 + 5 = 25. The far edge at 30
    // starts the last cap and maps to 120 - 5 = 115, giving a width of 90; the height follows as
    // 75 - 25 = 50.
    EXPECT_EQ(kit().anchorRect("nine", "inner", Rect{20, 20, 100, 60}), (Rect{25, 25, 90, 50}));
    EXPECT_EQ(kit().innerRect("nine", Rect{20, 20, 100, 60}), (Rect{25, 25, 90, 50}));
    // An unsliced piece just scales each axis: x doubles from 40 to 80, y stays as it is.
    EXPECT_EQ(kit().anchorRect("flat", "inner", Rect{0, 0, 80, 40}), (Rect{20, 10, 40, 20}));
    // Edges 20 and 80 are where the outer caps end and begin. At scale 1 they keep 20 pixels from
    // each side, so the anchor runs from 20 to 280.
    EXPECT_EQ(kit().anchorRect("h5", "mid", Rect{0, 0, 300, 40}), (Rect{20, 0, 260, 40}));
    EXPECT_EQ(kit().anchorRect("flat", "none", Rect{0, 0, 80, 40}), (Rect{}));
    EXPECT_EQ(kit().anchorRect("lost", "inner", Rect{0, 0, 80, 40}), (Rect{})) << "picture missing";
    EXPECT_EQ(kit().anchorRect("absent", "inner", Rect{0, 0, 80, 40}), (Rect{}));
    // Without an "inner" anchor the caps give the inner rect.
    EXPECT_EQ(kit().innerRect("h3", Rect{0, 0, 200, 40}), (Rect{20, 10, 160, 20}));
    // The width would be 30 - 40 and is held at 0. The left cap still counts in full, so x is 20,
    // not the 15 that drawing would shrink it to.
    EXPECT_EQ(kit().innerRect("h3", Rect{0, 0, 30, 40}), (Rect{20, 10, 0, 20}));
    // For an unknown piece the given rect comes back unchanged, whereas anchorRect() answers with
    // an empty one. Callers can lay out contents in innerRect() without checking for the piece.
    EXPECT_EQ(kit().innerRect("absent", Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(kit().fitRect("flat", Rect{0, 0, 100, 50}), (Rect{25, 0, 50, 50}));
    EXPECT_EQ(kit().fitRect("h3", Rect{10, 10, 50, 50}), (Rect{10, 25, 50, 20}));
    EXPECT_EQ(kit().fitRect("lost", Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
}

// The arithmetic behind the anchors, without any picture. The third case, for example: caps of 5
// leave 90 of 100 pixels, and the source point is 10 of 20 into the middle, so 20 + 5 + 45 = 70.
// In the last case the point is 5 short of the picture's end and lands 5 short of the span's end,
// 50 - 5 = 45.
TEST(KitMath, MapSliceCoordAndRounding) {
    struct Case {
        double v, n, a, b, s, p, d, want;
    } cases[] = {
        {10, 40, 10, 10, 0.5, 20, 100, 25},  // end of the first cap
        {5, 40, 10, 10, 0.5, 20, 100, 22.5},
        {20, 40, 10, 10, 0.5, 20, 100, 70},  // middle of the stretched part
        {30, 40, 10, 10, 0.5, 20, 100, 115},
        {40, 40, 10, 10, 0.5, 20, 100, 120},
        {10, 40, 10, 10, 1, 0, 10, 5},       // caps shrunk to share 10
        {0, 40, 0, 10, 1, 7, 100, 7},        // no first cap
        {40, 40, 10, 0, 1, 7, 100, 107},     // no second cap
        {15, 20, 10, 10, 1, 0, 50, 45},      // inside the second cap
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(mapSliceCoord(c.v, c.n, c.a, c.b, c.s, c.p, c.d), c.want) << c.v << " " << c.d;
    // Halves round away from zero on both sides.
    EXPECT_EQ(roundKit(2.5), 3);
    EXPECT_EQ(roundKit(-2.5), -3);
    // Values that no 32-bit int can hold give 0. Converting them directly would be undefined
    // behaviour in C++.
    EXPECT_EQ(roundKit(1e12), 0);
    EXPECT_EQ(roundKit(std::nan("")), 0);
}

TEST_F(KitPieces, ClippedFillsRevealTheLeftPartAndPutTheClipBack) {
    // Wide enough that the software renderer's clipped scaling keeps whole source pixels.
    ASSERT_NO_FATAL_FAILURE(basePiece("fill", R"(, "slice": "clip")", 202, 20, [](int, int) { return kWhite; }));
    load();
    ASSERT_TRUE(kit().drawClipped("fill", Rect{0, 100, 101, 10}, 0.25f));
    EXPECT_EQ(px(25, 105), kWhite);
    EXPECT_EQ(px(26, 105), kBlack) << "ceil(101 x 0.25) = 26 pixels";
    // An empty fill is refused before anything is painted, as is a missing piece; the black pixel
    // at y 125 confirms it.
    EXPECT_FALSE(kit().drawClipped("fill", Rect{0, 120, 100, 10}, 0));
    EXPECT_FALSE(kit().drawClipped("fill", Rect{0, 120, 100, 10}, -1));
    EXPECT_FALSE(kit().drawClipped("absent", Rect{0, 120, 100, 10}, 1));
    EXPECT_EQ(px(1, 125), kBlack);

    // Stands for a clip set by a caller, such as a scrolled list. The fill has to be cut by both
    // clips, so only x 0..9 may turn white although the fraction asks for the whole width.
    SDL_Rect outer{0, 0, 10, 240};
    SDL_RenderSetClipRect(sdl.renderer, &outer);
    ASSERT_TRUE(kit().drawClipped("fill", Rect{0, 130, 100, 10}, 2.0f));
    EXPECT_FALSE(kit().drawClipped("fill", Rect{50, 130, 100, 10}, 1)) << "outside the clip in force";
    // The caller's clip must still be in force after both the successful draw and the refused one.
    SDL_Rect now{};
    SDL_RenderGetClipRect(sdl.renderer, &now);
    EXPECT_TRUE(SDL_RectEquals(&now, &outer));
    SDL_RenderSetClipRect(sdl.renderer, nullptr);
    EXPECT_EQ(px(9, 135), kWhite);
    EXPECT_EQ(px(10, 135), kBlack);
}

TEST_F(KitPieces, SegmentBarsFillWholeAndPartSegments) {
    auto colour = [](uint32_t c) { return [c](int, int) { return c; }; };
    ASSERT_NO_FATAL_FAILURE(
        basePiece("track", R"(, "anchors": {"inner": [0, 0, 50, 10]})", 50, 10, colour(argb(60, 60, 60))));
    ASSERT_NO_FATAL_FAILURE(basePiece("seg_on", "", 4, 4, colour(kRed)));
    ASSERT_NO_FATAL_FAILURE(basePiece("seg_off", "", 4, 4, colour(kBlue)));
    ASSERT_NO_FATAL_FAILURE(basePiece("tip", "", 10, 10, colour(kGreen)));
    load();
    KitBarStyle style;
    style.track = "track";
    // A stem, not a piece name: segmented bars look for it with _on and _off added.
    style.fill = "seg";
    // A tip that cannot be found is left out, and the bar still counts as drawn.
    style.tip = "absent";
    style.segments = 5;
    // The inner anchor covers the whole track, so 5 segments of 20 pixels fill 0..99. Half of 5 is
    // 2.5: two whole segments, then the third is lit only on 40..49 and shows its off picture
    // beyond that.
    ASSERT_TRUE(kit().drawBar(style, Rect{0, 150, 100, 10}, 0.5f, -1));
    struct Probe {
        int x;
        uint32_t colour;
    } probes[] = {{0, kRed}, {39, kRed}, {40, kRed}, {49, kRed}, {50, kBlue}, {59, kBlue}, {60, kBlue}, {99, kBlue}};
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, 159), p.colour) << p.x;
    // The tip (a base piece): twice the inner height, centred on the fill's end.
    clear();
    // The inner height is 10, so the tip is 20 x 20. Centred on x 50 and y 155, it covers 40..59
    // and 145..164.
    style.tip = "tip";
    ASSERT_TRUE(kit().drawBar(style, Rect{0, 150, 100, 10}, 0.5f, -1));
    EXPECT_EQ(px(40, 145), kGreen);
    EXPECT_EQ(px(59, 164), kGreen);
    EXPECT_EQ(px(39, 146), kBlack);
    EXPECT_EQ(px(60, 146), kBlack);
    EXPECT_EQ(px(40, 144), kBlack);

    clear();
    ASSERT_TRUE(kit().drawBar(style, Rect{0, 150, 100, 10}, 1.0f, -1));
    EXPECT_EQ(px(50, 146), kBlack) << "no tip at the full fraction";
    EXPECT_EQ(px(99, 155), kRed);
    // The track is the one piece a bar cannot do without.
    style.track = "absent";
    EXPECT_FALSE(kit().drawBar(style, Rect{0, 150, 100, 10}, 0.5f, -1));
}

TEST_F(KitPieces, BarsRevealTheTrailUnderTheFillAndSkipATipOfTheChosenKit) {
    auto colour = [](uint32_t c) { return [c](int, int) { return c; }; };
    ASSERT_NO_FATAL_FAILURE(basePiece("track", R"(, "anchors": {"inner": [10, 0, 30, 10], "socket": [0, 0, 10, 10]})",
                                      50, 10, colour(argb(60, 60, 60))));
    ASSERT_NO_FATAL_FAILURE(basePiece("fill", "", 4, 4, colour(kRed)));
    ASSERT_NO_FATAL_FAILURE(basePiece("trail", "", 4, 4, colour(kBlue)));
    ASSERT_NO_FATAL_FAILURE(png("icons/i.png", 8, 4, colour(kMagenta)));
    // This piece goes into the chosen kit's file, not the base file. A tip is accepted only from
    // the base file, so this one has to be ignored.
    ASSERT_NO_FATAL_FAILURE(kitPiece("own_tip", kGreen));
    load();
    // load() writes the second file to a fixed folder, so the test means something only while that
    // is the kit in use.
    ASSERT_EQ(kitName, "kitA2026");
    KitBarStyle style{"track", "fill", "trail", "own_tip", "icons/i.png", 0};
    // Half of the 60 inner pixels gives the fill 20..49, and three quarters gives the trail
    // 20..64. The fill lies on top, so the trail shows only on 50..64 and the bare track follows.
    ASSERT_TRUE(kit().drawBar(style, Rect{0, 100, 100, 20}, 0.5f, 0.75f));
    // Inner rect: x 20..79 (the anchor's 10..40 of 50, doubled).
    EXPECT_EQ(px(20, 110), kRed);
    EXPECT_EQ(px(49, 110), kRed);
    EXPECT_EQ(px(50, 110), kBlue);
    EXPECT_EQ(px(64, 110), kBlue);
    EXPECT_EQ(px(65, 110), argb(60, 60, 60));
    // A tip would be twice the inner height, 40 pixels centred on y 110, and would stick out above
    // the bar from y 90.
    for (int y = 80; y < 100; ++y) EXPECT_NE(px(50, y), kGreen) << "an overlay tip is never drawn";
    // The icon fitted into the socket (0..19 x 100..119): 20 x 10, centred.
    EXPECT_EQ(px(10, 106), kMagenta);
    // The icon takes rows 105..114, so one row higher the track still shows.
    EXPECT_EQ(px(10, 104), argb(60, 60, 60));
}

TEST_F(KitPieces, RingsAreSectorsFromTheTopClockwise) {
    ASSERT_NO_FATAL_FAILURE(basePiece("ring", "", 32, 32, [](int, int) { return kWhite; }));
    load();
    // The centre is (250, 50). A quarter sweep covers only the upper right, so just one of the
    // four diagonal points is painted.
    ASSERT_TRUE(kit().drawRing("ring", Rect{200, 0, 100, 100}, 0.25f));
    EXPECT_EQ(px(270, 30), kWhite);
    EXPECT_EQ(px(230, 30), kBlack);
    EXPECT_EQ(px(270, 70), kBlack);
    EXPECT_EQ(px(230, 70), kBlack);
    // Nine tenths is 324 degrees. The point (240, 10) lies at about 346 and stays open. The corner
    // point (203, 3) lies at 315, inside the sweep, but about 66 pixels from the centre, beyond
    // the radius of 50.
    ASSERT_TRUE(kit().drawRing("ring", Rect{200, 0, 100, 100}, 0.9f));
    EXPECT_EQ(px(270, 70), kWhite);
    EXPECT_EQ(px(230, 70), kWhite);
    EXPECT_EQ(px(240, 10), kBlack) << "the last tenth stays open";
    EXPECT_EQ(px(203, 3), kBlack) << "a disc, not the square";
    EXPECT_FALSE(kit().drawRing("ring", Rect{200, 0, 100, 100}, 0));
    EXPECT_FALSE(kit().drawRing("absent", Rect{200, 0, 100, 100}, 1));
}

TEST_F(KitPieces, TintsMultiplyAndFrameLikeNamesTakeTheRunsJitter) {
    auto white = [](int, int) { return kWhite; };
    ASSERT_NO_FATAL_FAILURE(basePiece("plain", "", 4, 4, white));
    ASSERT_NO_FATAL_FAILURE(basePiece("tinted", R"(, "tint": [128, 255, 0])", 4, 4, white));
    ASSERT_NO_FATAL_FAILURE(basePiece("my_panel", "", 4, 4, white));
    ASSERT_NO_FATAL_FAILURE(basePiece("btn_close2", "", 4, 4, white));
    ASSERT_NO_FATAL_FAILURE(basePiece("glow", R"(, "blend": "add")", 4, 4, [](int, int) { return argb(0, 0, 100); }));
    load();
    ASSERT_TRUE(kit().draw("plain", Rect{0, 0, 10, 10}, 255, packTextColor(255, 220, 160)));
    EXPECT_EQ(px(5, 5), argb(255, 220, 160));
    // The piece's own tint and the caller's multiply per channel: 128 x 128 / 255 is 64, 255 x 128
    // / 255 is 128, and 0 stays 0.
    ASSERT_TRUE(kit().draw("tinted", Rect{10, 0, 10, 10}, 255, packTextColor(128, 128, 128)));
    EXPECT_EQ(px(15, 5), argb(64, 128, 0));
    // Fully transparent still counts as drawn, unlike the empty rect further down, which returns
    // false.
    ASSERT_TRUE(kit().draw("plain", Rect{20, 0, 10, 10}, 0));
    EXPECT_EQ(px(25, 5), kBlack) << "alpha 0";
    // Colour and alpha modulation live on the SDL texture, which later draws share. Left
    // unrestored, the alpha of 0 just used would hide this one.
    ASSERT_TRUE(kit().draw("plain", Rect{30, 0, 10, 10}));
    EXPECT_EQ(px(35, 5), kWhite) << "the modulation was put back";
    // Added to white the channels stay at 255, while ordinary blending would leave the dark blue
    // of the picture. Two draws over black then show the sum, 100 + 100.
    ASSERT_TRUE(kit().draw("glow", Rect{30, 0, 10, 10}));
    EXPECT_EQ(px(35, 5), kWhite) << "additive";
    ASSERT_TRUE(kit().draw("glow", Rect{40, 0, 10, 10}));
    ASSERT_TRUE(kit().draw("glow", Rect{40, 0, 10, 10}));
    EXPECT_EQ(px(45, 5), argb(0, 0, 200));
    // Starts at a different mode, so the value checked below must have been read from the texture.
    // The additive mode is texture state too and has to be put back.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    const Picture* glow = kit().texture("glow");
    ASSERT_NE(glow, nullptr);
    SDL_GetTextureBlendMode(glow->texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    EXPECT_FALSE(kit().draw("plain", Rect{0, 0, 0, 10}));
    EXPECT_FALSE(kit().draw("absent", Rect{0, 0, 10, 10}));
    {
        // The jitter holds only inside this block. A white piece shows its factors directly as its
        // colour; the close button is not frame-like by name and stays pure white.
        ScopedJitter low({2, 2, 0, 1, 2});  // factors 248, 249, 250
        ASSERT_TRUE(kit().draw("my_panel", Rect{0, 20, 10, 10}));
        ASSERT_TRUE(kit().draw("btn_close2", Rect{10, 20, 10, 10}));
    }
    EXPECT_EQ(px(5, 25), argb(248, 249, 250));
    EXPECT_EQ(px(15, 25), kWhite);
}

TEST_F(KitPieces, StatesFallBackToNormalAndSelectionToPressedOverNormal) {
    auto colour = [](uint32_t c) { return [c](int, int) { return c; }; };
    ASSERT_NO_FATAL_FAILURE(basePiece("st_normal", "", 4, 4, colour(kRed)));
    ASSERT_NO_FATAL_FAILURE(basePiece("st_pressed", "", 4, 4, colour(kBlue)));
    ASSERT_NO_FATAL_FAILURE(basePiece("sel_normal", "", 4, 4, colour(kRed)));
    ASSERT_NO_FATAL_FAILURE(basePiece("sel_selected", "", 4, 4, colour(kCyan)));
    load();
    // State 3 prefers a selected piece. There is none for this stem, so the pressed one shows,
    // while the second stem below has its own and uses it.
    ASSERT_TRUE(kit().drawState("st", Rect{0, 0, 10, 10}, 3));
    EXPECT_EQ(px(5, 5), kBlue);
    ASSERT_TRUE(kit().drawState("st", Rect{10, 0, 10, 10}, 2));
    EXPECT_EQ(px(15, 5), kRed) << "no disabled piece: normal";
    ASSERT_TRUE(kit().drawState("st", Rect{20, 0, 10, 10}, 1));
    EXPECT_EQ(px(25, 5), kBlue);
    ASSERT_TRUE(kit().drawState("sel", Rect{30, 0, 10, 10}, 3));
    EXPECT_EQ(px(35, 5), kCyan);
    // Without even a normal piece there is nothing to fall back to, and the caller learns it from
    // the result.
    EXPECT_FALSE(kit().drawState("none", Rect{40, 0, 10, 10}, 3));
    EXPECT_FALSE(kit().drawState("none", Rect{40, 0, 10, 10}, 0));
}

TEST_F(KitPieces, PotionSlotsGetTheWellOnlyWithoutTheGlassPanel) {
    auto colour = [](uint32_t c) { return [c](int, int) { return c; }; };
    ASSERT_NO_FATAL_FAILURE(basePiece("hud_potion_slot", "", 4, 4, colour(kRed)));
    ASSERT_NO_FATAL_FAILURE(basePiece("slot_well", "", 4, 4, colour(kGreen)));
    load();
    // The well is a second piece drawn over the slot. An inset of 4 on each side leaves it 4..31
    // across and 204..231 down, so a red rim of the slot remains.
    ASSERT_TRUE(kit().draw("hud_potion_slot", Rect{0, 200, 36, 36}));
    EXPECT_EQ(px(3, 203), kRed);
    EXPECT_EQ(px(4, 204), kGreen) << "inset by 36 / 9";
    EXPECT_EQ(px(31, 231), kGreen);
    EXPECT_EQ(px(32, 232), kRed);

    // The entries start afresh, since adding the same names again would put duplicate keys in the
    // file. The second load() must also replace what the first one read.
    base.clear();
    ASSERT_NO_FATAL_FAILURE(basePiece("hud_potion_slot", "", 4, 4, colour(kRed)));
    ASSERT_NO_FATAL_FAILURE(basePiece("slot_well", "", 4, 4, colour(kGreen)));
    ASSERT_NO_FATAL_FAILURE(basePiece("win_panel_glass", "", 4, 4, colour(kBlue)));
    load();
    ASSERT_TRUE(kit().draw("hud_potion_slot", Rect{40, 200, 36, 36}));
    // This point is 10 pixels inside the slot, well within the area the well would have covered.
    EXPECT_EQ(px(50, 210), kRed);
}

TEST_F(KitPieces, FullWidthRectUsesTheMetricsInForce) {
    // The rect starts at the left safe margin and gives up both margins in width: 1136 - 40 - 30 =
    // 1066.
    ScreenMetrics::width = 1136;
    ScreenMetrics::safeLeft = 40;
    ScreenMetrics::safeRight = 30;
    EXPECT_EQ(fullWidthRect(), (Rect{40, 8, 1066, 618}));
}

}  // namespace
}  // namespace kovrane::test
