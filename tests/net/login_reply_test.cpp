/*
 * Feeds hand-built server messages to the game's login handlers and compares the screen, status
 * text, server status and link afterwards. Effects outside the Game object are read back from
 * last_login.txt and client.log, which land in temporary folders set up by the fixture. State left
 * by one reply carries into the next, so a test with several replies sets the screen again
 * wherever its next step depends on it.
 */
#include "core/Prefs.h"
#include "net/Login.h"
#include "net/PacketReader.h"
#include "net/ServerList.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// What each LoginReply result does by the screen it arrives on, the reconnect's
// re-entry, VersionNotice and ServerBusyNotice, against the scripted link.
namespace kovrane {
namespace {

using test::MessageWriter;
using test::ScriptedLink;
using Bytes = std::vector<uint8_t>;

// The two folders are declared first because prefsEnv and cwd read their paths while being built.
// Destruction runs in reverse, so the environment and working directory scopes end before the
// folders go.
struct LoginReplyTest : ::testing::Test {
    test::TempDir prefs, work;
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::ScopedCwd cwd{work.path};
    Game g;
    ScriptedLink link;
    LoginReplyTest() {
        resetPrefsFolderForTest();
        buildServerList("127.0.0.1", 7000, {});
        link.install(g);
        g.net.loginFields[0].text = "player1";
        g.net.loginFields[1].text = "secret-pw";
        g.host = "127.0.0.1";
    }
    // The body runs before the members are destroyed, so this reset comes while prefsEnv is still
    // in scope.
    ~LoginReplyTest() override { resetPrefsFolderForTest(); }

