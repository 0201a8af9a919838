// Bars, gauges, sliders, text fields and titles, the kit drawing helpers
// around them, and the text-size fit.

#include "tests/support/Keys.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Widgets.h"

namespace kovrane::test {
namespace {


using WidgetValues = KitFixture;

// The comparison adds 0 or 1. On a strip one pixel high or wide the result is the length of a
// drawn bar or thumb, which several tests use as a ruler.
int countPixels(const KitFixture& f, Rect r, uint32_t colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += f.px(x, y) == colour;
    return n;
}

// The piece is picked from the bar's colour, so the four candidates get different colours and a
// probe tells which was used. win_panel is there to turn the window look on.
TEST_F(WidgetValues, ProgressBarPicksItsFillPieceFromTheColour) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_progress_track", argb(60, 60, 60)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_progress_fill", kGold));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_bar_sp_fill", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_bar_hp_fill", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_bar_pp_fill", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("glow_bar_tip", kWhite));  // an overlay piece: never drawn as a tip
    loadKit();
    struct Case {
        uint32_t colour;
        uint32_t fill;
    } cases[] = {{packTextColor(255, 190, 40), kGold},
                 {packTextColor(80, 200, 80), kGreen},
                 {packTextColor(200, 60, 60), kRed},
                 {packTextColor(60, 80, 220), kBlue}};
    int y = 0;
    for (const Case& c : cases) {
        game->drawProgressBar(Rect{10, y, 100, 20}, 0.5f, c.colour);
        // Half of 100 fills columns 10 to 59, so 60 is already track; row y + 2 lies above the
        // fill and shows the track too.
        EXPECT_EQ(px(10, y + 10), c.fill) << y;      // inner rect: the middle half of the height
        EXPECT_EQ(px(59, y + 10), c.fill) << y;
        EXPECT_EQ(px(60, y + 10), argb(60, 60, 60)) << y;
        EXPECT_EQ(px(30, y + 2), argb(60, 60, 60)) << y;
        y += 30;
    }
    // One step of red, 201 against 200 with the same green and blue, moves the choice to another
    // piece. Dark grey, with no leading channel, gets the SP fill.
    EXPECT_STREQ(progressFillPiece(packTextColor(201, 121, 139)), "win_progress_fill");
    EXPECT_STREQ(progressFillPiece(packTextColor(200, 121, 139)), "hud_bar_hp_fill");
    EXPECT_STREQ(progressFillPiece(packTextColor(10, 10, 10)), "hud_bar_sp_fill");
}

TEST_F(WidgetValues, PlainProgressBarClampsItsFraction) {
    game->ui.kit.load(game->assets, sdl.renderer);
    // 0.259 of 100 is cut to 25 rather than rounded to 26; 1.5 and -0.5 are held at 100 and 0.
    struct Case {
        float fraction;
        int filled;
    } cases[] = {{0.5f, 50}, {1.5f, 100}, {-0.5f, 0}, {0.259f, 25}};
    int y = 0;
    for (const Case& c : cases) {
        game->drawProgressBar(Rect{0, y, 100, 10}, c.fraction, packTextColor(200, 0, 0));
        // Columns 0 and 99 belong to the outline, so a strip of 98 is counted. 50 filled leaves
        // columns 1 to 49, that is 49; 100 gives min(100, 99) - 1 = 98; 0 would give -1 and is
        // raised to 0.
        EXPECT_EQ(countPixels(*this, Rect{1, y + 5, 98, 1}, argb(200, 0, 0)), std::max(0, std::min(c.filled, 99) - 1))
            << c.fraction;
        EXPECT_EQ(px(0, y), argb(30, 30, 34));
        EXPECT_EQ(px(99, y + 5), argb(30, 30, 34));
        y += 20;
    }
}

