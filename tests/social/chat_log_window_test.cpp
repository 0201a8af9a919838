// The chat log window on a headless renderer: three lines at the bottom of the panel at three view
// widths, the empty log, the hint line, the buttons and tabs, the offset while new lines arrive,
// tap boxes that still find their line (or none) after the history's cap dropped lines, and the
// translation report as sent frames, once.

#include "content/Module.h"
#include "net/Messages.h"
#include "social/ChatLogLayout.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/GeneratedWorld.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

namespace kovrane::test {
namespace {

// Runs the chat log window on a headless renderer and judges it by the pixels drawn, the tap boxes
// recorded, the game's state and the frames sent. A test adds lines, draws, then taps: the draw
// writes the clamped offset back and fills chatLogTaps, and a tap on a row looks up its line
// through the serial in the box of the last draw. Renderer, text textures and screen width change
// together in useWidth. The inks are exact colours with alpha in the top byte, so inkIn tells
// which line's words reached a band.
constexpr uint32_t chatLogPartyInk = 0xFF82EB8Cu;   // (130, 235, 140)
constexpr uint32_t chatLogGuildInk = 0xFFFFAA46u;   // (255, 170, 70)
constexpr uint32_t chatLogShoutInk = 0xFF78DCFFu;   // (120, 220, 255)
constexpr uint32_t chatLogGreyInk = 0xFFB2BCCAu;    // (178, 188, 202)
constexpr uint32_t chatLogCounterInk = 0xFFFFBE28u; // (255, 190, 40)

struct ChatLogWindowTest : WindowFixture {
    // Read at construction, before SetUp points the shared module at another folder, so TearDown
    // can put it back.
    std::string savedAssetsFolder = phone::module().assetsFolder;
    std::unique_ptr<HeadlessSdl> sdl;

    void SetUp() override {
        WindowFixture::SetUp();
        phone::module().assetsFolder = generatedWorld();  // its fonts draw the rows
        g->social.chatLogOpen = true;
        useWidth(1136);
    }
    void TearDown() override { phone::module().assetsFolder = savedAssetsFolder; }
    void useWidth(int32_t width) {
        ScreenMetrics::width = width;
        g->assets.dropTextTextures();  // they belong to the renderer about to go
        // The old renderer is destroyed by this assignment, so nothing may keep drawing on it; the
        // next line hands over the new one.
        sdl = std::make_unique<HeadlessSdl>(width, 640);
        test::drawWindowsOn(*g, sdl->renderer);
    }
    // Fills chatLogTaps and clamps chatLogScroll besides painting, so a test must draw before it
    // uses tapBox or expects a bounded offset.
    void draw() {
        test::startWindowFrame(*g, sdl->renderer);
        UiScaleScope units;
        g->drawChatLog();
    }
    int32_t L() const { return chatLogLeft(ScreenMetrics::width); }
    // Pixels of exactly this colour in the rows [y0, y1) across the rows panel.
    int32_t inkIn(uint32_t argb, int32_t y0, int32_t y1, int32_t x0 = -1, int32_t x1 = -1) const {
        // -1 stands for the rows panel's own edge, from L + 24 up to but not including L + 680.
        if (x0 < 0) x0 = L() + 24;
        if (x1 < 0) x1 = L() + 24 + 656;
        int32_t n = 0;
        // The whole frame is read once per call and indexed row by row; the limits aren't checked,
        // so they must stay inside the frame.
        const std::vector<uint32_t> px = sdl->readPixels();
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) n += px[static_cast<size_t>(y * ScreenMetrics::width + x)] == argb;
        return n;
    }
    bool tapAt(int32_t x, int32_t y) { return g->onChatLogClick(packClick(x, y)); }
    // Taps 5 in from the left edge at mid height of a recorded box; at() throws when the last draw
    // recorded fewer.
    bool tapBox(size_t i) {
        const ChatLogTap& t = g->social.chatLogTaps.at(i);
        return tapAt(t.x + 5, t.y + t.height / 2);
    }
    void addLines(int32_t n, const std::string& sender = "Kim") {
        for (int32_t i = 0; i < n; ++i) g->addChatLine(sender, "line " + std::to_string(i), 0, "");
    }
    // Gives null once the line has left the history. Look it up again after adding lines, as
    // dropping a line ends pointers to it.
    ChatLine* lineOf(uint64_t serial) { return chatLineBySerial(g->social.chatLog, serial); }
};

TEST_F(ChatLogWindowTest, ThreeLinesSitAtTheBottomOfThePanelAtEveryWidth) {
    // No channel is passed, so the row's colour has to come from the tag in the sender's name.
    g->addChatLine("[버디] Kim", "party words", 0, "");
    g->addChatLine("[길드] Lee", "guild words", 0, "");
    g->addChatLine("[외침] Park", "shout words", 0, "");
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        useWidth(width);
        draw();
        // Each line's band, 25 high from its y less the box's 4: its colour and no other.
        const struct {
            int32_t y;
            uint32_t ink;
        } bands[] = {{495, chatLogPartyInk}, {520, chatLogGuildInk}, {545, chatLogShoutInk}};
        for (const auto& b : bands) {
            SCOPED_TRACE(b.y);
            for (const auto& other : bands) {
                // The band runs from y - 4 to y + 20, so for 495 it is 491 to 515 and meets the
                // next band without overlap.
                const int32_t n = inkIn(other.ink, b.y - 4, b.y + 21);
                if (other.ink == b.ink) {
                    EXPECT_GT(n, 5);
                } else {
                    EXPECT_EQ(n, 0);
                }
            }
        }
        EXPECT_EQ(inkIn(chatLogPartyInk, 162, 491) + inkIn(chatLogShoutInk, 162, 541), 0) << "nothing above";
        // The rows start 12 right of the panel's edge.
        EXPECT_EQ(inkIn(chatLogPartyInk, 491, 516, L() + 24, L() + 36), 0);
        EXPECT_GT(inkIn(chatLogPartyInk, 491, 516, L() + 36, L() + 60), 0);
        EXPECT_EQ(inkIn(chatLogGreyInk, 560, 586), 0) << "no hint without a translated line";
        EXPECT_EQ(inkIn(chatLogCounterInk, 586, 610), 0) << "no counter at the newest line";
        EXPECT_TRUE(g->social.chatLogTaps.empty()) << "untranslated rows take no taps";
    }
}

