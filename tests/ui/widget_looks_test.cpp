// The pressable widgets in their three looks (kit pieces, older mobile
// pictures, plain fills) and the tap boxes they register.

#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

namespace kovrane::test {
namespace {


// Paints widgets into the fixture's frame, reads single pixels back and compares the tap boxes
// that were registered. Kit pieces and mobile pictures are mostly solid colours, so the colour at
// a probe tells which picture was drawn. Pieces pile up until pieces.clear(), pixels until clear()
// and boxes until boxes().clear(), so a later look either resets them or uses another part of the
// frame. Kit pieces have to be added before the kit is loaded, while mobile pictures are picked up
// without another load.
struct WidgetLooks : KitFixture {
    // The ASSERT inside leaves just this helper, so a test has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE as well, or it would go on without the picture.
    void mobile(const std::string& name, uint32_t colour, int w = 48, int h = 48) {
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/" + name + ".png", w, h, colour));
    }
    // Loads the kit: with win_panel the window look is on.
    void windowLook() {
        // win_panel joins the pieces the test has already added, before loadKit() reads them. Its
        // near-black (1, 1, 1) still differs from kBlack, so a panel drawn by mistake would show.
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
        loadKit();
        ASSERT_TRUE(game->hasWinPanel());
    }
};

// The looks run from the weakest to the strongest: btn_normal is still there when the kit loads,
// so the green at the end also shows the kit piece winning over the mobile picture.
TEST_F(WidgetLooks, ButtonKitMobileAndPlainLooks) {
    // Plain: no kit, no pictures: the panel fill and its outlines.
    game->ui.kit.load(game->assets, sdl.renderer);
    game->button(Rect{20, 20, 120, 40}, "", false);
    EXPECT_EQ(px(20, 20), argb(120, 130, 140));
    EXPECT_EQ(px(21, 21), argb(120, 130, 140));
    EXPECT_EQ(px(24, 30), argb(50, 56, 64));
    uint32_t fill = px(60, 40);
    EXPECT_NE(fill, kBlack);
    EXPECT_LT(fill & 0xFF, 30u) << "dark fill";
    ASSERT_GE(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, (Rect{20, 20, 120, 40}));
    EXPECT_EQ(boxes()[0].flags, 0);

    // Mobile: btn_normal nine-sliced.
    clear();
    boxes().clear();
    ASSERT_NO_FATAL_FAILURE(mobile("btn_normal", argb(30, 112, 192), 96, 48));
    game->button(Rect{20, 20, 120, 40}, "", false);
    EXPECT_EQ(px(20, 20), argb(30, 112, 192));
    // The far corner is 20 + 120 - 1 = 139 and 20 + 40 - 1 = 59; (140, 60) is the first pixel past
    // it.
    EXPECT_EQ(px(139, 59), argb(30, 112, 192));
    EXPECT_EQ(px(140, 60), kBlack);
    ASSERT_EQ(boxes().size(), 1u);

    // Kit: the window look draws hud_more_item.
    clear();
    boxes().clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kGreen));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    game->button(Rect{20, 20, 120, 40}, "", false);
    EXPECT_EQ(px(20, 20), kGreen);
    EXPECT_EQ(px(139, 59), kGreen);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, (Rect{20, 20, 120, 40}));
}

// The last argument of button() asks for gold. White times a tint gives the tint itself, so a
// white hud_more_item shows exactly (255, 236, 200).
TEST_F(WidgetLooks, GoldButtonsInTheWindowLook) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kWhite));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    game->button(Rect{0, 0, 60, 30}, "", true);
    EXPECT_EQ(px(30, 2), argb(255, 236, 200)) << "hud_more_item tinted when the kit lacks win_btn_gold";
    game->button(Rect{0, 40, 60, 30}, "", false);
    EXPECT_EQ(px(30, 42), kWhite);

    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_btn_gold", kRed));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    // hud_more_item is in this kit too, so red shows that win_btn_gold is preferred for a gold
    // button.
    game->button(Rect{0, 80, 60, 30}, "", true);
    EXPECT_EQ(px(30, 82), kRed);
}

