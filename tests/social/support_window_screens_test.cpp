// The support window in whole frames with the generated kit at widths 960 and 1600: where the window and
// its list sit (pixels), its tap boxes, clicks through Game::handleEvent, the counter and toast colours,
// the 60-row cap with real fonts, the scroll anchor when an answer arrives, and the notice of an answer
// while the window is closed. Screenshots go to the build tree's "artefacts" folder.

#include "social/SupportWindow.h"
#include "tests/hud/window_frame_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// SupportChatReply sub-type 1, opcode first.
struct SupportScreenReply {
    std::vector<uint8_t> bytes{210, 1};
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        // The low byte goes first: u16(300) appends 44, then 1. The cast drops the high half.
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        // The low half goes first, so all four bytes run from lowest to highest: u32(3) gives 3,
        // 0, 0, 0.
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void str(const std::string& s) {
        // The length counts bytes, not characters, and no terminator follows. One Hangul syllable
        // is three bytes in UTF-8, so "가" is written as 3, 0 and its three bytes.
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};
// One message as a test states it, before it is put into bytes. The tests give ids in rising order
// and pass the highest one as lastId as well.
struct SupportScreenRecord {
    uint32_t id;
    bool agent;
    std::string text;
};
// Builds a whole reply packet. The order of the calls is the order of the fields, so moving one
// shifts everything after it. The record count comes from the vector and cannot disagree with the
// records written.
std::vector<uint8_t> supportScreenReply(uint8_t flags, uint32_t lastId, const std::vector<SupportScreenRecord>& records) {
    SupportScreenReply r;
    r.u8(flags);
    r.str("0123456789abcdef0123");
    r.u32(lastId);
    r.u16(static_cast<uint16_t>(records.size()));
    for (const SupportScreenRecord& rec : records) {
        r.u32(rec.id);
        r.u8(rec.agent ? 1 : 2);
        // Two more 32-bit fields stand between the sender and the text. They are sent as zero, but
        // they must be there, or the text would start eight bytes early.
        r.u32(0);
        r.u32(0);
        r.str(rec.text);
    }
    return r.bytes;
}

// Opaque ARGB, for exact comparison with readPixels(). The channels are not masked, so each must
// be 0 to 255: (130, 235, 140) gives 0xFF82EB8C.
constexpr uint32_t supportScreenArgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// A rect's bounds in window pixels.
struct SupportBox {
    // The box starts inside out, so the first pixel put into it sets all four sides. Right and
    // bottom are the last pixels inside, not one past them, which is why the expected values below
    // subtract 1.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

struct SupportScreens : WindowFrame {
    int32_t width = 960;
    SupportLayout layout;

    // Opens the window with one agent message and one player message and leaves a rendered frame.
    // An ASSERT here returns only from this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void openAt(int32_t w) {
        width = w;
        // The safe margins are shared by all tests and would move the layout, so they are cleared
        // before it is computed.
        ScreenMetrics::safeLeft = 0;
        ScreenMetrics::safeRight = 0;
        ASSERT_NO_FATAL_FAILURE(open(w, 640, true));
        g->options.lessMotion = true;  // frames compare without the open animation
        ASSERT_EQ(ScreenMetrics::width, w);
        layout = supportLayout(0, w);
        g->openSupportWindow();
        g->onPacket(supportScreenReply(1, 2, {{1, true, "안녕하세요, 무엇을 도와드릴까요?"}, {2, false, "결제가 안 돼요"}}));
        render();
        render();
    }
    SupportChat& chat() { return g->social.supportChat; }
    void save(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
    }
    // Finds a tap box by its exact rect; one pixel of difference gives null. The pointer leads
    // into lastTapBoxes, so look the box up again after a render.
    const TapBox* boxAt(Rect r) const {
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
    // Where two frames differ, within a rect (the whole window by default).
    SupportBox changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Rect within = {}) const {
        // A width of zero stands for the whole window, 640 pixels high.
        if (within.w == 0) within = Rect{0, 0, width, 640};
        SupportBox box;
        for (int32_t y = within.y; y < within.y + within.h; ++y)
            for (int32_t x = within.x; x < within.x + within.w; ++x) {
                // Frames are stored row by row with no padding. Both must have been taken at the
                // current width, and the rect must lie inside the window.
                const size_t i = static_cast<size_t>(y * width + x);
                if (a[i] == b[i]) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }
    // Pixels within 40 of the colour in each channel.
    int32_t inkNear(int32_t r, int32_t gr, int32_t b, Rect rect) const {
        // This reads the frame as last drawn, so a change of state counts only after render().
        const std::vector<uint32_t> px = sdl->readPixels();
        int32_t n = 0;
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x) {
                const uint32_t p = px[static_cast<size_t>(y * width + x)];
                // The shift brings a channel down to the low byte and the mask drops the rest. The
                // limit is inclusive: a wanted 110 takes 70 to 150.
                const auto near = [](uint32_t v, int32_t want) { return std::abs(static_cast<int32_t>(v & 0xFF) - want) <= 40; };
                n += near(p >> 16, r) && near(p >> 8, gr) && near(p, b);
            }
        return n;
    }
    // Counts exact matches of the whole value, alpha included. It suits solid fills and larger
    // text, while inkNear is for blended edges.
    int32_t ink(uint32_t argb, Rect r) const {
        const std::vector<uint32_t> px = sdl->readPixels();
        int32_t n = 0;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) n += px[static_cast<size_t>(y * width + x)] == argb;
        return n;
    }
};

