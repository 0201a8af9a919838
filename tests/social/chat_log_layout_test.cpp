// The chat log window's plain parts without a window: its rects at three view widths, the tab
// filter and entries, the bottom-anchored scroll arithmetic, what a tap on a control means, tap
// boxes naming lines by serial, and the translation report's bytes.

#include "social/ChatLogLayout.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Checks the chat log's geometry, filtering and scrolling as plain functions of a view width, a
// point, an offset or a deque of lines, with no renderer. The helpers build lines, split them into
// rows and colour them, and hand these callbacks to chatLogList, so the entries that come back can
// be compared with known texts and serials. Offsets are in pixels at 25 per row, and 0 means the
// newest line is at the bottom. Entries and taps refer to a line by its serial, which stays valid
// as a name when the deque shifts.
ChatLine chatLogTestLine(uint64_t serial, int32_t kind, int32_t channel, std::string text, std::string source = "") {
    ChatLine l;
    l.serial = serial;
    l.kind = kind;
    l.channel = channel;
    l.text = std::move(text);
    l.sourceText = std::move(source);
    return l;
}

// Rows are the text's pieces between '/': enough to give a line several rows.
const std::vector<std::string>& chatLogTestRows(const ChatLine& l) {
    // A const line can be refilled because its row store is mutable. Clearing first keeps a second
    // listing from doubling the rows: "plain/two" gives "plain" and "two" both times.
    l.rows.clear();
    size_t start = 0;
    for (size_t cut = l.text.find('/'); cut != std::string::npos; cut = l.text.find('/', start)) {
        l.rows.push_back(l.text.substr(start, cut - start));
        start = cut + 1;
    }
    l.rows.push_back(l.text.substr(start));
    return l.rows;
}
// The channel shows in the value, so an entry on channel 3 must come back as 103.
uint32_t chatLogTestColour(const ChatLine& l) { return static_cast<uint32_t>(100 + l.channel); }

const std::string chatLogTestLink = "link", chatLogTestReported = "reported";

// Entries hand out their text by pointer and chatLogTestRows refills a line's rows on each call,
// so read one list's texts before building the next from the same log.
ChatLogList chatLogTestList(const std::deque<ChatLine>& log, int32_t tab) {
    return chatLogList(log, tab, chatLogTestRows, chatLogTestColour, chatLogTestLink, chatLogTestReported);
}
std::vector<std::string> chatLogTestTexts(const ChatLogList& list) {
    std::vector<std::string> out;
    for (const ChatLogEntry& e : list.entries) out.push_back(*e.text);
    return out;
}

TEST(ChatLogLayout, RectsCentreThe760WideWindowAtEveryWidth) {
    struct Case {
        int32_t width, left;
    } cases[] = {{960, 100}, {961, 100}, {1136, 188}, {1600, 420}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const int32_t L = c.left;
        // The spare width is halved as an integer: (961 - 760) / 2 is 100, the same as at 960.
        EXPECT_EQ(chatLogLeft(c.width), L);
        EXPECT_EQ(chatLogWindowRect(c.width), (Rect{L, 30, 760, 580}));
        EXPECT_EQ(chatLogCloseRect(c.width), (Rect{L + 620, 44, 118, 50}));
        EXPECT_EQ(chatLogTabRect(c.width, 0), (Rect{L + 28, 106, 112, 46}));
        // Tabs step by 118, a 112 wide box and a gap of 6: 28 + 5 x 118 = 618.
        EXPECT_EQ(chatLogTabRect(c.width, 5), (Rect{L + 618, 106, 112, 46}));
        EXPECT_EQ(chatLogPanelRect(c.width), (Rect{L + 24, 162, 656, 424}));
        EXPECT_EQ(chatLogOlderRect(c.width), (Rect{L + 688, 162, 48, 48}));
        EXPECT_EQ(chatLogNewerRect(c.width), (Rect{L + 688, 482, 48, 48}));
        EXPECT_EQ(chatLogLatestRect(c.width), (Rect{L + 688, 536, 48, 48}));
    }
}

