#include "tests/net/WorldLinkFixture.h"

#include "travel/GameMenuRules.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

// The game menu against the fake game server through the real link: the switches clicked in the menu reach the
// server, which then keeps whispers and trade requests from the player; after a restart (a new client on the same
// preferences folder) the settings are read back, the language is the chosen one, and the fresh entry tells the
// server again what is switched off.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct GameMenuLink : test::WorldLinkFixture {
    void clickMenu(Game& game, int32_t x, int32_t y) {
        game.travel.menuWindow.open = true;
        game.onWindowClick(packClick(gameMenuLeft(ScreenMetrics::width) + x, y));
    }
    void clickRow(Game& game, int32_t row) {
        const Rect r = settingsRowRect(gameMenuRect(ScreenMetrics::width), row);
        game.travel.menuWindow.open = true;
        game.onWindowClick(packClick(r.x + 5, r.y + 27));
    }
    bool updateGameUntil(Game& game, const std::function<bool()>& done) {
        return test::waitUntil(
            [&] {
                game.update(0.016f);
                return done();
            },
            15000);
    }
    // What enter does for the fixture's game, for a second one.
    void enterWith(Game& game, const FakeGameProcess& fake) {
        game.net.loginFields[0].text = "tester";
        game.net.loginFields[1].text = "test1234";
        game.net.link.handshakeTimeoutMs = 4000;
        buildServerList("127.0.0.1", fake.port, {});
        game.host = "127.0.0.1";
        game.net.serverIndex = 1;
        game.connectAndLogin();
        ASSERT_TRUE(updateGameUntil(game, [&] { return game.screen == 4 && game.net.serverLoggedIn; }))
            << game.statusText;
        game.enterSelectedServer();
        ASSERT_TRUE(updateGameUntil(game, [&] { return game.screen == 1; })) << game.statusText;
        game.sendEnterGame();
        ASSERT_TRUE(updateGameUntil(game, [&] { return game.screen == 3; })) << game.statusText;
    }
};

TEST_F(GameMenuLink, SettingsReachTheServerAndSurviveARestart) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.ownId != 0; }));
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    EXPECT_TRUE(fake.waitFor("event option", 0, 0).empty()) << "everything allowed: nothing told at entry";
    g.sendChatLine("/whisperme");
    EXPECT_EQ(fake.waitFor("event whisper", 1), std::vector<std::string>{"event whisper Rowan"});

    clickRow(g, 6);           // whispers refused
    clickRow(g, 8);           // trade requests refused
    clickRow(g, 4);           // translation off
    clickRow(g, 1);           // reduced motion (client only)
    clickMenu(g, 274 + 204 + 5, 300);  // the farthest view
    clickMenu(g, 700, 420);   // Simplified Chinese
    clickMenu(g, 700, 420);   // Traditional Chinese
    clickMenu(g, 550, 250);   // UI size plus
    EXPECT_EQ(fake.waitFor("event option", 5),
              (std::vector<std::string>{"event option 12", "event option trade refuse 1", "event option 16",
                                        "event option 14", "event option 14"}));
    g.sendChatLine("/whisperme");
    g.sendChatLine("/traderq");
    {
        const std::vector<std::string> lines = fake.waitFor("event whisper", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "event whisper refused Rowan");
    }
    EXPECT_EQ(fake.waitFor("event trade request refused", 1).size(), 1u);
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    for (int i = 0; i < 10; ++i) g.update(0.016f);
    EXPECT_EQ(g.trade.deal.requesterId, 0) << "no trade request reached the player";
    const float uiFactor = g.options.uiFactor;

    // The restart: a new client on the same preferences folder and a new connection.
    g.net.link.close();
    Game again;
    again.initInfoWindows();
    EXPECT_EQ(again.language, 1);
    EXPECT_TRUE(again.traditional);
    EXPECT_EQ(again.options.toggles[1], 0);
    EXPECT_EQ(again.options.toggles[3], 0);
    EXPECT_FALSE(again.options.translate);
    EXPECT_TRUE(again.options.lessMotion);
    EXPECT_EQ(again.options.zoom, 2);
    EXPECT_FLOAT_EQ(again.options.uiFactor, uiFactor);
    ASSERT_NO_FATAL_FAILURE(enterWith(again, fake));
    ASSERT_TRUE(updateGameUntil(again, [&] { return again.ownId != 0 && !again.travel.optionsPending; }));
    EXPECT_EQ(fake.waitFor("event option", 8),
              (std::vector<std::string>{"event option 12", "event option trade refuse 1", "event option 16",
                                        "event option 14", "event option 14", "event option 12",
                                        "event option trade refuse 1", "event option 16"}))
        << "the fresh entry repeats the switches that are off, not the language";
    again.sendChatLine("/whisperme");
    {
        const std::vector<std::string> lines = fake.waitFor("event whisper", 3);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.back(), "event whisper refused Rowan");
    }
    again.net.link.close();
}

}  // namespace
}  // namespace kovrane