struct SupportScreensAtWidth : SupportScreens, ::testing::WithParamInterface<int> {};

TEST_P(SupportScreensAtWidth, TheWindowIsNineHundredWideAndCentred) {
    ASSERT_NO_FATAL_FAILURE(openAt(GetParam()));
    // The left edge is 30 at width 960 and 350 at width 1600.
    const int32_t x0 = (width - 900) / 2;
    EXPECT_EQ(layout.X0, x0);
    save("support_" + std::to_string(width) + ".png");

    // The close and send boxes are the window's own rects.
    ASSERT_NE(boxAt(Rect{x0 + 900 - 72, 28, 56, 56}), nullptr) << "close";
    // At width 960 the close box starts at x 858 and the send box at x 770.
    ASSERT_NE(boxAt(Rect{x0 + 900 - 160, 542, 132, 56}), nullptr) << "send";

    // The agent's bubble starts at the list's left edge; moved to the player's side it ends at the right.
    const std::vector<uint32_t> before = sdl->readPixels();
    // Only the side changes, so the differing pixels cover the old bubble and the new one
    // together. The left edge of the box then belongs to the old bubble and the right edge to the
    // new one.
    chat().messages[0].fromAgent = false;
    render();
    const SupportBox moved = changed(before, sdl->readPixels());
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.left, x0 + 40) << "the inner area's left edge";
    EXPECT_EQ(moved.right, x0 + 900 - 57) << "the inner area's right edge";
    EXPECT_GE(moved.top, 128);
    const SupportMessage& first = chat().messages[0];
    // For a single row this is 128 + 19 + 24 + 18 - 1 = 188. The rows are read after render().
    EXPECT_EQ(moved.bottom, 128 + 19 + 24 * static_cast<int32_t>(first.rows.size()) + 18 - 1) << "the bubble's foot";
    save("support_player_side_" + std::to_string(width) + ".png");

    // Clicks in window pixels: the input takes the focus, the close button closes.
    clickWindow(windowPixelOf(TapBox{layout.input, {}, 0, 0, 0}));
    EXPECT_TRUE(g->social.supportInput.focused);
    clickWindow(windowPixelOf(*boxAt(layout.close)));
    EXPECT_FALSE(chat().open);
    EXPECT_FALSE(g->social.supportInput.focused);
}
INSTANTIATE_TEST_SUITE_P(Widths, SupportScreensAtWidth, ::testing::Values(960, 1600));