TEST(ChatLogLayout, TabLabelsInBothLanguages) {
    EXPECT_STREQ(chatLogTabLabel(0, 0), "전체");
    EXPECT_STREQ(chatLogTabLabel(4, 0), "귓속말");
    EXPECT_STREQ(chatLogTabLabel(4, 1), "密语");
    EXPECT_STREQ(chatLogTabLabel(5, 1), "系统");
    EXPECT_STREQ(chatLogTabLabel(3, 2), "길드") << "any language but 1 is Korean";
}

// Boxes take their left and top edge and leave out the right and bottom one: close spans L + 620
// to L + 737, so L + 738 is outside. Between the first two tabs, L + 140 to L + 145 belongs to no
// control.
TEST(ChatLogLayout, ControlsUnderAPointWithTheirEdges) {
    const int32_t L = 188;  // at 1136
    struct Case {
        int32_t x, y;
        ChatLogControl control;
        int32_t tab;
    } cases[] = {
        {L + 620, 44, ChatLogControl::close, 0},   {L + 737, 93, ChatLogControl::close, 0},
        {L + 738, 44, ChatLogControl::none, 0},    {L + 620, 94, ChatLogControl::none, 0},
        {L + 28, 106, ChatLogControl::tab, 0},     {L + 139, 151, ChatLogControl::tab, 0},
        {L + 27, 106, ChatLogControl::none, 0},    {L + 140, 120, ChatLogControl::none, 0},
        {L + 146, 106, ChatLogControl::tab, 1},    {L + 729, 151, ChatLogControl::tab, 5},
        {L + 40, 152, ChatLogControl::none, 0},    {L + 688, 162, ChatLogControl::older, 0},
        {L + 735, 209, ChatLogControl::older, 0},  {L + 736, 162, ChatLogControl::none, 0},
        {L + 688, 210, ChatLogControl::none, 0},   {L + 688, 482, ChatLogControl::newer, 0},
        {L + 735, 529, ChatLogControl::newer, 0},  {L + 700, 530, ChatLogControl::none, 0},
        {L + 688, 536, ChatLogControl::latest, 0}, {L + 735, 583, ChatLogControl::latest, 0},
        {L + 688, 584, ChatLogControl::none, 0},   {L + 300, 300, ChatLogControl::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x - L << "," << c.y);
        const ChatLogHit hit = chatLogControlAt(1136, {c.x, c.y});
        EXPECT_EQ(hit.control, c.control);
        if (c.control == ChatLogControl::tab) {
            EXPECT_EQ(hit.tab, c.tab);
        }
    }
}

// One step is 15 rows x 25 = 375. Newer stops at 0, so 100 gives 0 and not -275, while older has
// no upper limit here because the function isn't told the entry count.
TEST(ChatLogLayout, ButtonsMoveTheOffsetByFifteenRows) {
    struct Case {
        ChatLogControl control;
        int32_t before, after;
    } cases[] = {
        {ChatLogControl::older, 0, 375},  {ChatLogControl::older, 600, 975},  // clamped by the next draw
        {ChatLogControl::newer, 500, 125}, {ChatLogControl::newer, 375, 0},   {ChatLogControl::newer, 100, 0},
        {ChatLogControl::latest, 600, 0}, {ChatLogControl::tab, 250, 0},     {ChatLogControl::close, 250, 250},
    };
    for (const Case& c : cases) EXPECT_EQ(chatLogScrollAfter(c.control, c.before), c.after) << c.before;
}

