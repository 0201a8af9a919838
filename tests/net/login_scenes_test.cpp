#include "net/Characters.h"
#include "net/Messages.h"
#include "net/ServerList.h"
#include "support/Harness.h"
#include "tests/support/DrawnGame.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <algorithm>

// The pre-game screens drawn headless: their widgets' tap boxes stand where the taps
// are taken, the fields take the rectangles they were drawn in, and keys route by screen.
namespace kovrane {
namespace {

using test::ScriptedLink;

struct LoginScenesTest : ::testing::Test {
    test::HeadlessSdl sdl;
    Game g;
    ScriptedLink link;
    static constexpr int32_t m = -88;
    LoginScenesTest() {
        g.renderer = sdl.renderer;
        link.install(g);
        buildServerList("127.0.0.1", 7000, {});
        g.net.loginFields[1].masked = true;
    }
    ~LoginScenesTest() override { g.renderer = nullptr; }
    std::vector<Rect> drawnBoxes() {
        g.ui.tapBoxes.clear();
        g.drawLoginScene();
        std::vector<Rect> boxes;
        for (const TapBox& b : g.ui.tapBoxes) boxes.push_back(b.rect);
        return boxes;
    }
    static bool has(const std::vector<Rect>& boxes, Rect r) { return std::find(boxes.begin(), boxes.end(), r) != boxes.end(); }
};

TEST_F(LoginScenesTest, LoginScreenButtonsAndFields) {
    g.screen = 0;
    auto boxes = drawnBoxes();
    EXPECT_TRUE(has(boxes, Rect{m + 432, 430, 262, 68})) << "login";
    EXPECT_TRUE(has(boxes, Rect{m + 455, 356, 226, 50})) << "language";
    EXPECT_TRUE(has(boxes, Rect{m + 800, 100, 70, 70})) << "quit";
    EXPECT_EQ(g.net.loginFields[1].x, m + 412);
    EXPECT_EQ(g.net.loginFields[1].y, 282);

    // A tap on the password field focuses it; a tap elsewhere leaves every field.
    giveKeys(g, TextEntry::account);
    g.onLoginSceneTap(m + 500, 300);
    EXPECT_TRUE(g.net.loginFields[1].focused);
    EXPECT_FALSE(g.net.loginFields[0].focused);
    EXPECT_TRUE(SDL_IsTextInputActive());
    g.onLoginSceneTap(5, 5);
    EXPECT_FALSE(g.net.loginFields[0].focused || g.net.loginFields[1].focused);
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Tab twice returns to the account field.
    giveKeys(g, TextEntry::account);
    g.onLoginSceneKey(test::keyDown(SDLK_TAB));
    EXPECT_TRUE(g.net.loginFields[1].focused);
    g.onLoginSceneKey(test::keyDown(SDLK_TAB));
    EXPECT_TRUE(g.net.loginFields[0].focused);
    EXPECT_FALSE(g.net.loginFields[1].focused);
}

TEST_F(LoginScenesTest, LanguageCyclesAndQuit) {
    g.screen = 0;
    g.statusText = "x";
    g.onLoginSceneTap(m + 500, 380);
    EXPECT_EQ(g.language, 1);
    EXPECT_FALSE(g.traditional);
    EXPECT_TRUE(g.statusText.empty());
    g.onLoginSceneTap(m + 500, 380);
    EXPECT_TRUE(g.traditional);
    g.onLoginSceneTap(m + 500, 380);
    EXPECT_EQ(g.language, 0);
    EXPECT_FALSE(g.traditional);
    g.onLoginSceneTap(m + 870, 169);
    EXPECT_TRUE(g.quitRequested);
}

TEST_F(LoginScenesTest, EnterRoutesByScreen) {
    g.screen = 0;
    g.net.loginFields[0].text = "a";
    g.onLoginSceneKey(test::keyDown(SDLK_RETURN));
    EXPECT_EQ(g.statusText, "아이디와 비밀번호를 넣어 주세요");

    g.screen = 2;
    g.onLoginSceneKey(test::keyDown(SDLK_KP_ENTER));
    EXPECT_EQ(g.statusText, "능력치를 받는 중이에요");

    g.screen = 1;
    g.net.characters.resize(1);
    g.net.characters[0].name = "abc";
    g.onLoginSceneKey(test::keyDown(SDLK_RETURN));
    EXPECT_EQ(link.opcodes(), (std::vector<uint8_t>{msg::EnterGameRequest}));

    g.screen = 4;
    link.connected = true;
    g.net.connectedServer = g.net.serverIndex = 0;
    g.onLoginSceneKey(test::keyDown(SDLK_RETURN));
    EXPECT_EQ(g.screen, 1) << "Enter on the connected server opens the character list";
}

TEST_F(LoginScenesTest, CharacterScreensShowTheirWidgets) {
    g.screen = 1;
    g.net.characters.resize(2);
    auto boxes = drawnBoxes();
    const int32_t c = (960 - 137) / 2;
    for (int32_t y : {120, 224, 328, 431}) EXPECT_TRUE(has(boxes, Rect{0, y, 214, 54})) << y;
    EXPECT_TRUE(has(boxes, Rect{c - 170, 486, 56, 64}));
    EXPECT_TRUE(has(boxes, Rect{c + 114, 486, 56, 64}));
    g.net.characters.resize(1);
    boxes = drawnBoxes();
    EXPECT_FALSE(has(boxes, Rect{c + 114, 486, 56, 64})) << "one character: no arrows";

    g.screen = 2;
    boxes = drawnBoxes();
    EXPECT_TRUE(has(boxes, Rect{960 - 300, 483, 166, 46})) << "create";
    EXPECT_TRUE(has(boxes, Rect{133, 425, 169, 55})) << "reroll";
    EXPECT_TRUE(has(boxes, Rect{960 - 91, 227 + 52 * 4, 40, 42})) << "mouth: next";
    EXPECT_EQ(g.net.loginFields[3].x, m + 460);
    g.onLoginSceneTap(m + 470, 370);
    EXPECT_TRUE(g.net.loginFields[3].focused) << "the name field takes the focus on this screen";
    g.onLoginSceneTap(m + 420, 230);
    EXPECT_FALSE(g.net.loginFields[0].focused) << "the account field does not";
}

// The new-character screen reached as a player reaches it: drawn frames, the list's new button clicked through
// Game::handleEvent, then the name typed and Enter pressed with no tap on the name field: the field holds the
// typing from the screen's first frame, and the create request carries it.
struct NewCharacterName : ::testing::Test {
    test::HeadlessSdl sdl{960, 640};
    Game g;
    test::ScriptedLink link;

