// The in-game UI pass on pixels (the world's dim, the notice strip, the HUD text raster at UI size
// 130) and the game screen's tap order: revive, then the windows, then the HUD. And a centred notice over
// an open window's text in whole frames: on the generated kit's toast, or on a dark box with a kit lacking it.

#include "hud/HudBanner.h"
#include "hud/HudFrame.h"
#include "hud/HudRects.h"
#include "tests/assets/picture_fixture.h"
#include "tests/hud/hud_frame_fixture.h"
#include "tests/hud/window_frame_fixture.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <filesystem>

namespace kovrane::test {
namespace {

uint8_t channel(uint32_t argb, int shift) { return static_cast<uint8_t>(argb >> shift & 0xFF); }

struct GameUi : HudFrame {
    // Pixels of rect (view pixels) within slack of an opaque colour.
    int countNear(Rect r, uint8_t red, uint8_t green, uint8_t blue, int slack = 8) const {
        int n = 0;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, 640); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, 1138); ++x) {
                const uint32_t p = sdl.pixel(x, y);
                n += std::abs(channel(p, 16) - red) <= slack && std::abs(channel(p, 8) - green) <= slack &&
                     std::abs(channel(p, 0) - blue) <= slack;
            }
        return n;
    }
    void clearTo(uint8_t v) {
        g->ui.tapBoxes.clear();
        SDL_SetRenderDrawColor(sdl.renderer, v, v, v, 255);
        SDL_RenderClear(sdl.renderer);
    }
};

TEST_F(GameUi, OnlyTheWorldIsDimmedAtTruncatedDarknessTimes180) {
    touchMetrics();
    struct Case {
        float bright;
        uint8_t grey;
    } cases[] = {{1.0f, 200}, {0.9995f, 200}, {0.0f, static_cast<uint8_t>(200 * (255 - 180) / 255)},
                 {0.5f, static_cast<uint8_t>(200 * (255 - 90) / 255)}};
    for (const Case& c : cases) {
        g->options.bright = c.bright;
        clearTo(200);
        g->drawGameUi();
        // The middle of the screen: the world, with no HUD piece on it.
        EXPECT_NEAR(channel(sdl.pixel(569, 330), 0), c.grey, 1) << c.bright;
    }
}

TEST_F(GameUi, TheNoticeStripSitsAtTheTopAndMovesToTheMiddleOverAnOpenWindow) {
    touchMetrics();
    g->noticeText = "Notice 22";
    g->noticeCentred = true;
    Rect strip;
    {
        UiScaleScope units;
        strip = unitsToPixels(hud::noticeRect(g->assets.measureText(g->noticeText, 22)));
    }
    clearTo(0);
    g->drawGameUi();
    EXPECT_GT(countNear(strip, 255, 217, 102), 20) << "gold text in the top strip";
    const Rect middle{569 - 150, 320 - 40, 300, 80};
    EXPECT_EQ(countNear(middle, 255, 217, 102), 0);

    g->travel.helpWindow.open = true;
    clearTo(0);
    g->drawGameUi();
    EXPECT_GT(countNear(middle, 255, 217, 102), 20) << "over a window the strip is centred";
    EXPECT_EQ(countNear(strip, 255, 217, 102), 0);
    g->travel.helpWindow.open = false;

    g->noticeCentred = false;
    clearTo(0);
    g->drawGameUi();
    EXPECT_EQ(countNear(strip, 255, 217, 102), 0) << "a notice that is not centred is not the strip's";
}

// Over a window, with a kit that holds "win_toast", the centred notice lies on the toast.
struct NoticeToast : GameUi {
    PictureContent content;
    std::string savedKit = kitName;
    void SetUp() override {
        GameUi::SetUp();
        ASSERT_NO_FATAL_FAILURE(content.png("ui_new/kitA2026/toast.png", 16, 16, [](int, int) { return 0xFF2080C0u; }));
        content.dir.write("ui_new/kitA2026/kit.json", "{\"pieces\": {\"win_toast\": {\"file\": \"toast.png\"}}}");
        kitName = chosenKitDefault;
        g->ui.kit.load(g->assets, sdl.renderer);
    }
    void TearDown() override {
        kitName = savedKit;
        GameUi::TearDown();
    }
};

TEST_F(NoticeToast, TheCentredNoticeOverAWindowLiesOnTheToast) {
    ASSERT_TRUE(kitHasPiece(g->ui.kit, "win_toast"));
    touchMetrics();
    g->noticeText = "Toast";
    g->noticeCentred = true;
    Rect back;
    {
        UiScaleScope units;
        const Rect n = hud::noticeRect(g->assets.measureText(g->noticeText, 22));
        const int32_t x = ScreenMetrics::width / 2 - n.w / 2, y = ScreenMetrics::height / 2 - n.h / 2;
        back = unitsToPixels(Rect{x - 6, y - 9, n.w + 12, n.h + 18});
    }
    clearTo(0);
    g->drawGameUi();
    EXPECT_EQ(countNear(back, 0x20, 0x80, 0xC0), 0) << "no toast without a window";
    g->travel.helpWindow.open = true;
    clearTo(0);
    g->drawGameUi();
    EXPECT_GT(countNear(back, 0x20, 0x80, 0xC0), back.w * back.h / 2) << "the toast behind the text";
    EXPECT_GT(countNear(back, 255, 217, 102), 20) << "the gold text on it";
}

