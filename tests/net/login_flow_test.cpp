/*
 * Checks how the client gets from a typed account to the game world, and where it ends up when a
 * server refuses, stalls or drops it. A test points a Game at a server on the local machine, calls
 * connectAndLogin, then takes in the replies through pumpUntil or through update frames on a
 * driven clock. The fixture gives each test its own prefs and working folders, so last_login.txt
 * and client.log can be read back. The server's log shows what was sent and, once a later event is
 * in, what was not. The server list lives outside the Game, so each test builds it before
 * connecting.
 */
#include "core/DeviceId.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "net/Login.h"
#include "net/ServerList.h"
#include "platform/Files.h"
#include "support/ClosedPorts.h"

#include "core/Game.h"
#include "net/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>

// Login, character list, entry, creation and deletion against the fake game server
// on 127.0.0.1, through the real link and the message dispatcher.
namespace kovrane {
namespace {

using test::FakeGameProcess;
using test::waitUntil;
using Clock = std::chrono::steady_clock;

// Distinctive enough to search for in the files and logs a test leaves behind, both as text and as
// hex.
const char* const password = "hunter2-Secret";

struct LoginFlowTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the folders must come first, since
    // the variable, the working directory and the game all depend on them.
    test::TempDir prefs, work;
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::ScopedCwd cwd{work.path};
    Game g;

    // The members already exist when this body runs, so the prefs folder is reset with
    // KOVRANE_PREFS naming this test's own folder.
    LoginFlowTest() {
        // A probe an earlier test started would write its answer over this test's server states.
        waitUntil([] {
            return std::none_of(serverStatusSlots().begin(), serverStatusSlots().end(),
                                [](const ServerStatusSlot& s) { return s.probing.load(); });
        });
        resetPrefsFolderForTest();
        g.net.loginFields[0].text = "player1";
        g.net.loginFields[1].text = password;
        // connectAndLogin waits for the outcome of the handshake before it returns, so this limit
        // bounds how long a bad server can hold up a test.
        g.net.link.handshakeTimeoutMs = 1500;
    }
    // The body runs before the members are destroyed: the link closes while the game is still
    // whole.
    ~LoginFlowTest() override {
        g.net.link.close();
        resetPrefsFolderForTest();
    }
    // Entry "test" of the list (base port P) on the fake server.
    void useServer(const FakeGameProcess& fake) {
        buildServerList("127.0.0.1", fake.port, {});
        g.host = "127.0.0.1";
        // Index 1, not the preselected 0, so a login that ignored the selection would show up in
        // the checks of connectedServer and serverStatus(1).
        g.net.serverIndex = 1;
    }
    // Hands every received message to the dispatcher until done() holds.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return waitUntil(
            [&] {
                // Drains all waiting messages before done() is asked, so one check can see the
                // effect of several. g.update is not called here, so a test that needs time to
                // pass must run frames instead.
                std::vector<uint8_t> m;
                while (g.pollMessage(m)) g.onPacket(m);
                return done();
            },
            timeoutMs);
    }
    // Ports held closed for every entry of the list (base port and the others), the list built on them.
    std::unique_ptr<test::ClosedPorts> useClosedServer() {
        // This first build, with base port 0, serves to learn which ports the other entries use.
        // The entry on the base port shows up as 0 and is skipped.
        buildServerList("127.0.0.1", 0, {});
        std::vector<uint16_t> others;
        for (const ServerEntry& e : serverList())
            if (e.port != 0) others.push_back(e.port);
        auto closed = std::make_unique<test::ClosedPorts>(others);
        EXPECT_NE(closed->port, 0);
        // The second build puts the base entry on a port that is held closed too. The caller must
        // keep the returned object alive for as long as it relies on refused connections.
        buildServerList("127.0.0.1", closed->port, {});
        g.net.serverIndex = 1;
        return closed;
    }
    static std::string hexOf(const std::vector<uint8_t>& bytes) { return toHex(bytes.data(), bytes.size()); }
    static std::string hexOf(const std::string& s) { return toHex(s.data(), s.size()); }
    // The password must not be in a file the client wrote, plain or as hex.
    void expectNoPasswordIn(const std::string& path) {
        std::string text = platform::readWholeFile(path);
        EXPECT_EQ(text.find(password), std::string::npos) << path;
        EXPECT_EQ(text.find(hexOf(password)), std::string::npos) << path;
    }
};

