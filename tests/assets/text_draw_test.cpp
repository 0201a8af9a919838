// Text drawing and measuring: caches and their limits, positions on screen,
// shadow, baseline shift, the Traditional display and the fit probe.
#include "text_draw_fixture.h"

#include "assets/Draw.h"
#include "assets/TextFit.h"
#include "core/Game.h"

#include <cmath>

namespace kovrane {
namespace {

// These tests draw short texts into the fixture's 320 x 200 software renderer, then judge the
// result by the pixels read back or by the entries left in the cache's maps. Each test gets its
// own Assets, so map sizes can be stated as exact numbers. Positions are mostly proved by drawing
// twice, clearing in between, and comparing whole frames or boxes of ink. Scale, language and
// minimum size are set straight on the cache and hold for the rest of that test, so the order of
// steps within a test matters. The fit probe is reached through a global accessor, so its test
// puts it back.
const uint32_t kWhite = 0xFFFFFFFFu;

using TextDraw = test::TextDrawTest;

// The one way a packed colour (red lowest) becomes a style's colour, and back.
TEST(TextColours, PackedColourComesApartIntoItsChannels) {
    struct Case {
        uint32_t packed;
        TextColor channels;
    } const cases[] = {
        {packTextColor(1, 2, 3, 4), {1, 2, 3, 4}},
        {packTextColor(255, 190, 40), {255, 190, 40, 255}},  // alpha opaque unless given
        {0x80FF0000u, {0, 0, 255, 128}},
        {0u, {0, 0, 0, 0}},
    };
    // Each row is checked both ways, so unpacking and packing must be exact inverses. For
    // 0x80FF0000 the lowest byte gives red 0, the next green 0, then blue 255, and the top byte
    // gives alpha 128; packing those four returns the same number.
    for (const Case& c : cases) {
        const TextColor t = unpackTextColor(c.packed);
        EXPECT_EQ(t.r, c.channels.r) << std::hex << c.packed;
        EXPECT_EQ(t.g, c.channels.g) << std::hex << c.packed;
        EXPECT_EQ(t.b, c.channels.b) << std::hex << c.packed;
        EXPECT_EQ(t.a, c.channels.a) << std::hex << c.packed;
        EXPECT_EQ(packTextColor(t.r, t.g, t.b, t.a), c.packed);
    }
}

TEST_F(TextDraw, EmptyTextDrawsNothingAndKeepsNoEntry) {
    clear();
    EXPECT_EQ(assets->drawText("", 10, 10, kWhite, 20), 0);
    EXPECT_EQ(assets->measureText("", 20), 0);
    TextStyle style;
    EXPECT_EQ(assets->drawStyledText("", 10, 10, style), 0);
    // A zero width alone would not show that the caches were left untouched, so both maps and the
    // frame are looked at too.
    EXPECT_TRUE(assets->textTextures.empty());
    EXPECT_TRUE(assets->textWidths.empty());
    EXPECT_TRUE(inkBox().empty());
}

TEST_F(TextDraw, DrawnWidthMatchesMeasureAndInkLandsThere) {
    clear();
    int32_t w = assets->drawText("Hello", 40, 30, kWhite, 20);
    // The lower bound keeps the box checks below meaningful: they allow ink only between 40 and 40
    // + w.
    EXPECT_GT(w, 20);
    EXPECT_EQ(w, assets->measureText("Hello", 20));
    Box box = inkBox();
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 40);
    EXPECT_LE(box.right, 40 + w);
    EXPECT_GE(box.top, 30);
    EXPECT_LE(box.bottom, 30 + 40);
    ASSERT_EQ(assets->textTextures.size(), 1u);
    // The key is the pixel size, the language, the packed colour in hex and the text. Other tests
    // look entries up by this exact spelling, so a change to the format has to be made there as
    // well.
    EXPECT_EQ(assets->textTextures.begin()->first, "20|0|ffffffff|Hello");
}

TEST_F(TextDraw, CentredTextStartsHalfItsWidthLeft) {
    clear();
    // x is the centre here, yet the returned width is still the full one. The left edge is x - w /
    // 2 in integer division: a width of 61 would start at 70. The second drawing must round the
    // same way, since the frames are compared pixel for pixel.
    int32_t w = assets->drawText("Centre", 100, 20, kWhite, 20, true);
    std::vector<uint32_t> centred = sdl.readPixels();
    clear();
    assets->drawText("Centre", 100 - w / 2, 20, kWhite, 20);
    EXPECT_EQ(sdl.readPixels(), centred);
}

TEST_F(TextDraw, ScaleTurnsPixelsIntoLogicalWidths) {
    int32_t at1 = assets->measureText("Width test", 20);
    assets->textScale = 2.0f;
    int32_t at2 = assets->measureText("Width test", 20);
    // Size 20 at scale 2 is measured with a 40 pixel font and divided by 2 again. Glyph widths do
    // not grow exactly in step with the size, hence the tolerance.
    EXPECT_NEAR(at2, at1, 2);
    EXPECT_TRUE(assets->textWidths.count("40|0|Width test"));
    // The stored pixel width goes back through lround(w / scale).
    assets->textWidths["40|0|odd"] = 41;
    // The planted 41 makes the result independent of the font: 41 / 2 = 20.5, which lround takes
    // to 21 where truncation would give 20.
    EXPECT_EQ(assets->measureText("odd", 20), 21);
    assets->minTextSize = 30;
    assets->measureText("Width test", 20);
    // The minimum applies to the logical size, before scaling: 20 is raised to 30, and 30 x 2
    // gives 60. Applied to the pixel size, it would have left 40.
    EXPECT_TRUE(assets->textWidths.count("60|0|Width test"));
}

TEST_F(TextDraw, PlainAlphaIsInTheKeyStyledAlphaIsNot) {
    clear();
    assets->drawText("Alpha", 0, 0, kWhite, 20);
    assets->drawText("Alpha", 0, 0, packTextColor(255, 255, 255, 128), 20);
    // The plain path has the alpha in its key as part of the packed colour, so the same white at
    // 255 and at 128 makes two entries. The two styled draws below add just one between them.
    EXPECT_EQ(assets->textTextures.size(), 2u);
    TextStyle style;
    assets->drawStyledText("Alpha", 0, 40, style);
    style.color.a = 90;
    assets->drawStyledText("Alpha", 0, 40, style);
    EXPECT_EQ(assets->textTextures.size(), 3u);
    // The faint fill is drawn fainter, not as another texture.
    clear();
    style.color.a = 255;
    assets->drawStyledText("Alpha", 0, 0, style);
    uint32_t brightest = 0;
    // White text on black has equal channels, so the lowest byte alone tells how strongly a pixel
    // is covered.
    for (uint32_t p : sdl.readPixels()) brightest = std::max(brightest, p & 0xFF);
    clear();
    style.color.a = 90;
    assets->drawStyledText("Alpha", 0, 0, style);
    uint32_t faint = 0;
    for (uint32_t p : sdl.readPixels()) faint = std::max(faint, p & 0xFF);
    EXPECT_EQ(brightest, 255u);
    // Solid white at alpha 90 over black gives 255 x 90 / 255 = 90; the margin leaves room for
    // rounding in the blend.
    EXPECT_NEAR(faint, 90u, 3u);
}

TEST_F(TextDraw, ShadowAndOutlineRing) {
    // Boxes of the pixels darker or brighter than the grey background by a margin.
    auto boxOf = [&](bool dark, uint32_t margin) {
        Box box;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
        std::vector<uint32_t> px = sdl.readPixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v = px[static_cast<size_t>(y) * w + x] & 0xFF;
                // The values are unsigned, so the margin is added to a side rather than taken from
                // a difference, which would wrap for pixels on the other side of 128. With margin
                // 8 a pixel counts as dark up to 119; with margin 12 it counts as bright from 141.
                if (dark ? v + margin < 128 : v > 128 + margin) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        return box;
    };
    const uint32_t grey = 0xFF808080u;
    clear(128, 128, 128);
    assets->drawText("Shade", 50, 50, kWhite, 24);
    // Two boxes of the same text: one of every pixel that differs from the grey, one of the
    // clearly bright pixels. The faint smoothed edge lies between them, so the shadow's limits
    // below are taken from whichever box leaves room for that edge.
    Box any = inkBox(grey), bright = boxOf(false, 12);
    EXPECT_TRUE(boxOf(true, 4).empty());  // white text alone darkens nothing

    clear(128, 128, 128);
    assets->drawText("Shade", 50, 50, kWhite, 24, false, true);
    Box shadow = boxOf(true, 8);
    ASSERT_FALSE(shadow.empty());
    // The copy at (+1, +1) reaches one pixel beyond the text at the right and bottom only.
    EXPECT_GE(shadow.right, bright.right + 1);
    EXPECT_LE(shadow.right, any.right + 1);
    EXPECT_GE(shadow.bottom, bright.bottom + 1);
    // The only dark copy is moved right and down, so nothing dark may show at the text's own left
    // or top edge.
    EXPECT_GE(shadow.left, any.left + 1);
    EXPECT_GE(shadow.top, any.top + 1);
    // Alpha 200 of 255 over grey 128: 128 x 55 / 255 = 27 where the shadow is solid.
    uint32_t darkest = 255;
    for (uint32_t p : sdl.readPixels()) darkest = std::min(darkest, p & 0xFF);
    EXPECT_NEAR(darkest, 27u, 2u);

    assets->outlineRing = 1;
    clear(128, 128, 128);
    assets->drawText("Shade", 50, 50, kWhite, 24, false, true);
    Box ring = boxOf(true, 8);
    // With the ring on, the same call also darkens pixels left of and above the text, where the
    // single shadow copy left none.
    EXPECT_LE(ring.left, bright.left - 1);
    EXPECT_GE(ring.left, any.left - 1);
    EXPECT_LE(ring.top, bright.top - 1);
    EXPECT_GE(ring.right, bright.right + 1);
}

TEST_F(TextDraw, ChineseBaselineShiftByKind) {
    // The expected shifts are pixels upwards at size 20 and scale 1. In language 1 the kind
    // decides: 4 moves by 7, 5 not at all, 0 and 2 by 3. The language 0 rows show that kind 4 by
    // itself moves nothing.
    struct Case {
        int32_t language, kind, shift;
    } cases[] = {{1, 0, 3}, {1, 4, 7}, {1, 5, 0}, {1, 2, 3}, {0, 4, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        assets->setTextLanguage(c.language);
        TextStyle style;
        style.fontKind = c.kind;
        style.size = 20;
        clear();
        assets->drawStyledText("Ab", 30, 60, style);
        std::vector<uint32_t> drawn = sdl.readPixels();
        int32_t w = 0, h = 0, pad = 0;
        // The reference frame copies the very texture the styled draw uses, so the two frames can
        // differ only in position. The pad is not taken off the destination, which suits a style
        // without an outline.
        SDL_Texture* tex = assets->styledTextTexture("Ab", style, w, h, pad);
        ASSERT_NE(tex, nullptr);
        clear();
        // The shift is subtracted from y: for language 1, kind 0 the text asked for at 60 lands at
        // 57.
        SDL_Rect dst{30, 60 - c.shift, w, h};
        renderCopy(sdl.renderer, tex, nullptr, &dst);
        EXPECT_EQ(sdl.readPixels(), drawn) << c.language << " kind " << c.kind;
    }
}

TEST_F(TextDraw, StyledAlignmentAndPad) {
    TextStyle style;
    style.outlineWidth = 2;
    style.size = 24;
    int32_t w = 0, h = 0, pad = 0;
    ASSERT_NE(assets->styledTextTexture("Align", style, w, h, pad), nullptr);
    EXPECT_EQ(pad, 2);
    int32_t measured = assets->measureStyledText("Align", style);
    // The texture is wider than the measured text by the outline on both sides, here 2 + 2, while
    // measuring and the returned width leave the outline out.
    EXPECT_EQ(w, measured + 2 * pad);
    for (int32_t align : {0, 1, 2}) {
        style.align = align;
        clear();
        EXPECT_EQ(assets->drawStyledText("Align", 150, 50, style), measured);
        Box box = inkBox();
        // Alignment works on the width without the outline. For a measured width of 61, align 0
        // starts at 150, align 1 at 150 - 30 = 120 and align 2 at 150 - 61 = 89; the outline may
        // then reach pad pixels past either end.
        int32_t left = align == 0 ? 150 : align == 1 ? 150 - measured / 2 : 150 - measured;
        EXPECT_GE(box.left, left - pad) << align;
        EXPECT_LE(box.right, left + measured + pad) << align;
    }
    // textScale 2: two outline pixels per logical pixel; the pad stays 2 logical.
    assets->textScale = 2.0f;
    ASSERT_NE(assets->styledTextTexture("Align", style, w, h, pad), nullptr);
    EXPECT_EQ(pad, 2);
}

TEST_F(TextDraw, StyledWidthIgnoresOutlineAndGradient) {
    TextStyle style;
    style.size = 22;
    int32_t plain = assets->measureStyledText("Outline 12", style);
    style.outlineWidth = 3;
    style.gradient = 1;
    EXPECT_EQ(assets->measureStyledText("Outline 12", style), plain);
    // Outline and gradient are not part of the width key, so the second measurement shares the
    // first one's entry. Anything that did change the width would have to go into the key, as
    // equal digits do next.
    EXPECT_EQ(assets->textWidths.size(), 1u);
    style.tabularDigits = 1;
    assets->measureStyledText("Outline 12", style);
    EXPECT_EQ(assets->textWidths.size(), 2u);  // equal digits are in the key
}

TEST_F(TextDraw, WidthCacheEmptiesAboveItsLimit) {
    // The loop includes 4000, so it plants 4001 entries. Storing a new width then clears the whole
    // map first, which leaves just the new one.
    for (int i = 0; i <= 4000; ++i) assets->textWidths["filler" + std::to_string(i)] = i;
    ASSERT_EQ(assets->textWidths.size(), 4001u);
    int32_t w = assets->measureText("fresh", 20);
    EXPECT_EQ(assets->textWidths.size(), 1u);
    EXPECT_EQ(assets->measureText("fresh", 20), w);
}

TEST_F(TextDraw, TextureSweepDropsOnlyOldEntriesAboveTheLimit) {
    test::DrivenClock clock;
    clock.advanceMs(10000);
    // Planted entries carry just a time of last use, which is what the sweep goes by. They share
    // the tick at which "kept" is drawn, so that draw finds 700 entries but none old enough to
    // drop.
    for (int i = 0; i < 700; ++i) assets->textTextures["old" + std::to_string(i)].lastUse = clock.ticks();
    assets->drawText("kept", 0, 0, kWhite, 16);
    clock.advanceMs(3001);
    assets->drawText("recent", 0, 0, kWhite, 16);  // 701 entries before it: the 700 old ones and "kept" go
    EXPECT_EQ(assets->textTextures.size(), 1u);
    EXPECT_TRUE(assets->textTextures.count("16|0|ffffffff|recent"));

    // At 3000 ms exactly an entry is not too old.
    for (int i = 0; i < 700; ++i) assets->textTextures["edge" + std::to_string(i)].lastUse = clock.ticks() - 3000;
    assets->drawText("next", 0, 0, kWhite, 16);
    // The count is well over the limit but nothing is older than 3000 ms, so nothing goes:
    // "recent", the 700 planted entries and "next" make 702.
    EXPECT_EQ(assets->textTextures.size(), 702u);
}

TEST_F(TextDraw, DeviceResetEmptiesTheTextTextures) {
    clear();
    assets->drawText("Reset", 0, 0, kWhite, 20);
    assets->measureText("Reset", 20);
    TextStyle style;
    assets->drawStyledText("Reset", 0, 30, style);
    // Plain and styled drawing keep separate entries even for the same text, and the reset has to
    // clear both sorts.
    ASSERT_EQ(assets->textTextures.size(), 2u);
    assets->onDeviceReset();
    EXPECT_TRUE(assets->textTextures.empty());
    EXPECT_FALSE(assets->textWidths.empty());  // widths stay right across a reset
    clear();
    // This draw has to make its texture anew, which shows that the cache is usable straight after
    // a reset.
    EXPECT_GT(assets->drawText("Reset", 0, 0, kWhite, 20), 0);
    EXPECT_FALSE(inkBox().empty());
}

TEST_F(TextDraw, FontAscentCachedByLanguageAndSize) {
    int32_t a = assets->fontAscent(20);
    EXPECT_GT(a, 10);
    EXPECT_LE(a, 24);
    // The key packs language and pixel size into one number: language 0 at 20 pixels is 0 + 4 x 20
    // = 80, and at scale 2 the same call is filed under 4 x 40 = 160. Four values per size leave
    // room for languages 0 to 3.
    EXPECT_EQ(assets->ascents.count(0 + 4 * 20), 1u);
    assets->textScale = 2.0f;
    EXPECT_NEAR(assets->fontAscent(20), a, 1);
    EXPECT_EQ(assets->ascents.count(0 + 4 * 40), 1u);
    // Both sources of fonts are emptied, the system list and the assets folder, and a new Assets
    // is used because the fixture's one has already loaded its fonts. TearDown restores both
    // settings.
    systemFontFiles().clear();
    test::TempDir empty;
    phone::module().assetsFolder = empty.path;
    Assets bare;
    bare.minTextSize = 25;
    // The fallback is the size after the minimum is applied, 25 and not the 20 asked for. It is
    // not stored, as the next check shows.
    EXPECT_EQ(bare.fontAscent(20), 25);  // no font at all: the size itself
    EXPECT_TRUE(bare.ascents.empty());
}

TEST_F(TextDraw, TraditionalDisplayConvertsAndKeepsProtectedNames) {
    const std::string simplified = "\xE8\xBF\x99\xE6\x98\xAF\xE6\xB8\xB8\xE6\x88\x8F";   // 这是游戏
    const std::string traditional = "\xE9\x80\x99\xE6\x98\xAF\xE9\x81\x8A\xE6\x88\xB2";  // 這是遊戲
    assets->setTextLanguage(1);
    clear();
    // The Traditional text is drawn with conversion still off, which gives a reference frame that
    // does not depend on the converter.
    assets->drawText(traditional, 10, 10, kWhite, 24);
    std::vector<uint32_t> expected = sdl.readPixels();

    assets->traditionalOn = 1;
    clear();
    assets->drawText(simplified, 10, 10, kWhite, 24);
    EXPECT_EQ(sdl.readPixels(), expected);
    // Conversion happens before the key is built, so the Simplified text finds the entry made by
    // the reference drawing and adds none.
    EXPECT_EQ(assets->textTextures.size(), 1u);  // the converted text's key
    EXPECT_EQ(assets->measureText(simplified, 24), assets->measureText(traditional, 24));

    // Player text inside a RawTextScope stays as typed.
    {
        RawTextScope raw(assets->traditionalState);
        clear();
        assets->drawText(simplified, 10, 10, kWhite, 24);
        EXPECT_NE(sdl.readPixels(), expected);
    }
    // The raw text is filed under its own unconverted spelling, so it cannot be mixed up with the
    // converted entry.
    EXPECT_TRUE(assets->textTextures.count("24|1|ffffffff|" + simplified));

    // A received name stays as sent inside a longer text.
    const std::string name = "\xE8\xBF\x99\xE4\xB8\xAA";  // 这个
    assets->protectName(name);
    TextStyle style;
    assets->drawStyledText(name + "\xE8\xAF\xB4", 0, 50, style);  // 这个说
    bool found = false;
    // Only the end of the key is compared, so the styled key's leading fields do not matter here.
    // The nine bytes are three characters of three bytes each: the protected name unchanged, then
    // the last character converted.
    for (const auto& [key, entry] : assets->textTextures)
        found |= key.size() > 9 && key.substr(key.size() - 9) == name + "\xE8\xAA\xAA";  // 这个說
    EXPECT_TRUE(found);
}

TEST_F(TextDraw, FitProbeRecordsInkOfDrawnText) {
    FitProbe& probe = fitProbe();
    // The probe outlives this test, so its switch is remembered and the records are emptied before
    // and after; otherwise other tests would see this one's records.
    bool wasOn = probe.on;
    probe.on = true;
    probe.records.clear();
    clear();
    int32_t w = assets->drawText("Probe", 20, 40, kWhite, 20);
    assets->drawText("Faint", 20, 80, packTextColor(255, 255, 255, 40), 20);
    TextStyle style;
    int32_t sw = assets->drawStyledText("Styled", 20, 120, style);
    // Three texts are drawn but two are recorded: at alpha 40 no pixel of "Faint" can reach the 61
    // from which ink counts.
    ASSERT_EQ(probe.records.size(), 2u);
    const FitProbeRecord& t = probe.records[0];
    EXPECT_EQ(t.kind, 'T');
    EXPECT_EQ(t.text, "Probe");
    // The ink (alpha 61 and more) of the drawn text, in window pixels (scale 1, no viewport).
    Box ink;
    std::vector<uint32_t> px = sdl.readPixels();
    // Stopping at row 80 keeps the two lower texts out of the box. White on black makes the lowest
    // byte equal to the ink's alpha, so it can be compared with 61 directly.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x)
            if ((px[static_cast<size_t>(y) * 320 + x] & 0xFF) >= 61) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
            }
    EXPECT_NEAR(t.x, ink.left, 1);
    EXPECT_NEAR(t.y, ink.top, 1);
    EXPECT_LE(t.x + t.w, 20 + w);
    EXPECT_EQ(t.size, 20);
    EXPECT_EQ(probe.records[1].text, "Styled");
    // A styled record holds the position and width of the layout as drawn, not the ink box found
    // for plain text, so both are compared exactly.
    EXPECT_EQ(probe.records[1].x, 20);
    EXPECT_EQ(probe.records[1].w, sw);
    probe.records.clear();
    probe.on = wasOn;
}

TEST_F(TextDraw, FittingUsesMeasuredWidths) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    int32_t full = assets->measureText(text, 18);
    std::string cut = fitWithEllipsis(*assets, text, full / 2, 18);
    EXPECT_LT(cut.size(), text.size());
    // The ellipsis takes three bytes, and its width counts towards the limit checked on the next
    // line.
    EXPECT_EQ(cut.substr(cut.size() - 3), textEllipsis);
    EXPECT_LE(assets->measureText(cut, 18), full / 2);
    // A text exactly as wide as the limit fits and comes back uncut.
    EXPECT_EQ(fitWithEllipsis(*assets, text, full, 18), text);