TEST_F(ChatLogWindowTest, AnEmptyLogSaysSoInGreyWithoutACounter) {
    draw();
    // Centred at (L + 352, 162 + 212 - 10).
    EXPECT_GT(inkIn(chatLogGreyInk, 364, 390, L() + 252, L() + 452), 5);
    EXPECT_EQ(inkIn(chatLogGreyInk, 162, 360), 0);
    EXPECT_EQ(inkIn(chatLogCounterInk, 586, 610), 0);
    addLines(1);
    draw();
    EXPECT_EQ(inkIn(chatLogGreyInk, 364, 390, L() + 252, L() + 452), 0);
}

TEST_F(ChatLogWindowTest, ATranslatedLineShowsTheHintAndLeavesFifteenRows) {
    addLines(30);
    g->addChatLine("[외침] Park", "good morning", 0, "早上好");
    draw();
    EXPECT_GT(inkIn(chatLogGreyInk, 564, 584, L() + 36, L() + 300), 5) << "the hint at (L + 36, 564)";
    EXPECT_EQ(inkIn(chatLogGreyInk, 540, 563, L() + 36, L() + 300), 0);
    // 15 rows are in view but just the translated one records a box.
    ASSERT_EQ(g->social.chatLogTaps.size(), 1u);
    const ChatLogTap& t = g->social.chatLogTaps[0];
    EXPECT_EQ((Rect{t.x, t.y, t.width, t.height}), (Rect{L() + 24, 520 - 4, 656, 25})) << "the newest row at 520";
    EXPECT_GT(inkIn(chatLogShoutInk, 516, 541), 5);
    EXPECT_EQ(inkIn(chatLogShoutInk, 541, 586), 0);
    // 31 entries, 15 visible: the most the offset can be is 16 rows.
    g->social.chatLogScroll = 10000;
    draw();
    // (31 - 15) x 25 = 400, written back to the game's own offset.
    EXPECT_EQ(g->social.chatLogScroll, 400);
}

