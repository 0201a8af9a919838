/*
 * Sends SDL events through Game::handleEvent and checks who gets them. The order of the receivers
 * is what counts: the entry gate, prompts, text fields and captured taps can each keep an event
 * from the world's pointer router. The tests see whether the router was reached by the state it
 * leaves behind, mainly mouse mode and the pointer position. Outside the world, the login fields
 * and the quit prompt take the input instead.
 */
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// SetUp clears mouse mode first, so routed() turning true can only come from an event sent by the
// test. typeIntoChat opens the input before typing, as the text needs an active field to land in.
struct RoutingFixture : ::testing::Test {
    MetricsGuard guard;
    std::unique_ptr<Game> g = worldGame();
    // An input event that reaches the world's pointer router puts the world in mouse mode.
    void SetUp() override { g->control.mouseInUse = false; }
    bool routed() const { return g->control.mouseInUse; }
    void typeIntoChat(const char* text) {
        g->openChatInput();
        g->handleEvent(textInput(text));
    }
};

TEST_F(RoutingFixture, QuitAndWindowEvents) {
    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    size.window.data1 = 1440;
    size.window.data2 = 810;
    g->handleEvent(size);
    EXPECT_EQ(g->windowW, 1440);
    EXPECT_EQ(g->windowH, 810);
    // Both are set as if held down. A release that happens while the window has no focus may never
    // arrive, so losing focus has to clear them or they would stay stuck.
    g->control.altHeld = true;
    g->control.leftButtonDown = true;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    g->handleEvent(focus);
    EXPECT_FALSE(g->control.altHeld) << "window events go on to the pointer router";
    EXPECT_FALSE(g->control.leftButtonDown);
    g->handleEvent(simpleEvent(SDL_QUIT));
    EXPECT_TRUE(g->quitRequested);
}

// Return and the keypad's Enter act alike. An open window, here the bank, keeps Enter from opening
// the chat.
TEST_F(RoutingFixture, EnterOpensTheChatOnlyWithoutWindowsAndSendsOnTheSecond) {
    g->handleEvent(keyDown(SDLK_RETURN));
    EXPECT_TRUE(g->social.chatInputActive);
    g->handleEvent(textInput("hello"));
    EXPECT_EQ(g->social.chatInput.text, "hello");
    g->handleEvent(keyDown(SDLK_KP_ENTER));
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_EQ(g->social.chatInput.text, "");
    g->items.bankWindow.open = true;
    g->handleEvent(keyDown(SDLK_RETURN));
    EXPECT_FALSE(g->social.chatInputActive);
}

// A line break can also arrive as typed text instead of a key press, and it must send the line
// rather than become part of it.
TEST_F(RoutingFixture, TypedLineFeedSendsTheChatLine) {
    typeIntoChat("hi");
    g->handleEvent(textInput("\n"));
    EXPECT_FALSE(g->social.chatInputActive);
}

TEST_F(RoutingFixture, EscapeWhileTypingStepsBackButNotOnRepeat) {
    typeIntoChat("hi");
    g->handleEvent(keyDown(SDLK_ESCAPE, true));
    EXPECT_TRUE(g->social.chatInputActive) << "a held Escape does nothing";
    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(g->social.chatInputActive);
    EXPECT_FALSE(g->social.chatInput.focused);
}

// The gate blocks from an alpha of 0.5 upwards; 0.49 lets the mouse through again. Text, Backspace
// and clicks are swallowed, so the chat still reads "ab", but Escape has to work or the player
// could not step back during the fade.
TEST_F(RoutingFixture, EntryGateLetsOnlyTheBackKeysThrough) {
    typeIntoChat("ab");
    g->world.worldGate.alpha = 0.5f;
    g->handleEvent(textInput("cd"));
    g->handleEvent(keyDown(SDLK_BACKSPACE));
    g->handleEvent(mouseButton(true, 10, 10));
    EXPECT_EQ(g->social.chatInput.text, "ab");
    EXPECT_FALSE(routed());
    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(g->social.chatInputActive) << "Escape reaches the back action";
    g->world.worldGate.alpha = 0.49f;
    g->handleEvent(mouseButton(true, 10, 10));
    EXPECT_TRUE(routed());
    EXPECT_EQ(g->control.pointerPos[0], 10);
}

// Escape peels off one layer at a time: the first press takes the focus from the field, the second
// opens the quit prompt. Enter then belongs to the prompt, since handing it to the login screen
// would not quit.
TEST_F(RoutingFixture, OutsideTheWorldEventsGoToTheLoginFields) {
    g->screen = 0;
    giveKeys(*g, TextEntry::account);
    g->handleEvent(textInput("someone"));
    EXPECT_EQ(g->net.loginFields[0].text, "someone");
    EXPECT_TRUE(g->net.loginFields[1].text.empty());
    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(g->net.loginFields[0].focused) << "the back key first leaves the field";
    g->handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_TRUE(g->net.quitPromptOpen);
    g->handleEvent(keyDown(SDLK_RETURN));
    EXPECT_TRUE(g->quitRequested) << "the quit prompt takes Enter before the login screen";
    // The world's router would have opened the game menu on the second Escape.
    EXPECT_FALSE(g->travel.menuWindow.open);
}

TEST_F(RoutingFixture, CapturedPressGoesNoFurther) {
    g->control.mouseInUse = true;
    ScreenMetrics::uiScale = 1;
    g->ui.lastTapBoxes = {TapBox{{0, 0, 50, 50}, {0, 0, 50, 50}, 0, 0, 0}};
    // -1 is a position no press sets, so it shows whether the router ran. The press at (10, 10)
    // falls inside the 50 by 50 box and is kept by the interface.
    g->control.pointerPos[0] = g->control.pointerPos[1] = -1;
    g->handleEvent(mouseButton(true, 10, 10));
    EXPECT_EQ(g->control.pointerPos[0], -1) << "the router never saw the press";
    g->handleEvent(mouseButton(true, 300, 300, 0, SDL_BUTTON_RIGHT));
    EXPECT_EQ(g->control.pointerPos[0], 300) << "other buttons are not captured";
}

TEST_F(RoutingFixture, WheelGoesToThePointerRouterAndStops) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    g->handleEvent(wheel);
    EXPECT_TRUE(routed());
}

// After a target reset the contents of render targets are lost, so just frameTarget is dropped and
// the cached picture stays. After a device reset no texture is usable any more, so the cache must
// be emptied too.
TEST_F(RoutingFixture, DeviceResetEmptiesTheTextureCacheTargetResetKeepsIt) {
    HeadlessSdl sdl(64, 64);
    g->renderer = sdl.renderer;
    g->assets.renderer = sdl.renderer;
    auto addTexture = [&] {
        Picture p;
        p.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
        g->assets.textures["ui/a.png"] = p;
    };
    addTexture();
    g->frameTarget = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    g->handleEvent(simpleEvent(SDL_RENDER_TARGETS_RESET));
    EXPECT_EQ(g->frameTarget, nullptr);
    EXPECT_EQ(g->assets.textureCount(), 1);
    g->frameTarget = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    g->handleEvent(simpleEvent(SDL_RENDER_DEVICE_RESET));
    EXPECT_EQ(g->frameTarget, nullptr);
    EXPECT_EQ(g->assets.textureCount(), 0);
    // sdl is local and goes away before the fixture's Game does, so the game lets go of the
    // renderer here.
    g->renderer = nullptr;
}

}  // namespace
}  // namespace kovrane::test
