// The window chrome in its looks: framed and modal windows, the close button
// and its tap rect, the window button, the text-input box and the list row.

#include "tests/support/Keys.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"
#include "ui/TextField.h"
#include "ui/Widgets.h"

#include <cstdlib>

namespace kovrane::test {
namespace {

// Draws windows, close buttons, window buttons, text fields and list rows, then checks single
// pixels and the registered tap boxes. The framed and modal window tests share this rect on a
// screen that SetUp() makes 320 x 240: the 40 free pixels around it leave room to probe the
// backdrop and the title plate, which hangs over the top edge. Kit looks need their pieces added
// before loadKit(), while the plain looks load a kit to which no piece was added. Boxes from a
// draw answer hits and presses after swapTapBoxes().
constexpr Rect kChromeWindow{40, 40, 240, 160};

// Blended colours are compared with 2 steps of play in each colour channel, for rounding; alpha is
// not looked at.
bool near(uint32_t got, uint8_t r, uint8_t g, uint8_t b) {
    auto close = [](uint32_t v, uint8_t want) { return std::abs(static_cast<int>(v & 0xFF) - want) <= 2; };
    return close(got >> 16, r) && close(got >> 8, g) && close(got, b);
}

struct WindowChrome : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 240;
        ScreenMetrics::uiScale = 1.0f;
    }
    // Dark translucent layers are hard to tell from the black frame, so tests that measure them
    // paint it white first.
    void fillWhite() {
        SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // Panels and backdrops register blockers too; leaving them out lets a test count the pressable
    // boxes alone. The result holds copies, so it stays valid after the boxes are swapped.
    std::vector<TapBox> pressBoxes() {
        std::vector<TapBox> out;
        for (const TapBox& b : boxes())
            if (!b.blocker) out.push_back(b);
        return out;
    }
    // Topmost row in rect holding a pixel other than background.
    int firstRowNot(Rect rect, uint32_t background) const {
        // Rows are scanned from the top; -1 means that the rect holds nothing but background, so a
        // caller has to rule it out before counting with the row.
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            for (int x = rect.x; x < rect.x + rect.w; ++x)
                if (px(x, y) != background) return y;
        return -1;
    }
};

TEST(WindowChromeRules, TitleStyleAndCloseRect) {
    TextStyle style;
    style.size = 9;
    style.gradient = 1;
    TextStyle& same = windowTitle(style);
    EXPECT_EQ(&same, &style);
    EXPECT_EQ(style.fontKind, 4);
    EXPECT_EQ(style.size, 24);
    EXPECT_EQ(style.color.r, 244);
    EXPECT_EQ(style.color.g, 247);
    EXPECT_EQ(style.color.b, 250);
    EXPECT_EQ(style.color.a, 255);
    EXPECT_EQ(style.outlineWidth, 2);
    EXPECT_EQ(style.outlineColor.r, 5);
    EXPECT_EQ(style.outlineColor.g, 7);
    EXPECT_EQ(style.outlineColor.b, 10);
    EXPECT_EQ(style.align, textAlignLeft);
    EXPECT_EQ(style.tabularDigits, 0);
    EXPECT_EQ(style.gradient, 0);
    // The square is 56 wide, 16 in from the right edge and 8 down: 100 + 400 - 16 - 56 = 428.
    EXPECT_EQ(closeButtonRect(Rect{100, 50, 400, 300}), (Rect{428, 58, 56, 56}));
}

TEST_F(WindowChrome, PlainFrameHangsTheTitlePlateAndOnlyTheSquareOfTheTextCloseButtonReacts) {
    game->ui.kit.load(game->assets, sdl.renderer);
    fillWhite();
    game->drawWindowFrame(kChromeWindow, "");
    EXPECT_TRUE(near(px(5, 5), 105, 105, 105)) << "backdrop at alpha 150";
    EXPECT_EQ(px(40, 120), argb(120, 130, 140)) << "the plain panel";
    // The plate is 180 wide around the window's middle: 160 - 90 = 70.
    EXPECT_EQ(px(40 + 120 - 90, 30), kGold) << "the title plate 10 above the top edge";
    // The text button shares its right end with the square tap rect: 208 + 56 - 118 = 146. Columns
    // 146 to 207 are therefore drawn but take no tap, which the hit at x 160 checks.
    EXPECT_EQ(px(146, 75), argb(120, 130, 140)) << "the 118-wide text close button's left edge";

    std::vector<TapBox> press = pressBoxes();
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].rect, closeButtonRect(kChromeWindow));
    EXPECT_EQ(press[0].rect, (Rect{208, 48, 56, 56}));

    // The swap hands the boxes just registered over to hit testing.
    game->swapTapBoxes();
    TapBox hit;
    ASSERT_TRUE(game->hitTapBox(Point{230, 70}, hit));
    EXPECT_EQ(hit.rect, closeButtonRect(kChromeWindow));
    EXPECT_FALSE(game->hitTapBox(Point{160, 70}, hit)) << "the left part of the text button takes no tap";
    EXPECT_FALSE(game->hitTapBox(Point{5, 5}, hit)) << "nothing under the window takes a tap";
}