TEST_F(ChatLogWindowTest, OlderNewerAndLatestMoveByFifteenRowsAndTheDrawClamps) {
    addLines(40);
    draw();
    EXPECT_TRUE(tapAt(L() + 700, 170));  // older
    EXPECT_EQ(g->social.chatLogScroll, 375);
    draw();
    EXPECT_EQ(g->social.chatLogScroll, 375) << "hidden 15";
    EXPECT_GT(inkIn(chatLogCounterInk, 588, 610, L() + 500, L() + 668), 5) << "the counter under the panel";
    EXPECT_EQ(inkIn(chatLogCounterInk, 588, 610, L() + 669, L() + 760), 0) << "ending 12 left of its edge";
    EXPECT_TRUE(tapAt(L() + 700, 170));
    EXPECT_EQ(g->social.chatLogScroll, 750);
    draw();
    EXPECT_EQ(g->social.chatLogScroll, 600) << "(40 - 16) x 25";
    EXPECT_TRUE(tapAt(L() + 700, 490));  // newer
    // The step starts from the offset the draw clamped: 600 - 375 = 225, where 750 would have left
    // 375.
    EXPECT_EQ(g->social.chatLogScroll, 225);
    EXPECT_TRUE(tapAt(L() + 700, 540));  // latest
    EXPECT_EQ(g->social.chatLogScroll, 0);
    draw();
    EXPECT_EQ(inkIn(chatLogCounterInk, 586, 610), 0);
}

TEST_F(ChatLogWindowTest, NewLinesRaiseTheOffsetSoTheRowsInViewStay) {
    addLines(40);
    // Has to be above 0, as a view at the newest line stays there when lines arrive. Two lines
    // then add 2 x 25: 100 becomes 150.
    g->social.chatLogScroll = 100;
    draw();
    EXPECT_EQ(g->social.chatLogScroll / 25, 4);
    addLines(2);
    draw();
    EXPECT_EQ(g->social.chatLogScroll, 150);
    EXPECT_EQ(g->social.chatLogScroll / 25, 6) << "the counter reads 6";
}

TEST_F(ChatLogWindowTest, TabsCloseAndEveryTapIsTaken) {
    g->social.chatLogScroll = 200;
    // Controls are found from the geometry, so this tap needs no draw first.
    EXPECT_TRUE(tapAt(L() + 28 + 118 * 4 + 5, 110));
    EXPECT_EQ(g->social.chatLogTab, 4);
    EXPECT_EQ(g->social.chatLogScroll, 0);
    // The last pixel of tab 5: 28 + 590 + 111 = 729 across and 106 + 45 = 151 down.
    EXPECT_TRUE(tapAt(L() + 28 + 118 * 5 + 111, 151));
    EXPECT_EQ(g->social.chatLogTab, 5);
    EXPECT_TRUE(tapAt(3, 3)) << "outside the window, still taken";
    EXPECT_TRUE(g->social.chatLogOpen);
    EXPECT_TRUE(tapAt(L() + 737, 93));
    EXPECT_FALSE(g->social.chatLogOpen);
    EXPECT_EQ(g->social.chatLogTab, 5) << "kept until the next opening";
}

TEST_F(ChatLogWindowTest, SourceTextToggleAndTheReportSentOnce) {
    g->addChatLine("Kim", "plain", 0, "");
    g->addChatLine("[외침] Park", "good morning", 0, "早上好");
    ASSERT_FALSE(g->social.chatLog.empty());
    const uint64_t serial = g->social.chatLog.back().serial;
    draw();
    ASSERT_EQ(g->social.chatLogTaps.size(), 1u);
    // The hint lifts the newest row to 520, which leaves this one at 495 with a band from 491. The
    // window takes the tap but the line is unchanged.
    EXPECT_TRUE(tapAt(L() + 100, 495 - 4 + 10)) << "the untranslated row";
    EXPECT_EQ(g->social.chatLog.front().showSource, 0);
    EXPECT_TRUE(tapBox(0));
    EXPECT_EQ(lineOf(serial)->showSource, 1);
    draw();
    ASSERT_EQ(g->social.chatLogTaps.size(), 2u) << "the row and the link";
    EXPECT_EQ(g->social.chatLogTaps[1].isReportLink, 1);
    EXPECT_EQ(g->social.chatLogTaps[1].y, 520 - 4) << "the newest entry, over the hint line";
    EXPECT_TRUE(link.sent.empty());

    const size_t linesBefore = g->social.chatLog.size();
    EXPECT_TRUE(tapBox(1));
    // Low byte first, 12 is the length of the translated text and 9 that of the source, three
    // characters of three bytes.
    const std::vector<uint8_t> payload = {12,   0,    'g',  'o',  'o',  'd',  ' ',  'm',  'o',  'r', 'n',
                                          'i',  'n',  'g',  17,   9,    0,    0xE6, 0x97, 0xA9, 0xE4, 0xB8,
                                          0x8A, 0xE5, 0xA5, 0xBD};
    EXPECT_EQ(link.sent, std::vector<Packet>{makePacket(msg::ChatRequest, payload)});
    EXPECT_EQ(lineOf(serial)->reported, 1);
    EXPECT_EQ(g->noticeText, "번역 신고를 보냈어요. 고마워요");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
    ASSERT_EQ(g->social.chatLog.size(), linesBefore + 1);
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 번역 신고를 보냈어요. 고마워요");

    // The notice became the newest line and moved the rows up, so the boxes are renewed before the
    // next tap.
    draw();
    EXPECT_TRUE(tapBox(1));
    EXPECT_EQ(link.sent.size(), 1u) << "a reported line's link sends nothing";
    EXPECT_TRUE(tapBox(0));
    EXPECT_EQ(lineOf(serial)->showSource, 0) << "the row toggles back to the translation";
    EXPECT_EQ(lineOf(serial)->reported, 1);
}