// The login starts on the screen of a fresh Game and leads to the server list, screen 4. The
// characters are given as name:class:level, so "Beta:3:40" must arrive as class 3, level 40.
TEST_F(LoginFlowTest, LoginThenCharacterListThenEntry) {
    FakeGameProcess fake({"--login", "1", "--characters", "가나:1:12,Beta:3:40"});
    useServer(fake);
    g.connectAndLogin();
    EXPECT_EQ(g.statusText, "접속 중…");
    ASSERT_TRUE(pumpUntil([&] { return g.screen == 4; }));
    EXPECT_EQ(g.net.connectedServer, 1);
    EXPECT_TRUE(g.net.serverLoggedIn);
    EXPECT_EQ(g.effectiveServerStatus(1), serverSmooth);
    ASSERT_EQ(g.net.characters.size(), 2u);
    EXPECT_EQ(g.net.characters[0].name, "가나");
    EXPECT_EQ(g.net.characters[1].cls, 3);
    EXPECT_EQ(g.net.characters[1].level, 40);
    EXPECT_EQ(g.net.characters[1].life, 501u);
    EXPECT_EQ(g.net.characters[0].partValues[0], 1);

    // The request byte for byte, as the message table lays it out; only the machine's
    // identity and the run's random token are filled in.
    ASSERT_EQ(g.net.linkToken.size(), 32u);
    ASSERT_EQ(loadDeviceId().size(), 32u);
    // Each text follows its length as two bytes, low byte first: 0700 is 7 for "player1", 0e00 is
    // 14 for the password, 2000 is 32 for the device id and the token. The build takes four bytes
    // in the same order, so 2e000000 is 46.
    const std::string expected = std::string("0700") + "706c6179657231"  // account "player1"
                                 + "0e00" + "68756e746572322d536563726574"  // password "hunter2-Secret"
                                 + "00"                                     // language: Korean
                                 + "2000" + hexOf(loadDeviceId())           // device id
                                 + "02"                                     // platform
                                 + "2e000000"                               // build 46
                                 + "2000" + hexOf(g.net.linkToken)              // link token
                                 + "00";                                    // not a reconnect
    // The space after the number matters: without it, a search for request 1 would match request
    // 16 as well.
    auto requests = fake.waitFor("request 16 ", 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "request 16 " + expected);

    // Start on the connected server: straight to the list, no second login.
    g.enterSelectedServer();
    // Checked without pumping: the list came with the login, so the screen changes at once.
    EXPECT_EQ(g.screen, 1);
    g.net.selectedCharacter = 1;
    g.onLoginSceneTap(10, 130);
    EXPECT_EQ(g.ownName, "Beta");
    ASSERT_EQ(fake.waitFor("event enter known", 1).size(), 1u);
    // The name goes out like the login's texts, its length 4 in two bytes and then its letters.
    std::vector<uint8_t> enter{4, 0, 'B', 'e', 't', 'a', 0, 0, 63};
    EXPECT_EQ(fake.waitFor("request 1 ", 1), std::vector<std::string>{"request 1 " + hexOf(enter)});
    // The server logs the link's requests in order: once it has a keep-alive sent now, it has them all.
    g.send(makeEmptyPacket(msg::KeepAliveRequest));
    ASSERT_EQ(fake.waitFor("request " + std::to_string(msg::KeepAliveRequest) + " ", 1).size(), 1u);
    // Asks for two login requests with no waiting time. Getting one back proves that entering the
    // server did not log in again.
    EXPECT_EQ(fake.waitFor("request 16 ", 2, 0).size(), 1u);

    // Three lines: the account, the host and the key of the chosen server entry.
    EXPECT_EQ(prefs.read("last_login.txt"), "player1\n127.0.0.1\ntest\n");
    expectNoPasswordIn(prefs.file("last_login.txt"));
    expectNoPasswordIn(work.file("client.log"));
}