TEST_F(WindowChrome, KitFrameDrawsTitleStripAndClosePiece) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_title", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_close", kRed));
    loadKit();
    game->drawWindowFrame(kChromeWindow, "");
    EXPECT_EQ(px(41, 199), kGreen);
    // c = min(240 - 160, 440) = 80: strip (120, 50, 80, 46).
    EXPECT_EQ(px(120, 50), kBlue);
    EXPECT_EQ(px(199, 95), kBlue);
    EXPECT_EQ(px(119, 52), kGreen);
    // The close piece is 50 x 50, centred in the 56-pixel tap square: 208 + 3 = 211 to 260. The
    // tap rect stays the full square.
    EXPECT_EQ(px(211, 51), kRed);
    EXPECT_EQ(px(260, 100), kRed);
    EXPECT_EQ(px(261, 101), kGreen);
    std::vector<TapBox> press = pressBoxes();
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].rect, closeButtonRect(kChromeWindow));
}

TEST_F(WindowChrome, FrameTitleSitsSevenLowerInTheGlassLook) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_title", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_close", kRed));  // keeps the text close button out of the strip
    loadKit();
    ASSERT_FALSE(game->hasGlassPanel());
    game->drawWindowFrame(kChromeWindow, "Title");
    Rect strip{120, 50, 80, 46};
    // The strip is plain blue, so the first row that differs is the top of the title's letters.
    int plainTop = firstRowNot(strip, kBlue);
    ASSERT_GE(plainTop, 57) << "the title is drawn from y + 17";
    ASSERT_LT(plainTop, 70);

    pieces.clear();
    boxes().clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_title", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_close", kRed));
    // The glass piece is the one difference between the two kits, so the shift of 7 comes from it.
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_glass", kWhite));
    loadKit();
    ASSERT_TRUE(game->hasGlassPanel());
    clear();
    game->drawWindowFrame(kChromeWindow, "Title");
    EXPECT_EQ(firstRowNot(strip, kBlue), plainTop + 7);
}

TEST_F(WindowChrome, PlainModalWindowDarkensAndUsesTheTitlePlate) {
    game->ui.kit.load(game->assets, sdl.renderer);
    fillWhite();
    game->drawModalWindow(kChromeWindow, "", 80);
    EXPECT_TRUE(near(px(5, 5), 115, 115, 115)) << "black at alpha 140";
    EXPECT_EQ(px(70, 30), kGold) << "title plate";
    EXPECT_EQ(px(140, 54), argb(120, 130, 140)) << "the close button at (x + w - 140, y + 14)";
    std::vector<TapBox> press = pressBoxes();
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].rect, (Rect{140, 54, 118, 50}));
    ASSERT_GE(boxes().size(), 2u);
    // The screen-wide blocker is registered first, ahead of the window's own boxes, and covers
    // what lies behind the window.
    EXPECT_EQ(boxes()[0].rect, (Rect{0, 0, 320, 240}));
    EXPECT_EQ(boxes()[0].blocker, 1);
}

TEST_F(WindowChrome, CloseButtonInTheWindowLookDrawsTheSquareAtTheTopRight) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_close", kRed));
    loadKit();
    game->closeButton(Rect{100, 100, 118, 50});
    // A 50-pixel square is drawn at columns 166 to 215, 2 in from the right end and 3 above the
    // rect; the tap box stays the whole 118 x 50 that was passed in.
    EXPECT_EQ(px(166, 97), kRed);
    EXPECT_EQ(px(215, 146), kRed);
    EXPECT_EQ(px(165, 110), kBlack);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, (Rect{100, 100, 118, 50}));
}