TEST_F(SupportScreens, CounterTurnsRedAtTheFiveHundredthCharacter) {
    ASSERT_NO_FATAL_FAILURE(openAt(960));
    // Small text is blended into the field: its inner pixels are near the colour, not on it.
    const auto redInk = [&] { return inkNear(255, 110, 100, layout.counter); };
    // Blue runs from 162 to 242 here and from 60 to 140 for red, so no pixel counts as both
    // colours.
    const auto greyInk = [&] { return inkNear(178, 188, 202, layout.counter); };
    std::string text;
    // One short of 400, where the counter appears. These are 1197 bytes, so a count of bytes
    // instead of characters would show it too early.
    for (int i = 0; i < 399; ++i) text += "가";
    g->social.supportInput.text = text;
    render();
    const std::vector<uint32_t> without = sdl->readPixels();
    EXPECT_EQ(greyInk() + redInk(), 0) << "399: no counter";
    g->social.supportInput.text += "가";
    render();
    EXPECT_GT(greyInk(), 3) << "400";
    EXPECT_EQ(redInk(), 0);
    const SupportBox counter = changed(without, sdl->readPixels(), layout.counter);
    EXPECT_FALSE(counter.empty());
    EXPECT_LE(counter.right, layout.counter.x + layout.counter.w - 1) << "right-aligned in its rect";
    // The last digit may end up to three pixels short of the edge, since a glyph need not fill its
    // own width.
    EXPECT_GE(counter.right, layout.counter.x + layout.counter.w - 4);
    for (int i = 0; i < 99; ++i) g->social.supportInput.text += "가";
    render();
    EXPECT_GT(greyInk(), 3) << "499";
    EXPECT_EQ(redInk(), 0);
    g->social.supportInput.text += "가";
    render();
    save("support_counter_960.png");
    EXPECT_GT(redInk(), 3) << "500";
    EXPECT_EQ(greyInk(), 0);
}

TEST_F(SupportScreens, AnEmptySendShowsTheToastForFourSeconds) {
    ASSERT_NO_FATAL_FAILURE(openAt(960));
    const std::vector<uint32_t> before = sdl->readPixels();
    // The input is still empty, so this tap just inside the send button must bring the toast and
    // no message.
    g->onSupportClick(packClick(layout.send.x + 1, layout.send.y + 1));
    ASSERT_EQ(chat().statusText, "보낼 글을 써 주세요");
    render();
    save("support_toast_960.png");
    // The toast's fill is exactly its rect, centred over the list's foot.
    const Rect toast = supportToastRect(layout, g->assets.measureText(chat().statusText, 16));
    const SupportBox shown = changed(before, sdl->readPixels(), layout.list);
    EXPECT_EQ(shown.left, toast.x);
    EXPECT_EQ(shown.top, 486);
    EXPECT_EQ(shown.right, toast.x + toast.w - 1);
    EXPECT_EQ(shown.bottom, 486 + 38 - 1);
    // Both centres are doubled to stay in whole numbers. With the middle at 480, a toast 201 wide
    // can start at 379 or 380, giving 959 or 961 against 960, so a difference of 1 is allowed.
    EXPECT_LE(std::abs(2 * toast.x + toast.w - 2 * (layout.X0 + 450)), 1) << "centred";
    EXPECT_GT(inkNear(255, 110, 100, toast), 10) << "its red text";
    // At 3.9 seconds the toast still shows; the further 0.1 below reaches 4, which no longer
    // counts as shown.
    g->now += 3.9f;
    render();
    EXPECT_FALSE(changed(before, sdl->readPixels(), layout.list).empty());
    g->now += 0.1f;
    render();
    EXPECT_TRUE(changed(before, sdl->readPixels(), layout.list).empty()) << "gone after 4 s";
}

TEST_F(SupportScreens, StatusIsGreenWhileAnAgentIsOnline) {
    ASSERT_NO_FATAL_FAILURE(openAt(960));
    const uint32_t green = supportScreenArgb(130, 235, 140), grey = supportScreenArgb(178, 188, 202);
    const Rect status{layout.X0 + 62, 84, 200, 30};
    EXPECT_GT(ink(green, status), 5) << "online";
    const std::vector<uint32_t> lampOnline = sdl->readPixels();
    chat().agentOnline = false;
    render();
    EXPECT_EQ(ink(green, status), 0);
    EXPECT_GT(ink(grey, status), 5) << "away";
    const SupportBox lamp = changed(lampOnline, sdl->readPixels());
    EXPECT_LE(lamp.left, layout.lamp.x + layout.lamp.w) << "the lamp changes too";
    chat().agentOnline = true;
    // The agent is set online again first, so only cannotConnect can be what takes the green away.
    chat().cannotConnect = true;
    render();
    EXPECT_EQ(ink(green, status), 0) << "error 2 counts as offline";
}