// Logging in from the server list (screen 4) goes straight on to the character list (screen 1),
// unlike a login from the login screen, which stops at the server list.
TEST_F(LoginFlowTest, CreationAndDeletionRefreshTheList) {
    FakeGameProcess fake({"--login", "1", "--characters", "one,two"});
    useServer(fake);
    g.screen = 4;
    g.connectAndLogin();
    ASSERT_TRUE(pumpUntil([&] { return g.screen == 1; }));
    ASSERT_EQ(g.net.characters.size(), 2u);

    g.net.createClass = 2;
    g.pressNewCharacter();
    EXPECT_EQ(g.screen, 2);
    ASSERT_TRUE(pumpUntil([&] { return g.net.abilitiesRolled; }));
    EXPECT_EQ(g.net.rolledAbilities, (std::array<int32_t, 5>{12, 11, 12, 13, 14}));
    // The name is already in the list, so the server answers result 2 and the player stays on the
    // new-character screen to try another.
    g.net.loginFields[3].text = "two";
    g.sendCreateCharacter();
    ASSERT_EQ(fake.waitFor("event create", 1), std::vector<std::string>{"event create 2"});
    ASSERT_TRUE(pumpUntil([&] { return g.statusText == "이미 있는 이름이에요"; }));
    EXPECT_EQ(g.screen, 2);

    g.net.loginFields[3].text = "셋째";
    g.sendCreateCharacter();
    ASSERT_TRUE(pumpUntil([&] { return g.net.characters.size() == 3; }));
    EXPECT_EQ(g.screen, 1);
    EXPECT_EQ(g.net.characters[2].name, "셋째");
    EXPECT_EQ(g.net.characters[2].cls, 2);

    g.net.selectedCharacter = 0;
    // The two presses together remove one character: the list shrinks from 3 to 2 and "two" moves
    // up to the front.
    g.pressDeleteCharacter();
    g.pressDeleteCharacter();
    ASSERT_TRUE(pumpUntil([&] { return g.net.characters.size() == 2; }));
    EXPECT_EQ(g.net.characters[0].name, "two");
}

// The server holds creations to the name rule: a refused name answers result 4 and leaves the list.
TEST_F(LoginFlowTest, ANameOutsideTheRuleIsRefusedAndTheListStays) {
    FakeGameProcess fake({"--login", "1", "--characters", "one"});
    useServer(fake);
    g.screen = 4;
    g.connectAndLogin();
    ASSERT_TRUE(pumpUntil([&] { return g.screen == 1; }));
    g.pressNewCharacter();
    ASSERT_TRUE(pumpUntil([&] { return g.net.abilitiesRolled; }));

    const char* const formatText = "이름은 한글·한자·영문·숫자 2~12글자예요 (띄어쓰기·기호는 안 돼요)";
    // The rule counts characters, not bytes: "가" is three bytes in UTF-8 and still too short,
    // while "가나" with two characters passes.
    struct Case {
        std::string name;
        int result;
    } cases[] = {
        {"a!", 4},
        {"가", 4},                               // one character
        {"abcdefghijklm", 4},                    // 13
        {"가 나", 4},                            // a space
        {"ab\xF0\x9F\x98\x80", 4},               // an emoji
        {"abcdefghijkl", 1},                     // 12
        {"가나", 1},
    };
    int created = 0;
    size_t listSize = 1;
    for (const Case& c : cases) {
        // Clears the refusal text of the case before. Several refused names follow one another
        // with the same text, and the wait below would otherwise end on the old one.
        g.statusText = "-";
        g.net.loginFields[3].text = c.name;
        g.sendCreateCharacter();
        // The server's log keeps the events of earlier cases, so the expected count grows by one
        // per name and the last line belongs to this case.
        const auto events = fake.waitFor("event create", ++created);
        ASSERT_EQ(events.size(), static_cast<size_t>(created)) << c.name;
        EXPECT_EQ(events.back(), "event create " + std::to_string(c.result)) << c.name;
        if (c.result == 1) {
            ++listSize;
            ASSERT_TRUE(pumpUntil([&] { return g.net.characters.size() == listSize; })) << c.name;
            EXPECT_EQ(g.net.characters.back().name, c.name);
            EXPECT_EQ(g.screen, 1);
            // No name follows the last case, so the test ends on the character list.
            if (&c == &cases[std::size(cases) - 1]) break;
            g.pressNewCharacter();  // back to the new-character screen for the next name
            ASSERT_TRUE(pumpUntil([&] { return g.net.abilitiesRolled; }));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return g.statusText == formatText; })) << c.name;
            EXPECT_EQ(g.screen, 2) << c.name;
            EXPECT_EQ(g.net.characters.size(), listSize) << c.name;
        }
    }
}

