/*
 * Drives one game's auto-hunt through its life: asked for, confirmed by the server, paused,
 * stopped, summed up and asked for again after an entry. A test calls the game or feeds it an
 * event, then reads the state string, the requests recorded by the scripted link, and the notice
 * and chat texts. Asking only turns the switch on; the run begins with event 31 of value 1, which
 * is why many tests call running() first. Table cases share one game, so what one case leaves
 * behind reaches the next unless it is reset.
 */
#include "control/AutoHuntFiles.h"
#include "control_fixture.h"
#include "core/Prefs.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

// Auto-hunt's run state: the handshake with the server, the stops and their texts, the pause for the
// player's own input, the resume after an entry, and the summary line.
namespace kovrane::test {
namespace {

// The complete packets expected for a request, payload 1 for on and 0 for off; takeSent compares
// them byte for byte.
const Packet askOn = makePacket(msg::AutoHuntRequest, std::vector<uint8_t>{1});
const Packet askOff = makePacket(msg::AutoHuntRequest, std::vector<uint8_t>{0});

// Adds a preferences folder of the test's own to the control world. The base class builds the game
// before KOVRANE_PREFS is set here, so the constructor resets the folder lookup afterwards, and no
// test may rely on settings loaded earlier.
struct AutoHuntState : ControlFixture {
    TempDir prefs;
    ScopedEnv env{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    // These references point into the game that g holds now. A test here must not call startWorld,
    // which replaces that game and would leave them dangling.
    AutoHunt& a = g->control.autoHunt;
    AutoHuntRun& run = g->control.autoHuntRun;

    AutoHuntState() {
        resetPrefsFolderForTest();
        // Later checks use these values: 50 is the start time and the time noted for floor items,
        // 7 the start map, and Rin the name in the resume mark.
        g->now = 50;
        g->ownName = "Rin";
        g->world.map.mapId = 7;
    }
    // The body runs before the members are destroyed, so the lookup is reset while the folder and
    // its variable still exist.
    ~AutoHuntState() override { resetPrefsFolderForTest(); }

    // Goes through onPacket, so the reading of the message is tested along with the handling. The
    // value is unsigned on the wire; a negative amount is passed as its bit pattern, 0xFFFFFFFF
    // for -1.
    void event(int32_t code, uint32_t value) {
        g->onPacket(MessageWriter(msg::EventNotice).u16(static_cast<uint16_t>(code)).u32(value).bytes);
    }
    // The three values the state is read from.
    std::string state() const {
        // The middle number is the answer still awaited: 1 after asking for on, 0 after asking for
        // off, -1 when nothing is open.
        return std::to_string(a.running) + " " + std::to_string(a.serverState) + " " +
               std::to_string(g->options.toggles[4]);
    }
    // The auto-hunt requests sent since the last look.
    std::string takeSent() {
        // Byte 2 of a packet is its opcode. A request with any other payload shows as bad and
        // fails the comparison, while other messages are dropped unseen. Both lists are cleared
        // together because sent() pairs them by index.
        std::string out;
        for (const Packet& p : link.sent)
            if (p.size() > 2 && p[2] == msg::AutoHuntRequest) out += p == askOn ? "on " : p == askOff ? "off " : "bad ";
        link.sent.clear();
        link.sentAt.clear();
        return out;
    }
    // Must start from a hunt that is off, since toggling a running one stops it. The link's
    // records are emptied at the end, so the next takeSent shows only what the test itself caused.
    void running() {
        g->toggleAutoHunt();
        g->autoHuntOnEvent(31, 1);
        link.sent.clear();
        link.sentAt.clear();
    }
};

// The handshake, as state-by-event: Idle (0 -1 0), Requested (0 1 1), Running (1 -1 1), Stopping (0 0 0).
TEST_F(AutoHuntState, TheHandshakeFollowsTheServersAnswers) {
    // Each entry leads from idle to its state, so the loop resets the hunt before calling it.
    const std::map<std::string, std::function<void(AutoHuntState&)>> from = {
        {"idle", [](AutoHuntState&) {}},
        {"requested", [](AutoHuntState& t) { t.g->toggleAutoHunt(); }},
        {"running", [](AutoHuntState& t) { t.running(); }},
        {"stopping", [](AutoHuntState& t) { t.running(), t.g->toggleAutoHunt(); }},
    };
    // A 0 in answer to a request only turns the switch off and leaves the request open, giving 0 1
    // 0, while a 2 ends it. An unknown kind such as 7 changes nothing. While stopping, a 1 does
    // not bring the run back, but a toggle asks for on again. A reset returns to idle from each
    // state without telling the server.
    struct Case {
        const char* start;
        const char* what;  // "31/k", "toggle", "reset", "rerequest"
        const char* state;
        const char* sent;
    } cases[] = {
        {"idle", "toggle", "0 1 1", "on "},
        {"idle", "rerequest", "0 1 1", "on "},
        {"idle", "31/1", "1 -1 1", ""},  // an unasked "on" still starts a run
        {"idle", "reset", "0 -1 0", ""},
        {"requested", "31/1", "1 -1 1", ""},
        {"requested", "31/2", "0 -1 0", ""},
        {"requested", "31/0", "0 1 0", ""},
        {"requested", "31/7", "0 1 1", ""},
        {"requested", "toggle", "0 0 0", "off "},
        {"requested", "rerequest", "0 1 1", ""},
        {"requested", "reset", "0 -1 0", ""},
        {"running", "31/0", "0 -1 0", ""},
        {"running", "31/2", "0 -1 0", ""},
        {"running", "31/1", "1 -1 1", ""},
        {"running", "toggle", "0 0 0", "off "},
        {"running", "rerequest", "1 -1 1", ""},
        {"running", "reset", "0 -1 0", ""},
        {"stopping", "31/0", "0 -1 0", ""},
        {"stopping", "31/2", "0 -1 0", ""},
        {"stopping", "31/1", "0 0 0", ""},
        {"stopping", "toggle", "0 1 1", "on "},
        {"stopping", "reset", "0 -1 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.what);
        g->resetAutoHunt("test");
        from.at(c.start)(*this);
        // Drops the requests that reaching the start state has sent, so only the step under test
        // is compared.
        takeSent();
        const std::string what = c.what;
        if (what == "toggle") g->toggleAutoHunt();
        if (what == "reset") g->resetAutoHunt("test");
        if (what == "rerequest") g->reRequestAutoHunt("test");
        // rfind with position 0 tests for the prefix, and the number after the slash becomes the
        // event's value.
        if (what.rfind("31/", 0) == 0) event(31, static_cast<uint32_t>(std::stoi(what.substr(3))));
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(takeSent(), c.sent);
    }
}

// Kind 1 while an "off" is unconfirmed starts nothing and brings the next "off" forward to at most 0.4 s.
TEST_F(AutoHuntState, AnOnWhileAnOffIsUnconfirmedBringsTheOffForward) {
    running();
    g->toggleAutoHunt();
    EXPECT_FLOAT_EQ(a.offResendTime, g->now + 0.6f);
    g->now += 0.1f;
    event(31, 1);
    // Switching off at 50 set the resend time to 50.6. The on at 50.1 allows at most 50.1 + 0.4,
    // so the time moves forward to 50.5.
    EXPECT_FLOAT_EQ(a.offResendTime, g->now + 0.4f);
    // At 50.6 the same rule would give 51.0, which is later than the 50.5 already set, so the
    // earlier time must stay.
    g->now += 0.5f;
    const float later = a.offResendTime;
    event(31, 1);
    EXPECT_FLOAT_EQ(a.offResendTime, later) << "never later than it was";
    EXPECT_FALSE(a.running);
}

TEST_F(AutoHuntState, ReRequestsAskOnlyInTheWorldWithTheLinkUp) {
    link.connected = false;
    g->reRequestAutoHunt("test");
    link.connected = true;
    // The link is up again, so only the screen can hold this second request back.
    g->screen = 1;
    g->reRequestAutoHunt("test");
    EXPECT_EQ(takeSent(), "");
    EXPECT_EQ(state(), "0 -1 0");
}

TEST_F(AutoHuntState, AStartTakesThePlaceTheItemsAndTheSettings) {
    // Written before the toggle, because the settings are read from disk only once and the start
    // is what loads them here.
    ASSERT_TRUE(platform::writeFileAtomic(prefs.path + "/autohunt2.txt", "hphigh 50\n"));
    // Only the item may appear among the floor items seen; the monster checks that other kinds are
    // left out.
    putEntity(20, KindItem, 4, 4);
    putEntity(21, KindMonster, 5, 5);
    // The centre is the nearest cell: 12.4 gives 12, while 8.6 gives 9 and would give 8 if it were
    // merely cut.
    g->control.motion.x = 12.4f;
    g->control.motion.y = 8.6f;
    g->options.autoRange = 9;
    // Leftovers of an earlier run, all different from their starting values, so the checks below
    // prove that the start clears them.
    a.kills = 5;
    a.killSpots.push_back({1, 1, 1});
    a.stopReason = 7;
    run.expGained = 99;
    run.manualPause = true;
    g->toggleAutoHunt();
    g->autoHuntOnEvent(31, 1);
    EXPECT_TRUE(a.running);
    EXPECT_EQ(a.startMapId, 7);
    EXPECT_EQ(a.centreX, 12);
    EXPECT_EQ(a.centreY, 9);
    EXPECT_EQ(a.floorItemsSeen, (std::map<int32_t, float>{{20, 50.f}}));
    EXPECT_EQ(a.kills, 0);
    EXPECT_TRUE(a.killSpots.empty());
    EXPECT_EQ(a.stopReason, 0);
    EXPECT_FLOAT_EQ(a.startTime, 50);
    EXPECT_EQ(run.expGained, 0);
    EXPECT_FALSE(run.manualPause);
    EXPECT_EQ(g->noticeText, "자동 사냥 시작 · 범위 9칸");
    EXPECT_EQ(g->control.autoHuntSettings.highHpPercent, 50) << "the settings are loaded";
}


// A run started long into the session: the power-saving screen waits its whole idle time from the start
// (the default, no settings file: 180 s), not from the program's start.
TEST_F(AutoHuntState, ThePowerSavingIdleTimeCountsFromTheRunStart) {
    g->screen = 3;
    g->now = 1000;
    run.saverLastTap = 999;
    run.saverSwallowRelease = true;
    g->toggleAutoHunt();
    event(31, 1);
    ASSERT_TRUE(a.running);
    // The tap at 999 must not survive the start. Counting from it would make the screen due at
    // 1179, already before the check at 1179.5; the run started at 1000 makes it due at 1180.
    EXPECT_FLOAT_EQ(run.saverLastTap, -100);
    EXPECT_FALSE(run.saverSwallowRelease);
    g->now = 1001;
    EXPECT_FALSE(g->saverDue()) << "one second into the hunt";
    g->now = 1179.5f;
    EXPECT_FALSE(g->saverDue());
    g->now = 1180;
    EXPECT_TRUE(g->saverDue()) << "180 s after the start";
}
// Every stop reason with its text, and when the text is shown.
TEST_F(AutoHuntState, EachStopReasonGivesItsText) {
    // Reasons 7 and 10 share the plain switch-off text. Reasons 9 and 3 have no text, yet they end
    // the run and send the off like the others.
    struct Case {
        int32_t reason;
        const char* korean;
        const char* chinese;
    } cases[] = {
        {1, "직접 조작해서 자동 사냥을 멈췄어요", "手动操作，自动打怪已停止"},
        {2, "쓰러져서 자동 사냥을 멈췄어요", "角色倒下，自动打怪已停止"},
        {4, "HP 물약이 없어서 자동 사냥을 멈췄어요", "没有HP药水，自动打怪已停止"},
        {7, "자동 사냥 꺼짐", "自动打怪 关"},
        {8, "다른 곳으로 옮겨져서 자동 사냥을 멈췄어요", "已移动到其他地区，自动打怪已停止"},
        {9, "", ""},
        {10, "자동 사냥 꺼짐", "自动打怪 关"},
        {12, "앱이 뒤로 가서 자동 사냥을 멈췄어요", "应用切到后台，自动打怪已停止"},
        {13, "정한 시간이 다 되어 자동 사냥을 멈췄어요", "设定时间已到，自动打怪已停止"},
        {14, "Kai 님이 가까이 와서 자동 사냥을 멈췄어요", "Kai 靠近了，自动打怪已停止"},
        {3, "", ""},
    };
    for (const Case& c : cases) {
        for (int32_t language : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.reason) + " language " + std::to_string(language));
            g->language = language;
            running();
            // The start has shown a notice of its own. Without clearing it, the reasons with an
            // empty text could not be seen to show nothing.
            g->noticeText.clear();
            // The text for 14 contains the other player's name, so it is set before the stop, and
            // the stop has to keep it instead of replacing it.
            if (c.reason == 14) a.stopText = language == 1 ? c.chinese : c.korean;
            g->stopAutoHunt(c.reason, true);
            const std::string text = language == 1 ? c.chinese : c.korean;
            EXPECT_EQ(a.stopReason, c.reason);
            EXPECT_EQ(a.stopText, text);
            EXPECT_EQ(g->noticeText, text);
            EXPECT_EQ(takeSent(), "off ");
            // The off is still unanswered here; the reset lets the next round begin from idle.
            g->resetAutoHunt("test");
        }
    }
}

// Toggling while only asked shows the switch-off text although no run went on; other reasons stay silent then.
TEST_F(AutoHuntState, AStopWithoutARunShowsOnlyTheSwitchText) {
    g->toggleAutoHunt();
    g->noticeText.clear();
    g->toggleAutoHunt();
    EXPECT_EQ(g->noticeText, "자동 사냥 꺼짐");
    EXPECT_EQ(takeSent(), "on off ");
    g->resetAutoHunt("test");
    g->toggleAutoHunt();
    g->noticeText.clear();
    // With false as the second argument the state is idle at once and no answer is awaited. The
    // text is stored even though no notice is shown.
    g->stopAutoHunt(2, false);
    EXPECT_EQ(g->noticeText, "");
    EXPECT_EQ(a.stopText, "쓰러져서 자동 사냥을 멈췄어요");
    EXPECT_EQ(state(), "0 -1 0");
}

TEST_F(AutoHuntState, AStopEndsTheRunsMovesAndRunsOfTenSecondsGetAResultLine) {
    for (float seconds : {9.9f, 10.f}) {
        SCOPED_TRACE(seconds);
        running();
        // Sets up an attack, a path, a target and a pause, so that the stop has something to clear
        // in each of them.
        putEntity(30, KindMonster, 11, 10);
        g->setAttackIntent(30);
        g->control.motion.path = {{11, 10}};
        a.targetId = 30;
        a.kills = 2;
        run.manualPause = true;
        // Counted after the start, so that only lines added by the stop make the difference.
        const size_t lines = g->social.chatLog.size();
        g->now += seconds;
        g->stopAutoHunt(7, true);
        EXPECT_EQ(g->control.intent.code, IntentNone);
        EXPECT_TRUE(g->control.motion.path.empty());
        EXPECT_EQ(a.targetId, 0);
        EXPECT_FALSE(run.manualPause);
        EXPECT_FLOAT_EQ(run.lastRunSeconds, seconds);
        ASSERT_FALSE(g->social.chatLog.empty());
        // The stop's own text is one line and the result is a second, hence two more lines. At 9.9
        // seconds only the first is added, and the last line then has kind 1 instead of 2.
        const bool result = g->social.chatLog.size() == lines + 2 &&
                            g->social.chatLog.back().text == "[알림] 자동 사냥 결과 · 사냥 0:10 · 처치 2 · 경험치 +0 · DN +0";
        EXPECT_EQ(result, seconds >= 10) << g->social.chatLog.back().text;
        EXPECT_EQ(g->social.chatLog.back().kind, seconds >= 10 ? 2 : 1);
        std::string line;
        // The first 11 bytes reach through the seconds: two Korean syllables of 3 bytes each, a
        // space, the 0 with its colon, and two digits. 9.9 seconds reads as 09 because the time is
        // cut, not rounded.
        EXPECT_EQ(g->autoHuntSummary(line).substr(0, 11), "사냥 0:" + std::string(seconds >= 10 ? "10" : "09"))
            << "the summary stays after the stop";
        g->resetAutoHunt("test");
    }
}

TEST_F(AutoHuntState, TheSummaryLine) {
    // The hourly figure appears from 60 seconds on and only with experience gained: 5,000 in 60 s
    // gives 5,000 * 3600 / 60 = 300,000, and 1,234,567 in 3599 s gives 1,234,910. Money gets no
    // such figure. Hours appear from 3600 s on, so 36061 s reads 10:01:01.
    struct Case {
        float seconds;
        int64_t exp, money;
        int32_t language;
        const char* line;
    } cases[] = {
        {0, 0, 0, 0, "사냥 0:00 · 처치 3 · 경험치 +0 · DN +0"},
        {59.9f, 5000, 0, 0, "사냥 0:59 · 처치 3 · 경험치 +5,000 · DN +0"},
        {60, 5000, 1234567, 0, "사냥 1:00 · 처치 3 · 경험치 +5,000 (시간당 300,000) · DN +1,234,567"},
        {60, 0, 0, 0, "사냥 1:00 · 처치 3 · 경험치 +0 · DN +0"},
        {3599, 1234567, 0, 1, "打怪 59:59 · 击杀 3 · 经验 +1,234,567 (每小时 1,234,910) · DN +0"},
        {3600, 7, 0, 1, "打怪 1:00:00 · 击杀 3 · 经验 +7 (每小时 7) · DN +0"},
        {36000 + 61, 0, 0, 0, "사냥 10:01:01 · 처치 3 · 경험치 +0 · DN +0"},
    };
    running();
    a.kills = 3;
    // A fixed start time lets each case set its run length through now alone, without starting a
    // new run.
    a.startTime = 1000;
    for (const Case& c : cases) {
        g->language = c.language;
        run.expGained = c.exp;
        run.moneyGained = c.money;
        g->now = 1000 + c.seconds;
        // The old content shows that the line is replaced rather than added to; the returned text
        // and the argument must agree.
        std::string line = "old";
        EXPECT_EQ(g->autoHuntSummary(line), c.line) << c.seconds;
        EXPECT_EQ(line, c.line);
    }
}

TEST_F(AutoHuntState, ExperienceAndMoneyEventsCountOnlyDuringARun) {
    // Experience that arrives before the run must not enter its total.
    event(3, 100);
    EXPECT_EQ(run.expGained, 0);
    running();
    event(3, 100);
    event(3, 0xFFFFFFFFu);  // a negative value counts as nothing
    event(10, 250);
    // The lowest 32-bit value. Counted as unsigned it would add over two billion, and counted as
    // signed it would pull the total far below zero.
    event(10, 0x80000000u);
    EXPECT_EQ(run.expGained, 100);
    EXPECT_EQ(run.moneyGained, 250);
}

TEST_F(AutoHuntState, ManualInputPausesTheRunOrStopsItByTheSetting) {
    running();
    putEntity(30, KindMonster, 12, 10);
    g->setAttackIntent(30);
    // Target, loot and counter target are made nonzero first, so the zeros below come from the
    // pause.
    a.targetId = 30;
    a.lootId = 40;
    run.counterTargetId = 9;
    g->now += 5;
    g->pauseAutoHuntForManual();
    EXPECT_TRUE(run.manualPause);
    EXPECT_TRUE(a.running);
    EXPECT_EQ(a.targetId, 0);
    EXPECT_EQ(a.lootId, 0);
    EXPECT_EQ(run.counterTargetId, 0);
    EXPECT_EQ(g->control.intent.code, IntentNone);
    // The resume delay is measured from this time, so each further input has to move it on.
    EXPECT_FLOAT_EQ(run.busySince, g->now);
    EXPECT_EQ(g->noticeText, "직접 조작 중 · 손을 떼면 3초 뒤 다시 사냥해요");
    EXPECT_FALSE(g->autoHuntNeedsClearLine()) << "paused: the player's own attacks need no clear line";

    // Input during the pause only moves the busy time; the player's new intent stays.
    g->setAttackIntent(30);
    g->now += 1;
    g->pauseAutoHuntForManual();
    EXPECT_FLOAT_EQ(run.busySince, g->now);
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    // Pausing stays between the player and the game: neither the first input nor the second one
    // sends a request.
    EXPECT_EQ(takeSent(), "");

    g->resetAutoHunt("test");
    // Changes the record the game holds, so it applies at once without a save. The reset before it
    // is needed because the paused run still counts as running.
    g->loadAutoHuntSettings().resumeAfterManual = false;
    running();
    g->pauseAutoHuntForManual();
    EXPECT_FALSE(a.running);
    EXPECT_EQ(a.stopReason, 1);
    EXPECT_EQ(takeSent(), "off ");

    g->pauseAutoHuntForManual();  // no run: nothing
    EXPECT_EQ(takeSent(), "");
}

// A touch in the world is manual input: it reaches the pause through the touch routing.
TEST_F(AutoHuntState, AWorldTapPausesARunningHunt) {
    running();
    // The clear line is required while the run itself attacks, in contrast to the paused case.
    EXPECT_TRUE(g->autoHuntNeedsClearLine());
    g->onWorldTap(Point{200, 200});
    EXPECT_TRUE(run.manualPause);
}

TEST_F(AutoHuntState, GoingToTheBackgroundStopsAndMarksTheRunForItsReturn) {
    g->stopAutoHuntForBackground();
    EXPECT_TRUE(g->net.autoHuntResumeMark.name.empty()) << "nothing on: no mark";
    // A hunt that was only asked for earns the mark just as a running one does, since the player
    // wanted it on.
    for (bool asked : {false, true}) {
        g->resetAutoHunt("test");
        if (asked)
            g->toggleAutoHunt();
        else
            running();
        takeSent();
        g->stopAutoHuntForBackground();
        EXPECT_EQ(g->net.autoHuntResumeMark.name, "Rin");
        // The mark takes its time from the driven clock and not from g->now, so the two must not
        // be compared with each other.
        EXPECT_EQ(g->net.autoHuntResumeMark.ticks, clock.ticks());
        EXPECT_EQ(a.stopReason, 12);
        EXPECT_EQ(takeSent(), "off ");
        // Emptied by hand, so the second round cannot pass on the mark of the first.
        g->net.autoHuntResumeMark = {};
    }
}

// The marks of a first entry, read once: a fresh entry ends what was on, a stale switch is cleared, and a run
// the line interrupted is asked for again.
TEST_F(AutoHuntState, TheResumeAfterAnEntryReadsItsMarks) {
    // An entry counts as fresh below 10 seconds: at 9.9 the run ends without an off, at 10 it goes
    // on. A switch that is on with neither a run nor an open request is stale and is turned off,
    // while an open request keeps it on. The resume asks again with or without an entry mark.
    struct Case {
        const char* name;
        bool mark;
        float age;
        bool resume;
        std::function<void(AutoHuntState&)> before;
        const char* state;
        const char* sent;
    } cases[] = {
        {"fresh entry ends a run", true, 9.9f, false, [](AutoHuntState& t) { t.running(); }, "0 -1 0", ""},
        {"old mark keeps a run", true, 10, false, [](AutoHuntState& t) { t.running(); }, "1 -1 1", ""},
        {"stale switch", false, 0, false, [](AutoHuntState& t) { t.g->options.toggles[4] = 1; }, "0 -1 0", ""},
        {"asked switch stays", false, 0, false, [](AutoHuntState& t) { t.g->toggleAutoHunt(); }, "0 1 1", ""},
        {"resume after a fresh entry", true, 1, true, [](AutoHuntState&) {}, "0 1 1", "on "},
        {"resume without a mark", false, 0, true, [](AutoHuntState&) {}, "0 1 1", "on "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->resetAutoHunt("test");
        c.before(*this);
        takeSent();
        g->control.enteredMark = c.mark;
        // The age is turned into an entry time, so age 9.9 at now 50 means an entry at 40.1.
        g->control.enteredAt = g->now - c.age;
        g->control.resumeAutoHuntAfterEntry = c.resume;
        g->resumeAutoHuntAfterLogin();
        // Both marks are used up by the call whatever it decided, so a second call could not act
        // on them again.
        EXPECT_FALSE(g->control.enteredMark);
        EXPECT_FALSE(g->control.resumeAutoHuntAfterEntry);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(takeSent(), c.sent);
    }
}

TEST_F(AutoHuntState, LeavingTheWorldEndsEverythingQuietly) {
    running();
    a.killSpots.push_back({1, 2, 3});
    g->noticeText.clear();
    g->screen = 1;
    // Leaving is noticed by the frame update, not by the change of screen itself. The text is
    // stored for later, but no notice is shown and no off is sent.
    g->update(0.016f);
    EXPECT_EQ(state(), "0 -1 0");
    EXPECT_EQ(a.stopReason, 11);
    EXPECT_EQ(a.stopText, "접속이 끝나서 자동 사냥을 멈췄어요");
    EXPECT_TRUE(a.killSpots.empty());
    EXPECT_EQ(g->noticeText, "");
    EXPECT_EQ(takeSent(), "");
    a.stopReason = 0;
    g->update(0.016f);
    EXPECT_EQ(a.stopReason, 0) << "an idle reset changes nothing";
}

TEST_F(AutoHuntState, TheIntroductionOpensTheWindowOnlyOnce) {
    EXPECT_TRUE(g->showAutoHuntIntroOnce());
    EXPECT_TRUE(g->control.autoHuntPanelOpen);
    EXPECT_TRUE(g->control.autoHuntPanelIntro);
    EXPECT_EQ(g->control.autoHuntPanelPage, 0);
    // The mark is on disk as soon as the window opens, so it also holds for the next start of the
    // program.
    EXPECT_NE(platform::readWholeFile(prefs.path + "/autohunt2.txt").find("seen 1\n"), std::string::npos);
    EXPECT_FALSE(g->showAutoHuntIntroOnce());

    Game other;
    other.options.toggles[4] = 1;
    EXPECT_FALSE(other.showAutoHuntIntroOnce()) << "the switch is on";
    EXPECT_FALSE(other.control.autoHuntPanelOpen);
}

TEST_F(AutoHuntState, ATalkableMonsterIsAttackableOnlyInPkMode) {
    // Only the listed id is held back; 31 is not in the list and can be attacked without the mode.
    g->control.talkableMonsters = {30};
    EXPECT_FALSE(g->monsterAttackable(30));
    EXPECT_TRUE(g->monsterAttackable(31));
    g->control.pkMode = true;
    EXPECT_TRUE(g->monsterAttackable(30));
}

}  // namespace
}  // namespace kovrane::test