    std::vector<std::string> lines = wrapText(*assets, text, full / 3, 18);
    EXPECT_GE(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_LE(assets->measureText(line, 18), full / 3) << line;

    uint64_t n = fitByteCount(*assets, text, full / 2, 18);
    EXPECT_LE(assets->measureText(text.substr(0, n), 18), full / 2);
    // The count must be the largest that fits, so one byte more has to be too wide. The text is
    // plain ASCII, so cutting at any byte is also cutting between characters.
    EXPECT_GT(assets->measureText(text.substr(0, n + 1), 18), full / 2);
}

// The key holds the pixel size, the language and the script as well: a width
// measured before a resize or a language switch is not handed out after it.
TEST_F(TextDraw, CachedTextWidthFollowsScaleAndLanguage) {
    auto game = std::make_unique<Game>();
    game->assets.renderer = sdl.renderer;
    const std::string text = "Name label";
    int32_t w1 = game->cachedTextWidth(text, 20);
    EXPECT_EQ(w1, game->assets.measureText(text, 20));
    // The repeated call must find the first one's entry; the size of 1 checked next shows that it
    // added none.
    EXPECT_EQ(game->cachedTextWidth(text, 20), w1);
    EXPECT_EQ(game->assets.textWidthCache.size(), 1u);
    game->assets.textScale = 0.5f;  // pixel size 10: the logical width moves with the hinting
    game->cachedTextWidth(text, 20);
    EXPECT_EQ(game->assets.textWidthCache.size(), 2u);
    game->assets.setTextLanguage(1);
    game->cachedTextWidth(text, 20);
    EXPECT_EQ(game->assets.textWidthCache.size(), 3u);

    // These 3001 entries join the three already there. As with the other width map, the next new
    // text clears everything before its own width is stored.
    for (int i = 0; i <= 3000; ++i) game->assets.textWidthCache["filler" + std::to_string(i)] = i;
    game->cachedTextWidth("fresh", 20);
    EXPECT_EQ(game->assets.textWidthCache.size(), 1u);
}

}  // namespace
}  // namespace kovrane