// The server runs with a changed key. The connect must stop at the handshake, before a login
// request is sent, and must not store the account as the last login.
TEST_F(LoginFlowTest, AnUntrustedServerNeverSeesThePassword) {
    FakeGameProcess fake({"--login", "1", "--key", "changed"});
    useServer(fake);
    g.connectAndLogin();
    EXPECT_EQ(g.net.link.status, ServerLink::statusKeyChanged);
    EXPECT_EQ(g.statusText, "서버의 보안 열쇠가 달라요. 앱을 새 버전으로 업데이트해 주세요");
    EXPECT_EQ(g.screen, 0);
    // Waiting for the closing event first makes the search below meaningful: by then the log
    // covers the whole connection, so a missing request was really not sent.
    fake.waitFor("event handshake", 1);
    fake.waitFor("event closed", 1);
    for (const std::string& line : fake.lines()) EXPECT_EQ(line.rfind("request", 0), std::string::npos) << line;
    EXPECT_FALSE(platform::fileExists(prefs.file("last_login.txt")));
    expectNoPasswordIn(work.file("client.log"));
}

TEST_F(LoginFlowTest, MissingAccountOrPasswordConnectsNowhere) {
    FakeGameProcess fake({"--login", "1"});
    useServer(fake);
    // A one-letter account is turned down just like an empty password, and both before a
    // connection is opened.
    for (auto [account, pw] : {std::pair{"a", "pw"}, std::pair{"player1", ""}}) {
        g.net.loginFields[0].text = account;
        g.net.loginFields[1].text = pw;
        g.connectAndLogin();
        EXPECT_EQ(g.statusText, "아이디와 비밀번호를 넣어 주세요");
    }
    EXPECT_FALSE(g.linkConnected());
    // Gives a connection 300 ms to show up in the server's log; an empty result is the success
    // here.
    EXPECT_TRUE(fake.waitFor("event hello", 1, 300).empty());
}

// Two failures with different endings: an unreachable server is marked down and opens the server
// list, while a handshake without an answer leaves the player on the login screen.
TEST_F(LoginFlowTest, AFailedConnectReturnsPromptlyAndOpensTheServerList) {
    auto closed = useClosedServer();
    auto start = Clock::now();
    g.connectAndLogin();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(g.net.link.status, ServerLink::statusNoConnection);
    EXPECT_EQ(serverStatus(1), serverDown);
    EXPECT_EQ(g.screen, 4);
    EXPECT_EQ(g.statusText, "서버에 연결되지 않아요. 점검 중일 수 있어요 - 잠시 뒤에 다시 해 주세요");

    // A server that never answers the handshake: bounded by the handshake limit; no password sent.
    FakeGameProcess silent({"--fault", "silent"});
    useServer(silent);
    g.net.link.handshakeTimeoutMs = 300;  // nothing comes: the fixture's 1500 would only be waited out
    // The first half left the game on screen 4, so it is set back to let the last check prove that
    // the login screen stays.
    g.screen = 0;
    start = Clock::now();
    g.connectAndLogin();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4000));
    EXPECT_EQ(g.statusText, "서버와 안전하게 연결할 수 없어요 (비밀번호는 보내지 않았어요)");
    EXPECT_EQ(g.screen, 0) << "not a server-side failure: the login screen stays";
}

TEST_F(LoginFlowTest, TheNextHostIsTriedAndRemembered) {
    FakeGameProcess fake({"--login", "1"});
    useServer(fake);
    // The empty host cannot be reached, so the connect has to move on to the second one.
    serverList()[1].hosts = {"", "127.0.0.1"};
    g.connectAndLogin();
    ASSERT_TRUE(g.linkConnected());
    EXPECT_EQ(g.host, "127.0.0.1");
    // The host that answered moves to the front, so the next connect tries it first.
    EXPECT_EQ(serverAt(1).hosts, (std::vector<std::string>{"127.0.0.1", ""}));
    auto log = test::readLines(work.file("client.log"));
    // The failed host is the empty text, which is why nothing stands before the colon.
    std::string expected = "[net] :" + std::to_string(fake.port) + " not reached: trying 127.0.0.1";
    EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(expected) != std::string::npos; }),
              log.end());
}

TEST_F(LoginFlowTest, ABusyHostStopsTheSearch) {
    FakeGameProcess fake({"--fault", "busy-at-once"});
    useServer(fake);
    // The same address twice: a search that went on after the busy answer would reach this server
    // again and log a second event.
    serverList()[1].hosts = {"127.0.0.1", "127.0.0.1"};
    g.net.link.handshakeTimeoutMs = 400;
    g.connectAndLogin();
    EXPECT_EQ(g.net.link.status, ServerLink::statusBusy);
    EXPECT_EQ(serverStatus(1), serverBusy);
    EXPECT_EQ(g.screen, 4);
    EXPECT_EQ(g.statusText, "서버가 붐벼요. 잠시 뒤에 다시 해 주세요");
    // Asks for two events and waits half a second for the second; a size of one shows that the
    // search stopped.
    EXPECT_EQ(fake.waitFor("event busy at once", 2, 500).size(), 1u);
}

