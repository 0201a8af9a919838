// The support window's taps and keys: the half-open close and send rects, the input's focus, a tap
// outside swallowed, Enter, Escape and the back key, the 500-character rule on typed and pasted Hangul
// and CJK text, and the toast of an empty send; requests compared byte for byte.

#include "social/SupportWindow.h"
#include "tests/ui/window_support.h"

#include <SDL.h>

#include <string>

namespace kovrane::test {
namespace {

// The piece is a string because one character here takes several bytes, which the fill constructor
// of std::string cannot repeat.
std::string supportWinRepeat(const std::string& piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

struct SupportWindowTaps : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        // At this width the window starts at x 30. The fixed tap positions in the tests depend on
        // it: the input covers x 58 to 759, send 770 to 901 and close 858 to 913.
        ScreenMetrics::width = 960;
        ScreenMetrics::safeLeft = 0;
        ScreenMetrics::safeRight = 0;
        // A known clock, so a toast raised before a test moves the time must carry 50 as its
        // start.
        g->now = 50;
        g->openSupportWindow();
        // Opening the window sends a fetch. It is dropped here so that each test sees only the
        // packets it caused.
        link.sent.clear();
        // The fetch of the opening is answered: nothing is pending.
        chat().pending = false;
        chat().token = "0123456789abcdef0123";
        chat().lastId = 7;
    }
    SupportChat& chat() { return g->social.supportChat; }
    TextField& input() { return g->social.supportInput; }
    bool tapAt(int32_t x, int32_t y) { return g->onSupportClick(packClick(x, y)); }
    bool key(SDL_Keycode k, bool repeat = false) { return g->onSupportTextEvent(keyDown(k, repeat)); }
    bool type(const std::string& text) { return g->onSupportTextEvent(textInput(text.c_str())); }
    // The packet expected for a sent text. The token and the id 7 repeat what SetUp stored, so
    // change them in both places.
    Packet sendOf(const std::string& text) {
        return makePacket(209, supportChatPayload(2, "0123456789abcdef0123", 7, text));
    }
};

TEST_F(SupportWindowTaps, TheCloseButtonIsHalfOpen) {
    struct Case {
        int32_t x, y;
        // The box is 56 pixels each way from 858, 28, so 913 and 83 are the last inside and 914
        // and 84 the first outside.
        bool closes;
    } cases[] = {{858, 28, true}, {913, 83, true}, {857, 50, false}, {914, 50, false}, {880, 27, false},
                 {880, 84, false}};
    for (const Case& c : cases) {
        // An earlier case may have closed the window, so each one starts from a freshly opened
        // one.
        g->closeSupportWindow();
        g->openSupportWindow();
        // The tap is taken even when it misses the button; only the closing differs.
        EXPECT_TRUE(tapAt(c.x, c.y));
        EXPECT_EQ(!chat().open, c.closes) << c.x << "," << c.y;
    }
}

TEST_F(SupportWindowTaps, EveryTapIsTakenWhileOpenAndNoneWhileClosed) {
    g->now = 80;
    EXPECT_TRUE(tapAt(5, 5)) << "outside the window";
    EXPECT_FLOAT_EQ(chat().lastActivity, 80);
    // This point is outside the window too, which ends at x 930, yet the tap must not reach what
    // lies behind.
    EXPECT_TRUE(g->onWindowClick(packClick(950, 630))) << "the window table routes to it";
    g->closeSupportWindow();
    g->now = 90;
    EXPECT_FALSE(tapAt(400, 300));
    EXPECT_FLOAT_EQ(chat().lastActivity, 80) << "a closed window notes no activity";
}

TEST_F(SupportWindowTaps, TheInputTakesTheFocusAndATapElsewhereTakesItAway) {
    // The chat input is active first, to show that the support input takes the typing over from
    // it.
    g->openChatInput();
    // The taps below still use plain layout positions, so neither the scale nor the offset may
    // enter the hit test.
    g->uiScale = 2;
    g->viewOffsetX = 4;
    EXPECT_TRUE(tapAt(58, 542));  // the input's corner
    EXPECT_TRUE(input().focused);
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A half-composed syllable: a tap inside the focused input must not throw it away, while
    // losing the focus must.
    input().composition = "ㅎ";
    EXPECT_TRUE(tapAt(759, 597));  // the other corner: the focus stays
    EXPECT_TRUE(input().focused);
    EXPECT_EQ(input().composition, "ㅎ");

    EXPECT_TRUE(tapAt(760, 560));  // between the input and the send button
    EXPECT_FALSE(input().focused);
    EXPECT_TRUE(input().composition.empty());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_TRUE(chat().open);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(SupportWindowTaps, SendButtonSendsTheInputAndAnEmptyOneShowsTheToast) {
    // Spaces and tabs alone count as nothing to send.
    input().text = "  \t";
    EXPECT_TRUE(tapAt(770, 542));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(chat().statusText, "보낼 글을 써 주세요");
    EXPECT_FLOAT_EQ(chat().statusTime, 50);
    EXPECT_TRUE(supportToastShown(chat(), 53.9f));
    EXPECT_FALSE(supportToastShown(chat(), 54));

    input().text = "결제가 안 돼요";
    // The focus is given by hand so that its loss on sending can be seen.
    giveKeys(*g, TextEntry::support);
    EXPECT_TRUE(tapAt(901, 597));
    EXPECT_EQ(link.sent, std::vector<Packet>{sendOf("결제가 안 돼요")});
    EXPECT_TRUE(chat().sending);
    EXPECT_FALSE(input().focused) << "sending takes the focus";
    EXPECT_EQ(input().text, "결제가 안 돼요") << "the text stays until the server accepts it";
    EXPECT_TRUE(tapAt(770, 542));
    EXPECT_EQ(link.sent.size(), 1u) << "a second tap while the send is under way";
    EXPECT_TRUE(tapAt(902, 560));
    EXPECT_TRUE(tapAt(769, 560));
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(SupportWindowTaps, EnterFocusesThenSendsAndEscapeOnlyTakesTheFocus) {
    EXPECT_FALSE(key(SDLK_a)) << "without focus only Enter is taken";
    EXPECT_FALSE(type("a"));
    // Only a fresh press may focus, so an Enter key still held down from something else does not
    // open the input.
    EXPECT_FALSE(key(SDLK_RETURN, true)) << "a repeat gives no focus";
    EXPECT_FALSE(input().focused);
    EXPECT_TRUE(key(SDLK_KP_ENTER));
    EXPECT_TRUE(input().focused);

    // The later time shows that this toast was raised by Enter.
    g->now = 60;
    EXPECT_TRUE(key(SDLK_RETURN)) << "Enter in the focused empty input";
    EXPECT_EQ(chat().statusText, "보낼 글을 써 주세요");
    EXPECT_FLOAT_EQ(chat().statusTime, 60);
    EXPECT_TRUE(link.sent.empty());

    EXPECT_TRUE(type("안녕"));
    // Composed text is shown after the typed text but is not part of it until it is committed.
    EXPECT_TRUE(g->onSupportTextEvent(textEditing("하")));
    EXPECT_EQ(input().displayText(), "안녕하");
    SDL_Event up{};
    up.type = SDL_KEYUP;
    // While focused, the input also takes key releases, so they do not reach the game; mouse
    // movement is left to others.
    EXPECT_TRUE(g->onSupportTextEvent(up));
    EXPECT_FALSE(g->onSupportTextEvent(mouseMotion(3, 3)));

    EXPECT_TRUE(key(SDLK_ESCAPE));
    EXPECT_FALSE(input().focused);
    EXPECT_TRUE(input().composition.empty());
    EXPECT_TRUE(chat().open) << "Escape with the focus only takes the focus";
    // The unfinished "하" is gone, but what was committed stays for the next time the input is
    // used.
    EXPECT_EQ(input().text, "안녕");

    // The input has no focus at this point, so this Enter gives it back instead of sending "안녕".
    EXPECT_TRUE(key(SDLK_RETURN));
    EXPECT_TRUE(key(SDLK_AC_BACK));
    EXPECT_FALSE(input().focused) << "the application back key too";
}

TEST_F(SupportWindowTaps, EscapeThroughTheEventLoopTakesTheFocusThenClosesTheWindow) {
    key(SDLK_RETURN);
    ASSERT_TRUE(input().focused);
    // Both presses go through the event loop, where the focused input comes first. The second
    // finds no focus and so reaches the window.
    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(input().focused);
    EXPECT_TRUE(chat().open);
    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(chat().open) << "the back key closes the window";
}

TEST_F(SupportWindowTaps, ALineFeedInTypedTextSends) {
    key(SDLK_RETURN);
    type("문의");
    EXPECT_TRUE(type("\n"));
    // The line feed works as Enter and is not part of the message sent.
    EXPECT_EQ(link.sent, std::vector<Packet>{sendOf("문의")});
}

TEST_F(SupportWindowTaps, HangulAndCjkStopAtFiveHundredCharactersAndAPasteOverItIsRefusedWhole) {
    key(SDLK_RETURN);
    // The text is set directly, past the limit check, to stand one character below it.
    input().text = supportWinRepeat("가", 499);
    input().composition = "나";
    EXPECT_TRUE(type("나"));
    EXPECT_EQ(utf8Count(input().text), 500u) << "the 500th character";
    EXPECT_TRUE(input().composition.empty());
    input().composition = "다";
    // The event is still taken when the character is refused, so it does not go on to other
    // handlers.
    EXPECT_TRUE(type("다"));
    EXPECT_EQ(utf8Count(input().text), 500u) << "a 501st is refused";
    EXPECT_TRUE(input().composition.empty()) << "and its composition goes";

    input().text = supportWinRepeat("中", 498);
    // 498 + 3 would be 501, so all three are refused; the two below make exactly 500 and fit.
    EXPECT_TRUE(type("中文字"));
    EXPECT_EQ(input().text, supportWinRepeat("中", 498)) << "no part of a paste over the limit";
    EXPECT_TRUE(type("中文"));
    EXPECT_EQ(input().text, supportWinRepeat("中", 498) + "中文");

    // Backspace removes one whole character.
    EXPECT_TRUE(key(SDLK_BACKSPACE));
    // Removing a single byte would leave a broken character, as each of these takes three.
    EXPECT_EQ(input().text, supportWinRepeat("中", 499));

    // 500 four-byte characters fill the 2000 bytes exactly.
    input().text = supportWinRepeat("\xF0\x9F\x98\x80", 499);
    EXPECT_TRUE(type("\xF0\x9F\x98\x80"));
    EXPECT_EQ(input().text.size(), 2000u);
}

}  // namespace
}  // namespace kovrane::test
