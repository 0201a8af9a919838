// The chat input, the chat tabs, the HUD chat box's tap boxes, and the ticker and centre
// notices, on a headless game at the 862 x 485 phone metrics (UI units drawn 1:1), with the
// requests read back from the link double and pixels from the software renderer.

#include "hud/HudBanner.h"
#include "hud/HudChat.h"
#include "hud/HudChatRects.h"
#include "hud/HudSolverMath.h"
#include "hud/HudTicker.h"
#include "net/Messages.h"
#include "tests/hud/hud_support.h"
#include "tests/ui/kit_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kovrane::test {
namespace {

// Game on a headless 900 x 500 screen with the phone metrics set by hand, safe margins of 37 on
// both sides. Tests feed it key events, taps or draw calls and then read the link's packets, the
// registered tap boxes or single pixels. Layout state, solvers and pcLayout are global, so they
// are reset both before and after each test: a test that stops while pcLayout is 1 would otherwise
// hand it to the next one.
struct ChatHud : KitFixture {
    ScriptedLink link;
    ChatHud() : KitFixture(900, 500) {}
    void SetUp() override {
        KitFixture::SetUp();
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = 0;
        ScreenMetrics::width = 862;
        ScreenMetrics::height = 485;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 37;
        ScreenMetrics::uiScale = 1.32f;
        game->screen = 3;
        game->world.worldGate.alpha = 0;
        game->social.chatInput.byteLimit = 240;
        game->now = 100;
        link.install(*game);
    }
    void TearDown() override {
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = 0;
        KitFixture::TearDown();
    }
    // The third byte of a packet is its message code. Other requests the game may send are
    // skipped, so the counts below are of chat lines alone.
    std::vector<Packet> chatRequests() const {
        std::vector<Packet> out;
        for (const Packet& p : link.sent)
            if (p[2] == msg::ChatRequest) out.push_back(p);
        return out;
    }
    // Drops the two leading bytes and the message code, leaving the text's length, the text and,
    // where there is one, the channel.
    static std::vector<uint8_t> payload(const Packet& p) { return {p.begin() + 3, p.end()}; }
    // Puts the text into the field directly, without text events. The input is left open and
    // nothing is sent yet.
    void type(const std::string& text) {
        game->openChatInput();
        game->social.chatInput.text = text;
    }
    // Compares whole rectangles: a box that is off by one unit counts as missing.
    bool hasBox(Rect r) const {
        for (const TapBox& b : game->ui.tapBoxes)
            if (b.rect == r) return true;
        return false;
    }
};

// Allows a difference of 1 in each channel, for the rounding of alpha blending, and ignores the
// pixel's own alpha.
bool near(uint32_t pixel, uint8_t r, uint8_t g, uint8_t b) {
    const int pr = (pixel >> 16) & 0xFF, pg = (pixel >> 8) & 0xFF, pb = pixel & 0xFF;
    return std::abs(pr - r) <= 1 && std::abs(pg - g) <= 1 && std::abs(pb - b) <= 1;
}

// ---- Opening, closing and sending ----

TEST_F(ChatHud, EmptyReturnSendsNothingATypedLineGoesOutOnItsChannel) {
    game->handleEvent(keyDown(SDLK_RETURN));
    ASSERT_TRUE(game->social.chatInputActive);
    game->handleEvent(keyDown(SDLK_RETURN));
    EXPECT_FALSE(game->social.chatInputActive);
    EXPECT_TRUE(link.sent.empty()) << "an empty field closes without a request";

    game->handleEvent(keyDown(SDLK_RETURN));
    game->handleEvent(textInput("hi"));
    // Set after the text is typed and before it is sent: the channel that counts is the one at the
    // moment of sending.
    game->social.chatChannel = 3;
    game->handleEvent(keyDown(SDLK_KP_ENTER));
    ASSERT_EQ(chatRequests().size(), 1u);
    // A two-byte length with the low byte first, the text, then the channel. On channel 0 the last
    // byte is left out, as the payload of "go" further down shows.
    EXPECT_EQ(payload(chatRequests()[0]), (std::vector<uint8_t>{2, 0, 'h', 'i', 3}));
    EXPECT_TRUE(game->social.chatInput.text.empty());
    EXPECT_FALSE(game->social.chatInputActive);
}

TEST_F(ChatHud, EscapeClosesWithoutSendingAndKeepsTheText) {
    type("later");
    game->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(game->social.chatInputActive);
    EXPECT_EQ(game->social.chatInput.text, "later");
    EXPECT_TRUE(link.sent.empty());
}

// On touch the box has to unfold so that the chat can be read while typing. The input is closed in
// between, so that the second opening is a real one.
TEST_F(ChatHud, OpeningUnfoldsTheTouchChatButNotThePcStrip) {
    pcLayout = 1;
    game->openChatInput();
    EXPECT_TRUE(hud::chatFolded);
    game->closeChatInput();
    pcLayout = 0;
    game->openChatInput();
    EXPECT_FALSE(hud::chatFolded);
    EXPECT_TRUE(game->chatInUse());
}

// ---- Tabs ----

TEST_F(ChatHud, TabsTakeTapsOnlyWhileTheChatIsInUse) {
    // Folded strip (287, 379, 248, 30): tabs 49 wide, tap rows 343..378.
    ASSERT_EQ(hud::currentChatRect(), (Rect{287, 379, 248, 30}));
    EXPECT_FALSE(game->chatInUse());
    EXPECT_FALSE(game->tapChatTabs({300, 360})) << "folded, closed and no tab tap for 4 s";

    // A recent tab tap is enough to count as in use, with the strip still folded and the input
    // closed.
    game->hud.lastChatTabTap = 97;  // 3 s ago
    // The strip is 248 wide, so each of five tabs gets 248 / 5 = 49. This x is 103 from the left
    // edge, and 103 / 49 gives tab index 2. The tap also moves lastChatTabTap on to now, which
    // starts the 4 s again.
    EXPECT_TRUE(game->tapChatTabs({287 + 49 * 2 + 5, 343}));
    EXPECT_EQ(game->hud.chatTab, 2);
    EXPECT_EQ(game->social.chatChannel, 3) << "the shout tab types shouts";
    EXPECT_FLOAT_EQ(game->hud.lastChatTabTap, 100);
    // Tabs are drawn from 28 above the strip, at 351, and the tap row starts 8 higher, at 343. It
    // ends at 378, as 379 is the strip itself.
    EXPECT_FALSE(game->tapChatTabs({300, 342})) << "8 units above the drawn tab and no more";
    EXPECT_FALSE(game->tapChatTabs({300, 379}));
    EXPECT_TRUE(game->tapChatTabs({287 + 49 * 4 - 1, 370}));
    EXPECT_EQ(game->hud.chatTab, 5) << "the last tab is the system filter";
    game->now = 104.01f;
    EXPECT_FALSE(game->chatInUse()) << "the grace ends 4 s after the tap";
}

TEST_F(ChatHud, PartyAndGuildTabsTypeThereOnlyWithAPartyOrGuild) {
    // Opening the input, even with no text, puts the chat in use, which the tabs need in order to
    // take taps.
    type("");
    const Rect box = hud::currentChatRect();
    ASSERT_EQ(box, (Rect{287, 240, 248, 169})) << "the open input unfolds the box";
    const int32_t tw = box.w / 5;
    const Point partyTab{box.x + tw + 10, box.y - 10}, guildTab{box.x + 3 * tw + 10, box.y - 10};
    ASSERT_TRUE(game->tapChatTabs(partyTab));
    // Without a party the tab still changes what is shown, but typing goes to the open channel 0,
    // so no line is sent to a party that does not exist.
    EXPECT_EQ(game->social.chatChannel, 0);
    EXPECT_EQ(game->hud.chatTab, 1);
    game->social.party.push_back(PartyMember{7});
    ASSERT_TRUE(game->tapChatTabs(partyTab));
    EXPECT_EQ(game->social.chatChannel, 1);
    ASSERT_TRUE(game->tapChatTabs(guildTab));
    // The channel was 1 from the party tab. The guild tab without a guild has to set it back to 0
    // and not leave the party channel in place.
    EXPECT_EQ(game->social.chatChannel, 0);
    game->social.guildId = 12;
    ASSERT_TRUE(game->tapChatTabs(guildTab));
    EXPECT_EQ(game->social.chatChannel, 2);
}

// ---- The input overlay's taps ----

TEST_F(ChatHud, OverlayTapsSendSwallowTheBandAndPassTheRest) {
    // A true result means the tap was used up and goes no further. With the input open the band
    // down to 217 takes every tap, also where it has no button, so that a tap beside the field
    // does not make the character walk. Outside the band only the chat box takes one.
    type("go");
    const int32_t W = ScreenMetrics::width;
    EXPECT_TRUE(game->tapChatInput({W - 100, 100})) << "the band below the field";
    EXPECT_TRUE(game->tapChatInput({W - 151, 30})) << "left of the send area, in the band";
    EXPECT_TRUE(game->social.chatInputActive);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(game->control.intent.code, IntentNone) << "nothing walks";
    EXPECT_FALSE(game->tapChatInput({700, 300})) << "below the band and off the chat: on to the HUD";
    EXPECT_TRUE(game->tapChatInput({300, 300})) << "on the unfolded chat box";

    EXPECT_TRUE(game->tapChatInput({W - 150, 14}));
    EXPECT_FALSE(game->social.chatInputActive);
    ASSERT_EQ(chatRequests().size(), 1u);
    EXPECT_EQ(payload(chatRequests()[0]), (std::vector<uint8_t>{2, 0, 'g', 'o'}));

    EXPECT_FALSE(game->tapChatInput({W - 100, 100})) << "closed: the band is gone";

    // Over a window only the field row is the input's; below it the window takes the tap, also on the chat.
    type("x");
    game->items.bankWindow.open = true;
    EXPECT_TRUE(game->tapChatInput({20, 69})) << "the row's last line";
    EXPECT_FALSE(game->tapChatInput({20, 70})) << "below the row";
    EXPECT_FALSE(game->tapChatInput({W - 100, 100}));
    EXPECT_FALSE(game->tapChatInput({300, 300})) << "the chat box lies under the window";
    EXPECT_TRUE(game->social.chatInputActive);
    // The earlier "go" is still in the list, so it is emptied to let the count of 1 stand for this
    // tap alone.
    link.sent.clear();
    EXPECT_TRUE(game->tapChatInput({W - 150, 14}));
    ASSERT_EQ(chatRequests().size(), 1u) << "the send button over the window";
    EXPECT_EQ(payload(chatRequests()[0]), (std::vector<uint8_t>{1, 0, 'x'}));
}

// The send area is 712 to 837 across and 14 to 55 down, both ends included, at a width of 862. The
// cases that miss it by one unit still return true, because they lie in the band. Sending closes
// the input, so each case opens it anew.
TEST_F(ChatHud, SendAreaEdges) {
    const int32_t W = ScreenMetrics::width;
    struct Case {
        Point p;
        bool sends;
    } cases[] = {{{W - 150, 14}, true},  {{W - 25, 55}, true},  {{W - 24, 30}, false},
                 {{W - 151, 30}, false}, {{W - 100, 13}, false}, {{W - 100, 56}, false}};
    for (const Case& c : cases) {
        link.sent.clear();
        type("a");
        EXPECT_TRUE(game->tapChatInput(c.p));
        EXPECT_EQ(chatRequests().size(), c.sends ? 1u : 0u) << c.p.x << "," << c.p.y;
        game->closeChatInput();
    }
}

// ---- The input overlay's drawing ----

TEST_F(ChatHud, OverlayDimsTheBandBlocksItAndFallsBackToABlackField) {
    type("");
    game->now = 100.2f;  // caret off
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    game->drawChatInput();
    // Black at alpha 150 leaves 255 - 150 = 105 of the white. Where the field's black at 220 lies
    // on top, 105 * 35 / 255 leaves about 14.
    EXPECT_TRUE(near(px(5, 100), 105, 105, 105)) << std::hex << px(5, 100) << ": black at alpha 150 over white";
    EXPECT_TRUE(near(px(5, 217), 105, 105, 105));
    EXPECT_TRUE(near(px(5, 218), 255, 255, 255)) << "the band ends at 218";
    EXPECT_TRUE(near(px(20, 12), 14, 14, 14)) << std::hex << px(20, 12) << ": no kit or picture: black at 220";
    bool blocker = false;
    // Drawing also has to register a blocker over the whole band, to keep taps from boxes drawn
    // beneath it.
    for (const TapBox& b : game->ui.tapBoxes) blocker |= b.blocker && b.rect == Rect{0, 0, 862, 218};
    EXPECT_TRUE(blocker);

    // Over an open window: the field row alone, without the preview, blocking only itself.
    game->ui.tapBoxes.clear();
    game->items.bankWindow.open = true;
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    game->drawChatInput();
    EXPECT_TRUE(near(px(5, 69), 105, 105, 105)) << std::hex << px(5, 69);
    EXPECT_TRUE(near(px(5, 70), 255, 255, 255)) << "the row ends at 70";
    EXPECT_TRUE(near(px(5, 100), 255, 255, 255));
    EXPECT_TRUE(near(px(20, 12), 14, 14, 14)) << std::hex << px(20, 12) << ": the field as before";
    std::vector<Rect> blockers;
    for (const TapBox& b : game->ui.tapBoxes)
        if (b.blocker) blockers.push_back(b.rect);
    // Exactly one blocker of 70 lines. A second one over the old band would cut the window off
    // from taps.
    EXPECT_EQ(blockers, (std::vector<Rect>{{0, 0, 862, 70}}));
}

// ---- The HUD chat box ----

TEST_F(ChatHud, InUseChatRegistersItsButtonsAndTabsAsTheRectFunctionsGiveThem) {
    game->drawHudChat();
    EXPECT_TRUE(game->ui.tapBoxes.empty()) << "the idle strip has no buttons";

    game->hud.lastChatTabTap = game->now;  // folded, in use for 4 s
    game->drawHudChat();
    EXPECT_TRUE(hasBox(hud::chatFoldRect()));
    EXPECT_TRUE(hasBox(hud::chatHistoryRect()));
    EXPECT_FALSE(hasBox(hud::chatTextRect())) << "the speak field only in the unfolded box";
    const Rect R = hud::currentChatRect();
    // Tabs stand 49 apart but are drawn 47 wide and 26 high, which leaves a gap of 2 between them
    // and 2 above the strip.
    for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(hasBox({R.x + i * 49, R.y - 28, 47, 26})) << i;

    game->ui.tapBoxes.clear();
    // The input stays closed; the tab tap set above keeps the chat in use. The fold button lies at
    // the right end of the box: 287 + 248 - 40 = 495.
    hud::chatFolded = false;
    game->drawHudChat();
    EXPECT_EQ(hud::chatFoldRect(), (Rect{495, 240, 40, 30}));
    EXPECT_TRUE(hasBox(hud::chatFoldRect()));
    EXPECT_TRUE(hasBox(hud::chatTextRect()));
    EXPECT_TRUE(hasBox({287, 212, 47, 26})) << "tabs above the box";
}

// ---- Ticker and centre notices ----

TEST_F(ChatHud, TickerScrollsTwoPassesThenTheNextStartsOnALaterFrame) {
    // The third text is already queued and is dropped, so two entries remain. A start of -1 means
    // waiting: time runs from the first draw and not from queueing, or a long queue would run out
    // unseen.
    game->queueTicker("first");
    game->queueTicker("second");
    game->queueTicker("first");
    ASSERT_EQ(game->hud.ticker.size(), 2u);
    const Rect strip = hud::tickerRect();
    // Taken from the strip and text widths, as the running time depends on both. With a start at
    // 100 the text is still there at exactly 100 + 2 * pass and goes on the first draw after that.
    const float pass = hud::tickerPassSeconds(strip.w, game->assets.measureText("first", 15));
    clear();
    game->drawTicker();
    EXPECT_FLOAT_EQ(game->hud.ticker[0].start, 100);
    EXPECT_EQ(game->hud.ticker[1].start, -1);
    game->now = 100 + pass;  // full strength
    clear();
    game->drawTicker();
    EXPECT_TRUE(near(px(strip.x + 1, strip.y), 95, 159, 204)) << std::hex << px(strip.x + 1, strip.y);
    EXPECT_TRUE(near(px(strip.x + 1, strip.y + strip.h / 2), 5, 10, 21)) << std::hex << px(strip.x + 1, strip.y + 5);
    game->now = 100 + 2 * pass;
    game->drawTicker();
    EXPECT_EQ(game->hud.ticker.size(), 2u) << "the second pass is whole";
    game->now += 0.01f;
    clear();
    game->drawTicker();
    ASSERT_EQ(game->hud.ticker.size(), 1u);
    EXPECT_EQ(game->hud.ticker[0].start, -1) << "the next one starts when first drawn";
    EXPECT_TRUE(near(px(strip.x + 1, strip.y), 0, 0, 0)) << "nothing drawn on the removing frame";
    game->now += 0.02f;
    game->drawTicker();
    EXPECT_FLOAT_EQ(game->hud.ticker[0].start, game->now);
}

// The queue holds six, so "notice 1" falls out when the seventh arrives. The first in line starts
// when drawn at 100, still shows at 106 and is removed by the draw at 106.01. That draw shows
// nothing; the next notice starts with the draw at 106.05 and has its full 6 s from there.
TEST_F(ChatHud, CentreNoticesShowOneAtATimeForSixSeconds) {
    for (int i = 1; i <= 7; ++i)
        game->onPacket(MessageWriter(msg::CentreTextNotice).u8(0).str("notice " + std::to_string(i)).bytes);
    ASSERT_EQ(game->hud.centreNotices.size(), 6u);
    EXPECT_EQ(game->hud.centreNotices[0].text, "notice 2") << "the seventh removed the oldest";
    game->drawCentreNotices();
    EXPECT_FLOAT_EQ(game->hud.centreNotices[0].start, 100);
    EXPECT_EQ(game->hud.centreNotices[1].start, -1);

    const int32_t cx = hud::bannerCenterX(), by = hud::bannerBottom();
    game->now = 103;
    clear();
    game->drawCentreNotices();
    EXPECT_TRUE(near(px(cx, by), 221, 163, 34)) << std::hex << px(cx, by) << ": the gold edge";
    EXPECT_TRUE(near(px(cx - 5, by + 24), 221, 163, 34));
    game->now = 106;
    game->drawCentreNotices();
    EXPECT_EQ(game->hud.centreNotices.size(), 6u) << "shown for its first 6 s";
    game->now = 106.01f;
    clear();
    game->drawCentreNotices();
    ASSERT_EQ(game->hud.centreNotices.size(), 5u);
    EXPECT_TRUE(near(px(cx, by), 0, 0, 0)) << "nothing drawn on the removing frame";
    game->now = 106.05f;
    game->drawCentreNotices();
    EXPECT_FLOAT_EQ(game->hud.centreNotices[0].start, 106.05f);
    EXPECT_EQ(game->hud.centreNotices[0].text, "notice 3");
}


TEST_F(ChatHud, ChatRowsAreDrawnAsSentWhileTraditionalChineseIsShown) {
    game->language = 1;
    ChatLine l;
    l.sender = "A";
    l.text = "门门门";
    l.time = game->now;
    game->social.chatLog.push_back(l);
    // Sets the conversion switch, draws on a cleared screen and returns the whole frame, so that
    // two settings can be compared pixel by pixel.
    auto render = [&](uint8_t traditional, const std::function<void()>& draw) {
        game->assets.traditionalOn = traditional;
        clear();
        draw();
        return sdl.readPixels();
    };
    // The same text outside the chat drawer is converted: the check below can tell.
    const auto plain = [&] { game->drawChatLineText("门门门", 300, 380, 0xFFFFFFFFu); };
    // Makes sure that the switch changes these characters at all. If it did not, equal chat frames
    // would prove nothing.
    ASSERT_NE(render(0, plain), render(1, plain));

    const auto chat = [&] { game->drawHudChat(); };
    const std::vector<uint32_t> simplified = render(0, chat);
    EXPECT_EQ(render(1, chat), simplified);
    // Two blank frames would be equal too, so the row must have left some lit pixels.
    EXPECT_GT(std::count_if(simplified.begin(), simplified.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }), 20);
}