TEST_F(WidgetLooks, ButtonTextIsDrawnInsideTheButton) {
    // A black button on a black frame can't be seen, so a pixel that isn't black belongs to the
    // label.
    ASSERT_NO_FATAL_FAILURE(mobile("btn_normal", kBlack, 96, 48));
    game->ui.kit.load(game->assets, sdl.renderer);
    game->button(Rect{20, 20, 200, 40}, "OK OK OK", false);
    int text = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 260; ++x) {
            if (px(x, y) == kBlack) continue;
            (x >= 20 && x < 220 && y >= 20 && y < 60 ? text : outside)++;
        }
    EXPECT_GT(text, 20) << "the label is drawn";
    EXPECT_EQ(outside, 0);
}

TEST_F(WidgetLooks, TouchLayoutsGrowSmallHitRectsAndMouseLayoutsKeepThem) {
    game->ui.kit.load(game->assets, sdl.renderer);
    ScreenMetrics::uiScale = 1.0f;
    {
        UiScaleScope units;
        // 0 is the touch layout and 1 the mouse layout. It goes back to 0 before the radio button,
        // because there a 40-high hit rect would grow to 53 if the caller's rect were not kept.
        pcLayout = 0;
        game->button(Rect{100, 100, 20, 20}, "", false);
        pcLayout = 1;
        game->button(Rect{150, 100, 20, 20}, "", false);
        pcLayout = 0;
        game->radioButton(Rect{200, 100, 20, 20}, true, Rect{190, 90, 100, 40});
    }
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(minTapSize(), 53);
    EXPECT_EQ(boxes()[0].hitRect.w, 53);
    EXPECT_EQ(boxes()[0].hitRect.h, 53);
    EXPECT_EQ(boxes()[0].hitRect, growToMinTap(Rect{100, 100, 20, 20}));
    EXPECT_EQ(boxes()[0].inUnits, 1);
    EXPECT_EQ(boxes()[1].hitRect, (Rect{150, 100, 20, 20}));
    EXPECT_EQ(boxes()[2].hitRect, (Rect{190, 90, 100, 40})) << "the caller's hit rect is used as given";
}

// The looks are drawn in rows at y 0, 40 and 80. tab_on and tab_off are still there for the last
// row, so green and white show the kit pieces taking precedence.
TEST_F(WidgetLooks, TabsInTheirThreeLooks) {
    game->ui.kit.load(game->assets, sdl.renderer);
    game->tabButton(Rect{0, 0, 60, 30}, "", true);
    game->tabButton(Rect{70, 0, 60, 30}, "", false);
    EXPECT_EQ(px(0, 0), kGold);
    EXPECT_EQ(px(30, 15), argb(40, 36, 20));
    EXPECT_EQ(px(70, 0), argb(90, 96, 104));
    EXPECT_EQ(px(100, 15), argb(24, 26, 30));
    EXPECT_EQ(boxes().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(mobile("tab_on", kRed));
    ASSERT_NO_FATAL_FAILURE(mobile("tab_off", kBlue));
    game->tabButton(Rect{0, 40, 60, 30}, "", true);
    game->tabButton(Rect{70, 40, 60, 30}, "", false);
    EXPECT_EQ(px(1, 41), kRed);
    EXPECT_EQ(px(71, 41), kBlue);

    ASSERT_NO_FATAL_FAILURE(kitPiece("win_tab_on", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_tab_off", kWhite));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    game->tabButton(Rect{0, 80, 60, 30}, "", true);
    game->tabButton(Rect{70, 80, 60, 30}, "", false);
    EXPECT_EQ(px(1, 81), kGreen);
    EXPECT_EQ(px(71, 81), kWhite);
}

TEST_F(WidgetLooks, RadioButtonsAndCheckBoxes) {
    game->ui.kit.load(game->assets, sdl.renderer);
    game->radioButton(Rect{100, 100, 30, 30}, true);
    // (115, 115) is the centre of the 30-pixel square, (115, 102) lies just inside the top of the
    // disc, and (101, 101) is in the corner a disc leaves bare.
    EXPECT_EQ(px(115, 115), kGold);
    EXPECT_EQ(px(115, 102), argb(70, 70, 76)) << "ring of the outer disc";
    EXPECT_EQ(px(101, 101), kBlack) << "a disc, not a square";
    game->checkBox(Rect{140, 100, 30, 30}, false);
    EXPECT_EQ(px(155, 115), argb(40, 40, 46)) << "without kit pieces a check box is a radio button";
    EXPECT_EQ(boxes().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(mobile("radio_on", kRed));
    ASSERT_NO_FATAL_FAILURE(mobile("radio_off", kBlue));
    game->radioButton(Rect{0, 0, 20, 20}, true);
    game->radioButton(Rect{30, 0, 20, 20}, false);
    EXPECT_EQ(px(1, 1), kRed);
    EXPECT_EQ(px(31, 1), kBlue);

    // The menu-button look when the kit has hud_menu_btn_on but no radio pieces.
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_menu_btn_on", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_menu_btn", kWhite));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    // The red radio_on is still there, so green also shows the menu-button piece ranking above the
    // mobile picture.
    game->radioButton(Rect{0, 30, 20, 20}, true);
    EXPECT_EQ(px(10, 40), kGreen);

    // Radio and check pieces are fitted into the rect keeping their aspect.
    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_radio_on", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_radio_off", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_check_on", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_check_off", kWhite));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    clear();
    // A square piece in 40 x 20 becomes 20 x 20 in the middle, columns 10 to 29: 5 stays black and
    // 15 is blue. For the check box at x 50 the columns are 60 to 79.
    game->radioButton(Rect{0, 60, 40, 20}, false);
    game->checkBox(Rect{50, 60, 40, 20}, true);
    EXPECT_EQ(px(5, 70), kBlack);
    EXPECT_EQ(px(15, 70), kBlue);
    EXPECT_EQ(px(65, 70), kGreen);
    EXPECT_EQ(px(85, 70), kBlack);
}

