#include "LocalWorldFixture.h"

// The local test world as the README's run command starts it, driven through the client's own
// screens from the login with the README's account on the preselected server to the world entry
// of a newly made character.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct LocalWorld : test::LocalWorldFixture {};

TEST_F(LocalWorld, TheReadmeAccountLogsInOnThePreselectedServerAndEntersANewCharacter) {
    ASSERT_NO_FATAL_FAILURE(bringInGeneratedContent());
    FakeGameProcess fake;  // as tools/run-local.sh starts it, on a free port
    useFakeGame(fake);

    // Every server of the list answers.
    ASSERT_GE(serverCount(), 2);
    for (int32_t i = 0; i < serverCount(); ++i)
        EXPECT_EQ(probeHost("127.0.0.1", serverAt(i).port, 2000), serverSmooth) << serverAt(i).key;
    EXPECT_EQ(g.net.serverIndex, 0) << "the first server is preselected";

    // The login screen: the README's account and password, then the login button.
    ASSERT_NO_FATAL_FAILURE(logIn("tester", "test1234"));
    EXPECT_EQ(g.net.connectedServer, 0) << "logged in on the preselected server";
    EXPECT_EQ(fake.waitFor("event login tester", 1).size(), 1u);

    // The server select: start on the preselected server, straight to its character list.
    ASSERT_NO_FATAL_FAILURE(startOnServer());
    ASSERT_EQ(g.net.characters.size(), 2u) << "the account's sample characters";

    // A new character: its screen rolls the abilities; a name, then create.
    tap(100, 350);
    ASSERT_EQ(g.screen, 2);
    ASSERT_TRUE(framesUntil([&] { return g.net.abilitiesRolled; }));
    tap(m() + 500, 375);
    ASSERT_TRUE(g.net.loginFields[3].focused);
    type("새별");
    tap(width() - 200, 500);
    ASSERT_TRUE(framesUntil([&] { return g.screen == 1 && g.net.characters.size() == 3; })) << g.statusText;
    EXPECT_EQ(g.net.characters[2].name, "새별");

    // Enter the world with it.
    while (g.net.selectedCharacter != 2) tap((width() - 137) / 2 + 120, 500);
    tap(100, 150);
    EXPECT_EQ(g.ownName, "새별");
    EXPECT_EQ(fake.waitFor("event enter known", 1).size(), 1u);
    // The world entry: the generated map 1, then the snapshots with the world around the new character.
    ASSERT_TRUE(framesUntil([&] { return g.screen == 3; })) << g.statusText;
    EXPECT_EQ(g.ownId, 1000);
    EXPECT_EQ(g.world.map.mapId, 1u);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            g.update(0.016f);
            return g.entities.count(1000) && g.entities.count(3001);
        },
        5000));
    EXPECT_EQ(prefs.read("last_login.txt"), "tester\n127.0.0.1\nz1\n");
}

// The name field on the new-character screen, typed into letter by letter: it takes 32 bytes; the
// create button sends what it holds and the server refuses a name outside the rule, as the name
// check button says beforehand.
TEST_F(LocalWorld, ANameOutsideTheRuleIsRefusedOnTheCreatePress) {
    ASSERT_NO_FATAL_FAILURE(bringInGeneratedContent());
    FakeGameProcess fake;
    useFakeGame(fake);
    ASSERT_NO_FATAL_FAILURE(logIn("tester", "test1234"));
    ASSERT_NO_FATAL_FAILURE(startOnServer());
    ASSERT_EQ(g.net.characters.size(), 2u);
    tap(100, 350);
    ASSERT_EQ(g.screen, 2);
    ASSERT_TRUE(framesUntil([&] { return g.net.abilitiesRolled; }));
    tap(m() + 500, 375);
    ASSERT_TRUE(g.net.loginFields[3].focused);
    const TextField& field = g.net.loginFields[3];

    // 32 bytes: the 33rd letter, and a 3-byte syllable after 30 letters, find no room.
    for (int i = 0; i < 33; ++i) type("a");
    EXPECT_EQ(field.text, std::string(32, 'a'));
    for (int i = 0; i < 2; ++i) g.onLoginSceneKey(test::keyDown(SDLK_BACKSPACE));
    type("가");
    EXPECT_EQ(field.text, std::string(30, 'a'));
    type("bc");
    EXPECT_EQ(field.text, std::string(30, 'a') + "bc");

    // A name the name check turns down: the create press sends it, and the server's answer says why.
    for (int i = 0; i < 32; ++i) g.onLoginSceneKey(test::keyDown(SDLK_BACKSPACE));
    type("a");
    type("!");
    ASSERT_EQ(field.text, "a!");
    tap(m() + 550, 470);
    EXPECT_EQ(g.statusText, "이름은 2~12글자, 한글·한자·영문·숫자만 돼요");
    tap(width() - 200, 500);
    ASSERT_EQ(fake.waitFor("event create", 1), std::vector<std::string>{"event create 4"});
    ASSERT_TRUE(framesUntil(
        [&] { return g.statusText == "이름은 한글·한자·영문·숫자 2~12글자예요 (띄어쓰기·기호는 안 돼요)"; }))
        << g.statusText;
    EXPECT_EQ(g.screen, 2);
    EXPECT_EQ(g.net.characters.size(), 2u);
}

}  // namespace
}  // namespace kovrane