TEST_F(WindowChrome, CloseButtonFromTheBaseFileIsASquareAtTheRightEnd) {
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kit3/btn_close.png", 16, 16, kRed));
    kitFile("ui_new/kit3/kit3.json", R"("btn_close": {"file": "btn_close.png"})");
    game->ui.kit.load(game->assets, sdl.renderer);
    const KitPiece* piece = game->ui.kit.find("btn_close");
    ASSERT_TRUE(piece && piece->fromBase);
    game->closeButton(Rect{100, 100, 118, 50});
    // Unlike win_close, the base piece doesn't move up: its square is as high as the rect and
    // covers rows 100 to 149.
    EXPECT_EQ(px(166, 100), kRed);
    EXPECT_EQ(px(215, 149), kRed);
    EXPECT_EQ(px(165, 120), kBlack);
    EXPECT_EQ(px(216, 120), kBlack);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, (Rect{100, 100, 118, 50}));
}

TEST_F(WindowChrome, WindowButtons) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_btn_gold", kRed));
    loadKit();
    // The two flags are gold and enabled. This kit has no disabled pieces, so the third button
    // falls back to a translucent grey.
    game->windowButton(Rect{0, 0, 80, 40}, "", true, true);
    EXPECT_EQ(px(40, 2), argb(255, 236, 200)) << "gold is the tinted hud_more_item, never win_btn_gold";
    game->windowButton(Rect{0, 50, 80, 40}, "", false, true);
    EXPECT_EQ(px(40, 52), kWhite);
    game->windowButton(Rect{0, 100, 80, 40}, "", false, false);
    EXPECT_TRUE(near(px(40, 102), 100, 100, 100)) << "grey at alpha 170 over black";
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0].flags, 0);
    // A disabled button still registers its box, marked Passive.
    EXPECT_EQ(boxes()[2].flags, Passive);
    EXPECT_EQ(boxes()[2].rect, (Rect{0, 100, 80, 40}));

    // The disabled pieces when the kit has them.
    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_btn_off", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_btn_gold_off", kRed));
    loadKit();
    game->windowButton(Rect{100, 0, 80, 40}, "", true, false);
    game->windowButton(Rect{100, 50, 80, 40}, "", false, false);
    EXPECT_EQ(px(140, 2), kRed);
    EXPECT_EQ(px(140, 52), kBlue);
}

TEST_F(WindowChrome, DisabledWindowButtonTextIsGreyAndItsPressIsNotCaptured) {
    // Black on black hides the button, so the pixels counted below are the label's.
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_item", kBlack));
    loadKit();
    game->windowButton(Rect{20, 20, 200, 50}, "WWWW", false, false);
    int grey = 0, other = 0;
    for (int y = 20; y < 70; ++y)
        for (int x = 20; x < 220; ++x) {
            uint32_t p = px(x, y);
            if (p == kBlack) continue;
            // Smoothed letter edges are darker mixes that fall into neither count; other catches
            // pixels with a bright red or green channel.
            if (near(p, 178, 188, 202)) ++grey;
            else if (((p >> 16) & 0xFF) > 200 || ((p >> 8) & 0xFF) > 200) ++other;
        }
    EXPECT_GT(grey, 10);
    EXPECT_EQ(other, 0) << "no pale blue or gold";

    game->windowButton(Rect{20, 120, 200, 50}, "WWWW", false, true);
    // One swap serves both buttons, since no swap has come between their draws.
    game->swapTapBoxes();
    auto pressAt = [&](int x, int y) {
        // The press state is reset first, so a press captured earlier can't show up in this
        // result.
        game->resetPress();
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = x;
        down.button.y = y;
        game->handlePointer(down);
        return game->ui.press.captured;
    };
    EXPECT_EQ(pressAt(100, 40), 0) << "disabled";
    EXPECT_EQ(pressAt(100, 140), 1) << "enabled";
}

TEST_F(WindowChrome, WindowButtonWithoutPiecesIsAPlainButton) {
    game->ui.kit.load(game->assets, sdl.renderer);
    game->windowButton(Rect{20, 20, 120, 40}, "", true, true);
    EXPECT_EQ(px(20, 20), argb(120, 130, 140));
    ASSERT_EQ(boxes().size(), 1u) << "the inner button registers nothing more";
}

