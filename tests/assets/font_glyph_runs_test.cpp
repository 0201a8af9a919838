// Glyph runs: decoding, per-character font choice, equal-width digits,
// gradient and outline compositing.
#include "text_draw_fixture.h"

namespace kovrane {
namespace {

using test::baseName;
using test::surfaceArgb;

// Three UTF-8 bytes for U+AC00: (0xA << 12) + (0x30 << 6) + 0.
const std::string kHangul = "\xEA\xB0\x80";  // 가
const std::string kZhe = "\xE8\xBF\x99";     // 这

// Expected codes give the value, the first byte's offset and the number of bytes used. A byte that
// can't start a sequence becomes a code of its own value with length 1, so decoding goes on at the
// next byte. A sequence cut off by the end uses the bytes that are left: E4 B8 gives 4 * 64 + 56 =
// 312 over 2 bytes.
TEST(GlyphDecode, CodePointsAndByteRanges) {
    struct Case {
        std::string text;
        std::vector<GlyphCode> codes;
    } cases[] = {
        {"a" + kHangul, {{'a', 0, 1}, {0xAC00, 1, 3}}},
        {"\xC3\xA9", {{0xE9, 0, 2}}},
        {"\xF0\x9F\x98\x80!", {{0x1F600, 0, 4}, {'!', 4, 1}}},
        {"\x80x", {{0x80, 0, 1}, {'x', 1, 1}}},  // stray continuation byte
        {"\xFFx", {{0xFF, 0, 1}, {'x', 1, 1}}},
        {"a\xE4\xB8", {{'a', 0, 1}, {0x4 * 64 + 0x38, 1, 2}}},  // cut off by the end
        {"\xE4\x41\x42", {{0x4000 + 0x01 * 64 + 0x02, 0, 3}}},  // following bytes unchecked
    };
    for (const Case& c : cases) {
        std::vector<GlyphCode> got = decodeGlyphCodes(c.text);
        // Stops here on a wrong count, since the loop below indexes the expected codes by the
        // result's size.
        ASSERT_EQ(got.size(), c.codes.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].value, c.codes[i].value) << c.text << " #" << i;
            EXPECT_EQ(got[i].start, c.codes[i].start) << c.text << " #" << i;
            EXPECT_EQ(got[i].length, c.codes[i].length) << c.text << " #" << i;
        }
    }
}

using GlyphRuns = test::TextDrawTest;

// Font choice starts again from the head of the list after a fallback: the "a" behind the
// Simplified character returns to the first font instead of staying with the second.
TEST_F(GlyphRuns, PlainRunsSplitWhereTheFontChanges) {
    std::vector<PlainRun> one = plainRunsOf(*assets, "abc", 20);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "abc");

    // Korean order: the Korean font lacks the Simplified character, the next one has it.
    std::vector<PlainRun> two = plainRunsOf(*assets, kHangul + " " + kZhe + "a", 20);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[0].text, kHangul + " ");  // the space joins the run before it
    EXPECT_EQ(two[1].text, kZhe);
    EXPECT_EQ(two[2].text, "a");
    // Plain handles are cached under path + "|plain". at() throws for a missing key, so these
    // lines also prove that both files were opened through the cache.
    EXPECT_EQ(two[0].font, assets->openFonts.at(assets->fontFiles[0] + "|plain"));
    EXPECT_EQ(two[1].font, assets->openFonts.at(assets->fontFiles[1] + "|plain"));
    EXPECT_EQ(two[2].font, two[0].font);
}

// Draws two texts that need different fonts, alone and together, and compares the joined surface
// with its parts pixel by pixel.
TEST_F(GlyphRuns, PlainCompositeIsTheRunsSideBySide) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* a = plainGlyphRuns(*assets, kHangul, 24, white);
    SDL_Surface* b = plainGlyphRuns(*assets, kZhe, 24, white);
    SDL_Surface* ab = plainGlyphRuns(*assets, kHangul + kZhe, 24, white);
    ASSERT_TRUE(a && b && ab);
    EXPECT_EQ(ab->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(ab->w, a->w + b->w);
    EXPECT_EQ(ab->h, std::max(a->h, b->h));
    // Each run's pixels are copied unchanged, centred vertically.
    int dyA = (ab->h - a->h) / 2, dyB = (ab->h - b->h) / 2;
    // Mismatches are counted and checked once, so a shifted run gives one failure instead of
    // thousands.
    int differ = 0;
    // The first run starts at column 0. With a height difference of 3 it would sit 3 / 2 = 1 row
    // down, the odd row staying below it.
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) differ += surfaceArgb(a, x, y) != surfaceArgb(ab, x, y + dyA);
    // The second run starts where the first one's width ends, with no gap or overlap.
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) differ += surfaceArgb(b, x, y) != surfaceArgb(ab, a->w + x, y + dyB);
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(ab);
    // Empty text gives a null surface, not one of zero width, so a caller must test the result
    // before using it.
    EXPECT_EQ(plainGlyphRuns(*assets, "", 24, white), nullptr);
}