// With 40 entries and 16 visible the limit is (40 - 16) x 25 = 600. An offset of 375 hides 375 /
// 25 = 15 rows, so the last shown is 39 - 15 = 24 and the first 24 - 15 = 9. An offset of 110
// hides 4 whole rows and is kept as 110, not rounded to a row. With no entries last is -1, so a
// loop from first to last does nothing.
TEST(ChatLogLayout, ViewIsAnchoredAtTheBottom) {
    struct Case {
        int32_t entries;
        bool translated;
        int32_t scroll;
        int32_t visible, maxScroll, clamped, hidden, first, last, lastY;
    } cases[] = {
        {3, false, 0, 16, 0, 0, 0, 0, 2, 545},
        {3, true, 0, 15, 0, 0, 0, 0, 2, 520},
        {0, false, 100, 16, 0, 0, 0, 0, -1, 545},
        {16, false, 25, 16, 0, 0, 0, 0, 15, 545},  // exactly a panel full: nothing to scroll
        {17, false, 25, 16, 25, 25, 1, 0, 15, 545},
        {16, true, 25, 15, 25, 25, 1, 0, 14, 520},  // the hint line costs a row
        {40, false, 375, 16, 600, 375, 15, 9, 24, 545},
        {40, false, 750, 16, 600, 600, 24, 0, 15, 545},  // the oldest entry on top
        {40, false, 110, 16, 600, 110, 4, 20, 35, 545},
        {40, false, -30, 16, 600, 0, 0, 24, 39, 545},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.entries << (c.translated ? " translated " : " ") << c.scroll);
        const ChatLogView v = chatLogView(1136, c.entries, c.translated, c.scroll);
        // The hint takes 22 from the area's height, yet the last row moves up by a full 25, from
        // 545 to 520.
        EXPECT_EQ(v.area, (Rect{212, 162, 656, c.translated ? 402 : 424}));
        EXPECT_EQ(v.visible, c.visible);
        EXPECT_EQ(v.maxScroll, c.maxScroll);
        EXPECT_EQ(v.scroll, c.clamped);
        EXPECT_EQ(v.hidden, c.hidden);
        EXPECT_EQ(v.first, c.first);
        EXPECT_EQ(v.last, c.last);
        EXPECT_EQ(v.lastY, c.lastY);
    }
    const ChatLogView three = chatLogView(960, 3, false, 0);
    // Rows count upwards from the last one: entry 0 is two above it, 545 - 2 x 25 = 495.
    EXPECT_EQ(chatLogEntryY(three, 0), 495);
    EXPECT_EQ(chatLogEntryY(three, 1), 520);
    EXPECT_EQ(chatLogEntryY(three, 2), 545);
}

TEST(ChatLogLayout, TabsListTheirLines) {
    std::deque<ChatLine> log;
    log.push_back(chatLogTestLine(1, 0, 0, "normal"));
    log.push_back(chatLogTestLine(2, 0, 1, "party"));
    log.push_back(chatLogTestLine(3, 0, 2, "guild"));
    log.push_back(chatLogTestLine(4, 0, 3, "shout"));
    log.push_back(chatLogTestLine(5, 0, 4, "whisper in"));
    log.push_back(chatLogTestLine(6, 0, 5, "whisper out"));
    log.push_back(chatLogTestLine(7, 1, 0, "notice"));
    log.push_back(chatLogTestLine(8, 2, 1, "brief"));
    // A non-zero kind decides before the channel does: this line is on channel 3 but belongs to
    // tab 5 and not to the shout tab.
    log.push_back(chatLogTestLine(9, 1, 3, "system on shout"));
    using V = std::vector<std::string>;
    const V all = {"normal", "party", "guild", "shout", "whisper in", "whisper out", "notice", "brief", "system on shout"};
    EXPECT_EQ(chatLogTestTexts(chatLogTestList(log, 0)), all);
    EXPECT_EQ(chatLogTestTexts(chatLogTestList(log, 1)), (V{"party"}));
    // Tab and channel numbers differ: tab 2 lists channel 3 and tab 3 lists channel 2.
    EXPECT_EQ(chatLogTestTexts(chatLogTestList(log, 2)), (V{"shout"}));
    EXPECT_EQ(chatLogTestTexts(chatLogTestList(log, 3)), (V{"guild"}));
    EXPECT_EQ(chatLogTestTexts(chatLogTestList(log, 4)), (V{"whisper in", "whisper out"}));
    EXPECT_EQ(chatLogTestTexts(chatLogTestList(log, 5)), (V{"notice", "brief", "system on shout"}));
    EXPECT_FALSE(chatLogTestList(log, 0).anyTranslated);
}

