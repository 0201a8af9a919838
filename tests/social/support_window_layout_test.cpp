// The support window's plain layout: its rects for a safe area, the message rows with their 60-row cap and
// cache, heights and scroll anchoring, the notes, header times under a pinned time zone, the send button,
// the counter, the input's 500-character rule, the toast and the input-method rect.

#include "social/SupportWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace kovrane::test {
namespace {

// Ten units per byte: rows and widths follow from the text alone.
int32_t supportLayoutMeasure(const std::string& s) { return 10 * static_cast<int32_t>(s.size()); }

// No line feed after the last row, so n gives exactly n rows.
std::string supportLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? "\n" : "") + ("row " + std::to_string(i));
    return text;
}

// The rows can be filled in directly, so that height tests need no wrapping or measuring first.
SupportMessage supportLayoutMessage(const std::string& text, size_t rows = 0) {
    SupportMessage m;
    m.text = text;
    m.rows.assign(rows, "x");
    return m;
}

std::string repeatText(const std::string& piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(SupportWindowLayout, RectsFollowTheSafeArea) {
    // The width is the smaller of 900 and the safe width less 16, here 944, so 900. The left edge
    // is (960 - 900) / 2 = 30, and the other rects hang off these two numbers.
    const SupportLayout l = supportLayout(0, 960);
    EXPECT_EQ(l.W, 900);
    EXPECT_EQ(l.X0, 30);
    EXPECT_EQ(l.frame, (Rect{30, 20, 900, 600}));
    EXPECT_EQ(l.close, (Rect{858, 28, 56, 56}));
    EXPECT_EQ(l.banner, (Rect{58, 84, 844, 30}));
    EXPECT_EQ(l.lamp, (Rect{60, 88, 22, 22}));
    EXPECT_EQ(l.list, (Rect{58, 120, 844, 412}));
    EXPECT_EQ(l.inner, (Rect{70, 128, 804, 396}));
    EXPECT_EQ(l.scrollBar, (Rect{880, 128, 12, 396}));
    EXPECT_EQ(l.input, (Rect{58, 542, 702, 56}));
    EXPECT_EQ(l.send, (Rect{770, 542, 132, 56}));
    EXPECT_EQ(l.counter, (Rect{58, 598, 694, 20}));

    struct Case {
        int32_t left, right, W, X0;
    } cases[] = {
        {0, 1600, 900, 350},  // a wide view centres the 900
        {0, 916, 900, 8},     // exactly 900 after the margin
        {0, 915, 899, 8},     // one less: the window shrinks
        {48, 912, 848, 56},   // a narrow safe area: its width less 16
        {0, 961, 900, 30},    // (961 - 900) / 2 rounds toward zero
        {100, 1500, 900, 350},
    };
    // Only the width and the left edge depend on the safe area; tops and heights stay fixed. For
    // 48..912 the width is 864 - 16 = 848 and the left edge 48 + 16 / 2 = 56.
    for (const Case& c : cases) {
        const SupportLayout w = supportLayout(c.left, c.right);
        EXPECT_EQ(w.W, c.W) << c.left << ".." << c.right;
        EXPECT_EQ(w.X0, c.X0) << c.left << ".." << c.right;
        EXPECT_EQ(w.frame, (Rect{c.X0, 20, c.W, 600}));
        EXPECT_EQ(w.inner, (Rect{c.X0 + 40, 128, c.W - 96, 396}));
    }
}

TEST(SupportWindowLayout, StatusWidthIsCappedAndTheWarningTakesTheRest) {
    const SupportLayout l = supportLayout(0, 960);
    const SupportBanner narrow = supportBanner(l, 100);
    EXPECT_EQ(narrow.m, 100);
    EXPECT_EQ(narrow.status, (Rect{92, 84, 100, 30}));
    // The warning starts 20 past the status, 92 + 100 + 20 = 212, and runs to the list's right
    // edge at 902, which leaves 690.
    EXPECT_EQ(narrow.warning, (Rect{212, 84, 690, 30}));
    EXPECT_EQ(supportBanner(l, 382).m, 382);
    EXPECT_EQ(supportBanner(l, 383).m, 382) << "(900 - 56) / 2 - 40";
    // With the status cut to 382 the warning starts at 92 + 382 + 20 = 494 and still has 408 left,
    // however long the status text is.
    EXPECT_EQ(supportBanner(l, 900).warning, (Rect{494, 84, 408, 30}));
}

TEST(SupportWindowLayout, WrapWidthIsSeventyTwoPercentLessTwentyEight) {
    EXPECT_EQ(supportWrapWidth(804), 550);  // 578.88 truncated
    // 752 x 0.72 is 541.44; the fraction is cut before 28 is taken off, giving 513.
    EXPECT_EQ(supportWrapWidth(752), 513);
    EXPECT_EQ(supportWrapWidth(100), 44);
}

TEST(SupportWindowLayout, AMessageKeepsSixtyRowsTheLastEndingWithAnEllipsis) {
    struct Case {
        int lines;
        size_t rows;
        bool ellipsis;
    } cases[] = {{1, 1, false}, {59, 59, false}, {60, 60, false}, {61, 60, true}, {80, 60, true}};
    for (const Case& c : cases) {
        SupportMessage m = supportLayoutMessage(supportLines(c.lines));
        // The longest line here has 6 bytes, 60 units, far below 550, so wrapping adds no rows and
        // the row count equals the line count until the cap.
        ASSERT_TRUE(supportLayOutRows(m, 550, 7, 7, supportLayoutMeasure));
        ASSERT_EQ(m.rows.size(), c.rows) << c.lines;
        const std::string last = "row " + std::to_string(c.rows);
        EXPECT_EQ(m.rows.back(), c.ellipsis ? last + textEllipsis : last) << c.lines;
        EXPECT_EQ(m.rows.front(), "row 1");
        // Each row adds 24 and the rest of the bubble a fixed 47, so the full 60 rows come to 1487
        // and a single row to 71.
        EXPECT_EQ(supportMessageHeight(m), 24 * static_cast<int32_t>(c.rows) + 47);
    }

    // A 60th row as wide as the wrap width loses characters to make room for the ellipsis.
    std::string text = supportLines(59) + "\n" + std::string(55, 'w') + "\nrow 61";
    // Row 60 is 55 bytes, exactly the 550 allowed, and the extra line after it forces the
    // ellipsis. Three letters must go, since 52 of them leave 30 units for it.
    SupportMessage m = supportLayoutMessage(text);
    supportLayOutRows(m, 550, 7, 7, supportLayoutMeasure);
    ASSERT_EQ(m.rows.size(), 60u);
    EXPECT_EQ(m.rows.back(), std::string(52, 'w') + textEllipsis);
    EXPECT_LE(supportLayoutMeasure(m.rows.back()), 550);
    EXPECT_EQ(m.rowsWidth, 550) << "the widest row";
}

TEST(SupportWindowLayout, RowsAreCachedPerWrapWidthAndFontKey) {
    int32_t measured = 0;
    // Counts its calls, so that a cached layout can be told from one computed again with the same
    // result.
    const TextWidthFn counting = [&measured](const std::string& s) {
        ++measured;
        return supportLayoutMeasure(s);
    };
    SupportMessage m = supportLayoutMessage("hello there support agent");
    EXPECT_TRUE(supportLayOutRows(m, 100, 5, 5, counting));
    // The wrap keeps a row's closing space; the widest row counts it.
    EXPECT_EQ(m.rows, (std::vector<std::string>{"hello ", "there ", "support ", "agent"}));
    EXPECT_EQ(m.rowsWidth, 80);
    EXPECT_EQ(m.wrapWidth, 100);
    EXPECT_EQ(m.fontKey, 5);
    // Set back to zero after the first layout, so that the count covers the repeated call alone.
    measured = 0;
    EXPECT_FALSE(supportLayOutRows(m, 100, 5, 5, counting));
    EXPECT_EQ(measured, 0) << "a warm row cache measures nothing";
    EXPECT_TRUE(supportLayOutRows(m, 200, 5, 5, counting)) << "another width";
    // "hello there support " is 20 bytes, exactly 200 units, so a row that just fills the width is
    // not broken.
    EXPECT_EQ(m.rows, (std::vector<std::string>{"hello there support ", "agent"}));
    EXPECT_EQ(m.rowsWidth, 200);
    // The width is unchanged, so the new key alone must discard the cached rows; otherwise text
    // measured in one font would be drawn in another.
    EXPECT_TRUE(supportLayOutRows(m, 200, 6, 6, counting)) << "another font key";

    SupportMessage empty = supportLayoutMessage("");
    supportLayOutRows(empty, 550, 5, 5, supportLayoutMeasure);
    ASSERT_EQ(empty.rows.size(), 1u) << "an empty text still has its bubble";
    EXPECT_EQ(supportMessageHeight(empty), 71);
}

// The earlier rows also set conditions of lower rank, so they test the order and not just each
// condition. Ended and away count only once a conversation is loaded; until then an offline agent
// gives no note.
TEST(SupportWindowLayout, LowerNoteTakesTheFirstThatApplies) {
    struct Case {
        bool notOpenYet, cannotConnect, loaded, ended, agentOnline;
        SupportLowerNote note;
    } cases[] = {
        {true, true, true, true, false, SupportLowerNote::notOpenYet},
        {false, true, true, true, false, SupportLowerNote::cannotConnect},
        {false, false, true, true, true, SupportLowerNote::ended},
        {false, false, true, false, false, SupportLowerNote::agentAway},
        {false, false, true, false, true, SupportLowerNote::none},
        {false, false, false, true, false, SupportLowerNote::none},  // nothing loaded yet
    };
    for (const Case& c : cases) {
        SupportChat chat;
        chat.notOpenYet = c.notOpenYet;
        chat.cannotConnect = c.cannotConnect;
        chat.loaded = c.loaded;
        chat.ended = c.ended;
        chat.agentOnline = c.agentOnline;
        EXPECT_EQ(supportLowerNote(chat), c.note) << c.notOpenYet << c.cannotConnect << c.loaded << c.ended;
    }
}

TEST(SupportWindowLayout, ContentHeightCountsNotesAndMessages) {
    SupportChat c;
    // Loaded with an agent online means no lower note, so an empty list has height 0 and the sums
    // below start from nothing.
    c.loaded = true;
    c.agentOnline = true;
    EXPECT_EQ(supportContentHeight(c), 0);
    c.messages.push_back(supportLayoutMessage("a", 3));  // 24 x 3 + 47
    c.messages.push_back(supportLayoutMessage("b", 1));
    EXPECT_EQ(supportContentHeight(c), 119 + 71);
    c.olderHidden = true;
    c.agentOnline = false;  // the away note under the messages
    // Each note takes 28: one above the messages for the hidden older ones and one below for the
    // absent agent, 246 in all.
    EXPECT_EQ(supportContentHeight(c), 28 + 119 + 71 + 28);
}

// The scroll offset counts up from the newest end. When the content grows, the offset must grow by
// the same amount or the text under the reader's eyes would move; at 0 it stays, so that new
// messages come into view.
TEST(SupportWindowLayout, AReaderScrolledUpKeepsHisPlaceWhenTheListGrows) {
    SupportChat c;
    supportKeepPlace(c, 1000);
    EXPECT_EQ(c.contentHeight, 1000);
    EXPECT_EQ(c.scrollOffset, 0);
    supportKeepPlace(c, 1100);
    EXPECT_EQ(c.scrollOffset, 0) << "at the newest end new messages show at the bottom";
    c.scrollOffset = 50;
    // The content grows by 71, the height of a one-row message, so the offset goes from 50 to 121.
    // The list top is 524 - 1100 + 50 = -526 before and 524 - 1171 + 121 = -526 after.
    supportKeepPlace(c, 1171);
    EXPECT_EQ(c.scrollOffset, 121);
    EXPECT_EQ(supportListTop(1171, 121), supportListTop(1100, 50)) << "the same messages stay in view";
    supportKeepPlace(c, 900);
    EXPECT_EQ(c.scrollOffset, 121) << "a shrinking list moves nothing here";
    c.contentHeight = 0;
    supportKeepPlace(c, 2000);
    EXPECT_EQ(c.scrollOffset, 121) << "no height known before: nothing to keep";
}

// The view runs from 128 to 524, 396 high. Content that fits starts at 128; taller content is hung
// from the bottom, 524 - height + offset, so 397 gives 127. The largest useful offset for 1000 is
// 1000 - 396 = 604.
TEST(SupportWindowLayout, TheListAnchorsAtTheTopUntilItOverflows) {
    EXPECT_EQ(supportListTop(300, 0), 128);
    EXPECT_EQ(supportListTop(396, 0), 128);
    EXPECT_EQ(supportListTop(397, 0), 127);
    EXPECT_EQ(supportListTop(1000, 0), -476);
    EXPECT_EQ(supportListTop(1000, 604), 128) << "scrolled to the oldest";
    // An item shows while at least one unit of it is in view: top 58 plus 71 ends at 129, just
    // past the upper edge, while 57 ends on the edge and is left out.
    EXPECT_TRUE(supportItemShown(128 - 71 + 1, 71));
    EXPECT_FALSE(supportItemShown(128 - 71, 71));
    EXPECT_TRUE(supportItemShown(523, 71));
    EXPECT_FALSE(supportItemShown(524, 71));

    const SupportScrollBar bar = supportScrollBar(1000, 100);
    // 1000 - 396 - 100 = 504 units lie above the view, so the position is the hidden part above as
    // a share of the whole content.
    EXPECT_FLOAT_EQ(bar.position, 0.504f);
    EXPECT_FLOAT_EQ(bar.visible, 0.396f);
}

// The time zone pinned for one test, restored after.
struct SupportTimeZone : ::testing::Test {
    // Empty when TZ was not set at all, which must be restored by removing it and not by setting
    // an empty value.
    std::optional<std::string> saved;
    // The C library reads TZ again on tzset, so without that call the new zone might not reach the
    // time functions.
    void pin(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetUp() override {
        // Copied into a string, because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* tz = std::getenv("TZ")) saved = tz;
    }
    void TearDown() override {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        // Needed on both paths above, or later tests in the same process could still run in the
        // pinned zone.
        tzset();
    }
};

// The same day shows only the time, the same year adds month and day, and another year adds the
// year. Zero, negative times and a time too large for a calendar date give an empty text.
TEST_F(SupportTimeZone, HeaderTimesByDayAndYearInLocalTime) {
    pin("UTC0");
    const int64_t now = 1797422400;  // 2026-12-16 12:00 UTC
    struct Case {
        int64_t time;
        const char* text;
    } cases[] = {
        {1797408300, "08:05"},             // the same day
        {1797379199, "12-15 23:59"},       // a second before midnight
        {1797379200, "00:00"},             // midnight
        {1767225540, "2025-12-31 23:59"},  // last year
        {1767225600, "01-01 00:00"},       // the first second of this year
        {1, "1970-01-01 00:00"},
        {0, ""},
        {-60, ""},
        {std::numeric_limits<int64_t>::max(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(supportTimeText(c.time, now), c.text) << c.time;

    // Local time decides the day: 20:00 UTC yesterday is 05:00 today nine hours east.
    pin("KST-9");
    // In this notation the sign is reversed: KST-9 is nine hours ahead of UTC. Now is 13:00 on the
    // 16th there and the message 05:00 on the same day, so the date is left out.
    EXPECT_EQ(supportTimeText(1797364800, 1797393600), "05:00");
    pin("UTC0");
    // The same two instants in UTC fall on the 15th and the 16th, so the date appears.
    EXPECT_EQ(supportTimeText(1797364800, 1797393600), "12-15 20:00");
}

TEST_F(SupportTimeZone, HeadersNameTheAgentAndShowThePlayersTimeAlone) {
    pin("UTC0");
    const int64_t now = 1797422400;
    SupportMessage agent = supportLayoutMessage("hi");
    agent.fromAgent = true;
    agent.time = 1797408300;
    EXPECT_EQ(supportHeaderText(agent, 0, now), "운영자  08:05");
    EXPECT_EQ(supportHeaderText(agent, 1, now), "客服  08:05");
    // With no time to show, the two spaces that would separate it from the name must go as well.
    agent.time = 0;
    EXPECT_EQ(supportHeaderText(agent, 0, now), "운영자");
    EXPECT_EQ(supportHeaderText(agent, 1, now), "客服");
    SupportMessage player = supportLayoutMessage("hello");
    player.time = 1797408300;
    EXPECT_EQ(supportHeaderText(player, 0, now), "08:05");
    player.time = -1;
    EXPECT_EQ(supportHeaderText(player, 0, now), "") << "an empty header line of 19";
}

// Each blocking flag is set alone and cleared before the next, so each is shown to disable the
// button by itself.
TEST(SupportWindowLayout, SendButtonLooksEnabledOnlyWithTextAndNothingUnderWay) {
    SupportChat c;
    EXPECT_TRUE(supportSendEnabled(c, "a"));
    EXPECT_TRUE(supportSendEnabled(c, " \t가"));
    EXPECT_FALSE(supportSendEnabled(c, ""));
    EXPECT_FALSE(supportSendEnabled(c, " \t\r\n"));
    c.sending = true;
    EXPECT_FALSE(supportSendEnabled(c, "a"));
    c.sending = false;
    c.sendQueued = true;
    EXPECT_FALSE(supportSendEnabled(c, "a"));
    c.sendQueued = false;
    c.notOpenYet = true;
    EXPECT_FALSE(supportSendEnabled(c, "a"));
    c.notOpenYet = false;
    c.cannotConnect = true;
    EXPECT_TRUE(supportSendEnabled(c, "a")) << "error 2 does not hold the button";
}

// The counter appears at 400 and turns red at 500 itself, not beyond it. A count over the limit is
// shown as it is and not clamped.
TEST(SupportWindowLayout, CounterShowsFromFourHundredAndTurnsRedAtFiveHundred) {
    struct Case {
        size_t n;
        const char* text;
        bool red;
    } cases[] = {{0, "", false}, {399, "", false}, {400, "400/500", false}, {499, "499/500", false},
                 {500, "500/500", true}, {501, "501/500", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(supportCounterText(c.n), c.text) << c.n;
        EXPECT_EQ(supportCounterRed(c.n), c.red) << c.n;
    }
}

// The limit counts characters, not bytes: 499 Hangul syllables are 1497 bytes and still leave room
// for one more. A piece is never cut to fit, so 498 + 3 = 501 is refused whole while 497 + 3 = 500
// is taken, and an oversized paste fails even on an empty input.
TEST(SupportWindowLayout, InputTakesAWholePieceOrNothingAtFiveHundredCharacters) {
    const std::string hangul = "가", han = "中";
    struct Case {
        std::string value, piece;
        bool takes;
    } cases[] = {
        {repeatText(hangul, 499), hangul, true},         // the 500th character
        {repeatText(hangul, 500), hangul, false},        // the 501st
        {repeatText(han, 500), "a", false},
        {repeatText(han, 498), "中文字", false},          // a paste that would pass 500 goes whole
        {repeatText(han, 497), "中文字", true},
        {repeatText("a", 499), "\xF0\x9F\x98\x80", true},  // four bytes, one character
        {"", repeatText(hangul, 501), false},
    };
    for (const Case& c : cases) EXPECT_EQ(supportInputTakes(c.value, c.piece), c.takes) << c.piece;
}

TEST(SupportWindowLayout, ToastIsCentredOverTheListBottom) {
    const SupportLayout l = supportLayout(0, 960);
    // The box is the text width plus 48, centred in the window: 30 + (900 - 248) / 2 = 356. Its
    // bottom, 486 + 38 = 524, meets the bottom of the list's inner area.
    EXPECT_EQ(supportToastRect(l, 200), (Rect{356, 486, 248, 38}));
    // 772 + 48 is exactly the cap of 820, the last width that is not cut.
    EXPECT_EQ(supportToastRect(l, 772), (Rect{70, 486, 820, 38}));
    EXPECT_EQ(supportToastRect(l, 1000), (Rect{70, 486, 820, 38})) << "at most W - 80";
    EXPECT_EQ(supportToastRect(supportLayout(0, 1600), 200), (Rect{676, 486, 248, 38}));

    SupportChat c;
    c.statusText = "x";
    c.statusTime = 10;
    // A toast lasts 4 s from its status time, with the end excluded: set at 10, it is gone at 14.
    EXPECT_TRUE(supportToastShown(c, 13.99f));
    EXPECT_FALSE(supportToastShown(c, 14));
    c.statusText.clear();
    // At time 10 the toast would be at its freshest, so only the empty text can hide it.
    EXPECT_FALSE(supportToastShown(c, 10));
}

TEST(SupportWindowLayout, InputMethodRectIsTheInputInWindowPixels) {
    // The rect is scaled first and then shifted: 58 x 1.5 + 10 = 97 and 542 x 1.5 + 20 = 833. The
    // size is scaled only, 702 x 1.5 = 1053.
    EXPECT_EQ(supportImeRect(Rect{58, 542, 702, 56}, 1.5f, 10, 20), (Rect{97, 833, 1053, 84}));
    EXPECT_EQ(supportImeRect(Rect{58, 542, 702, 56}, 1.0f, 0, 0), (Rect{58, 542, 702, 56}));
}

}  // namespace
}  // namespace kovrane::test
