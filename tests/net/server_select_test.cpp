/*
 * Follows the choice of a server from the stored key to the drawn lamps. initServerSelect builds
 * the list and turns the remembered key into an index; a reset or openServerSelect readies a
 * visit; taps and ticks then change the game's net state and the status slots, and drawing turns
 * both into tap boxes and colours. The fixture gives each test a new game, a temporary preference
 * folder, a clock that the test advances and a link that records what is sent. The status slots
 * outlive a test, so several tests put them back to checking.
 */
#include "core/Prefs.h"
#include "net/ServerList.h"
#include "net/ServerListScreen.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// The server-select screen: layout, last_login.txt, taps, the per-frame tick and
// its plain drawing, against the scripted link.
namespace kovrane {
namespace {

using test::ScriptedLink;

TEST(ServerSelectLayoutTest, RowRects) {
    // (960 - 1136) / 2: the 1136-wide layout is wider than this view and hangs over by 88 on both
    // sides; at 1280 the margin becomes 72.
    const int32_t m = serverLayoutMargin(960);
    EXPECT_EQ(m, -88);
    // Two servers: one column of 480 x 56.
    EXPECT_EQ(serverRowRect(0, 2, 960), (Rect{m + 326, 234, 480, 56}));
    EXPECT_EQ(serverRowRect(1, 2, 960), (Rect{m + 326, 302, 480, 56}));
    // Five to eight: two columns of 318, lines centred.
    EXPECT_EQ(serverRowRect(0, 5, 960), (Rect{m + 238, 200, 318, 56}));
    EXPECT_EQ(serverRowRect(3, 5, 960), (Rect{m + 238 + 338, 268, 318, 56}));
    EXPECT_EQ(serverRowRect(7, 8, 960), (Rect{m + 238 + 338, 370, 318, 56}));
    // Nine and more: 290 wide, a full page of four lines.
    EXPECT_EQ(serverRowRect(0, 9, 960), (Rect{m + 266, 166, 290, 56}));
    EXPECT_EQ(serverRowRect(0, 9, 1280), (Rect{(1280 - 1136) / 2 + 266, 166, 290, 56}));
    EXPECT_EQ(serverPageCount(8), 1);
    EXPECT_EQ(serverPageCount(9), 2);
    EXPECT_EQ(serverChipRect(960), (Rect{(960 - 137) / 2 - 160, 32, 320, 48}));
}

TEST(LastLoginFileTest, ThirdLineIsTheTrimmedKey) {
    struct Case {
        const char* text;
        const char* key;
    };
    // The key is whatever stands on the third line, even when that is blank; a later line is not
    // tried. Blanks and a carriage return around it are cut.
    const Case cases[] = {
        {"me\nhost\nz1\n", "z1"},
        {"me\nhost\nz1\r  \n", "z1"},
        {"me\nhost\n  test", "test"},
        {"me\nhost\n", ""},
        {"me\nhost", ""},
        {"", ""},
        {"me\nhost\n\nz1\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lastLoginKey(c.text), c.key) << c.text;
    EXPECT_EQ(lastLoginText("me", "h", "z1"), "me\nh\nz1\n");
}

struct ServerSelectTest : ::testing::Test {
    test::TempDir prefs;
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    test::DrivenClock clock;
    Game g;
    ScriptedLink link;
    ServerSelectTest() {
        resetPrefsFolderForTest();
        link.install(g);
        link.connected = false;
        g.port = 0;  // entries get ports 10 and 0: a probe of "z1" finds nothing and reads Down
        g.host = "127.0.0.1";
    }
    ~ServerSelectTest() override { resetPrefsFolderForTest(); }
    static constexpr int32_t m = -88;
};

TEST_F(ServerSelectTest, InitPreselectsTheLastServer) {
    prefs.write("last_login.txt", "me\nold.host\ntest\r \n");
    g.initServerSelect();
    EXPECT_EQ(g.net.lastLoginServer, 1);
    EXPECT_EQ(g.net.serverIndex, 1);
    EXPECT_EQ(serverCount(), 2);
    EXPECT_EQ(serverAt(0).port, 10);

    prefs.write("last_login.txt", "me\nold.host\nnope\n");
    g.initServerSelect();
    // An unknown key is recorded as -1 but still selects entry 0, so serverIndex remains a valid
    // row.
    EXPECT_EQ(g.net.lastLoginServer, -1);
    EXPECT_EQ(g.net.serverIndex, 0);
}

TEST_F(ServerSelectTest, TheLastLoginGoesIntoAMissingFolderAndAFailureLogsOneLine) {
    // client.log is written to the working directory, so the test moves into its own folder to
    // read the log there.
    test::ScopedCwd cwd(prefs.path);
    test::ScopedEnv fresh("KOVRANE_PREFS", (prefs.path + "/new/").c_str());
    resetPrefsFolderForTest();
    g.initServerSelect();
    g.net.loginFields[0].text = "me";
    g.saveLastLogin();
    EXPECT_EQ(prefs.read("new/last_login.txt").substr(0, 3), "me\n");

    std::filesystem::remove(prefs.file("new/last_login.txt"));
    std::filesystem::create_directory(prefs.file("new/last_login.txt"));  // in the way of the write
    g.saveLastLogin();
    auto log = test::readLines(prefs.file("client.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "[net] last_login.txt could not be written"), 1);
}

TEST_F(ServerSelectTest, OpeningTheScreenResetsItsState) {
    g.initServerSelect();
    // Leftovers of other screens are planted from here on, a half-composed password, an armed
    // delete and a message, so that the resets below are visible.
    g.screen = 0;
    giveKeys(g, TextEntry::password);
    g.net.loginFields[1].composition = "ㄱ";
    g.screen = 1;
    g.net.deleteArmed = 1;
    g.statusText = "정말 지울까요?";
    link.connected = true;
    g.net.serverIndex = 1;
    clock.advanceMs(1234);
    g.openServerSelect();
    EXPECT_EQ(g.screen, 4);
    EXPECT_EQ(g.net.deleteArmed, -1);
    EXPECT_TRUE(g.statusText.empty());
    EXPECT_EQ(g.net.connectedServer, 1);
    EXPECT_EQ(g.net.shownServerStatus, serverSmooth) << "the connected server counts as smooth";
    EXPECT_FALSE(g.net.loginFields[1].focused);
    EXPECT_TRUE(g.net.loginFields[1].composition.empty());
    EXPECT_EQ(g.net.lastKeepAliveTicks, clock.ticks());
    // A time far in the past, so that the first tick finds a probe due at once.
    EXPECT_EQ(g.net.lastProbeTime, -100);

    // During a reconnect the server list is not the way out: back to the login screen.
    g.screen = 1;
    g.net.connectPhase[0] = true;
    g.openServerSelect();
    EXPECT_EQ(g.screen, 0);
    EXPECT_EQ(link.closes, 1);
}

TEST_F(ServerSelectTest, TapsSelectStartAndGoBack) {
    g.initServerSelect();
    g.resetServerSelect();
    link.connected = true;
    g.net.connectedServer = 1;
    g.net.serverIndex = 1;
    setServerStatus(0, serverBusy);

    // Tapping the selected row changes nothing.
    g.statusText = "kept";
    // The tap points follow serverRowRect: y 310 lies in row 1 (302 to 357), and 240 below lies in
    // row 0 (234 to 289).
    g.onServerSelectTap(m + 400, 310);
    EXPECT_EQ(g.statusText, "kept");
    // Another row: selected, text cleared, its status noted.
    g.onServerSelectTap(m + 400, 240);
    EXPECT_EQ(g.net.serverIndex, 0);
    EXPECT_TRUE(g.statusText.empty());
    EXPECT_EQ(g.net.shownServerStatus, serverBusy);

    // Start on the connected server: the character list, no new login.
    g.net.serverIndex = 1;
    g.net.selectedCharacter = 4;
    g.onServerSelectTap(m + 600, 470);
    EXPECT_EQ(g.screen, 1);
    EXPECT_EQ(g.net.selectedCharacter, 0);
    EXPECT_TRUE(link.sent.empty());

    // Back: link closed, login screen.
    g.screen = 4;
    g.net.serverLoggedIn = true;
    g.onServerSelectTap(m + 400, 470);
    EXPECT_EQ(g.screen, 0);
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(g.net.connectedServer, -1);
    EXPECT_FALSE(g.net.serverLoggedIn);
    setServerStatus(0, serverChecking);
}

TEST_F(ServerSelectTest, TickKeepsTheLinkAliveAndForgetsALostOne) {
    g.initServerSelect();
    g.resetServerSelect();
    link.connected = true;
    g.net.connectedServer = 1;
    setServerStatus(1, serverSmooth);
    g.now = 1;
    g.tickServerSelect(0.016f);
    EXPECT_EQ(g.net.lastProbeTime, 1) << "probes start at once on a fresh screen";
    // Exactly 20000 ms is not yet enough; the request goes out one millisecond later, so the limit
    // itself is excluded.
    clock.advanceMs(20000);
    g.tickServerSelect(0.016f);
    EXPECT_TRUE(link.sent.empty());
    clock.advanceMs(1);
    g.tickServerSelect(0.016f);
    EXPECT_EQ(link.opcodes(), (std::vector<uint8_t>{msg::KeepAliveRequest}));

    link.connected = false;
    g.now = 3;
    g.tickServerSelect(0.016f);
    EXPECT_EQ(g.net.connectedServer, -1);
    EXPECT_EQ(serverStatus(1), serverChecking);
    EXPECT_EQ(g.net.lastProbeTime, 3) << "forgotten and probed again";
    EXPECT_EQ(link.sent.size(), 1u);
    // The probe of entry 0 runs in the background and could otherwise write its result into the
    // shared slot during a later test.
    test::waitUntil([] { return !serverStatusSlots()[0].probing; });
}

TEST_F(ServerSelectTest, ASmoothServerClearsTheBusyText) {
    g.initServerSelect();
    g.resetServerSelect();
    g.net.lastProbeTime = g.now = 100;  // no probes in this test
    setServerStatus(0, serverBusy);
    // This tick notes busy as the shown status. The clearing below depends on the step from that
    // noted value to smooth, not on smooth alone.
    g.tickServerSelect(0);
    EXPECT_EQ(g.net.shownServerStatus, serverBusy);
    g.statusText = "서버가 붐벼요. 잠시 뒤에 다시 해 주세요";
    setServerStatus(0, serverSmooth);
    g.tickServerSelect(0);
    EXPECT_TRUE(g.statusText.empty());
    g.statusText = "other";
    setServerStatus(0, serverChecking);
    g.tickServerSelect(0);
    EXPECT_EQ(g.statusText, "other") << "only a recovery clears it";
    setServerStatus(0, serverChecking);
}

TEST_F(ServerSelectTest, NotOnThisScreenTheTickDoesNothing) {
    g.initServerSelect();
    g.screen = 1;
    link.connected = true;
    g.net.connectedServer = 0;
    // Well past the 20 s after which a keep-alive is due, so the silence comes from being on
    // another screen.
    clock.advanceMs(50000);
    g.tickServerSelect(0);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g.net.lastProbeTime, -100);
}

TEST_F(ServerSelectTest, DrawnRowsAndButtonsAreTapBoxesWhereTheTapsAre) {
    test::HeadlessSdl sdl;
    g.renderer = sdl.renderer;
    g.initServerSelect();
    g.resetServerSelect();
    g.net.lastProbeTime = g.now = 100;
    g.net.serverIndex = 1;
    setServerStatus(0, serverSmooth);
    setServerStatus(1, serverDown);
    g.ui.tapBoxes.clear();
    g.drawLoginScene();
    std::vector<Rect> boxes;
    for (const TapBox& b : g.ui.tapBoxes) boxes.push_back(b.rect);
    // The last two are the back and start buttons; the points tapped in TapsSelectStartAndGoBack,
    // m + 400 and m + 600 at y 470, lie inside them.
    const Rect expected[] = {serverRowRect(0, 2, 960), serverRowRect(1, 2, 960), Rect{m + 334, 446, 180, 48},
                             Rect{m + 538, 440, 260, 60}};
    for (const Rect& r : expected)
        EXPECT_NE(std::find(boxes.begin(), boxes.end(), r), boxes.end()) << r.x << "," << r.y;
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(), [](const Rect& r) { return r.x == m + 222; }))
        << "no page arrows for one page";
    // Lamps without the skin: green for a smooth server, grey for a down one.
    EXPECT_EQ(sdl.pixel(m + 326 + 29, 234 + 28) & 0xFFFFFF, 0x46FF78u);
    // Samples a point 29 in from the row's left edge and halfway down its height of 56; the mask
    // drops the top byte and leaves the colour.
    EXPECT_EQ(sdl.pixel(m + 326 + 29, 302 + 28) & 0xFFFFFF, 0x5A6068u);
    // The renderer comes from the local sdl object, which is destroyed before the fixture's game,
    // so the pointer must not outlive it.
    g.renderer = nullptr;
    setServerStatus(0, serverChecking);
    setServerStatus(1, serverChecking);
}

}  // namespace
}  // namespace kovrane