TEST(ChatLogLayout, TranslatedLinesReferToTheirLineAndShowTheLinkUnderTheirSource) {
    std::deque<ChatLine> log;
    log.push_back(chatLogTestLine(10, 0, 3, "plain/two"));
    log.push_back(chatLogTestLine(11, 0, 3, "hello/there", "你好"));
    log.push_back(chatLogTestLine(12, 0, 1, "party translated", "队伍"));
    ChatLogList list = chatLogTestList(log, 2);
    EXPECT_TRUE(list.anyTranslated);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].serial, 0u) << "an untranslated line's rows take no taps";
    EXPECT_EQ(list.entries[1].serial, 0u);
    EXPECT_EQ(list.entries[2].serial, 11u);
    EXPECT_EQ(list.entries[3].serial, 11u);
    EXPECT_EQ(list.entries[3].colour, 103u);
    EXPECT_FALSE(list.entries[3].isReportLink);

    log[1].showSource = 1;
    list = chatLogTestList(log, 2);
    ASSERT_EQ(list.entries.size(), 5u);
    const ChatLogEntry& link = list.entries[4];
    EXPECT_EQ(*link.text, "link");
    EXPECT_TRUE(link.isReportLink);
    EXPECT_EQ(link.serial, 11u);
    EXPECT_EQ(link.colour, (255u | 200u << 8 | 90u << 16 | 255u << 24));
    log[1].reported = 1;
    EXPECT_EQ(*chatLogTestList(log, 2).entries[4].text, "reported");

    log[0].showSource = 1;  // an untranslated line has no source to show
    EXPECT_EQ(chatLogTestList(log, 2).entries.size(), 5u);
    // A translated line of another tab does not make the hint show.
    EXPECT_FALSE(chatLogTestList(log, 3).anyTranslated);
    EXPECT_TRUE(chatLogTestList(log, 1).anyTranslated);
}

TEST(ChatLogLayout, TapBoxesNameLinesBySerial) {
    std::deque<ChatLine> log;
    for (uint64_t s = 1; s <= 300; ++s) log.push_back(chatLogTestLine(s, 0, 0, std::to_string(s)));
    const std::vector<ChatLogTap> taps = {{212, 491, 656, 25, 299, 0}, {212, 516, 656, 25, 300, 1}};
    // The result points into the vector passed in. Edges are half-open, so y 515 is the last of
    // the first box (491 + 25 = 516) and 516 opens the second.
    EXPECT_EQ(chatLogTapAt(taps, {212, 491}), &taps[0]);
    EXPECT_EQ(chatLogTapAt(taps, {867, 515}), &taps[0]);
    EXPECT_EQ(chatLogTapAt(taps, {500, 516}), &taps[1]);
    EXPECT_EQ(chatLogTapAt(taps, {868, 500}), nullptr);
    EXPECT_EQ(chatLogTapAt(taps, {500, 541}), nullptr);
    EXPECT_EQ(chatLogTapAt(taps, {211, 500}), nullptr);

    // The cap drops the oldest lines: a serial finds its line wherever it now stands, or nothing.
    for (uint64_t s = 301; s <= 310; ++s) {
        log.pop_front();
        log.push_back(chatLogTestLine(s, 0, 0, std::to_string(s)));
    }
    // After ten more lines the deque holds serials 11 to 310, so 299 is found ten places further
    // front and 10 gives null.
    ASSERT_NE(chatLineBySerial(log, 299), nullptr);
    EXPECT_EQ(chatLineBySerial(log, 299)->text, "299");
    EXPECT_EQ(chatLineBySerial(log, 11)->text, "11");
    EXPECT_EQ(chatLineBySerial(log, 10), nullptr);
    EXPECT_EQ(chatLineBySerial(log, 1), nullptr);
    EXPECT_EQ(chatLineBySerial(log, 311), nullptr);
    EXPECT_EQ(chatLineBySerial(log, 0), nullptr);
}

TEST(ChatLogLayout, TranslationReportBytes) {
    // Both texts go out as a two-byte length, low byte first, then their UTF-8 bytes, with the
    // single byte 17 between them. The length counts bytes, so the two Chinese characters give 6.
    const std::vector<uint8_t> want = {2, 0, 'h', 'i', 17, 6, 0, 0xE4, 0xBD, 0xA0, 0xE5, 0xA5, 0xBD};
    EXPECT_EQ(translationReportPayload("hi", "你好"), want);
    EXPECT_EQ(translationReportPayload("", ""), (std::vector<uint8_t>{0, 0, 17, 0, 0}));
}

}  // namespace
}  // namespace kovrane