TEST_F(GameUi, ALongNoticeIsDrawnAtSize17) {
    touchMetrics();
    std::string text = "A notice far too long for the strip at its first size, ";
    text += text + text;
    int32_t span = 0;
    {
        UiScaleScope units;
        span = hud::noticeSpan();
    }
    ASSERT_GT(g->assets.measureText(text, 22) + 48, span);
    g->noticeText = text;
    g->noticeCentred = true;
    clearTo(0);
    g->drawGameUi();
    Rect at17, at22;
    {
        UiScaleScope units;
        at17 = unitsToPixels(hud::noticeRect(g->assets.measureText(text, 17)));
        at22 = unitsToPixels(hud::noticeRect(g->assets.measureText(text, 22)));
    }
    // The text at 17 is centred on the same strip, so its gold stops where the size-17 width ends.
    const Rect beyond17{at17.x + at17.w + 4, at17.y, std::max(0, at22.x + at22.w - at17.x - at17.w - 4), at17.h};
    EXPECT_GT(countNear(at17, 255, 217, 102), 20);
    EXPECT_EQ(countNear(beyond17, 255, 217, 102), 0);
}

// Text in the UI scope at UI size 130 is rastered at the size it is shown (26 pixels for size 20), not
// scaled up from its size-20 raster: against the text drawn at 26 without any scale it differs far less
// than the scaled-up raster does (the anchor, drawn in the same test with the text scale left at 1).
TEST_F(GameUi, HudTextIsSharpAtUiSize130) {
    pcMetrics();
    ScreenMetrics::uiScale = 1.3f;
    const std::string text = "HUD 130 Lv.42";
    // The text's pixels and the box of its lit ones.
    auto shot = [&](std::vector<uint32_t>& out) {
        out = sdl.readPixels();
        int x0 = 1138, y0 = 640, x1 = -1, y1 = -1;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 1138; ++x)
                if (channel(out[static_cast<size_t>(y * 1138 + x)], 8) > 40)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    };
    auto inScope = [&](bool rasterAtScale, std::vector<uint32_t>& out) {
        clearTo(0);
        {
            UiRenderScope scope(*g);
            if (!rasterAtScale) g->assets.textScale = g->assets.textScaleBase;
            g->assets.drawText(text, 100, 100, 0xFFFFFFFFu, 20, false, false);
        }
        return shot(out);
    };
    std::vector<uint32_t> hudText, scaledUp, native;
    const Rect a = inScope(true, hudText);
    const Rect up = inScope(false, scaledUp);
    clearTo(0);
    g->assets.drawText(text, 130, 130, 0xFFFFFFFFu, 26, false, false);
    const Rect b = shot(native);
    ASSERT_GT(b.w, 40) << "a font is needed";
    EXPECT_NEAR(a.w, b.w, 1);
    EXPECT_NEAR(a.h, b.h, 1);
    // Strokes that differ from the native raster, the boxes laid top-left on each other.
    auto differing = [&](const std::vector<uint32_t>& got, Rect at) {
        int n = 0;
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                const int sa = channel(got[static_cast<size_t>((at.y + y) * 1138 + at.x + x)], 8);
                const int sb = channel(native[static_cast<size_t>((b.y + y) * 1138 + b.x + x)], 8);
                n += std::abs(sa - sb) > 60;
            }
        return n;
    };
    const int hud = differing(hudText, a), anchor = differing(scaledUp, up);
    EXPECT_LT(hud * 2, anchor) << "the HUD text differs from the native raster in " << hud
                               << " pixels, the scaled-up raster in " << anchor;
    const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    clearTo(0);
    {
        UiRenderScope scope(*g);
        g->assets.drawText(text, 100, 100, 0xFFFFFFFFu, 20, false, false);
        g->assets.textScale = g->assets.textScaleBase;
        g->assets.drawText(text, 100, 125, 0xFFFFFFFFu, 20, false, false);
    }
    g->assets.drawText(text, 130, 200, 0xFFFFFFFFu, 26, false, false);
    EXPECT_TRUE(sdl.savePng((folder / "hud_text_ui130.png").string()));
}

TEST_F(GameUi, WithAWindowOpenNoTapReachesTheHud) {
    touchMetrics();
    frame();
    Rect pk;
    {
        UiScaleScope units;
        pk = unitsToPixels(hud::pkRect());
    }
    const Point at{pk.x + pk.w / 2, pk.y + pk.h / 2};
    g->travel.helpWindow.open = true;
    g->onGameTap(at);
    EXPECT_TRUE(sentWith(msg::PkModeRequest).empty()) << "the PK button under the window gets nothing";
    g->travel.helpWindow.open = false;
    EXPECT_TRUE(g->onGameTap(at));
    EXPECT_EQ(sentWith(msg::PkModeRequest).size(), 1u) << "without a window the HUD takes it";
}

