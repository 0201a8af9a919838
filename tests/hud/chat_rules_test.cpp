// The HUD chat's and the announcement queues' rules as plain functions: the tab filter and the
// channels the tabs choose, the input method's rect, the rows the chat box and the input's
// preview take, and the ticker's queue and timing.

#include "hud/HudChat.h"
#include "hud/HudTicker.h"
#include "tests/hud/hud_support.h"

#include <map>

namespace kovrane::test {
namespace {

ChatLine line(int32_t kind, int32_t channel, std::string text = "x", float time = 0) {
    ChatLine l;
    l.kind = kind;
    l.channel = channel;
    l.text = std::move(text);
    l.time = time;
    return l;
}

// Both kind and channel count. The last line is on channel 3 like the fourth, yet filter 2 refuses
// it because its kind is 2, and only filters 0 and 5 let it through.
TEST(ChatTabs, FilterTable) {
    // kind 0 player lines on channels 0..5, then a system line and a brief one.
    const std::vector<ChatLine> lines = {line(0, 0), line(0, 1), line(0, 2), line(0, 3), line(0, 4),
                                         line(0, 5), line(1, 0), line(2, 3)};
    // One flag per entry of lines, in the same order; a new line needs a new flag in every row, as
    // the loop below indexes both by i.
    const std::map<int32_t, std::vector<bool>> accepted = {
        {0, {true, true, true, true, true, true, true, true}},
        {1, {false, true, false, false, false, false, false, false}},
        {2, {false, false, false, true, false, false, false, false}},
        {3, {false, false, true, false, false, false, false, false}},
        {4, {false, false, false, false, true, true, false, false}},
        {5, {false, false, false, false, false, false, true, true}},
    };
    for (const auto& [filter, want] : accepted)
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(chatTabAccepts(lines[i], filter), want[i]) << "filter " << filter << " line " << i;
}

TEST(ChatTabs, TabsChooseFilterAndChannel) {
    // Tab and filter numbers part at the last tab, which uses filter 5; no tab uses filter 4. The
    // loop runs to chatTabCount, so this array needs an entry for each tab.
    const int32_t filters[] = {0, 1, 2, 3, 5};
    for (int32_t tab = 0; tab < hud::chatTabCount; ++tab) EXPECT_EQ(hud::chatTabFilter(tab), filters[tab]);
    // The party and guild tabs choose their own channel only for a member and otherwise fall back
    // to 0: tab 1 gives 1 with a party, tab 3 gives 2 with a guild. Tab 2 gives 3 without either.
    struct Case {
        int32_t tab;
        bool party, guild;
        int32_t channel;
    } cases[] = {{0, true, true, 0},   {1, false, false, 0}, {1, true, false, 1}, {2, false, false, 3},
                 {3, false, false, 0}, {3, false, true, 2},  {4, true, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(hud::chatTabChannel(c.tab, c.party, c.guild), c.channel) << c.tab << c.party << c.guild;
    // The second argument picks the language: 1 gives the Chinese text, 0 the Korean. Channel 0
    // has an empty prefix.
    EXPECT_STREQ(hud::chatChannelPrefix(0, 0), "");
    EXPECT_STREQ(hud::chatChannelPrefix(1, 1), "[队伍]");
    EXPECT_STREQ(hud::chatChannelPrefix(1, 0), "[버디]");
    EXPECT_STREQ(hud::chatChannelPrefix(3, 1), "[呐喊]");
    EXPECT_STREQ(hud::chatTabLabel(4, 0), "시스템");
    EXPECT_STREQ(hud::chatTabLabel(2, 1), "呐喊");
}

TEST(ChatInput, ImeRectInWindowPixels) {
    // k 1.32 on a screen 862 units wide, window 1.5 pixels per unit, letterbox offset (10, 4):
    // x0 = 21, y0 = 10, x1 = ceil(846 * 1.32) = 1117, y1 = ceil(81.84) = 82.
    const Rect r = hud::chatImeRect(1.32f, 862, 1.5f, 10, 4);
    // The size comes from the rounded edges: (1117 - 21) * 1.5 = 1644 and (82 - 10) * 1.5 = 108.
    // The origin adds the letterbox offset: 10 + 31.5 is cut to 41, and 4 + 15 = 19.
    EXPECT_EQ(r, (Rect{41, 19, 1644, 108}));
    EXPECT_EQ(hud::chatImeRect(1.0f, 960, 1.0f, 0, 0), (Rect{16, 8, 928, 54}));
}

// Rows by "text/n": the text split into n rows; colours by channel.
struct FakeRows {
    // Keyed by the line's address, so the log must stay unchanged while rows are taken. Map nodes
    // do not move, which keeps a returned reference valid when other lines are added.
    std::map<const ChatLine*, std::vector<std::string>> made;
    const std::vector<std::string>& operator()(const ChatLine& l) {
        std::vector<std::string>& rows = made[&l];
        // A line may be asked for more than once; without the clear its rows would pile up.
        rows.clear();
        const size_t slash = l.text.find('/');
        const int n = slash == std::string::npos ? 1 : std::stoi(l.text.substr(slash + 1));
        for (int i = 0; i < n; ++i) rows.push_back(l.text.substr(0, slash) + "." + std::to_string(i));
        return rows;
    }
};
// Offset by 100 so a row's colour tells which channel its line came from.
uint32_t colourOf(const ChatLine& l) { return 100 + static_cast<uint32_t>(l.channel); }

std::vector<std::string> texts(const std::vector<hud::ChatRow>& rows) {
    std::vector<std::string> out;
    for (const hud::ChatRow& r : rows) out.push_back(r.text);
    return out;
}

TEST(HudChatBox, BudgetFromTheBoxHeight) {
    // A folded strip gets one row whatever its height. Otherwise 33 units come off, 34 more when
    // the last argument is true, and the rest is divided by 17 and cut: (120 - 33) / 17 gives 5.
    EXPECT_EQ(hud::hudChatBudget(true, 30, false), 1);
    EXPECT_EQ(hud::hudChatBudget(false, 169, true), 6) << "(169 - 33 - 34) / 17";
    EXPECT_EQ(hud::hudChatBudget(false, 101, true), 2);
    EXPECT_EQ(hud::hudChatBudget(false, 60, false), 1) << "at least one line";
    EXPECT_EQ(hud::hudChatBudget(false, 120, false), 5) << "the pc strip unfolded: no top pad";
}

TEST(HudChatBox, UnfoldedBoxTakesTheNewestRowsOldestFirst) {
    FakeRows rows;
    std::deque<ChatLine> log = {line(0, 0, "a/2"), line(0, 1, "b/3"), line(1, 0, "c/1"), line(0, 0, "d/4")};
    // Filter 0, time 10, six rows, unfolded. The log holds 2 + 3 + 1 + 4 = 10 rows, so the cut
    // falls inside b, and a line may show only in part. std::ref keeps the splitter from being
    // copied along with its map.
    const auto got = hud::hudChatRows(log, 0, 10, 6, false, std::ref(rows), colourOf);
    // d's four rows, c's one, then the last row of b: older rows are dropped first.
    ASSERT_EQ(texts(got), (std::vector<std::string>{"b.2", "c.0", "d.0", "d.1", "d.2", "d.3"}));
    EXPECT_EQ(got[0].colour, 101u);
    EXPECT_EQ(got[2].colour, 100u);
}

TEST(HudChatBox, FoldedStripShowsTheNewestAcceptedLinesFirstRowOnly) {
    FakeRows rows;
    std::deque<ChatLine> log = {line(0, 1, "party/1"), line(0, 0, "plain/3")};
    // With the folded flag set, the budget of one takes a line's first row; the unfolded box would
    // keep its last, plain.2.
    EXPECT_EQ(texts(hud::hudChatRows(log, 0, 10, 1, true, std::ref(rows), colourOf)),
              (std::vector<std::string>{"plain.0"}));
    EXPECT_EQ(texts(hud::hudChatRows(log, 1, 10, 1, true, std::ref(rows), colourOf)),
              (std::vector<std::string>{"party.0"}))
        << "the party tab skips the newer normal line";
    EXPECT_TRUE(hud::hudChatRows(log, 5, 10, 1, true, std::ref(rows), colourOf).empty());
}

TEST(HudChatBox, BriefLinesLeaveAfterFiveSecondsExceptOnTheSystemTab) {
    FakeRows rows;
    std::deque<ChatLine> log = {line(1, 0, "sys/1", 0), line(2, 0, "brief/1", 100)};
    // The limit is inclusive: at an age of exactly 5 s the brief line still shows. The system line
    // is 105 s old by then and does not expire.
    EXPECT_EQ(texts(hud::hudChatRows(log, 0, 105, 1, true, std::ref(rows), colourOf)),
              (std::vector<std::string>{"brief.0"}));
    EXPECT_EQ(texts(hud::hudChatRows(log, 0, 105.5f, 1, true, std::ref(rows), colourOf)),
              (std::vector<std::string>{"sys.0"}))
        << "past 5 s the strip falls back to the older system line";
    EXPECT_EQ(texts(hud::hudChatRows(log, 5, 500, 1, true, std::ref(rows), colourOf)),
              (std::vector<std::string>{"brief.0"}));
}

TEST(ChatInput, PreviewIsTheNewestSixRowsOfTheTab) {
    FakeRows rows;
    std::deque<ChatLine> log = {line(0, 3, "s1/2"), line(0, 0, "n/1"), line(0, 3, "s2/5"), line(1, 0, "sys/1")};
    // Filter 2 takes channel 3 only, giving 2 + 5 = 7 rows; the cut to six drops s1.0. No time is
    // passed in.
    EXPECT_EQ(texts(hud::chatPreviewRows(log, 2, 6, std::ref(rows), colourOf)),
              (std::vector<std::string>{"s1.1", "s2.0", "s2.1", "s2.2", "s2.3", "s2.4"}));
    EXPECT_EQ(texts(hud::chatPreviewRows(log, 5, 6, std::ref(rows), colourOf)), (std::vector<std::string>{"sys.0"}));
}

// ---- Ticker ----

std::vector<std::string> queued(const std::vector<TimedText>& q) {
    std::vector<std::string> out;
    for (const TimedText& t : q) out.push_back(t.text);
    return out;
}

TEST(Ticker, QueueKeepsOneCopyAndDropsTheOldestWaiting) {
    std::vector<TimedText> q;
    EXPECT_FALSE(hud::queueTickerText(q, ""));
    EXPECT_TRUE(q.empty()) << "an empty text is never queued";
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(hud::queueTickerText(q, "t" + std::to_string(i)));
    // Marks t0 as running, so when t6 arrives at the full six it is t1, the oldest still waiting,
    // that makes room.
    q[0].start = 50;  // on screen
    EXPECT_FALSE(hud::queueTickerText(q, "t0")) << "the same bytes while on screen";
    EXPECT_FALSE(hud::queueTickerText(q, "t3")) << "the same bytes while waiting";
    EXPECT_TRUE(hud::queueTickerText(q, "t6"));
    EXPECT_EQ(queued(q), (std::vector<std::string>{"t0", "t2", "t3", "t4", "t5", "t6"}));
    EXPECT_FLOAT_EQ(q[0].start, 50) << "the text on screen keeps scrolling";
    // Duplicates are looked for only among the entries still queued, with no memory of past texts.
    q.erase(q.begin());
    EXPECT_TRUE(hud::queueTickerText(q, "t0")) << "once it has left it can come again";
}

TEST(Ticker, TwoPassesWithFadesAtBothEnds) {
    // Strip 400 wide, text 120: one pass 4 s, the entry stays 8 s.
    const float pass = hud::tickerPassSeconds(400, 120);
    // The text travels strip plus text width at 130 units a second: (400 + 120) / 130 = 4.
    EXPECT_FLOAT_EQ(pass, 4.0f);
    EXPECT_FLOAT_EQ(hud::tickerFade(0, pass), 0.0f);
    // The fade rises over a third of a second, so 0.1 s gives 0.3. It falls the same way before
    // the end of the second pass at 8 s, and stays full at 4 s between the passes.
    EXPECT_FLOAT_EQ(hud::tickerFade(0.1f, pass), 0.3f);
    EXPECT_FLOAT_EQ(hud::tickerFade(1.0f / 3, pass), 1.0f);
    EXPECT_FLOAT_EQ(hud::tickerFade(4, pass), 1.0f);
    EXPECT_NEAR(hud::tickerFade(7.9f, pass), 0.3f, 1e-4);
    // In at the right edge, 130 units a second to the left, and in again after w + tw units.
    EXPECT_EQ(hud::tickerTextX(100, 400, 120, 0), 500);
    EXPECT_EQ(hud::tickerTextX(100, 400, 120, 1), 370);
    // The distance is cut to whole units: 130 * 3.99 = 518.7 becomes 518, and 500 - 518 = -18.
    // Just after 4 s the text starts again from 500.
    EXPECT_EQ(hud::tickerTextX(100, 400, 120, 3.99f), -18);
    EXPECT_EQ(hud::tickerTextX(100, 400, 120, 4.01f), 499);
    // Wider than the strip: still two full passes.
    EXPECT_FLOAT_EQ(hud::tickerPassSeconds(400, 900), 10.0f);
    EXPECT_EQ(hud::tickerTextX(100, 400, 900, 9.5f), 500 - static_cast<int32_t>(130 * 9.5f));
}

TEST(CentreNotices, FadeAndSlide) {
    // Fade and lift run together on arrival: halfway in at 0.125 s the notice is half opaque and
    // has 4 of its 8 units left to slide.
    EXPECT_FLOAT_EQ(hud::centreNoticeFade(0.125f), 0.5f);
    EXPECT_FLOAT_EQ(hud::centreNoticeFade(3), 1.0f);
    EXPECT_FLOAT_EQ(hud::centreNoticeFade(5.75f), 0.5f);
    EXPECT_EQ(hud::centreNoticeLift(0), 8);
    EXPECT_EQ(hud::centreNoticeLift(0.125f), 4);
    EXPECT_EQ(hud::centreNoticeLift(0.3f), 0);
}

}  // namespace
}  // namespace kovrane::test