TEST_F(WidgetLooks, TogglesTakeNoTapInTheKitLookButDoInTheRadioLook) {
    // The screen entry gives the piece's proportions: 60 x 30 scaled to a row 20 high is 40 x 20,
    // set against the right end at columns 160 to 199.
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_toggle_on", kGreen, R"(, "screen": [60, 30])"));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_toggle_off", kRed, R"(, "screen": [60, 0])"));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    game->toggleSwitch(Rect{0, 0, 200, 20}, true);
    EXPECT_EQ(px(160, 10), kGreen);
    EXPECT_EQ(px(159, 10), kBlack);
    EXPECT_EQ(px(199, 10), kGreen);
    EXPECT_TRUE(boxes().empty());

    game->toggleSwitch(Rect{0, 40, 200, 20}, false);  // on-screen height 0: the radio look on the right square
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, (Rect{180, 40, 20, 20}));
    EXPECT_EQ(px(190, 50), argb(40, 40, 46));
    EXPECT_EQ(px(170, 50), kBlack);
}

TEST_F(WidgetLooks, ArrowsFromKitPicturesMobilePicturesOrTriangles) {
    game->ui.kit.load(game->assets, sdl.renderer);
    game->arrowButton(Rect{50, 50, 20, 20}, true, Rect{}, Passive);
    // True points right: the triangle narrows towards the right, so the top right corner at (68,
    // 52) stays bare. For false it is the top left corner.
    EXPECT_EQ(px(52, 60), kGold);
    EXPECT_EQ(px(68, 52), kBlack);
    game->arrowButton(Rect{100, 50, 20, 20}, false);
    EXPECT_EQ(px(118, 60), kGold);
    EXPECT_EQ(px(102, 52), kBlack);
    game->smallArrowButton(Rect{150, 50, 20, 30}, false);  // up: base at y + h - 8
    EXPECT_EQ(px(160, 70), kGold);
    EXPECT_EQ(px(160, 74), kBlack);
    EXPECT_EQ(px(152, 60), kBlack);
    ASSERT_EQ(boxes().size(), 3u);
    // A passive arrow still registers its box; the flag travels with it.
    EXPECT_EQ(boxes()[0].flags, static_cast<int32_t>(Passive));
    EXPECT_EQ(boxes()[1].flags, 0);

    // The mobile picture, left half red: mirrored for a left arrow, turned for small ones.
    ASSERT_NO_FATAL_FAILURE(
        png("ui_new/mobile/arrow_right.png", 20, 20, [](int x, int) { return x < 10 ? kRed : kBlue; }));
    clear();
    // True draws the picture as it is, red half first; false mirrors it, so blue comes first.
    game->arrowButton(Rect{0, 0, 20, 20}, true);
    game->arrowButton(Rect{30, 0, 20, 20}, false);
    game->smallArrowButton(Rect{60, 0, 20, 20}, true);
    EXPECT_EQ(px(2, 10), kRed);
    EXPECT_EQ(px(32, 10), kBlue);
    EXPECT_EQ(px(70, 2), kRed) << "turned by +90: the left half is on top";
    EXPECT_EQ(px(70, 17), kBlue);

    // The kit's arrows; the disabled one only with the Passive flag.
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_arrow", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_arrow_off", kWhite));
    ASSERT_NO_FATAL_FAILURE(windowLook());
    game->arrowButton(Rect{0, 30, 20, 20}, true);
    game->arrowButton(Rect{30, 30, 20, 20}, true, Rect{}, Passive);
    EXPECT_EQ(px(10, 40), kGreen);
    EXPECT_EQ(px(40, 40), kWhite);
}