TEST_F(WindowChrome, TextFieldTakesTheKitLookFromTheChatBarAlone) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_bar", kBlue));
    loadKit();
    // win_panel is left out on purpose: for this field hud_chat_bar alone is enough to choose the
    // kit look.
    ASSERT_FALSE(game->hasWinPanel());
    TextField field;
    game->drawWindowTextField(field, Rect{10, 10, 200, 40}, 16, nullptr);
    EXPECT_EQ(px(10, 10), kBlue);
    EXPECT_EQ(px(209, 49), kBlue);
    EXPECT_EQ(field.x, 10);
    EXPECT_EQ(field.w, 200);
    EXPECT_EQ(field.h, 40);

    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_bar", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_input", kGreen));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_input_focus", kRed));
    loadKit();
    game->drawWindowTextField(field, Rect{10, 60, 200, 40}, 16, nullptr);
    // entryWithKeys() returns a field with focus, hence win_input_focus; the other field has none.
    game->drawWindowTextField(entryWithKeys(*game), Rect{10, 110, 200, 40}, 16, nullptr);
    EXPECT_EQ(px(10, 60), kGreen);
    EXPECT_EQ(px(10, 110), kRed);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WindowChrome, TextFieldWithoutTheChatBarIsThePlainTextField) {
    game->ui.kit.load(game->assets, sdl.renderer);
    TextField field;
    game->drawWindowTextField(field, Rect{10, 10, 200, 40}, 16, nullptr);
    EXPECT_EQ(px(10, 10), argb(110, 116, 124));
    EXPECT_EQ(field.y, 10);
}

TEST_F(WindowChrome, TextFieldTextAndPlaceholderStartAtTheLeftInset) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_chat_bar", kBlack));
    loadKit();
    TextField field;
    // The text is far wider than the field, and the scan runs 40 pixels past the right end to
    // catch anything that isn't cut.
    field.text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    field.byteLimit = 200;
    game->drawWindowTextField(field, Rect{0, 0, 200, 40}, 16, "hint");
    int left = 1000, right = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 240; ++x)
            if (px(x, y) != kBlack) left = std::min(left, x), right = std::max(right, x);
    EXPECT_GE(left, 22);
    // The text starts 22 in; a few pixels more are allowed for the space before the first letter.
    EXPECT_LT(left, 30);
    EXPECT_LT(right, 22 + 160 + 2) << "cut to w - 40";

    clear();
    field.text.clear();
    game->drawWindowTextField(field, Rect{0, 0, 200, 60}, 30, "HHH");
    int grey = 0, white = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t p = px(x, y);
            if (near(p, 178, 188, 202)) ++grey;
            if (p == kWhite) ++white;
        }
    EXPECT_GT(grey, 5) << "the placeholder in grey";
    EXPECT_EQ(white, 0);
}

TEST_F(WindowChrome, ListRowsHighlightAndRegisterNoTapBox) {
    game->ui.kit.load(game->assets, sdl.renderer);
    fillWhite();
    game->drawListRow(Rect{0, 0, 100, 30}, false);
    game->drawListRow(Rect{0, 40, 100, 30}, true);
    EXPECT_TRUE(near(px(50, 15), 135, 135, 135)) << "black at alpha 120";
    // At alpha 170 a third of the white stays, 85: 60 x 170 / 255 + 85 = 125, and likewise 145 and
    // 178.
    EXPECT_TRUE(near(px(50, 55), 125, 145, 178)) << "(60, 90, 140) at alpha 170";

    ASSERT_NO_FATAL_FAILURE(kitPiece("win_row", kWhite));
    loadKit();
    game->drawListRow(Rect{0, 80, 100, 30}, false);
    // Without win_row_sel the selected row is win_row in a tint; white times the tint gives the
    // tint itself.
    game->drawListRow(Rect{0, 120, 100, 30}, true);
    EXPECT_EQ(px(50, 95), kWhite);
    EXPECT_EQ(px(50, 135), argb(255, 220, 160));

    // pieces isn't cleared, so win_row stays in the kit next to win_row_sel.
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_row_sel", kRed));
    loadKit();
    game->drawListRow(Rect{0, 160, 100, 30}, true);
    game->drawListRow(Rect{0, 200, 100, 30}, false);
    EXPECT_EQ(px(50, 175), kRed);
    EXPECT_EQ(px(50, 215), kWhite);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace kovrane::test