TEST_F(ChatHud, EmptyChatShowsThePlaceholderOnlyInThePcStripOrWhileInUse) {
    // Counts the pixels that are not black in the first 60 columns, where the placeholder would
    // begin.
    auto lit = [&](Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + 60; ++x) n += (px(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    clear();
    game->drawHudChat();
    EXPECT_EQ(lit(hud::currentChatRect()), 0) << "the idle touch strip stays bare";
    pcLayout = 1;
    clear();
    game->drawHudChat();
    EXPECT_GT(lit(hud::currentChatRect()), 10) << "the pc strip says where to type";
    pcLayout = 0;
    ChatLine system;
    system.text = "sys";
    system.kind = 1;
    system.time = game->now;
    game->social.chatLog.push_back(system);
    // The log is not empty here, but the tab hides its only line. The placeholder depends on what
    // the tab shows, not on what the log holds.
    game->hud.chatTab = 1;  // the party tab shows none of it
    game->hud.lastChatTabTap = game->now;
    clear();
    game->drawHudChat();
    const Rect C = hud::currentChatRect();
    // Measures only 17 lines around the middle of the strip, from 8 units in, so that anything
    // drawn along its border while in use is not taken for text.
    EXPECT_GT(lit({C.x + 8, C.y + C.h / 2 - 9, 60, 17}), 10) << "in use, nothing to show: the placeholder";
}

}  // namespace
}  // namespace kovrane::test