TEST_F(ChatLogWindowTest, ATapAfterTheCapDroppedLinesFindsItsLineBySerialOrNone) {
    addLines(297);
    g->addChatLine("[외침] A", "first", 0, "一");
    g->addChatLine("[외침] B", "second", 0, "二");
    g->addChatLine("[외침] C", "third", 0, "三");
    ASSERT_EQ(g->social.chatLog.size(), 300u);
    const uint64_t a = g->social.chatLog[297].serial, c = a + 2;
    lineOf(c)->showSource = 1;
    draw();
    ASSERT_EQ(g->social.chatLogTaps.size(), 4u);  // A, B, C and C's link
    const std::vector<ChatLogTap> boxes = g->social.chatLogTaps;

    // Two new lines push the two oldest out: A now stands two places further front.
    addLines(2);
    // The old box carries A's serial. Index 297, where A stood, now holds C, so a lookup by
    // position would have toggled the wrong line.
    EXPECT_TRUE(tapBox(0));
    EXPECT_EQ(lineOf(a)->showSource, 1);
    EXPECT_EQ(lineOf(a)->text, "first");
    EXPECT_EQ(lineOf(a + 1)->showSource, 0);
    for (const ChatLine& l : g->social.chatLog) {
        if (l.serial != a && l.serial != c) {
            EXPECT_EQ(l.showSource, 0) << l.serial;
        }
    }

    // A whole history of new lines: the boxes of the last draw name lines that are gone.
    addLines(300);
    ASSERT_EQ(lineOf(c), nullptr);
    g->social.chatLogTaps = boxes;
    // The four stale taps are still taken by the window, yet none may change a line or send.
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(tapBox(i));
    for (const ChatLine& l : g->social.chatLog) {
        EXPECT_EQ(l.showSource, 0) << l.serial;
        EXPECT_EQ(l.reported, 0) << l.serial;
    }
    EXPECT_TRUE(link.sent.empty()) << "no report for a line that left the history";
}

TEST_F(ChatLogWindowTest, ReportingTheOldestLineWhoseNoticePushesItOut) {
    g->addChatLine("[외침] Old", "oldest", 0, "最旧");
    ASSERT_FALSE(g->social.chatLog.empty());
    const uint64_t oldest = g->social.chatLog.front().serial;
    g->social.chatLog.front().showSource = 1;
    // 299 more make 300, a full history, so one further line drops the oldest.
    addLines(299);
    g->social.chatLogScroll = 100000;  // clamped to the top: the oldest line in view
    draw();
    ASSERT_GE(g->social.chatLogTaps.size(), 2u);
    ASSERT_EQ(g->social.chatLogTaps[1].isReportLink, 1);
    EXPECT_EQ(g->social.chatLogTaps[1].serial, oldest);
    // Sending the report adds its notice as a line, which drops the reported line while the tap is
    // still being handled. The handler must therefore be done with that line before it gives the
    // notice.
    EXPECT_TRUE(tapBox(1));
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(lineOf(oldest), nullptr) << "the notice's own line took its place";
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 번역 신고를 보냈어요. 고마워요");
}

}  // namespace
}  // namespace kovrane::test