TEST_F(WidgetValues, GaugesAndStatBarsFromTheMobilePictures) {
    // The designed 593 x 96 track: caps 61 wide; the fill is white so the colour shows as is.
    ASSERT_NO_FATAL_FAILURE(
        png("ui_new/mobile/gauge_track.png", 593, 96, [](int x, int) { return x < 61 || x >= 532 ? kRed : kBlue; }));
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/gauge_fill.png", 8, 8, kWhite));
    game->ui.kit.load(game->assets, sdl.renderer);
    // h 48: cap c = min(100, lround(30.5)) = 31 (halves away from zero); band rows 14..33.
    game->drawGauge(Rect{0, 0, 200, 48}, 2.0f, packTextColor(10, 200, 30));
    EXPECT_EQ(px(30, 5), kRed);
    EXPECT_EQ(px(31, 5), kBlue);
    // The right cap starts at 200 - 31 = 169, and the filled band lies between the caps, columns
    // 31 to 168.
    EXPECT_EQ(px(168, 5), kBlue);
    EXPECT_EQ(px(169, 5), kRed);
    EXPECT_EQ(px(31, 14), argb(10, 200, 30));
    EXPECT_EQ(px(168, 33), argb(10, 200, 30)) << "a fraction above 1 fills the whole band";
    EXPECT_EQ(px(100, 13), kBlue);
    EXPECT_EQ(px(100, 34), kBlue);

    // y 80 is row 20 of this gauge, inside the band rows 14 to 33, so a fill would be seen here.
    game->drawGauge(Rect{0, 60, 200, 48}, -1.0f, packTextColor(10, 200, 30));
    EXPECT_EQ(px(40, 80), kBlue) << "nothing filled below 0";

    game->drawStatBar(Rect{0, 120, 200, 48}, 1, 7);
    EXPECT_EQ(px(100, 140), argb(90, 210, 90)) << "kind 7 draws as SP";
    game->drawStatBar(Rect{0, 180, 200, 48}, 1, -2);
    EXPECT_EQ(px(100, 200), argb(235, 60, 55)) << "kind -2 draws as HP";
}

TEST_F(WidgetValues, StatBarsUseTheKitBarsInTheWindowLook) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_bar_pp", argb(60, 60, 60)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_bar_pp_fill", kBlue));
    loadKit();
    // A quarter of 100 fills columns 0 to 24, so 25 is the first track column.
    game->drawStatBar(Rect{0, 0, 100, 20}, 0.25f, 1);
    EXPECT_EQ(px(24, 10), kBlue);
    EXPECT_EQ(px(25, 10), argb(60, 60, 60));
    // A missing piece is reported by false and leaves the frame untouched, as the black probe
    // below confirms.
    EXPECT_FALSE(game->drawKitBar("hud_bar_hp", Rect{0, 30, 100, 20}, 1)) << "the kit lacks it";
    game->drawStatBar(Rect{0, 30, 100, 20}, 1, 0);  // no gauge pictures either: nothing
    EXPECT_EQ(px(50, 40), kBlack);
}

TEST_F(WidgetValues, SliderCutsItsFillAtTheValueAndCentresTheKnob) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_slider_track", argb(60, 60, 60)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_slider_fill", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_slider_knob", kWhite));
    loadKit();
    // i = 5, inner width 190, m = 95; knob 38 wide centred on x 120.
    game->drawSlider(Rect{20, 100, 200, 30}, 0.5f, 0);
    // The fill starts at 20 + 5 = 25 and the knob covers 120 - 19 = 101 to 138, so 100 is the last
    // fill column in sight. Past the knob, 139 is bare track because the fill was cut at the
    // value.
    EXPECT_EQ(px(25, 110), kGreen);
    EXPECT_EQ(px(100, 110), kGreen);
    EXPECT_EQ(px(24, 110), argb(60, 60, 60));
    EXPECT_EQ(px(25, 104), argb(60, 60, 60)) << "the fill keeps its inset";
    EXPECT_EQ(px(101, 97), kWhite);
    EXPECT_EQ(px(138, 133), kWhite);
    EXPECT_EQ(px(139, 110), argb(60, 60, 60));
    EXPECT_EQ(px(100, 96), kBlack);
    EXPECT_TRUE(boxes().empty());

    // At 1 the knob's centre is 25 + 190 = 215, so it covers 196 to 233, and 195 is the last fill
    // column left of it.
    game->drawSlider(Rect{20, 150, 200, 30}, 5.0f, 0);
    EXPECT_EQ(px(195, 160), kGreen) << "clamped to 1";
    EXPECT_EQ(px(214, 160), kWhite);
    game->drawSlider(Rect{20, 200, 200, 30}, -1.0f, 0);
    EXPECT_EQ(px(60, 210), argb(60, 60, 60)) << "no fill at 0";
    EXPECT_EQ(px(25, 210), kWhite) << "the knob at the start";
    EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer));
}