TEST_F(LoginFlowTest, BusyAfterTheLoginAndARefusalOnTheServerList) {
    FakeGameProcess busy({"--login", "1", "--busy-after-login", "1"});
    useServer(busy);
    g.connectAndLogin();
    ASSERT_TRUE(pumpUntil([&] { return g.screen == 4; }));
    EXPECT_EQ(serverStatus(1), serverBusy);
    EXPECT_EQ(g.statusText, "서버가 붐벼요. 잠시 뒤에 다시 해 주세요");

    FakeGameProcess fast({"--login", "8"});
    useServer(fast);
    g.screen = 4;
    g.connectAndLogin();
    // Waits for any final text rather than the expected one, so a wrong answer fails on the next
    // line with its text shown instead of running into the time limit.
    ASSERT_TRUE(pumpUntil([&] { return !g.statusText.empty() && g.statusText != "접속 중…"; }));
    EXPECT_EQ(g.statusText, "너무 빨라요. 잠시 뒤에 다시 해 주세요");
    EXPECT_EQ(g.screen, 4);
    EXPECT_FALSE(g.linkConnected()) << "a refusal on the server list closes the link";
}

// The login's wait for its reply, frame by frame on the driven clock through the real update.
struct LoginWaitTest : LoginFlowTest {
    test::DrivenClock clock;
    // Starts well above zero, so the ordinary cases stay clear of the clock's first tick, which
    // LoginWaitAtStartTest covers.
    explicit LoginWaitTest(double startMs = 100000) { clock.advanceMs(startMs); }
    // Moves the clock in steps of 100 ms with one update after each: frames(14900) makes 149
    // updates, and a remainder below 100 counts as a full step.
    void frames(double ms) {
        for (double t = 0; t < ms; t += 100) {
            clock.advanceMs(100);
            g.update(0.1f);
        }
    }
    // client.log grows over the whole test, so a test with several cases gets the lines of the
    // earlier ones too.
    std::vector<std::string> logLinesWith(const std::string& text) const {
        std::vector<std::string> lines;
        for (const std::string& l : test::readLines(work.file("client.log")))
            if (l.find(text) != std::string::npos) lines.push_back(l);
        return lines;
    }
};

// Covers broken data and a plain hangup, from both the login screen and the server list. All end
// the same way, on the login screen with one text and one log line.
TEST_F(LoginWaitTest, ALinkLostBeforeTheReplyEndsOnTheLoginScreen) {
    struct Case {
        const char* fault;
        int32_t screen;
    } cases[] = {{"garbage", 0}, {"garbage", 4}, {"bad-tag", 0}, {"bad-length", 4}, {"flood", 0}, {"hangup", 4}};
    size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " on screen " + std::to_string(c.screen));
        FakeGameProcess fake({"--login", "1", "--fault", c.fault});
        useServer(fake);
        g.screen = c.screen;
        g.connectAndLogin();
        EXPECT_EQ(g.statusText, "접속 중…");
        // Looks at the link without handling messages, so the loss is first noticed by the single
        // frame that follows.
        ASSERT_TRUE(waitUntil([&] { return !g.net.link.isConnected(); }, 5000)) << "the fault ends the link";
        frames(100);
        EXPECT_EQ(g.screen, 0);
        EXPECT_EQ(g.statusText, "서버와 연결이 끊겼어요");
        EXPECT_EQ(g.net.connectedServer, -1);
        EXPECT_FALSE(g.net.serverLoggedIn);
        // The cases' servers may get a port an earlier one had: this case's line is the newest.
        const auto ends = logLinesWith("before the login reply");
        ASSERT_EQ(ends.size(), ++lines);
        EXPECT_EQ(ends.back(), "[net] 127.0.0.1:" + std::to_string(fake.port) +
                                   ": the link was lost before the login reply: back to the login screen");
        // Runs 20 seconds, past the 15-second limit, to show that the ended wait does not time out
        // as well.
        frames(20000);
        EXPECT_EQ(g.statusText, "서버와 연결이 끊겼어요") << "one ending, nothing after it";
        EXPECT_EQ(logLinesWith("before the login reply").size(), lines);
    }
}