    NewCharacterName() {
        test::drawWindowsOn(g, sdl.renderer);
        g.windowW = 960;
        g.windowH = 640;
        link.install(g);
        buildServerList("127.0.0.1", 7000, {});
        for (const char* name : {"alpha", "beta"}) {
            CharacterEntry e;
            e.name = name;
            g.net.characters.push_back(e);
        }
        g.screen = 1;
    }
    ~NewCharacterName() override { g.renderer = nullptr; }
    void click(int x, int y) {
        g.render();
        g.handleEvent(test::mouseButton(true, x, y));
        g.handleEvent(test::mouseButton(false, x, y));
        g.render();
    }
};

TEST_F(NewCharacterName, TheNameFieldTakesTheTypingAsTheScreenOpens) {
    // Some taps on the list first: on the list nothing takes text.
    click(400, 300);
    click(100, 355);  // the new character button
    ASSERT_EQ(g.screen, 2);
    EXPECT_TRUE(g.net.loginFields[3].focused);
    EXPECT_TRUE(SDL_IsTextInputActive());
    g.onPacket(test::MessageWriter(msg::AbilityRollReply).u8(10).u8(11).u8(12).u8(13).u8(14).bytes);

    link.sent.clear();
    g.handleEvent(test::textInput("새별"));
    g.handleEvent(test::keyDown(SDLK_RETURN));
    ASSERT_EQ(link.sent.size(), 1u);
    const Packet& sent = link.sent[0];
    ASSERT_GE(sent.size(), 3u + 2 + 6);
    EXPECT_EQ(sent[2], msg::CreateCharacterRequest);
    EXPECT_EQ(std::string(sent.begin() + 5, sent.begin() + 5 + sent[3]), "새별") << "the name typed on arrival";

    // A tap elsewhere leaves it, as it leaves every field.
    click(700, 600);
    EXPECT_FALSE(g.net.loginFields[3].focused);
    g.handleEvent(test::textInput("x"));
    EXPECT_EQ(g.net.loginFields[3].text, "새별");
}

}  // namespace
}  // namespace kovrane