TEST_F(WidgetValues, TextFieldCaretBlinksAndThePlaceholderShowsOnlyWhenEmptyAndUnfocused) {
    game->ui.kit.load(game->assets, sdl.renderer);
    TextField field;
    const uint32_t placeholder = argb(150, 170, 190);
    const Rect rect{10, 10, 200, 40}, inside{11, 11, 198, 38};
    // The draws share one rect, so the frame is cleared first; setting now by hand fixes the
    // caret's phase.
    auto draw = [&](float now) {
        clear();
        game->now = now;
        game->drawTextField(field, rect, 20, "name here");
    };
    // At 0.6 a focused field shows its caret, so the missing white here comes from the lack of
    // focus and not from the blink.
    draw(0.6f);
    EXPECT_EQ((Rect{field.x, field.y, field.w, field.h}), rect);
    EXPECT_GT(countPixels(*this, inside, placeholder), 10);
    EXPECT_EQ(countPixels(*this, inside, kWhite), 0);
    EXPECT_EQ(px(10, 10), argb(110, 116, 124));

    TextField& focused = entryWithKeys(*game);
    ASSERT_TRUE(focused.focused);
    auto drawFocused = [&](float now) {
        clear();
        game->now = now;
        game->drawTextField(focused, rect, 20, "name here");
    };
    drawFocused(0.6f);
    EXPECT_EQ(countPixels(*this, inside, placeholder), 0) << "focused: no placeholder";
    EXPECT_GT(countPixels(*this, inside, kWhite), 3) << "the caret";
    EXPECT_EQ(px(10, 10), kGold);
    drawFocused(1.2f);
    EXPECT_EQ(countPixels(*this, inside, kWhite), 0) << "the caret's dark half second";

    // The text is counted at 1.2, with the caret dark, as a base; at 1.6 the caret is lit again
    // and has to add white pixels to it.
    focused.text = "abc";
    drawFocused(1.2f);
    int text = countPixels(*this, inside, kWhite);
    EXPECT_GT(text, 10);
    drawFocused(1.6f);
    EXPECT_GT(countPixels(*this, inside, kWhite), text) << "text and caret";
    EXPECT_EQ(game->assets.traditionalState.rawText, 0) << "the raw-text scope ended";
}

TEST_F(WidgetValues, TextFieldKitLookPicksTheInputPiece) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_bar", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_input", kBlue));
    loadKit();
    TextField& field = entryWithKeys(*game);
    game->now = 1.2f;
    game->drawTextField(field, Rect{0, 0, 100, 30}, 16, nullptr);
    // hud_chat_bar is in both kits: blue shows win_input going before it, and red below shows it
    // taking over once win_input is gone.
    EXPECT_EQ(px(50, 2), kBlue) << "no win_input_focus: win_input";

    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_bar", kRed));
    loadKit();
    game->drawTextField(field, Rect{0, 40, 100, 30}, 16, nullptr);
    EXPECT_EQ(px(50, 42), kRed);
}

TEST_F(WidgetValues, TitleBarPlainPlateAndWindowTitle) {
    game->ui.kit.load(game->assets, sdl.renderer);
    // The window starts at y 40 because the plate hangs 10 above its top edge; 180 wide in 300
    // leaves 60 on either side.
    game->titleBar(Rect{0, 40, 300, 200}, "");
    EXPECT_EQ(px(60, 30), kGold) << "plate (60, 30, 180, 44) outlined";
    EXPECT_EQ(px(239, 73), kGold);
    EXPECT_EQ(px(100, 50), argb(20, 22, 28));
    EXPECT_EQ(px(59, 30), kBlack);

    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_title", kGreen));
    loadKit();
    clear();
    game->titleBar(Rect{0, 0, 300, 200}, "");
    Rect t = windowTitleRect(Rect{0, 0, 300, 200}, 80);
    EXPECT_EQ(t, (Rect{80, 10, 140, 46}));
    EXPECT_EQ(px(80, 10), kGreen);
    EXPECT_EQ(px(219, 55), kGreen);
    EXPECT_EQ(px(79, 10), kBlack);
    EXPECT_EQ(px(220, 55), kBlack);
}

