/*
 * Checks text fitting, wrapping and reflowing against a fake font with fixed widths, so that
 * expected cuts and line breaks can be worked out by hand. The tests pass FakeFont's measuring
 * function to the code under test and compare the strings, byte counts or lines that come back.
 * Two pieces of state outlive a single test: the wrap cache, avoided by taking a new font state,
 * and the probe's switch and record list, which tests set up and put back. The last tests check
 * which records the probe keeps and in which coordinates.
 */
#include "assets/TextFit.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane {
namespace {

// A font where ASCII and the ellipsis are 10 units wide and every other character 20.
struct FakeFont {
    // Counts measurements across all copies of the function from fn(), so a test can tell a cache
    // hit from a new wrap and put a bound on the work of a search.
    int calls = 0;
    int32_t width(const std::string& s) {
        ++calls;
        int32_t w = 0;
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // The ellipsis is a three-byte character, so without this comparison it would count as
            // 20 and the expected widths below would be off by 10.
            w += (c < 0x80 || s.compare(i, 3, textEllipsis) == 0) ? 10 : 20;
            i += len;
        }
        return w;
    }
    // The returned function holds a pointer to this font, so the font must outlive it.
    TextWidthFn fn() {
        return [this](const std::string& s) { return width(s); };
    }
};

// Each wrap test gets a font state of its own: the wrap cache is process-wide.
int64_t freshFontState() {
    static int64_t next = 1000000;
    return next++;
}

// The new font state makes each call a cache miss, so the result comes from measuring, even when a
// text and width are repeated.
std::vector<std::string> wrap(const std::string& text, int32_t width) {
    FakeFont font;
    return wrapText(text, width, 16, freshFontState(), font.fn());
}

// The probe switched on for one test, its records emptied around it.
struct ProbeOn {
    bool was;
    ProbeOn() : was(fitProbe().on) {
        fitProbe().on = true;
        fitProbeRecords().clear();
    }
    // Runs also when a failed ASSERT leaves the test early, so the switch and the records don't
    // leak into the next test.
    ~ProbeOn() {
        fitProbe().on = was;
        fitProbeRecords().clear();
    }
};

// The one step back over a whole character that every cut from the end takes.
TEST(PrevCharStart, StepsBackOverOneWholeCharacter) {
    // Offsets are in bytes, and end lies just past the character to step over. In "가나" 6 gives 3
    // and 3 gives 0, so repeated calls walk to the front and stay at 0 there.
    struct Case {
        std::string text;
        size_t end, start;
    } const cases[] = {
        {"", 0, 0},         {"abc", 3, 2},        {"abc", 1, 0},
        {"가나", 6, 3},     {"가나", 3, 0},       // three-byte syllables
        {"aé", 3, 1},                              // a two-byte letter
        {"a\xF0\x9F\x98\x80", 5, 1}, {"\xF0\x9F\x98\x80" "b", 4, 0},  // a four-byte character
        {"가나", 5, 3},                             // an end inside a character: that character's start
        {"\x80\x80", 2, 0}, {"a\x80", 2, 0},    // stray continuation bytes never step below 0
    };
    for (const Case& c : cases) EXPECT_EQ(prevCharStart(c.text, c.end), c.start) << c.text << " " << c.end;
}

// The ellipsis counts towards the width. "你好" with it takes 20 + 20 + 10 = 50, so a width of 50
// keeps both characters and 49 keeps only one. With the emoji, "a" and the ellipsis would need 40,
// over the 35 allowed, so all four of its bytes go together.
TEST(FitWithEllipsis, CutsByWholeCharacters) {
    ProbeOn probe;
    FakeFont font;
    struct Case {
        std::string text;
        int32_t width;
        std::string out;
    };
    const Case cases[] = {
        {"abc def", 70, "abc def"},    // fits: unchanged
        {"abc def", 45, "abc\xE2\x80\xA6"},  // the space before the cut is dropped
        {"abcdef", 15, "\xE2\x80\xA6"},      // not even one character and the ellipsis
        {"你好世界", 50, "你好\xE2\x80\xA6"},
        {"你好世界", 49, "你\xE2\x80\xA6"},
        {"a\xF0\x9F\x98\x80" "bc", 35, "a\xE2\x80\xA6"},
    };
    for (const Case& c : cases) EXPECT_EQ(fitWithEllipsis(c.text, c.width, 14, font.fn()), c.out) << c.text;
    // One 'C' record for each text that was cut, none for the one that fitted.
    ASSERT_EQ(fitProbeRecords().size(), 5u);
    // The first case fits and leaves no record, so this one belongs to the second. It holds the
    // whole text before the cut, and its w is the width allowed, not the width measured.
    const FitProbeRecord& r = fitProbeRecords()[0];
    EXPECT_EQ(r.kind, 'C');
    EXPECT_EQ(r.text, "abc def");
    EXPECT_EQ(r.w, 45);
    EXPECT_EQ(r.size, 14);
}

