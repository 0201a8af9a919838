// The hunt confirmation challenge: the message, the countdown, the banner's band and lines,
// its pixels on a wide and a narrow screen, and the finger over the monster.

#include "control/HuntCheck.h"
#include "hud/HudBanner.h"
#include "hud/HudWindows.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cstdlib>

namespace kovrane::test {
namespace {

// The seconds are signed but travel as 16 unsigned bits: -5 goes out as 0xFFFB, so the receiver
// has to read the field back as signed. The bytes come back as a plain vector, so a test can cut
// them to make a truncated notice.
std::vector<uint8_t> huntCheck(uint32_t value, uint32_t target, int16_t seconds) {
    return MessageWriter(msg::HuntCheckNotice).u32(value).u32(target).u16(static_cast<uint16_t>(seconds)).bytes;
}

// The clock is declared before the game, so it is built first and outlives it. It starts well
// above zero, and the tests read the state that the game's packet handler left in its control
// block.
struct HuntCheckMessage : ::testing::Test {
    DrivenClock clock;
    std::unique_ptr<Game> g = worldGame();
    HuntCheckMessage() { clock.advanceMs(50000); }
    const HuntCheckState& hc() const { return g->control.huntCheck; }
    // The countdown is worked out from the stored deadline and the clock on each call, so moving
    // the clock is enough to change it and no game tick is needed.
    int32_t secondsLeft() const { return huntCheckSecondsLeft(hc().deadline, clock.ticks()); }
};

TEST_F(HuntCheckMessage, CountsDownFromTheGivenSecondsRoundedUp) {
    g->onPacket(huntCheck(5, 1234, 30));
    EXPECT_EQ(hc().value, 5);
    EXPECT_EQ(hc().target, 1234);
    EXPECT_EQ(secondsLeft(), 30);
    // After 999 ms, 29.001 s remain, which round up to 30. One more millisecond leaves exactly
    // 29.000 s, and that already reads 29.
    clock.advanceMs(999);
    EXPECT_EQ(secondsLeft(), 30) << "more than 29 s remain";
    clock.advanceMs(1);
    EXPECT_EQ(secondsLeft(), 29);
    clock.advanceMs(29000);
    EXPECT_EQ(secondsLeft(), 0);
    clock.advanceMs(5000);
    EXPECT_EQ(secondsLeft(), 0) << "the banner stays at 0 until the server ends it";
    EXPECT_EQ(hc().value, 5);
}

TEST_F(HuntCheckMessage, ValueTargetAndSecondsCases) {
    // The wire fields are unsigned and the kept ones signed, which is why 0xFFFFFFFF is expected
    // back as -1.
    struct Case {
        uint32_t value, target;
        int16_t seconds;
        int32_t wantValue, wantTarget, wantSeconds;
    } cases[] = {
        {0, 1234, 30, 0, 1234, 30},  // no value: nothing shows though the target is kept
        {7, 0, 30, 0, 0, 30},        // target 0 ends the challenge
        {7, 88, 0, 7, 88, 0},        // no time: the deadline is now
        {7, 88, -5, 7, 88, 0},
        {0xFFFFFFFFu, 88, 1, -1, 88, 1},
    };
    // The cases run on one game without a reset, so each notice has to replace what the one before
    // it left behind.
    for (const Case& c : cases) {
        g->onPacket(huntCheck(c.value, c.target, c.seconds));
        EXPECT_EQ(hc().value, c.wantValue) << c.value << " " << c.target;
        EXPECT_EQ(hc().target, c.wantTarget);
        EXPECT_EQ(secondsLeft(), c.wantSeconds);
    }
}

TEST_F(HuntCheckMessage, TargetZeroClearsTheHintLineAndAShortMessageChangesNothing) {
    g->onPacket(huntCheck(5, 1234, 30));
    g->statusText = "hint";
    // Dropping the last byte damages just the seconds; the value and the target 0 are still whole.
    // A handler that acted on fields as it read them would end the challenge here and clear the
    // hint.
    std::vector<uint8_t> cut = huntCheck(9, 0, 10);
    cut.pop_back();
    g->onPacket(cut);
    EXPECT_EQ(hc().value, 5) << "a truncated notice is dropped whole";
    EXPECT_EQ(hc().target, 1234);
    EXPECT_EQ(g->statusText, "hint");
    // The same notice at full length ends the challenge: target 0 overrides the 9 sent as value,
    // and the status line is emptied with it.
    g->onPacket(huntCheck(9, 0, 10));
    EXPECT_EQ(hc().value, 0);
    EXPECT_EQ(g->statusText, "");
}

TEST(HuntCheckBanner, BandIsNarrowedByTheBoxesInItsRows) {
    const BannerBand start{386, 912};
    // The banner's rows run from 78 up to but not including 124. That is why a box ending at 78 or
    // starting at 124 leaves the band alone, while one starting at 123 cuts it.
    const int32_t top = 78, centre = 480;
    struct Case {
        const char* why;
        // A box that counts pushes the edge 8 units past its own side: a plate at x 380, 100 wide,
        // gives 380 + 100 + 8 = 488, and a stick at x 600 gives 600 - 8 = 592. Of two boxes on the
        // right, the one at 650 wins with 642, since 692 would still overlap it.
        std::vector<hud::HudBox> boxes;
        bool talkShown;
        BannerBand want;
    } cases[] = {
        {"no boxes", {}, false, start},
        {"a box left of the centre moves the left edge", {{"plate", {380, 80, 100, 40}, false, false}}, false, {488, 912}},
        {"a box right of the centre moves the right edge", {{"stick", {600, 60, 50, 30}, false, false}}, false, {386, 592}},
        {"the hidden talk button does not count", {{"talk", {600, 80, 40, 40}, false, false}, {"talkword", {300, 80, 200, 20}, false, false}},
         false, start},
        {"the shown talk button counts", {{"talk", {600, 80, 40, 40}, false, false}}, true, {386, 592}},
        {"a box ending on the first row is clear", {{"plate", {400, 40, 100, 38}, false, false}}, false, start},
        {"a box starting below the rows is clear", {{"plate", {400, 124, 100, 38}, false, false}}, false, start},
        {"a box reaching one row in counts", {{"plate", {400, 123, 100, 38}, false, false}}, false, {508, 912}},
        {"the nearer of two boxes wins", {{"a", {700, 80, 10, 10}, false, false}, {"b", {650, 80, 10, 10}, false, false}}, false, {386, 642}},
    };
    for (const Case& c : cases) {
        const BannerBand b = huntCheckBand(c.boxes, top, centre, start, c.talkShown);
        EXPECT_EQ(b.left, c.want.left) << c.why;
        EXPECT_EQ(b.right, c.want.right) << c.why;
    }
}

TEST(HuntCheckBanner, LineCentreStaysInsideTheBandAndTheLeftBoundWins) {
    EXPECT_EQ(bannerLineCentre(480, {100, 900}, 200), 480);
    EXPECT_EQ(bannerLineCentre(480, {450, 900}, 200), 550);
    EXPECT_EQ(bannerLineCentre(480, {100, 500}, 200), 400);
    EXPECT_EQ(bannerLineCentre(480, {300, 400}, 300), 450) << "the bounds cross: left + width / 2";
}

// A stand-in measure: 1 unit per byte at size 10, scaled with the size.
int32_t byteWidth(const std::string& t, int32_t size) { return static_cast<int32_t>(t.size()) * size / 10; }

TEST(HuntCheckBanner, OneLineAtTheFirstSizeThatFitsElseTwoLinesSplitAfterTheColon) {
    // The band widths below come from the measured text and not from fixed numbers. The sample is
    // 58 bytes in UTF-8, so byteWidth gives 104 units at size 18, 87 at 15 and 81 at 14.
    const std::string sample = huntCheckText(1, 60);
    const int32_t at18 = byteWidth(sample, 18), at15 = byteWidth(sample, 15), at14 = byteWidth(sample, 14);
    // The band is exactly as wide as the sample at 18, so this also pins that a line may fill the
    // band to its edge.
    BannerLayout wide = layoutHuntCheckBanner(1, 7, 480, {0, at18}, byteWidth);
    EXPECT_EQ(wide.size, 18);
    ASSERT_EQ(wide.lines.size(), 1u);
    EXPECT_EQ(wide.lines[0], "自动狩猎确认: 请攻击手指指着的怪物 (7秒)");

    BannerLayout mid = layoutHuntCheckBanner(1, 7, 480, {0, at15}, byteWidth);
    EXPECT_EQ(mid.size, 15);
    EXPECT_EQ(mid.lines.size(), 1u);
    // The counter shrinking from 60 to 7 must not change the size: the sample is measured.
    BannerLayout fewer = layoutHuntCheckBanner(1, 7, 480, {0, at15 - 1}, byteWidth);
    EXPECT_EQ(fewer.size, 14);

    // One unit less than the sample needs at 14 leaves no size for a single line, so the text is
    // split. The colon stays on the first line and the space after it is dropped.
    BannerLayout narrow = layoutHuntCheckBanner(0, 9, 480, {0, at14 - 1}, byteWidth);
    ASSERT_EQ(narrow.lines.size(), 2u);
    EXPECT_EQ(narrow.lines[0], "자동 사냥 확인:");
    EXPECT_EQ(narrow.lines[1], "손가락이 가리키는 몬스터를 공격해 주세요 (9초)");
    EXPECT_EQ(narrow.size, 14) << "the long half fits only at 14";
    const int32_t w1 = byteWidth("자동 사냥 확인:", 14);
    // The first line is 21 bytes, 29 units at 14. The band ends at 80, so the centre is pulled
    // from 480 back to 80 - 14 = 66.
    EXPECT_EQ(narrow.centres[0], std::min(480, at14 - 1 - w1 / 2)) << "each line centred by its own width";
    // The second half is cut from the 60-second text in the same place as the layout cuts it: two
    // characters past the colon, to skip the space as well.
    const std::string ko60 = huntCheckText(0, 60), second60 = ko60.substr(ko60.find(": ") + 2);
    BannerLayout halves = layoutHuntCheckBanner(0, 9, 480, {0, byteWidth(second60, 16)}, byteWidth);
    EXPECT_EQ(halves.lines.size(), 2u);
    EXPECT_EQ(halves.size, 16) << "both halves fit at 16";

    BannerLayout tiny = layoutHuntCheckBanner(0, 9, 40, {0, 40}, byteWidth);
    ASSERT_EQ(tiny.lines.size(), 2u);
    EXPECT_EQ(tiny.size, 14) << "14 even when the halves still do not fit";
}

TEST(HuntCheckPointer, BoxAboveTheMonsterAndPicturesTenTimesASecond) {
    // The box is 52 wide and centred on x: 300 - 26 = 274. Its size ignores the view scale, but
    // the gap down to the monster's point shrinks from 68 to 34 when the scale doubles.
    EXPECT_EQ(huntCheckPointerBox(300, 400, 1.0f), (Rect{274, 280, 52, 52}));
    EXPECT_EQ(huntCheckPointerBox(300, 400, 2.0f), (Rect{274, 314, 52, 52}));
    // Seven pictures at ten a second repeat every 0.7 s. At 100.45 s the count is 1004, and 1004
    // mod 7 = 3, so c94 is shown. The times sit mostly between steps, away from float rounding.
    const std::pair<float, const char*> frames[] = {
        {0.0f, "ui/cursor/c91.png"}, {0.09f, "ui/cursor/c91.png"}, {0.1f, "ui/cursor/c92.png"},
        {0.65f, "ui/cursor/c97.png"}, {0.75f, "ui/cursor/c91.png"}, {100.45f, "ui/cursor/c94.png"},
    };
    for (const auto& [t, name] : frames) EXPECT_EQ(huntCheckPointerPicture(t), name) << t;
}

// The banner drawn by the HUD pass: its colour's pixels in one row band or two.
struct HuntCheckPixels : KitFixture {
    DrivenClock clock;
    HuntCheckPixels() : KitFixture(960, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        clock.advanceMs(10000);
        game->screen = 3;
        // The metrics are shared by the whole process and a test may change the width, so they are
        // set again before each test.
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        game->onPacket(huntCheck(5, 1234, 30));
    }
    // The banner's text pixels: its colour, or at the small sizes, where few pixels are covered
    // whole, its colour's proportions (antialiased over black).
    static bool bannerish(uint32_t p) {
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // The proportions are compared by cross-multiplying, which avoids a division. A
        // half-covered pixel (128, 110, 60) passes: 110 * 255 - 220 * 128 = -110, far inside the
        // tolerance of 3840. The floor on red is needed because black would satisfy both
        // proportions.
        return r >= 80 && std::abs(g * 255 - 220 * r) <= 30 * r && std::abs(b * 255 - 120 * r) <= 30 * r;
    }
    // Both ranges exclude their upper end, so neighbouring bands share no pixel.
    int bannerPixels(int y0, int y1, int x0 = 0, int x1 = 960) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += bannerish(px(x, y));
        return n;
    }
    void draw() {
        // Clearing to black removes the previous draw and gives bannerish the background its
        // proportions assume.
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        game->drawHuntCheckBanner();
    }
};

TEST_F(HuntCheckPixels, OneLineOnAWideScreenTwoOnANarrowOneNothingWithoutAValue) {
    const int top = hud::bannerBottom() + 78;
    draw();
    ASSERT_GT(bannerPixels(top, top + 24), 50) << "a font is needed";
    EXPECT_EQ(bannerPixels(top + 24, top + 60), 0) << "one line";
    EXPECT_EQ(bannerPixels(0, top), 0);
    EXPECT_EQ(bannerPixels(top, top + 24, 0, 338), 0) << "nothing left of the band";

    // The band is 338 + safe left .. right edge: a narrow screen leaves too little for one line at 14.
    // The banner area itself moves to its second row on the narrow screen, and the band ends 8 units
    // left of the quick-menu column, which reaches into the banner's rows there.
    ScreenMetrics::width = 700;
    // The banner's bottom depends on the screen width, so it is taken again after the width has
    // changed.
    const int narrowTop = hud::bannerBottom() + 78;
    // The search starts from the screen width, so a result still at 700 means that no box was
    // found. The overlap test leaves out boxes that merely touch the 46 rows.
    int column = 700;
    for (const hud::HudBox& b : hud::collectBoxes())
        if (b.rect.y < narrowTop + 46 && b.rect.y + b.rect.h > narrowTop && b.rect.x > 482) column = std::min(column, b.rect.x);
    ASSERT_LT(column, 700) << "the quick-menu column is in the rows";
    draw();
    EXPECT_GT(bannerPixels(narrowTop, narrowTop + 20), 0);
    EXPECT_GT(bannerPixels(narrowTop + 22, narrowTop + 46), 20) << "the second line";
    EXPECT_EQ(bannerPixels(0, 640, column - 8, 960), 0) << "nothing right of the band";

    game->onPacket(huntCheck(0, 1234, 30));
    draw();
    EXPECT_EQ(bannerPixels(0, 640), 0);
}

TEST_F(HuntCheckPixels, FingerPicturesOverTheMonsterOnlyWhileItIsInView) {
    for (int n = 91; n <= 97; ++n) {
        // The first picture is red and the other six are blue, so one pixel tells whether the
        // animation has moved on. They are 52 by 52, the size of the pointer's box.
        const uint32_t colour = n == 91 ? 0xFFFF0000u : 0xFF0000FFu;
        ASSERT_NO_FATAL_FAILURE(
            content.png("ui/cursor/c" + std::to_string(n) + ".png", 52, 52, [colour](int, int) { return colour; }));
    }
    game->cameraX = game->cameraY = 0;
    // 1234 is the target named by the notice sent in SetUp; the pointer finds its monster through
    // this id.
    Entity& m = game->entities[1234];
    m.id = 1234;
    m.kind = KindMonster;
    m.drawnX = m.drawnY = 0;
    const ScreenPoint p = game->worldToScreen(0, 0);
    const Rect box = huntCheckPointerBox(p.x, p.y, game->viewScale());
    // 2.82 s is step 28, and 28 mod 7 = 0. 2.95 s is step 29, one picture further.
    game->now = 2.82f;  // c91
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    game->drawHuntCheckPointer();
    EXPECT_EQ(px(box.x + 26, box.y + 26), argb(255, 0, 0));
    game->now = 2.95f;  // c92
    game->drawHuntCheckPointer();
    EXPECT_EQ(px(box.x + 26, box.y + 26), argb(0, 0, 255));

    // The challenge itself is still running; just the entity is gone. The clear afterwards is
    // needed, or the finger drawn before would still be there to read.
    game->entities.erase(1234);
    SDL_RenderClear(sdl.renderer);
    game->drawHuntCheckPointer();
    EXPECT_EQ(px(box.x + 26, box.y + 26), argb(0, 0, 0)) << "not in view: no finger";
}

}  // namespace
}  // namespace kovrane::test