// The strip is 38 high for a window 149 high and 46 for one of 150. With 80 as the second
// argument, 400 - 160 = 240 is kept, while 1000 - 160 = 840 is capped at 440 and centred: 100 +
// (1000 - 440) / 2 = 380. With 100 in a 300-wide window the strip sits 24 in from both sides.
TEST(WidgetGeometry, WindowTitleRects) {
    EXPECT_EQ(windowTitleRect(Rect{0, 0, 300, 149}, 100), (Rect{24, 10, 252, 38}));
    EXPECT_EQ(windowTitleRect(Rect{0, 0, 300, 150}, 100), (Rect{24, 10, 252, 46}));
    EXPECT_EQ(windowTitleRect(Rect{100, 50, 1000, 400}, 80), (Rect{380, 60, 440, 46}));
    EXPECT_EQ(windowTitleRect(Rect{0, 0, 400, 400}, 80), (Rect{80, 10, 240, 46}));
}

TEST_F(WidgetValues, ScrollBarThumbSizeAndPosition) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_scroll_track", argb(60, 60, 60)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_scroll_thumb", kWhite));
    loadKit();
    // An offset of 0.95 is the largest for a visible share of 0.05, so the thumb ends at the
    // bottom, rows 176 to 199.
    game->drawScrollBar(Rect{0, 0, 10, 200}, 0.95f, 0.05f);
    EXPECT_EQ(countPixels(*this, Rect{5, 0, 1, 200}, kWhite), 24) << "0.08 x 200 = 16, raised to 24";
    EXPECT_EQ(px(5, 199), kWhite) << "at the bottom";
    game->drawScrollBar(Rect{20, 0, 10, 200}, 0.25f, 0.5f);
    EXPECT_EQ(countPixels(*this, Rect{25, 0, 1, 200}, kWhite), 100);
    EXPECT_EQ(px(25, 50), kWhite) << "p = 0.25 / 0.5: thumb from 50";
    EXPECT_EQ(px(25, 49), argb(60, 60, 60));
    game->drawScrollBar(Rect{40, 0, 10, 200}, 0, 1.0f);
    game->drawScrollBar(Rect{60, 0, 10, 29}, 0, 0.5f);
    EXPECT_EQ(px(45, 10), kBlack) << "all visible: no bar";
    EXPECT_EQ(px(65, 10), kBlack) << "too short: no bar";
}