    // Calls the handler directly, without onPacket. Every character gets the same filler after its
    // name, so tests can tell entries apart by name and position alone. The count is one byte,
    // which limits names to 255.
    void reply(uint8_t result, const std::vector<std::string>& names = {}) {
        MessageWriter w(msg::LoginReply);
        w.u8(result).u8(static_cast<uint8_t>(names.size()));
        for (const std::string& n : names) w.str(n).u8(0).u16(1).u32(0);
        PacketReader r = PacketReader::ofMessage(w.bytes);
        g.onLoginReply(r);
    }
};

TEST_F(LoginReplyTest, SuccessFromTheLoginScreenOpensTheServerList) {
    g.screen = 0;
    g.net.serverIndex = 1;
    // A stale choice, out of range for the two characters that arrive, shows that success puts the
    // selection back to 0.
    g.net.selectedCharacter = 5;
    g.statusText = "접속 중…";
    reply(1, {"a", "b"});
    EXPECT_EQ(g.screen, 4);
    EXPECT_TRUE(g.statusText.empty());
    EXPECT_EQ(g.net.selectedCharacter, 0);
    EXPECT_EQ(g.net.connectedServer, 1);
    EXPECT_TRUE(g.net.serverLoggedIn);
    EXPECT_EQ(serverStatus(1), serverSmooth);
    EXPECT_EQ(g.net.characters.size(), 2u);
    EXPECT_EQ(link.closes, 0);
    EXPECT_EQ(prefs.read("last_login.txt"), "player1\n127.0.0.1\ntest\n");
}

TEST_F(LoginReplyTest, SuccessFromTheServerListGoesToTheCharacters) {
    g.screen = 4;
    serverList()[0].savedHost = "game.example";
    reply(1, {});
    EXPECT_EQ(g.screen, 1);
    EXPECT_TRUE(g.net.characters.empty());
    EXPECT_EQ(g.net.connectedServer, 0);
    EXPECT_EQ(prefs.read("last_login.txt"), "player1\ngame.example\nz1\n") << "the entry's saved host wins";
}

TEST_F(LoginReplyTest, ResultsByScreen) {
    struct Case {
        int result;
        int screenBefore;
        bool loggedInBefore;
        int screenAfter;
        bool closed;
        const char* text;
    };
    const char* perServer = "이 서버에서는 비밀번호가 맞지 않아요 (계정은 서버마다 따로예요)";
    // In these rows a reply on screen 4 closes the link, while one on screens 0, 1 or 2 leaves it
    // open. On screen 4, result 0 also depends on the earlier login: with serverLoggedIn set the
    // list stays and the text speaks of this server alone, without it the player returns to screen
    // 0 with the plain text. Result 5 returns there even when logged in.
    const Case cases[] = {
        {0, 0, false, 0, false, "비밀번호가 맞지 않아요"},
        {8, 0, false, 0, false, "너무 빨라요. 잠시 뒤에 다시 해 주세요"},
        {8, 4, false, 4, true, "너무 빨라요. 잠시 뒤에 다시 해 주세요"},
        {0, 4, true, 4, true, perServer},
        {0, 4, false, 0, true, "비밀번호가 맞지 않아요"},
        {6, 4, true, 4, true, "지금은 이 곳에서 새 계정을 더 만들 수 없어요"},
        {5, 4, true, 0, true, "잘못된 시도가 많아 잠시 막혔어요. 조금 뒤에 다시 해 주세요"},
        {7, 0, false, 0, false, "아이디 2~16자, 비밀번호 4~32자로 넣어 주세요"},
        {9, 4, false, 0, true, "앱을 새 버전으로 업데이트해 주세요"},
        {2, 2, false, 2, false, "이미 있는 이름이에요"},
        {3, 2, false, 2, false, "캐릭터는 3개까지예요"},
        {4, 2, false, 2, false, "이름은 한글·한자·영문·숫자 2~12글자예요 (띄어쓰기·기호는 안 돼요)"},
        {13, 2, false, 2, false, "이름은 한글·한자·영문·숫자 2~12글자예요 (띄어쓰기·기호는 안 돼요)"},
        {10, 2, false, 2, false,
         "GM·운영자·서버·점검 같은 말은 캐릭터 이름에 못 써요 (Sigma처럼 gm이 든 이름도)"},
        {11, 0, false, 1, false, "캐릭터 자료를 점검 중이에요. 운영자에게 알려 주세요"},
        {11, 2, false, 2, false, "캐릭터 자료를 점검 중이에요. 운영자에게 알려 주세요"},
        {0, 1, false, 0, false, "비밀번호가 맞지 않아요"},
    };
    for (const Case& c : cases) {
        g.screen = c.screenBefore;
        g.net.serverLoggedIn = c.loggedInBefore;
        link.connected = true;
        link.closes = 0;
        g.statusText.clear();
        // Two old entries against one in the reply: a kept list would count 2 and an appended one
        // 3.
        g.net.characters.assign(2, CharacterEntry{});
        reply(static_cast<uint8_t>(c.result), {"only"});
        std::string what = std::to_string(c.result) + " on screen " + std::to_string(c.screenBefore);
        EXPECT_EQ(g.screen, c.screenAfter) << what;
        EXPECT_EQ(link.closes > 0, c.closed) << what;
        EXPECT_EQ(g.statusText, c.text) << what;
        ASSERT_EQ(g.net.characters.size(), 1u) << what << ": every reply replaces the list";
        // No row may save the login, not even result 11, which moves from screen 0 to the
        // characters.
        EXPECT_FALSE(prefs.read("last_login.txt").size()) << what;
    }
}

TEST_F(LoginReplyTest, ChineseTextsAndTheVersionMessage) {
    g.language = 1;
    g.screen = 0;
    reply(0);
    EXPECT_EQ(g.statusText, "密码错误");

    g.net.versionInfo.state = 1;
    g.net.versionInfo.message = "请下载 1.2";
    reply(9);
    EXPECT_EQ(g.statusText, "请下载 1.2");
    // State 1 showed the server's own message; state 2 gives the built-in text for the same
    // refusal, though the message is still stored.
    g.net.versionInfo.state = 2;
    reply(9);
    EXPECT_EQ(g.statusText, "请更新到最新版本");

    g.screen = 4;
    reply(1);
    EXPECT_EQ(g.screen, 1);
    EXPECT_EQ(g.statusText, "请下载 1.2") << "a newer build is announced after a login";
}

TEST_F(LoginReplyTest, ReconnectReentersTheRememberedCharacter) {
    g.screen = 0;
    // This flag changes the path from screen 0: success would otherwise open screen 4, as in the
    // first test.
    g.net.connectPhase[0] = true;
    g.net.resumeCharacter = "twin";
    reply(1, {"twin", "other", "twin"});
    EXPECT_EQ(g.screen, 1) << "no server list during a reconnect";
    EXPECT_EQ(g.net.selectedCharacter, 2) << "the last entry of that name";
    ASSERT_EQ(link.opcodes(), (std::vector<uint8_t>{msg::EnterGameRequest}));
    EXPECT_TRUE(g.net.connectPhase[0]);
    EXPECT_EQ(g.net.connectedServer, 0);

    // The flag is still set from the reply above, so this one is also a reconnect, but its list
    // lacks the remembered name. Clearing the log keeps the first EnterGameRequest out of the last
    // check.
    link.sent.clear();
    g.screen = 0;
    reply(1, {"someone"});
    EXPECT_FALSE(g.net.connectPhase[0]);
    EXPECT_EQ(g.statusText, "캐릭터를 골라 주세요");
    EXPECT_EQ(g.screen, 1);
    EXPECT_TRUE(link.sent.empty());

    g.net.connectPhase[0] = true;
    reply(0);
    EXPECT_FALSE(g.net.connectPhase[0]) << "a refused login ends the reconnect";
}

TEST_F(LoginReplyTest, ACutReplyKeepsTheRecordsReadAndChangesNothingElse) {
    g.screen = 0;
    MessageWriter w(msg::LoginReply);
    // The count promises two records, but the second name loses its last byte below. The first
    // record is stored as it is read, while result 1, read before it, is not acted on.
    w.u8(1).u8(2).str("first").u8(0).u16(1).u32(0).str("sec");
    w.bytes.pop_back();
    g.onPacket(w.bytes);
    ASSERT_EQ(g.net.characters.size(), 1u);
    EXPECT_EQ(g.net.characters[0].name, "first");
    EXPECT_EQ(g.screen, 0);
    EXPECT_FALSE(g.net.serverLoggedIn);
}

TEST_F(LoginReplyTest, VersionNoticeIsStoredAndLoggedClean) {
    MessageWriter w(msg::VersionNotice);
    w.u8(1).u32(40).u32(50).str("업데이트").str("store\nline");
    PacketReader r = PacketReader::ofMessage(w.bytes);
    g.onVersionNotice(r);
    EXPECT_EQ(g.net.versionInfo.state, 1);
    EXPECT_EQ(g.net.versionInfo.lowestBuild, 40u);
    EXPECT_EQ(g.net.versionInfo.newestBuild, 50u);
    EXPECT_EQ(g.net.versionInfo.message, "업데이트");
    auto lines = test::readLines(work.file("client.log"));
    ASSERT_FALSE(lines.empty());
    // The newline in the store text is dropped, keeping the notice on one log line. The wording
    // follows the state byte and not the build numbers: 46 is above 40 here, and above the newest
    // build 2 in the second notice.
    EXPECT_NE(lines.back().find("[version] the server: update needed (this app 46, refused under 40, newest 50) "
                                "store: storeline"),
              std::string::npos)
        << lines.back();

    MessageWriter plain(msg::VersionNotice);
    plain.u8(2).u32(1).u32(2).str("").str("");
    PacketReader r2 = PacketReader::ofMessage(plain.bytes);
    g.onVersionNotice(r2);
    lines = test::readLines(work.file("client.log"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("a newer app exists (this app 46, refused under 1, newest 2)"), std::string::npos);
    EXPECT_EQ(lines.back().find("store"), std::string::npos);
}

TEST_F(LoginReplyTest, BusyNoticeByScreen) {
    g.screen = 0;
    g.net.serverIndex = 1;
    g.onServerBusy();
    EXPECT_EQ(g.screen, 4) << "from the login screen the server list opens";
    EXPECT_EQ(serverStatus(1), serverBusy);
    EXPECT_EQ(g.statusText, "서버가 붐벼요. 잠시 뒤에 다시 해 주세요");

    g.screen = 1;
    g.onServerBusy();
    EXPECT_EQ(g.screen, 0);

    // Without the flag, the same screen opened the server list in the first step.
    g.screen = 0;
    g.net.connectPhase[0] = true;
    g.onServerBusy();
    EXPECT_EQ(g.screen, 0) << "not during a reconnect";
}

}  // namespace
}  // namespace kovrane