// The start is cut here, and room for the ellipsis is asked for even when the text fits alone.
// "abcdef" is 60 wide and needs 70, so at width 60 one letter goes: 10 + 50 = 60. At width 5 the
// ellipsis is returned although it is 10 wide itself, while an empty text stays empty.
TEST(FitChatLine, KeepsTheEnd) {
    FakeFont font;
    EXPECT_EQ(fitChatLine("abcdef", 100, font.fn()), "abcdef");
    // Fits alone but not with the ellipsis: the first character goes.
    EXPECT_EQ(fitChatLine("abcdef", 60, font.fn()), "\xE2\x80\xA6" "bcdef");
    EXPECT_EQ(fitChatLine("你好世界", 50, font.fn()), "\xE2\x80\xA6" "世界");
    EXPECT_EQ(fitChatLine("abcdef", 5, font.fn()), "\xE2\x80\xA6");
    EXPECT_EQ(fitChatLine("", 5, font.fn()), "");
}

// The result is a byte count that ends on a character boundary. The prefixes of "ab你c" measure 10,
// 20, 40 and 50, so width 39 stops after two bytes and 40 takes in the three bytes of 你 as well,
// giving 5.
TEST(FitByteCount, LongestFittingPrefix) {
    FakeFont font;
    EXPECT_EQ(fitByteCount("你好世界", 50, font.fn()), 6u);
    EXPECT_EQ(fitByteCount("你好世界", 80, font.fn()), 12u);
    EXPECT_EQ(fitByteCount("你好世界", 19, font.fn()), 0u);
    EXPECT_EQ(fitByteCount("", 10, font.fn()), 0u);
    std::string mixed = "ab你c";
    EXPECT_EQ(fitByteCount(mixed, 39, font.fn()), 2u);
    EXPECT_EQ(fitByteCount(mixed, 40, font.fn()), 5u);
}

// At 10 units a letter, 12345 holds 1234 of them. Trying the prefixes one by one would take over a
// thousand measurements; halving a range of 4000 takes about twelve, well inside these bounds.
TEST(FitByteCount, MeasuresLogarithmicallyManyPrefixes) {
    FakeFont font;
    std::string text(4000, 'x');
    EXPECT_EQ(fitByteCount(text, 12345, font.fn()), 1234u);
    EXPECT_LT(font.calls, 40);
    font.calls = 0;
    EXPECT_EQ(fitByteCount(text, 1000000, font.fn()), 4000u);
    EXPECT_LT(font.calls, 20);
}

// Each newline starts another line, even at the very end, and an empty text still gives one empty
// line, so the result is not empty in these cases.
TEST(WrapText, ParagraphsAndEmptyLines) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(wrap("a\n\nb", 100), (Lines{"a", "", "b"}));
    EXPECT_EQ(wrap("a\n", 100), (Lines{"a", ""}));
    EXPECT_EQ(wrap("", 100), (Lines{""}));
}