TEST_F(WidgetValues, ShadowsSkinPiecesAndSectionPanels) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("fx_shadow_round", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("fx_shadow", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_panel", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("round_icon", kRed, "", 16, 8));
    loadKit();
    game->drawShadow(Rect{50, 50, 100, 40}, true, 255);  // grows by 15 and moves 3 down
    // The near corner is 50 - 15 = 35 and 50 - 15 + 3 = 38; the far one is 150 + 15 - 1 = 164 and
    // 90 + 15 + 3 - 1 = 107. Alpha 255 lets the piece's colour through unmixed.
    EXPECT_EQ(px(35, 38), kBlue);
    EXPECT_EQ(px(34, 38), kBlack);
    EXPECT_EQ(px(35, 37), kBlack);
    EXPECT_EQ(px(164, 107), kBlue);
    EXPECT_EQ(px(165, 107), kBlack);
    clear();
    game->drawShadow(Rect{50, 50, 100, 40}, false, 255);
    // This shadow grows by 7 and moves 2 down: 50 - 7 = 43 and 50 - 7 + 2 = 45, with the far
    // corner at (156, 98).
    EXPECT_EQ(px(43, 45), kGreen);
    EXPECT_EQ(px(156, 98), kGreen);
    EXPECT_EQ(px(157, 98), kBlack);
    EXPECT_EQ(px(156, 99), kBlack);

    clear();
    game->drawSectionPanel(Rect{0, 0, 20, 20}, true);
    EXPECT_EQ(px(10, 10), argb(255, 220, 160));
    EXPECT_TRUE(game->drawSkinPiece("round_icon", Rect{0, 30, 40, 40}));
    EXPECT_EQ(px(20, 39), kBlack) << "a stretch piece is fitted: 40 x 20 centred";
    EXPECT_EQ(px(20, 40), kRed);
    EXPECT_EQ(px(20, 59), kRed);
    EXPECT_FALSE(game->drawSkinPiece("tooltip", Rect{0, 80, 40, 40})) << "built in, not the chosen kit's";
    // The share applies to the fitted picture, not to the rect passed in: 40 x 20 starts at y 10,
    // and half of it is 20 x 10 at (10, 15). For tooltip, 0.86 x 40 = 34.4 is cut to 34, with 3
    // around it.
    EXPECT_EQ(game->skinInnerRect("round_icon", Rect{0, 0, 40, 40}, 0.5f), (Rect{10, 15, 20, 10}));
    EXPECT_EQ(game->skinInnerRect("tooltip", Rect{0, 0, 40, 40}, 0.86f), (Rect{3, 3, 34, 34}));
}

TEST_F(WidgetValues, PiecesByOriginMobilePicturesAndTheMorePanelFallback) {
    kitFile("ui_new/kit3/kit3.json",
            R"("base_wide": {"file": "wide.png"}, "slot_well": {"file": "well.png"})");
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kit3/wide.png", 16, 8, kRed));
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kit3/well.png", 4, 4, kGreen));
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/item_slot.png", 8, 8, kBlue));
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/panel.png", 64, 64, kWhite));
    game->ui.kit.load(game->assets, sdl.renderer);
    game->drawKitPiece("base_wide", Rect{0, 0, 40, 40});  // a base piece is fitted: 40 x 20 centred
    EXPECT_EQ(px(20, 9), kBlack);
    EXPECT_EQ(px(20, 10), kRed);
    EXPECT_EQ(px(20, 29), kRed);
    game->drawKitPiece("tooltip", Rect{200, 0, 40, 20});  // built in (not a base piece): stretched, not fitted
    EXPECT_EQ(px(201, 1), kWhite);
    EXPECT_EQ(px(238, 18), kWhite);
    game->drawKitPiece("absent", Rect{0, 0, 4, 4});
    EXPECT_EQ(px(1, 1), kBlack);

    game->drawMobilePicture("item_slot", Rect{50, 0, 36, 36});
    EXPECT_EQ(px(51, 1), kBlue);
    // The well is drawn by the same call, set in from the slot's edge: pixel 1 is slot, pixel 4 is
    // well.
    EXPECT_EQ(px(54, 4), kGreen) << "the slot well inside the item slot";

    // The kit has no hud_more_panel, so the white mobile panel is used: 255 x 128 / 255 = 128 over
    // black, with 2 allowed for rounding.
    game->drawHudMorePanel(Rect{100, 0, 40, 40}, 128);
    uint32_t c = px(120, 20);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 2) << "the mobile panel at half alpha";
    const Picture* panel = game->mobileImage("panel");
    ASSERT_NE(panel, nullptr);
    // SDL keeps the alpha modulation on the texture itself, so a value left at 128 would make
    // later draws of this texture half transparent.
    SDL_Texture* t = panel->texture;
    uint8_t alpha = 0;
    SDL_GetTextureAlphaMod(t, &alpha);
    EXPECT_EQ(alpha, 255) << "the alpha is put back";
}

TEST_F(WidgetValues, SectionPanelsFallBackToADarkFill) {
    game->ui.kit.load(game->assets, sdl.renderer);
    // A dark fill can't be seen on the black frame, so white goes under it: 255 x (1 - 170 / 255)
    // = 85.
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    game->drawSectionPanel(Rect{0, 0, 20, 20}, false);
    uint32_t c = px(10, 10);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 85, 2) << "black at alpha 170 over white";
    EXPECT_EQ(px(20, 20), kWhite);
    game->drawSectionPanel(Rect{30, 0, 0, 20}, false);
    EXPECT_EQ(px(30, 10), kWhite);
}