TEST_F(GlyphRuns, StyledRunsFallBackPerCharacter) {
    TextStyle style;
    style.fontKind = 5;  // Latin display font first: no Hangul
    // A styled run stores its font as an index into this list, not as a handle, so the index means
    // something just for the same kind and language.
    const auto& list = assets->fontsForKind(5);
    std::vector<StyledRun> runs = styledRunsOf(*assets, kHangul + " a", style, 20);
    ASSERT_EQ(runs.size(), 2u);
    // The space joins the Hangul run although the display font at index 0 comes first in the list.
    EXPECT_EQ(runs[0].text, kHangul + " ");
    EXPECT_EQ(baseName(list[static_cast<size_t>(runs[0].fontIndex)]), "Pretendard-Black.otf");
    EXPECT_EQ(runs[1].text, "a");
    EXPECT_EQ(runs[1].fontIndex, 0);

    // A leading space has no run to join: the first font with a space glyph.
    runs = styledRunsOf(*assets, " " + kHangul, style, 20);
    // Two runs prove that the leading space isn't merged forward into the Hangul, which uses
    // another font.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, " ");
    EXPECT_EQ(runs[0].fontIndex, 0);
}

// With the flag on, a digit becomes a run of its own with the widest digit's width as its cell, so
// a changing clock or counter keeps its width. Other characters keep their natural width, marked
// by fixedWidth 0.
TEST_F(GlyphRuns, EqualWidthDigits) {
    TextStyle style;
    style.tabularDigits = 1;
    std::vector<StyledRun> runs = styledRunsOf(*assets, "12:05", style, 20);
    ASSERT_EQ(runs.size(), 5u);
    // Size 20 and outline 0 match the runs above; the handle takes the size of the latest request,
    // so the digit width must be measured at this size.
    TTF_Font* f = assets->openFont(assets->fontsForKind(0)[0], 20, 0);
    int32_t widest = widestDigit(f);
    for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_EQ(runs[i].fixedWidth, widest) << i;
    EXPECT_EQ(runs[2].text, ":");
    EXPECT_EQ(runs[2].fixedWidth, 0);

    // The colon is measured on the same handle before anything is drawn, while it is still set to
    // size 20.
    int colonW = 0, colonH = 0;
    TTF_SizeUTF8(f, ":", &colonW, &colonH);
    for (int o : {0, 2}) {
        SDL_Surface* s = styledGlyphRuns(*assets, "12:05", style, 20, o);
        ASSERT_NE(s, nullptr);
        // The outline widens the line once, not per run: with o = 2 the five runs together gain 4
        // pixels.
        EXPECT_EQ(s->w, 4 * widest + colonW + 2 * o) << o;
        SDL_FreeSurface(s);
    }
    // Any digit string of a length has one width; without the flag "1" is its own glyph's width.
    SDL_Surface* ones = styledGlyphRuns(*assets, "111", style, 20, 0);
    SDL_Surface* eights = styledGlyphRuns(*assets, "888", style, 20, 0);
    ASSERT_TRUE(ones && eights);
    EXPECT_EQ(ones->w, 3 * widest);
    EXPECT_EQ(eights->w, 3 * widest);
    SDL_FreeSurface(ones);
    SDL_FreeSurface(eights);
    style.tabularDigits = 0;
    // Without the flag the whole text shares one font and stays one run.
    EXPECT_EQ(styledRunsOf(*assets, "12:05", style, 20).size(), 1u);
}

