// The map window's overview map: the cell line (halves away from zero), the rects at widths 1136 and 960,
// the picture's fit and the own square, overview.json's scale; the close button while map travel cannot
// show its list; and the drawn overview headless, switching to and from map travel as the link and the
// list change.

#include "core/Game.h"
#include "net/Messages.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "tests/world/FakeContent.h"
#include "travel/MapWindow.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kovrane::test {
namespace {

// The expected cells fit x - 2y for the first number and -x - 2y for the second, each rounded to
// the nearest whole number with halves going outward. For (10.5, -3.25) that is 10.5 + 6.5 = 17
// and -10.5 + 6.5 = -4. Truncation would turn the 0.5 rows into 0, and rounding halves upward
// would turn -0.5 into 0 instead of -1.
TEST(OverviewCellText, HalvesRoundAwayFromZero) {
    const struct {
        float x, y;
        int32_t cellX, cellY;
    } cases[] = {
        {10.5f, -3.25f, 17, -4},
        {0.25f, 0, 0, 0},
        {0.5f, 0, 1, -1},
        {0, 0.25f, -1, -1},   // both -0.5
        {-0.5f, 0, -1, 1},
        {0.49f, 0, 0, 0},
        {1.5f, -0.5f, 3, -1},  // 2.5 and -0.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overviewCell(c.x, c.y), (OverviewCell{c.cellX, c.cellY})) << c.x << ", " << c.y;
    }
    EXPECT_EQ(overviewLine(1, 10.5f, -3.25f, false), "지역 1    위치 17, -4");
    EXPECT_EQ(overviewLine(12, 0.5f, 0, true), "地区 12    坐标 1, -1");
    // 3e9 lies outside int32, and converting such a float directly is undefined in C++, so the
    // value has to be held to the ends of the range before it is printed.
    EXPECT_EQ(overviewLine(7, 3e9f, 0, false), "지역 7    위치 2147483647, -2147483648") << "far positions stay defined";
}

// The window keeps its size and follows the middle of the screen: 1136 / 2 - 398 = 170 and 960 / 2
// - 398 = 82. The panel lies 30 right and 80 down from the window's corner, the close button 665
// right and 14 down, so moving the window has to carry both along.
TEST(OverviewLayout, RectsAt1136And960) {
    EXPECT_EQ(overviewWindowRect(1136), (Rect{170, 43, 805, 554}));
    EXPECT_EQ(overviewPanelRect(1136), (Rect{200, 123, 745, 414}));
    EXPECT_EQ(overviewCloseRect(1136), (Rect{835, 57, 118, 50}));
    EXPECT_EQ(overviewWindowRect(960), (Rect{82, 43, 805, 554}));
    EXPECT_EQ(overviewPanelRect(960), (Rect{112, 123, 745, 414}));
    EXPECT_EQ(overviewCloseRect(960), (Rect{747, 57, 118, 50}));
    // The map number is padded with zeros to four digits; the pixel tests below rely on this when
    // they store their picture for map 7.
    EXPECT_EQ(overviewPictureName(7), "world/MAP0007/overview.jpg");
    EXPECT_EQ(overviewJsonName(123), "world/MAP0123/overview.json");
}

// The fit is the smaller of the two ratios between panel and picture, so the picture never spills
// over the panel. For 1490 x 414 the ratios are 0.5 and 1: the height becomes 207, and the spare
// 207 rows split into 103.5 above, which truncates to a top of 226.
TEST(OverviewLayout, ThePictureFitsThePanelCentred) {
    const Rect panel{200, 123, 745, 414};
    const struct {
        int32_t w, h;
        Rect want;
        float fit;
    } cases[] = {
        {745, 414, {200, 123, 745, 414}, 1.0f},
        {200, 100, {200, 143, 745, 372}, 3.725f},  // as wide as the panel, 20.75 down
        {100, 828, {547, 123, 50, 414}, 0.5f},     // as high as the panel, 347.5 in
        {1490, 414, {200, 226, 745, 207}, 0.5f},
    };
    for (const auto& c : cases) {
        // The fit comes back through this reference; starting at 0 makes a call that leaves it
        // unset fail the check below.
        float fit = 0;
        EXPECT_EQ(overviewPictureRect(panel, c.w, c.h, fit), c.want) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(fit, c.fit);
    }
}

// One world unit is 64 x fit / scale pixels, and y is flipped because the screen counts downward.
// In the second row 4 units give 4 x 64 x 0.5 / 2 = 64, so the left edge is 200 + 64 - 6 = 258; y
// of -2 gives 32 down, so the top is 123 + 32 - 6 = 149. The 6 is half the square.
TEST(OverviewLayout, TheSquareIsCentredOnTheOwnPositionTruncatedTowardZero) {
    const Rect pic{200, 123, 745, 414};
    const struct {
        float fit, scale, x, y, ox, oy;
        int32_t sx, sy;
        const char* what;
    } cases[] = {
        {1, 1, 12, 18, 10, 20, 322, 245, "128 right, 128 down"},
        {0.5f, 2, 4, -2, 0, 0, 258, 149, "scale and fit divide the offset"},
        {1, 1, -0.01f, 0.01f, 0, 0, 194, 117, "-0.64 truncates to 0, not -1"},
        {1, 1, 0.02f, -0.02f, 0, 0, 195, 118, "1.28 truncates to 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overviewSquareRect(pic, c.fit, c.scale, c.x, c.y, c.ox, c.oy), (Rect{c.sx, c.sy, 12, 12})) << c.what;
}

// The scale divides the square's offset, so a zero must not get through and a negative one would
// mirror the position. Wrong types and documents that are not objects fall back to 1 as well,
// without an exception.
TEST(OverviewLayout, ScaleIsOneUnlessAPositiveNumber) {
    const struct {
        const char* json;
        float scale;
    } cases[] = {
        {R"({"scale": 2.5})", 2.5f}, {R"({"scale": 4})", 4.0f}, {R"({})", 1.0f},
        {R"({"scale": "2"})", 1.0f}, {R"({"scale": 0})", 1.0f}, {R"({"scale": -3})", 1.0f},
        {R"([2])", 1.0f},           {R"(null)", 1.0f},
        // Positive but below the smallest float: it would be 0 once narrowed.
        {R"({"scale": 2e-88})", 1.0f}, {R"({"scale": 1e-45})", 1.401298e-45f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(overviewScale(nlohmann::json::parse(c.json)), c.scale) << c.json;
}

// A world game with the map window open and a scripted link that is up.
struct MapWindowGame : ::testing::Test {
    MetricsGuard metricsGuard;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;

    // The screen size is shared state that the layout reads, so it is set for each test. The
    // window is opened by its flag alone, without any message.
    void SetUp() override {
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        link.install(*g);
        g->travel.mapWindow.open = true;
    }
    void feed(MessageWriter w) { g->onPacket(w.bytes); }
    // A first byte of 1 makes this reply a list; 0 withdraws it and 2 answers a go request, as the
    // last test uses them. The ASSERT only leaves this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void listArrives() {
        MessageWriter w(msg::MapTravelReply);
        w.u8(1).u8(0).u16(10).u16(0).u16(0);
        feed(w);
        ASSERT_TRUE(g->travel.mapTravel.listKnown);
    }
};

// Map travel needs both a list and a link, so with the link down the overview handles the click
// even though a list is known. The rows probe the button's edges: at 1136 it covers x 835 to 952
// and y 57 to 106, and 953 and 107 are already outside.
TEST_F(MapWindowGame, WithoutMapTravelOnlyTheCloseButtonActsAndEveryClickIsTaken) {
    link.connected = false;
    g->travel.mapTravel.listKnown = true;  // a list, but the link is down
    const struct {
        int32_t width, x, y;
        bool closes;
    } cases[] = {
        {1136, 835, 57, true},  {1136, 952, 106, true}, {1136, 834, 57, false}, {1136, 953, 80, false},
        {1136, 900, 56, false}, {1136, 900, 107, false}, {1136, 500, 300, false},
        {960, 747, 57, true},   {960, 864, 106, true},  {960, 746, 80, false},  {960, 865, 80, false},
    };
    for (const auto& c : cases) {
        ScreenMetrics::width = c.width;
        // A row that hits the button closes the window, so it is opened again before each click.
        g->travel.mapWindow.open = true;
        // A miss still counts as taken; otherwise the click would go on to whatever lies beneath
        // the window.
        EXPECT_TRUE(g->onWindowClick(packClick(c.x, c.y))) << c.x << ", " << c.y;
        EXPECT_EQ(g->travel.mapWindow.open, !c.closes) << c.width << ": " << c.x << ", " << c.y;
    }
    EXPECT_TRUE(link.sent.empty());
}

// The same pixel is clicked twice, and only the arrival of the list in between changes who
// receives it.
TEST_F(MapWindowGame, MapTravelTakesTheClicksWhileItShowsItsList) {
    EXPECT_TRUE(g->onWindowClick(packClick(835, 57)));
    EXPECT_FALSE(g->travel.mapWindow.open) << "the link is up but no list is known: the overview's button";
    g->travel.mapWindow.open = true;
    ASSERT_NO_FATAL_FAILURE(listArrives());
    EXPECT_TRUE(g->onWindowClick(packClick(835, 57)));
    EXPECT_TRUE(g->travel.mapWindow.open) << "map travel's click, not the overview's";
}

// The overview drawn headless without a kit; the overview picture is put into the texture cache as a
// solid colour, the map's origin is (10, 20).
struct MapWindowPixels : MapWindowGame {
    HeadlessSdl sdl{1136, 640};
    FakeContent content{false};
    // Read while the fixture is constructed, before SetUp points the shared module at the test's
    // folder, so TearDown can put the old value back.
    std::string savedFolder = phone::module().contentFolder;
    static constexpr uint32_t pictureRgb = 0x2040A0, squareRgb = 0x4CFF73;  // the square: (76, 255, 115)

    void SetUp() override {
        MapWindowGame::SetUp();
        phone::module().contentFolder = content.dir.path;
        g->renderer = sdl.renderer;
        g->assets.renderer = sdl.renderer;
        g->world.map.mapId = 7;
        g->world.map.loaded = true;
        g->world.map.originX = 10;
        g->world.map.originY = 20;
        // With the origin at (10, 20) the own position is 2 right and -2 in y, which puts the
        // square at (322, 245) on a picture of fit 1 and scale 1.
        g->ownX = 12;
        g->ownY = 18;
    }
    // The renderer's owner is a member of this derived fixture and is destroyed before the base's
    // game, so the game's pointers to it are cleared first.
    void TearDown() override {
        g->renderer = nullptr;
        g->assets.renderer = nullptr;
        phone::module().contentFolder = savedFolder;
    }
    // The cache key must equal overviewPictureName for map 7, or the drawing code will not find
    // this picture. The surface colour is pictureRgb with full alpha.
    void overviewPicture(int w, int h) {
        ASSERT_NE(g->assets.put("world/MAP0007/overview.jpg",
                                g->assets.makePicture(makeSurface(w, h, [](int, int) { return 0xFF2040A0u; })), 1),
                  nullptr);
    }
    void draw() {
        ++g->assets.frame;
        // The grey differs from both the picture's and the square's colour, so pixels left undrawn
        // cannot pass for either.
        SDL_SetRenderDrawColor(sdl.renderer, 60, 60, 60, 255);
        SDL_RenderClear(sdl.renderer);
        g->drawMapWindow();
    }
    uint32_t rgb(int x, int y) const { return sdl.pixel(x, y) & 0xFFFFFFu; }
    int squarePixels(Rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += rgb(x, y) == squareRgb;
        return n;
    }
    // The square's rect filled whole, each side's neighbour row and column the picture's colour.
    void expectSquareAt(Rect sq) const {
        EXPECT_EQ(squarePixels(sq), 144) << sq.x << ", " << sq.y;
        // The probes sit at the middle of each side, one pixel outside. Together with the full
        // count of 12 x 12 = 144 they catch a square that is shifted or too large.
        const int cx = sq.x + 6, cy = sq.y + 6;
        EXPECT_EQ(rgb(sq.x - 1, cy), pictureRgb) << "left of the square";
        EXPECT_EQ(rgb(sq.x + 12, cy), pictureRgb) << "right of the square";
        EXPECT_EQ(rgb(cx, sq.y - 1), pictureRgb) << "above the square";
        EXPECT_EQ(rgb(cx, sq.y + 12), pictureRgb) << "below the square";
    }
};

TEST_F(MapWindowPixels, At1136TheSquareMarksTheOwnPositionOnTheFittedPicture) {
    ASSERT_NO_FATAL_FAILURE(overviewPicture(745, 414));
    link.connected = false;
    draw();
    EXPECT_EQ(rgb(200, 123), pictureRgb) << "the picture fills the panel";
    // The panel's last pixel: 200 + 745 - 1 = 944 and 123 + 414 - 1 = 536.
    EXPECT_EQ(rgb(944, 536), pictureRgb);
    EXPECT_NE(rgb(199, 300), pictureRgb);
    EXPECT_NE(rgb(945, 300), pictureRgb);
    expectSquareAt(Rect{322, 245, 12, 12});  // 2 units right and 2 up from the origin: 128 pixels each way
}

TEST_F(MapWindowPixels, At960TheScaleOfOverviewJsonAndTheFitPlaceTheSquare) {
    SDL_Renderer* wide = sdl.renderer;
    // The fixture's surface is 1136 wide, so this width gets its own, and both the game and its
    // assets must point to the same renderer.
    HeadlessSdl narrow{960, 640};
    g->renderer = g->assets.renderer = narrow.renderer;
    ScreenMetrics::width = 960;
    content.write("world/MAP0007/overview.json", R"({"scale": 2})");
    ASSERT_NE(g->assets.put("world/MAP0007/overview.jpg",
                            g->assets.makePicture(makeSurface(200, 100, [](int, int) { return 0xFF2040A0u; })), 1),
              nullptr);
    // The offsets from the origin are 1 and -0.5 units: 1 x 64 x 3.725 / 2 = 119.2 and 0.5 x 64 x
    // 3.725 / 2 = 59.6. The square then starts at 112 + 119 - 6 = 225 and 143 + 59 - 6 = 196.
    g->ownX = 11;
    g->ownY = 19.5f;
    link.connected = false;
    ++g->assets.frame;
    SDL_SetRenderDrawColor(narrow.renderer, 60, 60, 60, 255);
    SDL_RenderClear(narrow.renderer);
    g->drawMapWindow();
    const auto px = [&](int x, int y) { return narrow.pixel(x, y) & 0xFFFFFFu; };
    // Fit 3.725: the picture is 745 x 372 at (112, 143); the offsets 119.2 and 59.6 truncate.
    EXPECT_EQ(px(112, 143), pictureRgb);
    EXPECT_EQ(px(856, 514), pictureRgb);
    EXPECT_NE(px(112, 142), pictureRgb);
    EXPECT_NE(px(111, 300), pictureRgb);
    int n = 0;
    for (int y = 196; y < 208; ++y)
        for (int x = 225; x < 237; ++x) n += px(x, y) == squareRgb;
    EXPECT_EQ(n, 144);
    EXPECT_EQ(px(224, 200), pictureRgb);
    EXPECT_EQ(px(237, 200), pictureRgb);
    EXPECT_EQ(px(230, 195), pictureRgb);
    EXPECT_EQ(px(230, 208), pictureRgb);
    // The narrow renderer ends with this scope, so the pointers go back to the fixture's one
    // before that.
    g->renderer = g->assets.renderer = wide;
}

TEST_F(MapWindowPixels, ABrokenScaleStaysOneAndAMissingPictureLeavesNoSquare) {
    ASSERT_NO_FATAL_FAILURE(overviewPicture(745, 414));
    link.connected = false;
    // The text stops before the value and cannot be parsed; the square must land where it does at
    // scale 1.
    content.write("world/MAP0007/overview.json", "{\"scale\": ");
    draw();
    expectSquareAt(Rect{322, 245, 12, 12});

    g->world.map.mapId = 8;  // no overview of its own
    draw();
    // The whole panel is searched, because a square without its picture could appear anywhere in
    // it.
    EXPECT_EQ(squarePixels(overviewPanelRect(1136)), 0);
    EXPECT_NE(rgb(400, 300), pictureRgb);
}

// The link is up here, so the list alone decides at first. Each way of losing map travel is tried
// from a fresh list, which is why listArrives is repeated before the go answer and before the link
// drops.
TEST_F(MapWindowPixels, TheOverviewGivesWayToMapTravelWhileItsListIsKnown) {
    ASSERT_NO_FATAL_FAILURE(overviewPicture(745, 414));
    const Rect square{322, 245, 12, 12};
    draw();
    EXPECT_EQ(squarePixels(square), 144) << "no list yet";
    ASSERT_NO_FATAL_FAILURE(listArrives());
    draw();
    EXPECT_EQ(squarePixels(square), 0) << "the list arrived";
    EXPECT_NE(rgb(400, 300), pictureRgb);

    feed(MessageWriter(msg::MapTravelReply).u8(0));  // withdrawn
    draw();
    EXPECT_EQ(squarePixels(square), 144) << "the list withdrawn";

    ASSERT_NO_FATAL_FAILURE(listArrives());
    draw();
    EXPECT_EQ(squarePixels(square), 0);
    MessageWriter go(msg::MapTravelReply);
    go.u8(2).u8(1).u32(0).u16(20);
    feed(go);
    draw();
    EXPECT_EQ(squarePixels(square), 144) << "a go answer with result 1";

    ASSERT_NO_FATAL_FAILURE(listArrives());
    // The list stays known here; losing the link is enough to bring the overview back.
    link.connected = false;
    draw();
    EXPECT_EQ(squarePixels(square), 144) << "the link went down";
}

}  // namespace
}  // namespace kovrane::test