// Brackets the limit from both sides: after 14.9 s the login is still waiting, and 0.2 s later, at
// 15.1 s, it has been given up. The second round also checks the Chinese texts.
TEST_F(LoginWaitTest, NoReplyInFifteenSecondsClosesTheLink) {
    for (int32_t screen : {0, 4}) {
        SCOPED_TRACE(screen);
        FakeGameProcess fake({"--login", "none"});  // the login request is only logged
        useServer(fake);
        g.language = screen == 4 ? 1 : 0;
        g.screen = screen;
        g.connectAndLogin();
        ASSERT_EQ(fake.waitFor("request 16 ", 1).size(), 1u);
        frames(14900);
        EXPECT_EQ(g.screen, screen);
        EXPECT_EQ(g.statusText, screen == 4 ? "连接中…" : "접속 중…");
        EXPECT_TRUE(g.linkConnected());
        frames(200);
        EXPECT_EQ(g.screen, 0);
        EXPECT_EQ(g.statusText, screen == 4 ? "服务器没有响应，请稍后再试" : "서버가 답하지 않아요. 잠시 뒤에 다시 해 주세요");
        EXPECT_FALSE(g.linkConnected());
        EXPECT_EQ(fake.waitFor("event closed", 1).size(), 1u);
        const auto timeouts = logLinesWith("no login reply in 15 s");
        // Both rounds write to the same log, so the second finds two lines.
        ASSERT_EQ(timeouts.size(), screen == 4 ? 2u : 1u);
        EXPECT_EQ(timeouts.back(), "[net] 127.0.0.1:" + std::to_string(fake.port) +
                                       ": no login reply in 15 s: link closed, back to the login screen");
    }
    // A reply in time ends the wait: a refused login from the login screen keeps its link and text.
    FakeGameProcess refusing({"--login", "0"});
    useServer(refusing);
    g.language = 0;
    g.connectAndLogin();
    ASSERT_TRUE(pumpUntil([&] { return g.statusText == "비밀번호가 맞지 않아요"; }));
    frames(20000);
    EXPECT_EQ(g.statusText, "비밀번호가 맞지 않아요");
    EXPECT_TRUE(g.linkConnected());
}

// A login sent in the clock's first millisecond: its wait starts at 1, after the clock's 0.
struct LoginWaitAtStartTest : LoginWaitTest {
    // Advancing by 0 leaves the driven clock at its very start.
    LoginWaitAtStartTest() : LoginWaitTest(0) {}
};

TEST_F(LoginWaitAtStartTest, ALoginSentAtTickZeroWaitsItsFullTime) {
    FakeGameProcess fake({"--login", "none"});
    useServer(fake);
    g.screen = 0;
    g.connectAndLogin();
    ASSERT_EQ(fake.waitFor("request 16 ", 1).size(), 1u);
    // The clock moves only when driven, so the real time spent waiting for the server has not
    // changed it.
    ASSERT_EQ(clock::ticks(), 0u);
    // Updates without moving the clock, so now is 0 while the wait starts at 1. Taken as an
    // unsigned difference, 0 - 1 would wrap to a huge elapsed time and end the wait at once.
    g.update(0.0f);
    EXPECT_EQ(g.statusText, "접속 중…") << "a clock still below the wait's start is no timeout";
    EXPECT_TRUE(g.linkConnected());
    frames(14800);
    EXPECT_EQ(g.statusText, "접속 중…");
    EXPECT_TRUE(g.linkConnected());
    // Reaches 15100 ms, past the limit counted from 1; the check before it stood at 14800.
    frames(300);
    EXPECT_EQ(g.statusText, "서버가 답하지 않아요. 잠시 뒤에 다시 해 주세요");
    EXPECT_FALSE(g.linkConnected());
}

// The first login is still waiting when the second one fails to connect. The frame afterwards must
// not treat the replaced link as a lost one, which would overwrite the newer text and go back to
// the login screen.
TEST_F(LoginWaitTest, ANewLoginWhoseConnectFailsKeepsItsOwnText) {
    FakeGameProcess silent;  // takes the request, never answers
    useServer(silent);
    g.connectAndLogin();
    ASSERT_EQ(silent.waitFor("request 16 ", 1).size(), 1u);
    auto closed = useClosedServer();
    g.connectAndLogin();
    frames(100);
    EXPECT_EQ(g.screen, 4);
    EXPECT_EQ(g.statusText, "서버에 연결되지 않아요. 점검 중일 수 있어요 - 잠시 뒤에 다시 해 주세요");
    EXPECT_TRUE(logLinesWith("before the login reply").empty());
}

}  // namespace
}  // namespace kovrane