TEST_F(GlyphRuns, OutlineAddsItsPixelsOnEverySide) {
    TextStyle style;
    style.color = {255, 0, 0, 255};
    style.outlineColor = {0, 0, 255, 255};
    SDL_Surface* plain = styledGlyphRuns(*assets, "HI", style, 32, 0);
    SDL_Surface* lined = styledGlyphRuns(*assets, "HI", style, 32, 2);
    ASSERT_TRUE(plain && lined);
    // Two outline pixels on the left and two on the right make 4.
    EXPECT_EQ(lined->w, plain->w + 4);
    // Along the middle row: the first ink is outline blue, red fill is inside it.
    int y = lined->h / 2, firstInk = -1, firstRed = -1;
    for (int x = 0; x < lined->w; ++x) {
        uint32_t p = surfaceArgb(lined, x, y);
        if (firstInk < 0 && (p >> 24) > 128) firstInk = x;
        // The strict limits skip blended pixels between outline and fill, so this finds the first
        // clearly red one.
        if (firstRed < 0 && (p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60) firstRed = x;
    }
    ASSERT_GE(firstInk, 0);
    // A firstRed still at -1 fails here too, because firstInk is known to be at least 0.
    ASSERT_GT(firstRed, firstInk);
    uint32_t edge = surfaceArgb(lined, firstInk, y);
    // The edge pixel may be a blend, so blue just has to outweigh red.
    EXPECT_GT(edge & 0xFF, (edge >> 16) & 0xFF) << std::hex << edge;
    SDL_FreeSurface(plain);
    SDL_FreeSurface(lined);
}

TEST_F(GlyphRuns, GradientRows) {
    // With 21 rows the last row is number 20, so row 10 lies exactly halfway: 10 / 20 = 0.5.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 21, 32, SDL_PIXELFORMAT_ARGB8888);
    // Half-transparent white shows that the gradient changes the colour and leaves alpha at 0x80.
    SDL_FillRect(s, nullptr, 0x80FFFFFFu);
    applyTextGradient(s, {255, 255, 255, 255}, {0, 0, 0});
    EXPECT_EQ(surfaceArgb(s, 1, 0), 0x80FFFFFFu);
    EXPECT_EQ(surfaceArgb(s, 1, 10), 0x807F7F7Fu);  // (int)(-255 x 0.5 + 255) = 127
    EXPECT_EQ(surfaceArgb(s, 1, 20), 0x80000000u);
    SDL_FreeSurface(s);

    // With a single row, height - 1 is 0 and can't serve as the divisor for the row's position.
    SDL_Surface* row = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(row, nullptr, 0xFFFFFFFFu);
    applyTextGradient(row, {10, 20, 30, 255}, {200, 200, 200});
    EXPECT_EQ(surfaceArgb(row, 0, 0), 0xFF0A141Eu);  // one row takes the top colour
    SDL_FreeSurface(row);
}

TEST_F(GlyphRuns, GradientTextRunsTopToBottom) {
    TextStyle style;
    style.gradient = 1;
    style.color = {255, 0, 0, 255};
    style.gradientBottom = {0, 0, 255};
    SDL_Surface* s = styledGlyphRuns(*assets, "HHHH", style, 40, 0);
    ASSERT_NE(s, nullptr);
    // Topmost and bottommost solid ink rows.
    uint32_t topInk = 0, bottomInk = 0;
    // The break leaves just the inner loop; the !topInk condition then ends the outer one. A solid
    // pixel has alpha 255 and so can't be 0, which lets 0 mean "not found".
    for (int y = 0; y < s->h && !topInk; ++y)
        for (int x = 0; x < s->w; ++x)
            if ((surfaceArgb(s, x, y) >> 24) == 255) {
                topInk = surfaceArgb(s, x, y);
                break;
            }
    for (int y = s->h - 1; y >= 0 && !bottomInk; --y)
        for (int x = 0; x < s->w; ++x)
            if ((surfaceArgb(s, x, y) >> 24) == 255) {
                bottomInk = surfaceArgb(s, x, y);
                break;
            }
    ASSERT_TRUE(topInk && bottomInk);
    // Glyph ink need not reach the surface's first and last rows, so its ends can be mixtures; the
    // test compares channels instead of asking for pure red and blue.
    EXPECT_GT((topInk >> 16) & 0xFF, topInk & 0xFF) << std::hex << topInk;        // red over blue
    EXPECT_GT(bottomInk & 0xFF, (bottomInk >> 16) & 0xFF) << std::hex << bottomInk;  // blue over red
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace kovrane