TEST_F(GameUi, ATapNeitherWindowsNorHudTakeGoesToTheWorld) {
    touchMetrics();
    frame();
    EXPECT_FALSE(g->onGameTap(Point{569, 330}));
}

// --- A notice over a window's text, in whole frames ---

int brightness(uint32_t argb) { return (channel(argb, 16) + channel(argb, 8) + channel(argb, 0)) / 3; }

struct NoticeOverWindow : WindowFrame {
    const std::string text = "길드 [별빛]가 해산됐어요";

    // The notice's box in window pixels, where the frame drawing it puts it, and its padding above and below
    // the text (no glyph of the notice reaches there).
    Rect back, above, below;
    void placeBox() {
        Rect n;
        {
            UiRenderScope scope(*g);
            // Size 22, or 17 when 22 does not fit the strip.
            int32_t tw = g->assets.measureText(text, 22);
            if (hud::noticeTextSize(tw, hud::noticeSpan()) != 22) tw = g->assets.measureText(text, 17);
            n = hud::noticeRect(tw);
            n.x = ScreenMetrics::width / 2 - n.w / 2;
            n.y = ScreenMetrics::height / 2 - n.h / 2;
        }
        const Point a = windowPixelOfUnits(static_cast<float>(n.x - 6), static_cast<float>(n.y - 9));
        const Point b = windowPixelOfUnits(static_cast<float>(n.x + n.w + 6), static_cast<float>(n.y + n.h + 9));
        const Point t = windowPixelOfUnits(static_cast<float>(n.x), static_cast<float>(n.y));
        const Point u = windowPixelOfUnits(static_cast<float>(n.x + n.w), static_cast<float>(n.y + n.h));
        back = Rect{a.x, a.y, b.x - a.x, b.y - a.y};
        // One pixel in from every edge, so a rounded edge does not count.
        above = Rect{a.x + 1, a.y + 1, b.x - a.x - 2, t.y - a.y - 3};
        below = Rect{a.x + 1, u.y + 2, b.x - a.x - 2, b.y - u.y - 3};
    }

    // The settings window open, one frame without the notice and one with it; the pixels of the padding
    // strips in each.
    std::vector<uint32_t> bare, shown;
    void drawBoth() {
        g->travel.menuWindow.open = true;
        render();
        render();
        placeBox();
        ASSERT_GT(above.h, 1);
        ASSERT_GT(below.h, 1);
        bare = windowPixels(above);
        const std::vector<uint32_t> bareBelow = windowPixels(below);
        bare.insert(bare.end(), bareBelow.begin(), bareBelow.end());
        // The window's text lies under the box: bright strokes on its panel.
        int lit = 0;
        for (const uint32_t p : windowPixels(back)) lit += brightness(p) > 150;
        ASSERT_GT(lit, 40) << "the settings' text under the notice";

        g->notify(text, 3);
        render();
        shown = windowPixels(above);
        const std::vector<uint32_t> shownBelow = windowPixels(below);
        shown.insert(shown.end(), shownBelow.begin(), shownBelow.end());
        saveArtefact(kitName == chosenKitDefault ? "notice_over_window_kit.png" : "notice_over_window_plain.png");
    }
};

TEST_F(NoticeOverWindow, WithTheGeneratedKitTheNoticeLiesOnItsToast) {
    ASSERT_NO_FATAL_FAILURE(open(1138, 640, false));
    ASSERT_TRUE(kitHasPiece(g->ui.kit, "win_toast")) << "the generated kit holds the toast";
    ASSERT_NO_FATAL_FAILURE(drawBoth());
    // The toast's picture: a violet frame round a dark violet fill, colours the window has nowhere.
    int toast = 0;
    for (const uint32_t p : shown) toast += (p & 0xFFFFFFu) == 0x5A4A78u || (p & 0xFFFFFFu) == 0x161022u;
    EXPECT_GT(toast * 100, static_cast<int>(shown.size()) * 95) << toast << " of " << shown.size();
}

TEST_F(NoticeOverWindow, WithAKitLackingTheToastADarkBoxStandsIn) {
    ASSERT_NO_FATAL_FAILURE(open(1138, 640, false));
    kitName = fallbackKit;  // the generated fallback kit: a few pieces, no toast
    g->ui.kit.load(g->assets, sdl->renderer);
    ASSERT_TRUE(kitHasPiece(g->ui.kit, "win_panel"));
    ASSERT_FALSE(kitHasPiece(g->ui.kit, "win_toast"));
    ASSERT_NO_FATAL_FAILURE(drawBoth());
    // Black at alpha 200 over what the window drew there.
    int darkened = 0, changed = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        bool near = true;
        for (const int shift : {16, 8, 0})
            near = near && std::abs(channel(shown[i], shift) - channel(bare[i], shift) * 55 / 255) <= 2;
        darkened += near;
        changed += shown[i] != bare[i];
    }
    EXPECT_GT(darkened * 100, static_cast<int>(shown.size()) * 95) << darkened << " of " << shown.size();
    EXPECT_GT(changed * 2, static_cast<int>(shown.size())) << "the window's pixels are covered";
}

}  // namespace
}  // namespace kovrane::test
