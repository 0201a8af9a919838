/*
 * Checks how JSON text is laid over a UiPresent that already holds its defaults, and how the
 * animation helpers turn those settings into scales, fades and rects. Bad text or a value of the
 * wrong type leaves the default in place, while a number out of range is moved to the nearest
 * limit. The timing helpers take the elapsed time as an argument, so the tests need no clock and
 * can probe exact moments such as the halfway point or the last millisecond.
 */
#include "ui/Present.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovrane {
namespace {

// Glass opacity is compared with a fresh object, so its default may change freely. The other
// fields are compared with literal values, and changing one of those defaults means changing this
// helper too.
void expectDefaults(const UiPresent& p) {
    UiPresent d;
    EXPECT_FLOAT_EQ(p.glassOpacity, d.glassOpacity);
    EXPECT_FLOAT_EQ(p.openMs, 160);
    EXPECT_FLOAT_EQ(p.openScale, 0.96f);
    EXPECT_FLOAT_EQ(p.openSlidePx, 10);
    EXPECT_FLOAT_EQ(p.sweepMs, 420);
    EXPECT_FLOAT_EQ(p.backdropDim, 0);
    EXPECT_TRUE(p.shadow);
    EXPECT_FALSE(p.vignette);
    EXPECT_FALSE(p.reduceMotion);
}

// The texts cover empty input, cut-off or invalid JSON, and valid JSON whose root is not an
// object. Each pass starts from a new UiPresent, so one text cannot hide the effect of another.
TEST(PresentSettings, MissingOrBrokenFilesKeepTheDefaults) {
    for (const char* text : {"", "{", "not json", "[1, 2]", "42", "null", "{\"openMs\": }"}) {
        UiPresent p;
        applyUiPresent(p, text);
        expectDefaults(p);
    }
}

// The member pointer lets one table check different fields. For openMs, 5000 becomes 1000 and -3
// becomes 0, but "fast", true and null all leave the default 160.
TEST(PresentSettings, NumbersAreClampedAndWrongTypesIgnored) {
    struct Case {
        const char* json;
        float UiPresent::*field;
        float expected;
    } cases[] = {
        {R"({"openMs": 5000})", &UiPresent::openMs, 1000},
        {R"({"openMs": "fast"})", &UiPresent::openMs, 160},
        {R"({"openMs": true})", &UiPresent::openMs, 160},
        {R"({"openMs": 80})", &UiPresent::openMs, 80},
        {R"({"openMs": 80.5})", &UiPresent::openMs, 80.5f},
        {R"({"openMs": -3})", &UiPresent::openMs, 0},
        {R"({"glassOpacity": 0.1})", &UiPresent::glassOpacity, 0.3f},
        {R"({"glassOpacity": 2})", &UiPresent::glassOpacity, 1},
        {R"({"backdropDim": 0.9})", &UiPresent::backdropDim, 0.8f},
        {R"({"closeMs": 1001})", &UiPresent::closeMs, 1000},
        {R"({"openScale": 0.5})", &UiPresent::openScale, 0.8f},
        {R"({"openSlidePx": 61})", &UiPresent::openSlidePx, 60},
        {R"({"sweepMs": 4000})", &UiPresent::sweepMs, 3000},
        {R"({"ringPulseMs": 10})", &UiPresent::ringPulseMs, 200},
        {R"({"ringPulseMs": 20000})", &UiPresent::ringPulseMs, 10000},
        {R"({"countUpMs": -1})", &UiPresent::countUpMs, 0},
        {R"({"glassTint": 0})", &UiPresent::glassTint, 0.3f},
        {R"({"underGlass": 0.1})", &UiPresent::underGlass, 0.2f},
        {R"({"underGlass": 0.5})", &UiPresent::underGlass, 0.5f},
        {R"({"openMs": null})", &UiPresent::openMs, 160},
    };
    for (const Case& c : cases) {
        UiPresent p;
        applyUiPresent(p, c.json);
        EXPECT_FLOAT_EQ(p.*c.field, c.expected) << c.json;
    }
}

// Both comment styles must parse. The wrongly typed entries sit among valid ones, which shows that
// a rejected value does not stop the rest from being applied.
TEST(PresentSettings, BoolsNeedBooleansAndCommentsAreAllowed) {
    UiPresent p;
    applyUiPresent(p, R"(// shipped settings
        { "vignette": true, /* on */ "shadow": 0, "reduceMotion": "yes", "shadowUnderGlass": true,
          "backdropDim": 0.4 })");
    EXPECT_TRUE(p.vignette);
    EXPECT_TRUE(p.shadow) << "0 is not a boolean";
    EXPECT_FALSE(p.reduceMotion);
    EXPECT_TRUE(p.shadowUnderGlass);
    EXPECT_FLOAT_EQ(p.backdropDim, 0.4f);
}

TEST(PresentSettings, MotionIsOffForAnyOfItsThreeSwitches) {
    UiPresent p;
    EXPECT_FALSE(motionOff(p, false, false));
    EXPECT_TRUE(motionOff(p, true, false));
    EXPECT_TRUE(motionOff(p, false, true));
    // This switch is set last because it stays on in p and would mask the two arguments.
    p.reduceMotion = true;
    EXPECT_TRUE(motionOff(p, false, false));
}

TEST(PresentTiming, OpenAnimationEasesFromScaleAndSlide) {
    UiPresent p;
    OpenMotion m = openMotionAt(0, p);
    EXPECT_TRUE(m.running);
    EXPECT_FLOAT_EQ(m.scale, 0.96f);
    EXPECT_FLOAT_EQ(m.slide, 10);
    // The easing is 1 - (1 - t)^3: at half time 1 - 0.125 = 0.875, which leaves 10 x 0.125 = 1.25
    // of the slide.
    m = openMotionAt(80, p);  // t = 0.5, e = 0.875
    EXPECT_NEAR(m.scale, 0.96f + 0.04f * 0.875f, 1e-6);
    EXPECT_NEAR(m.slide, 1.25f, 1e-5);
    EXPECT_FALSE(openMotionAt(160, p).running);
    // A zero duration counts as finished even at elapsed time 0.
    p.openMs = 0;
    EXPECT_FALSE(openMotionAt(0, p).running);
}

TEST(PresentTiming, CountUpAndSweep) {
    EXPECT_FLOAT_EQ(appearFactorAt(0, 350), 0);
    // Half of the time already gives 1 - 0.5^2 = 0.75. Later times stay at 1, and a zero duration
    // gives 1 at once.
    EXPECT_FLOAT_EQ(appearFactorAt(175, 350), 0.75f);
    EXPECT_FLOAT_EQ(appearFactorAt(1000, 350), 1);
    EXPECT_FLOAT_EQ(appearFactorAt(0, 0), 1);

    UiPresent p;  // the sweep starts halfway through the open animation, 80 ms after opening
    float s = 0;
    // Both ends are exclusive: the sweep runs after 80 ms and before 80 + 420 = 500 ms. At 290 ms
    // the phase is 210 / 420 = 0.5.
    EXPECT_FALSE(sweepPhase(80, p, s));
    EXPECT_TRUE(sweepPhase(81, p, s));
    EXPECT_TRUE(sweepPhase(290, p, s));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(sweepAlpha(s), 150);
    EXPECT_FALSE(sweepPhase(500, p, s));
    // The band enters at the left edge and leaves at the right.
    Rect panel{100, 50, 400, 131};
    // The 153 wide band travels the panel width plus its own, 400 + 153 = 553, so it is fully
    // outside the panel at both ends.
    EXPECT_EQ(sweepBand(panel, 0), (Rect{100 - 153, 50, 153, 131}));
    EXPECT_EQ(sweepBand(panel, 1).x, 500);
    EXPECT_EQ(sweepBand(panel, 0.5f).x, 100 + static_cast<int32_t>(std::lround(553 * 0.5)) - 153);
}

TEST(PresentTiming, OpenViewportGrowsAroundTheWindowCentre) {
    Rect vp{0, 0, 960, 640};
    Rect v = openViewport(vp, Rect{0, 0, 960, 640}, 0.96f, 10);
    // x = (0 + 480) / 0.96 - 480 = 20; y = (320 + 10) / 0.96 - 320 = 23.75 -> 24.
    EXPECT_EQ(v, (Rect{20, 24, 1002, 669}));
    // The fixed point is the window's centre, here x = 500 + 150 = 650, and not the viewport's
    // centre.
    v = openViewport(vp, Rect{500, 100, 300, 200}, 0.96f, 0);
    EXPECT_EQ(v.x, static_cast<int32_t>(std::lround(650 / 0.96 - 650)));
    EXPECT_EQ(openViewport(vp, Rect{0, 0, 100, 100}, 1.0f, 0).x, 0);
}

// A fade out falls with the square of the time left, so halfway gives 0.5^2 = 0.25. The value -1
// means that the fade is over, which callers must tell apart from a strength of 0.
TEST(PresentTiming, BackdropFadesAndDim) {
    UiPresent p;
    EXPECT_FLOAT_EQ(backdropFadeIn(80, p, false), 0.5f);
    EXPECT_FLOAT_EQ(backdropFadeIn(500, p, false), 1);
    EXPECT_FLOAT_EQ(backdropFadeIn(0, p, true), 1) << "motion off: full strength at once";
    EXPECT_FLOAT_EQ(backdropFadeOut(55, p, false), 0.25f);
    EXPECT_FLOAT_EQ(backdropFadeOut(110, p, false), -1);
    EXPECT_FLOAT_EQ(backdropFadeOut(10, p, true), -1);
    EXPECT_EQ(vignetteDimAlpha(p, 1), 0) << "invisible with the defaults";
    p.backdropDim = 0.5f;
    // The dim is scaled to a byte and rounded: 0.5 x 255 = 127.5 gives 128, and half the fade
    // gives 64.
    EXPECT_EQ(vignetteDimAlpha(p, 1), 128);
    EXPECT_EQ(vignetteDimAlpha(p, 0.5f), 64);
}

TEST(PresentTiming, HudFades) {
    EXPECT_FLOAT_EQ(coveredFade(0.08f, 0.16f), 0.5f);
    EXPECT_FLOAT_EQ(coveredFade(1, 0.16f), 0);
    EXPECT_FLOAT_EQ(coveredFade(0, 0), 0) << "motion off: gone at once";
    // The fade back starts from the strength already reached: 0.2 + 0.8 x 0.5 = 0.6.
    EXPECT_NEAR(uncoveredFade(0.2f, 0.055f, 0.11f), 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(uncoveredFade(0.2f, 0.11f, 0.11f), -1);
    EXPECT_FLOAT_EQ(uncoveredFade(0.2f, 0, 0), -1) << "motion off: back at once";
}

TEST(PresentTiming, ShadowStripsStayOutOfTheInnerPanel) {
    Rect strips[4];
    Rect p{100, 100, 300, 200};
    shadowStrips(p, strips);
    Rect inner{p.x + 14, p.y + 14, p.w - 28, p.h - 28};
    for (const Rect& s : strips) {
        // Strict comparisons let a strip touch the inner rect. The top strip ends at 76 + 38 =
        // 114, exactly where the inner rect begins.
        bool overlaps = s.x < inner.x + inner.w && inner.x < s.x + s.w && s.y < inner.y + inner.h && inner.y < s.y + s.h;
        EXPECT_FALSE(overlaps) << s.x << "," << s.y;
    }
    EXPECT_EQ(strips[0], (Rect{66, 76, 368, 38}));
    EXPECT_EQ(strips[3], (Rect{386, 114, 48, 172}));
}

}  // namespace
}  // namespace kovrane