// A break after a space is taken only when the text before that space fills at least 40 % of the
// width. At width 100 "abcd" measures 40 and breaks there, while "abc" measures 30, so that line
// is filled to ten characters and the word is split.
TEST(WrapText, BreakRules) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string text;
        int32_t width;
        Lines lines;
    };
    // Closing marks must not begin a line. Four Chinese characters fill 80, so 。 would come first
    // on the next line; 界 moves down with it, leaving 60 above. For "bbbbbbbb," the whole word
    // moves, even though "a" alone is far below 40 % full.
    const Case cases[] = {
        {"Chinese breaks anywhere", "一二三四五六七八九十", 80, {"一二三四", "五六七八", "九十"}},
        {"the last character moves down with a full stop", "你好世界。再见", 80, {"你好世", "界。再见"}},
        {"and with a full-width comma", "你好世界，再见", 80, {"你好世", "界，再见"}},
        {"Latin breaks after the last space", "hello world foo", 100, {"hello ", "world foo"}},
        {"inside the word when the line would be under 40 %", "ab cdefghijklmnop", 100, {"ab cdefghi", "jklmnop"}},
        {"30 % full is not enough", "abc defghijklmnop", 100, {"abc defghi", "jklmnop"}},
        {"40 % full is", "abcd efghijklmnop", 100, {"abcd ", "efghijklmn", "op"}},
        {"a single long word", "abcdefghijklmno", 50, {"abcde", "fghij", "klmno"}},
        {"the last word moves down with its comma", "a bbbbbbbb,", 100, {"a ", "bbbbbbbb,"}},
        {"the marks stay when nothing can move down", "好。。。", 20, {"好。。。"}},
        {"a line whose first character does not fit overflows whole", "你a", 15, {"你a"}},
        {"spaces after the cut begin the next line", "aaaa  bbbb", 50, {"aaaa ", " bbbb"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.what;
}

TEST(WrapText, CachedByTextWidthSizeAndFontState) {
    FakeFont narrow;
    FakeFont wide;
    // Measures twice as wide as the narrow font, so a new wrap at width 40 gives four lines of two
    // letters, where the stored result has two lines of four.
    TextWidthFn wideFn = [&wide](const std::string& s) { return 2 * wide.width(s); };
    int64_t state = freshFontState();
    auto first = wrapText("abcdefgh", 40, 16, state, narrow.fn());
    EXPECT_EQ(first, (std::vector<std::string>{"abcd", "efgh"}));
    // Same key: the stored lines, the measure is not asked.
    EXPECT_EQ(wrapText("abcdefgh", 40, 16, state, wideFn), first);
    EXPECT_EQ(wide.calls, 0);
    // Another font state wraps again.
    EXPECT_EQ(wrapText("abcdefgh", 40, 16, freshFontState(), wideFn).size(), 4u);
    // Twelve newer entries push the oldest out.
    for (int i = 0; i < 12; ++i) wrap("filler", 40 + i);
    // Cleared after the fillers, so that a count above 0 can come only from wrapping the evicted
    // text again.
    wide.calls = 0;
    EXPECT_EQ(wrapText("abcdefgh", 40, 16, state, wideFn).size(), 4u);
    EXPECT_GT(wide.calls, 0);
}

// The expected sums show how the key is packed: a size in sixteenths times 256, plus 2 for the
// lowest bit of the fourth argument, plus 1 for the last flag. 10 * 1.5 * 16 gives 240 and 16 *
// 1.0 * 16 gives 256. 0x41 adds the same 2 as 1 does, so its higher bit does not split the cache.
TEST(WrapText, FontStateKey) {
    EXPECT_EQ(wrapFontState(16, 10, 1.0f, 1, true), (16 * 16) * 256 + 2 + 1);
    EXPECT_EQ(wrapFontState(8, 10, 1.5f, 0, false), (240) * 256);
    EXPECT_EQ(wrapFontState(16, 10, 1.0f, 0x41, false), (16 * 16) * 256 + 2);
}

// A double newline counts as a wrap inside a sentence and a single one is left alone. The join
// needs no space between two Chinese characters, but gets one when either side is Korean or Latin.
// After a full stop or closing bracket, or across four newlines, one newline stays.
TEST(ReflowText, JoinsHardWrappedLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"안녕\n\n하세요", "안녕 하세요"},
        {"你好。\n\n再见", "你好。\n再见"},
        {"你好\n\n再见", "你好再见"},
        {"a\n\n\n\nb", "a\nb"},
        {"a   \n\n   b", "a b"},
        {"end.\n\nNext", "end.\nNext"},
        {"你\n\nabc", "你 abc"},
        {"\n\nabc", "\nabc"},
        {"abc\n\n", "abc\n"},
        {"a\nb\r\nc", "a\nb\r\nc"},
        {"a\n\n\r\nb", "a b"},
        {"「好」\n\n再", "「好」\n再"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(reflowText(in), out) << in;
}

// The first character alone decides: it must be '1', so a leading space turns the probe off and
// trailing text does no harm.
TEST(FitProbe, SwitchRule) {
    EXPECT_FALSE(fitProbeEnvOn(nullptr));
    EXPECT_FALSE(fitProbeEnvOn(""));
    EXPECT_FALSE(fitProbeEnvOn("0"));
    EXPECT_FALSE(fitProbeEnvOn(" 1"));
    EXPECT_TRUE(fitProbeEnvOn("1"));
    EXPECT_TRUE(fitProbeEnvOn("1yes"));
}

// Sets the switch by hand because ProbeOn would turn it on. Only EXPECT checks are used, so the
// line that restores it is reached even when one fails.
TEST(FitProbe, OffRecordsNothing) {
    bool was = fitProbe().on;
    fitProbe().on = false;
    fitProbeRecords().clear();
    FakeFont font;
    fitWithEllipsis("abcdef", 20, 12, font.fn());
    fitProbeNoteOverflow("x", 1, 1);
    EXPECT_TRUE(fitProbeRecords().empty());
    fitProbe().on = was;
}

// The viewport offset is added before scaling: x is (10 + 5) * 2 = 30 and y is (20 + 5) * 2 = 50,
// while the sizes are only doubled. A null renderer or a box of zero width leaves no record, so
// "hi" is the first.
TEST(FitProbe, TextRecordsInWindowPixels) {
    test::HeadlessSdl sdl(400, 300);
    ProbeOn probe;
    SDL_Rect view{10, 20, 150, 100};
    SDL_RenderSetScale(sdl.renderer, 2.0f, 2.0f);
    SDL_RenderSetViewport(sdl.renderer, &view);
    fitProbeNoteText(nullptr, 'T', "no renderer", 0, 0, 10, 10, 12);
    fitProbeNoteText(sdl.renderer, 'B', "empty", 0, 0, 0, 10, 0);
    fitProbeNoteText(sdl.renderer, 'T', "hi", 5, 5, 30, 10, 12);
    ASSERT_EQ(fitProbeRecords().size(), 1u);
    const FitProbeRecord& r = fitProbeRecords()[0];
    EXPECT_EQ(r.kind, 'T');
    EXPECT_EQ(r.text, "hi");
    EXPECT_FLOAT_EQ(r.x, 30);
    EXPECT_FLOAT_EQ(r.y, 50);
    EXPECT_FLOAT_EQ(r.w, 60);
    EXPECT_FLOAT_EQ(r.h, 20);
    EXPECT_EQ(r.size, 12);

    // With clipping the box is cut to the clip; outside it nothing is kept.
    SDL_Rect clip{0, 0, 20, 12};
    // The clip is relative to the viewport. "partly" keeps x from 10 to 20 and y from 8 to 12, a
    // box of 10 by 4, which becomes 20 by 8 at (10 + 10) * 2 = 40 and (20 + 8) * 2 = 56.
    SDL_RenderSetClipRect(sdl.renderer, &clip);
    fitProbeNoteText(sdl.renderer, 'B', "outside", 40, 40, 10, 10, 0);
    fitProbeNoteText(sdl.renderer, 'B', "partly", 10, 8, 30, 30, 0);
    ASSERT_EQ(fitProbeRecords().size(), 2u);
    EXPECT_FLOAT_EQ(fitProbeRecords()[1].x, 40);
    EXPECT_FLOAT_EQ(fitProbeRecords()[1].y, 56);
    EXPECT_FLOAT_EQ(fitProbeRecords()[1].w, 20);
    EXPECT_FLOAT_EQ(fitProbeRecords()[1].h, 8);
}

TEST(FitProbe, RecordLimitSparesCutTexts) {
    test::HeadlessSdl sdl(100, 100);
    ProbeOn probe;
    // Fills the list with default records to reach the limit at once. Text boxes are refused from
    // here on, but a 'C' record is still added, so the list can grow past the limit.
    fitProbeRecords().resize(fitProbeRecordMax);
    fitProbeNoteText(sdl.renderer, 'T', "one too many", 0, 0, 10, 10, 12);
    EXPECT_EQ(fitProbeRecords().size(), fitProbeRecordMax);
    fitProbeNoteOverflow("cut", 30, 12);
    ASSERT_EQ(fitProbeRecords().size(), fitProbeRecordMax + 1);
    EXPECT_EQ(fitProbeRecords().back().kind, 'C');
}

}  // namespace
}  // namespace kovrane