TEST_F(WidgetLooks, PanelsBlockTapsAndUseTheMobilePicture) {
    game->ui.kit.load(game->assets, sdl.renderer);
    ASSERT_NO_FATAL_FAILURE(mobile("panel", argb(20, 40, 60), 64, 64));
    game->panel(Rect{10, 10, 100, 80});
    EXPECT_EQ(px(10, 10), argb(20, 40, 60));
    EXPECT_EQ(px(109, 89), argb(20, 40, 60));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].blocker, 1);
    EXPECT_EQ(boxes()[0].rect, (Rect{10, 10, 100, 80}));
}

TEST_F(WidgetLooks, PanelsInTheWindowLookDrawTheKitsPanel) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    // loadKit() is called directly because windowLook() would add its own near-black win_panel.
    loadKit();
    game->panel(Rect{10, 10, 100, 80});
    EXPECT_EQ(px(10, 10), kGreen);
    EXPECT_EQ(px(109, 89), kGreen);
    EXPECT_EQ(px(110, 90), kBlack);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].blocker, 1);
}

TEST_F(WidgetLooks, NineSliceIntoATinyRectUsesOneCornerSizeForBothAxes) {
    // Source corner 48: destination corner max(12, 2) = 12, then 3 / 2 = 1.
    ASSERT_NO_FATAL_FAILURE(png("ui_new/mobile/field.png", 144, 144, [](int x, int y) {
        // Corners are red, edges green and the middle blue, so a probe tells which of the nine
        // parts covered it.
        bool ex = x < 48 || x >= 96, ey = y < 48 || y >= 96;
        return ex && ey ? kRed : ex || ey ? kGreen : kBlue;
    }));
    Picture* pic = game->mobileImage("field");
    ASSERT_NE(pic, nullptr);
    game->drawNineSlice(pic, Rect{10, 10, 3, 3}, 48);
    // With 1-pixel corners the 3 x 3 target has one pixel for each part.
    EXPECT_EQ(px(10, 10), kRed);
    EXPECT_EQ(px(11, 10), kGreen);
    EXPECT_EQ(px(10, 11), kGreen);
    EXPECT_EQ(px(11, 11), kBlue);
    EXPECT_EQ(px(12, 12), kRed);
    EXPECT_EQ(px(13, 13), kBlack);
    // Here 12 fits twice into both sides, so the corner stays 12: it ends at 50 + 12 - 1 = 61, and
    // the far one starts at 50 + 60 - 12 = 98.
    game->drawNineSlice(pic, Rect{50, 10, 60, 40}, 48);
    EXPECT_EQ(px(61, 21), kRed);
    EXPECT_EQ(px(62, 22), kBlue);
    EXPECT_EQ(px(97, 37), kBlue);
    EXPECT_EQ(px(98, 38), kRed);
    // A clip left on would cut whatever is drawn next.
    EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer));
    game->drawNineSlice(nullptr, Rect{0, 0, 10, 10}, 4);  // nothing to draw
    EXPECT_EQ(px(0, 0), kBlack);
}

}  // namespace
}  // namespace kovrane::test