TEST_F(WidgetValues, FitTextShrinksToElevenAndCachesByStartSizeWidthAndText) {
    const std::string text = "A fairly long label for a small box";
    int32_t full = game->assets.measureText(text, 24);
    ASSERT_GT(full, 0) << "a font is needed";
    EXPECT_EQ(game->fitText(text, 24, 1), 11) << "too wide even at 11";
    // A start size under the floor of 11 is returned as it is, not raised.
    EXPECT_EQ(game->fitText(text, 9, 1), 9);
    EXPECT_EQ(game->ui.fitTextCache.count(fitTextKey(text, 9, 1)), 0u) << "small sizes are not measured or kept";
    EXPECT_EQ(game->fitText(text, 24, full), 24);
    int32_t half = game->fitText(text, 24, full / 2);
    EXPECT_LT(half, 24);
    EXPECT_GT(half, 11);
    // Together these two show that the largest fitting size was found: half goes into the width
    // and half + 1 doesn't.
    EXPECT_LE(game->assets.measureText(text, half), full / 2);
    EXPECT_GT(game->assets.measureText(text, half + 1), full / 2);
    // 13 is wrong on purpose; measuring again would give 24 as above.
    game->ui.fitTextCache[fitTextKey(text, 24, full)] = 13;
    EXPECT_EQ(game->fitText(text, 24, full), 13) << "a kept size is returned without measuring";
    // The width is part of the key, so these are 2001 separate entries. The next call finds the
    // map over its limit, empties it and then keeps its own result, which leaves 1.
    for (int i = 0; i < 2001; ++i) game->ui.fitTextCache[fitTextKey("x", 30, i)] = 30;
    game->fitText("new", 30, 5);
    EXPECT_EQ(game->ui.fitTextCache.size(), 1u) << "emptied whole past 2000 entries";
}

TEST_F(WidgetValues, FittedTextsShrinkThenEndWithAnEllipsis) {
    const std::string word = "Supercalifragilistic";
    int32_t at12 = game->assets.measureText(word, 12);
    ASSERT_GT(at12, 0);
    // The syllables here and the ellipsis take three bytes each in UTF-8, so a cut inside a
    // syllable would break the multiple of three.
    std::string cut = fitStyledWithEllipsis(game->assets, "가나다라마바사", 60, windowTitleStyle(20, 0xFFFFFFFFu));
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ((cut.size() - 3) % 3, 0u) << "whole three-byte syllables";
    EXPECT_LE(game->assets.measureStyledText(cut, windowTitleStyle(20, 0xFFFFFFFFu)), 60);
    EXPECT_EQ(fitStyledWithEllipsis(game->assets, "short", 1000, windowTitleStyle(20, 0)), "short");
    EXPECT_EQ(fitStyledWithEllipsis(game->assets, "short", 1, windowTitleStyle(20, 0)), "");

    // drawTextShrunk: the width drawn shrinks to fit, down to the minimum, then the text is cut.
    int32_t drawn = game->drawTextShrunk(word, 0, 0, at12 + 2, 20, 0xFFFFFFFFu, 10);
    // The word fits at size 12, which is above the minimum of 10, so shrinking is enough; the
    // lower bound catches a word that was cut short instead.
    EXPECT_LE(drawn, at12 + 2);
    EXPECT_GT(drawn, at12 / 2);
    int32_t cutWidth = game->drawTextShrunk(word, 0, 40, 30, 20, 0xFFFFFFFFu, 12);
    EXPECT_LE(cutWidth, 30);
    EXPECT_GT(cutWidth, 0);
}

TEST_F(WidgetValues, TextBlocksWrapOverLinesWithinTheirBox) {
    const std::string text = "one two three four five six seven eight";
    int32_t single = game->assets.measureText(text, 20);
    ASSERT_GT(single, 0);
    // The box is about a third of the one-line width, so the text has to wrap.
    game->drawTextBlock(text, Rect{10, 10, single / 3 + 20, 120}, 20, 0xFFFFFFFFu, 0, 4, 12);
    // Lines stacked: ink spans more than two line heights (27 at size 20).
    int first = -1, last = -1;
    for (int y = 0; y < 240; ++y) {
        bool ink = countPixels(*this, Rect{0, y, 320, 1}, kBlack) < 320;
        if (ink && first < 0) first = y;
        if (ink) last = y;
    }
    ASSERT_GE(first, 10);
    EXPECT_GT(last - first, 54);
    EXPECT_LT(last, 130);
    // The box ends at 10 + single / 3 + 20; the strip starts 3 pixels further on, and its width of
    // 287 - single / 3 takes it to column 320.
    EXPECT_EQ(countPixels(*this, Rect{single / 3 + 33, 0, 287 - single / 3, 240}, kBlack), (287 - single / 3) * 240)
        << "nothing right of the box";
}

}  // namespace
}  // namespace kovrane::test