TEST_F(SupportScreens, AMessageOfEightyRowsShowsSixtyAndTheListKeepsAReadersPlace) {
    ASSERT_NO_FATAL_FAILURE(openAt(960));
    std::string longText;
    // Each line feed ends a row, so the text asks for 80 short rows and none of them depends on
    // wrapping by width.
    for (int i = 1; i <= 80; ++i) longText += "줄 " + std::to_string(i) + "\n";
    g->now += 5;
    g->onPacket(supportScreenReply(1, 3, {{3, true, longText}}));
    render();
    ASSERT_FALSE(chat().messages.empty());
    const SupportMessage& m = chat().messages.back();
    ASSERT_EQ(m.rows.size(), 60u);
    EXPECT_EQ(m.rows.front(), "줄 1");
    // The ellipsis on the last kept row tells the reader that the text was cut.
    EXPECT_EQ(m.rows.back(), std::string("줄 60") + textEllipsis);
    const int32_t content = chat().contentHeight;
    // The long message is written in numbers, 24 * 60 + 47 = 1487, so the cap must also limit the
    // height and not only the rows.
    EXPECT_EQ(content, supportMessageHeight(chat().messages[0]) + supportMessageHeight(chat().messages[1]) +
                           24 * 60 + 47);
    save("support_long_960.png");

    // Scrolled up, a new answer does not move what is in view.
    chat().scrollOffset = 300;
    render();
    const std::vector<uint32_t> before = sdl->readPixels();
    g->now += 5;
    g->onPacket(supportScreenReply(1, 4, {{4, true, "추가 답변"}}));
    render();
    ASSERT_FALSE(chat().messages.empty());
    // The offset is counted from the newest end. A message added there pushes older ones further
    // from it, so the offset must grow by that message's height to keep the same rows in view.
    EXPECT_EQ(chat().scrollOffset, 300 + supportMessageHeight(chat().messages.back()));
    const SupportBox list = changed(before, sdl->readPixels());
    // One box surrounds all changes, so any changed pixel in the message area would pull its top
    // and left inwards and fail both conditions.
    EXPECT_TRUE(list.empty() || list.top >= layout.inner.y + layout.inner.h || list.left >= layout.scrollBar.x)
        << "only the scroll bar may move: " << list.left << "," << list.top;

    // At the newest end the answer shows at the bottom.
    chat().scrollOffset = 0;
    render();
    g->now += 5;
    g->onPacket(supportScreenReply(1, 5, {{5, false, "감사합니다"}}));
    render();
    EXPECT_EQ(chat().scrollOffset, 0);
}

TEST_F(SupportScreens, AnAnswerWhileClosedIsToldOnceAndOpeningShowsIt) {
    ASSERT_NO_FATAL_FAILURE(openAt(960));
    g->closeSupportWindow();
    g->now += 61;
    // With the window closed for 61 seconds, the tick starts a new fetch; the packet below is its
    // answer.
    g->tickSupport();
    ASSERT_TRUE(chat().pending);
    const size_t lines = g->social.chatLog.size();
    g->onPacket(supportScreenReply(1, 3, {{3, true, "확인했어요"}}));
    EXPECT_TRUE(chat().unread);
    EXPECT_EQ(g->noticeText, "고객센터에서 답장이 왔어요 (설정 → 고객센터)");
    EXPECT_EQ(g->social.chatLog.size(), lines + 1) << "one chat line";
    render();
    save("support_answer_notice_960.png");

    g->now += 1;
    g->openSupportWindow();
    EXPECT_FALSE(chat().unread);
    render();
    // Two messages from openAt and the one that came while closed: reopening neither loses nor
    // repeats any.
    ASSERT_EQ(chat().messages.size(), 3u);
    EXPECT_EQ(chat().messages.back().rows, std::vector<std::string>{"확인했어요"});
}

}  // namespace
}  // namespace kovrane::test
