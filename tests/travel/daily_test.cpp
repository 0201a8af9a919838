// The daily check-in on the Game: DailyCheckInReply's three forms (a reply cut at any point changes nothing), the
// tick's one data request and its automatic opening once per day key, the HUD button's tap, and the claims with
// their 0.5 s guard on the driven clock, each request byte for byte.

#include "core/Game.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudSolverMath.h"
#include "net/Messages.h"
#include "support/Harness.h"
#include "tests/travel/daily_messages.h"
#include "travel/Daily.h"
#include "ui/frame_support.h"
#include "ui/window_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Feeds server replies to a whole Game and looks at what follows: the DailyState, the notice and
// chat lines, and the requests caught by the scripted link. The byte after the message id picks
// the form of a reply: 1 is a day, 2 a claim's result, 3 a refusal. A day fills the state, which
// tickDaily then reads to open the window, while results and refusals only raise a notice. The key
// of the last automatic opening lies outside DailyState and so outlives a reset of it. Tests set
// g->now by hand to place events in time.
MessageWriter dailyClaim(uint8_t kind, uint8_t number, uint8_t flags, const std::vector<DailyRewardSpec>& list) {
    MessageWriter w(msg::DailyCheckInReply);
    w.u8(2).u8(kind).u8(number).u8(flags);
    return dailyPutRewards(w, list);
}

MessageWriter dailyRefusal(uint8_t code, uint32_t value) {
    return MessageWriter(msg::DailyCheckInReply).u8(3).u8(code).u32(value);
}

// Members are built in the order written, and cwd needs the path of work, so work has to stay
// first. Each test gets its own Game and its own list of sent packets.
struct DailySeam : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    MetricsGuard metrics;
    DrivenClock clock;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    // Read while the fixture is being built, before SetUp switches to profile 2, so TearDown can
    // put back the profile it found.
    int savedProfile = HudLayout::profile();

    void SetUp() override {
        link.install(*g);
        clock.advanceMs(50000);
        g->now = 40;
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1;
        // The pc layout: the daily button stands left of the menu row whenever it is shown.
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = 1;
        HudLayout::setProfile(2);
    }
    void TearDown() override {
        // The button's layout is kept in the hud namespace, not in the Game, so a new Game would
        // not undo what a test did to it.
        hud::resetLayoutState();
        hud::resetSolvers();
        HudLayout::setProfile(savedProfile);
    }
    DailyState& d() { return g->travel.daily; }
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
    // Empties the link's list as well, so the next call returns only what was sent after this one.
    std::vector<Packet> takeSent() {
        std::vector<Packet> out = link.sent;
        link.sent.clear();
        return out;
    }
    size_t chatLines(const std::string& text) const {
        size_t n = 0;
        // A system line is one of kind 1 without a sender; the same text said by a player would
        // not count. The whole condition adds 0 or 1.
        for (const ChatLine& line : g->social.chatLog) n += line.text == text && line.kind == 1 && line.sender.empty();
        return n;
    }
    // Inside the fixture this name hides the geometry function dailyFrame. The first two bytes are
    // the length, low byte first, of the message id and payload together: {1} gives 2, {3, 4}
    // gives 3.
    static Packet dailyFrame(std::initializer_list<uint8_t> payload) { return frameOf(msg::DailyCheckInRequest, payload); }
};

TEST_F(DailySeam, DayReplyFillsTheStateAndKeepsTheWindowsOwnFields) {
    d().open = true;
    d().tab = 1;
    d().requested = true;
    d().lastClaimAt = 12;
    // Moved on from the 40 of SetUp, so that receivedAt shows it was stamped when the reply came;
    // the countdown runs from that time.
    g->now = 77;
    feed(dailyDay(0x80000005u).bytes);
    const DailyState& s = d();
    EXPECT_TRUE(s.loaded);
    // The key's top bit is set, so the signed field holds -2147483643. Keys are compared for
    // equality, which the sign does not disturb.
    EXPECT_EQ(s.dayKey, static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(s.secondsToReset, 3600);
    EXPECT_FLOAT_EQ(s.receivedAt, 77);
    EXPECT_EQ(s.stampsTaken, 3);
    EXPECT_EQ(s.round, 2);
    EXPECT_TRUE(s.stampReady);
    EXPECT_TRUE(s.autoOpen);
    ASSERT_EQ(s.dayRewards.size(), 2u);
    EXPECT_EQ(s.dayRewards[0], (std::vector<DailyReward>{{1, 901, 3}}));
    EXPECT_EQ(s.dayRewards[1], (std::vector<DailyReward>{{3, 0, 5000}, {2, 0, 1}}));
    ASSERT_EQ(s.tasks.size(), 2u);
    EXPECT_EQ(s.tasks[0], (DailyTask{0, "몬스터 10마리 잡기", 4, 10, 40, false}));
    EXPECT_EQ(s.tasks[1], (DailyTask{1, "보스 사냥터", 1, 1, 20, true}));
    EXPECT_EQ(s.points, 35);
    EXPECT_EQ(s.pointsMax, 100);
    ASSERT_EQ(s.boxes.size(), 2u);
    EXPECT_EQ(s.boxes[0], (DailyBox{20, 1, {{3, 0, 300}}}));
    EXPECT_EQ(s.boxes[1], (DailyBox{50, 0, {{2, -2, 2}}})) << "the id is signed";
    // What the window and the guards hold is not the reply's.
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.tab, 1);
    EXPECT_TRUE(s.requested);
    EXPECT_FLOAT_EQ(s.lastClaimAt, 12);

    // A later day replaces the lists whole.
    feed(MessageWriter(msg::DailyCheckInReply).u8(1).u32(9).u32(10).u8(0).u16(0xFFFF).u8(0).u8(0).u8(0)
             .u8(0).u8(0).u8(0).u8(0).u8(0).bytes);
    // The round is a signed 16-bit field, so 0xFFFF reads as -1. The message ends in five zeros:
    // the counts of days and tasks, the points, their maximum and the count of boxes.
    EXPECT_EQ(d().round, -1);
    EXPECT_TRUE(d().dayRewards.empty());
    EXPECT_TRUE(d().tasks.empty());
    EXPECT_TRUE(d().boxes.empty());
    EXPECT_EQ(d().pointsMax, 0);
}

TEST_F(DailySeam, EveryReplyCutShortChangesNothing) {
    // Loads a day first, so that a reply applied halfway would have something to spoil.
    feed(dailyDay(7).bytes);
    d().open = true;
    g->noticeText = "before";
    const DailyState before = d();
    const size_t chat = g->social.chatLog.size();
    for (const std::vector<uint8_t>& full :
         {dailyDay(8, true, true, false).bytes, dailyClaim(2, 1, 2, {{3, 0, 300}, {1, 901, 2}}).bytes,
          dailyRefusal(4, 50).bytes}) {
        // Starts at 1 to keep the message id, without which the reply would not reach its handler,
        // and stops before the full size, because a whole reply does change things. full[1] in the
        // messages below is the form byte.
        for (size_t cut = 1; cut < full.size(); ++cut) {
            feed(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
            EXPECT_EQ(d(), before) << "form " << int(full[1]) << " cut at " << cut;
            EXPECT_EQ(g->noticeText, "before") << "form " << int(full[1]) << " cut at " << cut;
            EXPECT_EQ(g->social.chatLog.size(), chat) << "form " << int(full[1]) << " cut at " << cut;
        }
    }
    // Other sub-types are ignored whatever follows.
    for (uint8_t form : {0, 4, 200}) {
        feed(MessageWriter(msg::DailyCheckInReply).u8(form).u32(1).u32(2).u8(3).bytes);
        EXPECT_EQ(d(), before) << int(form);
    }
}

TEST_F(DailySeam, AnnounceAddsTheSystemLineEvenWithTheWindowOpen) {
    d().open = true;
    feed(dailyDay(7, true, true).bytes);
    EXPECT_EQ(chatLines("[출석] 새 도장을 받을 수 있어요"), 1u);
    g->language = 1;
    feed(dailyDay(7, true, true).bytes);
    EXPECT_EQ(chatLines("[签到] 可以领取新的签到了"), 1u);
    // The total is compared here rather than one text, so a line in any language or of any kind
    // would be noticed.
    feed(dailyDay(7, true, false).bytes);
    EXPECT_EQ(g->social.chatLog.size(), 2u) << "no line without the flag";
}

TEST_F(DailySeam, ClaimResultsAndRefusalsAreNotices) {
    struct Case {
        std::vector<uint8_t> message;
        int32_t language;
        const char* text;
        float seconds;
    };
    // Results stay for 3.5 s and refusals for 2.5 s. In the second case the two entries of id 901
    // are listed apart, not added up, and the name comes out as "#901".
    const Case cases[] = {
        {dailyClaim(2, 0, 2, {{3, 0, 300}}).bytes, 1, "宝箱 · 300 DN · 部分邮件发送", 3.5f},
        {dailyClaim(1, 4, 0, {{1, 901, 1}, {1, 901, 3}, {2, 0, 1}, {3, 0, 5000}}).bytes, 0,
         "출석 4일째 · #901, #901 x3, 뽑기권 x1, 5000 DN", 3.5f},
        {dailyRefusal(4, 50).bytes, 1, "50分起", 2.5f},
        {dailyRefusal(9, 0).bytes, 0, "받을 수 없음", 2.5f},
        {dailyRefusal(9, 0).bytes, 1, "无法领取", 2.5f},
    };
    const DailyState before = d();
    for (const Case& c : cases) {
        g->language = c.language;
        feed(c.message);
        EXPECT_EQ(g->noticeText, c.text);
        EXPECT_FLOAT_EQ(g->noticeSeconds, c.seconds) << c.text;
        // A result leaves the state alone, so a claimed stamp or box counts as taken only once
        // another day reply says so.
        EXPECT_EQ(d(), before) << "notices only: " << c.text;
    }
}

TEST_F(DailySeam, TickAsksOnceAfterEachResetAndOnlyInTheWorld) {
    g->screen = 1;
    g->tickDaily();
    EXPECT_TRUE(takeSent().empty()) << "not in the world";
    EXPECT_FALSE(d().requested);
    g->screen = 3;
    // The first tick sets the requested flag and the other two find it set, so a reply that is
    // slow to come does not cause a request every frame.
    for (int i = 0; i < 3; ++i) g->tickDaily();
    EXPECT_EQ(takeSent(), (std::vector<Packet>{dailyFrame({1})}));
    EXPECT_EQ(dailyFrame({1}), (Packet{0x02, 0x00, 229, 0x01}));
    d() = DailyState{};  // what a fresh world entry does
    g->tickDaily();
    EXPECT_EQ(takeSent(), (std::vector<Packet>{dailyFrame({1})}));
}

TEST_F(DailySeam, OpensByItselfOncePerDayKey) {
    // Marks the data as already asked for, which keeps the ticks to the question of opening.
    d().requested = true;
    g->tickDaily();
    EXPECT_FALSE(d().open) << "nothing loaded";
    feed(dailyDay(7, false).bytes);
    g->tickDaily();
    EXPECT_FALSE(d().open) << "the server did not ask";

    feed(dailyDay(7).bytes);
    d().tab = 1;
    g->tickDaily();
    EXPECT_TRUE(d().open);
    EXPECT_EQ(d().tab, 0) << "always the check-in tab";
    EXPECT_EQ(g->travel.dailyAutoOpenedKey, 7);

    g->closeDaily();
    feed(dailyDay(7).bytes);
    g->tickDaily();
    EXPECT_FALSE(d().open) << "the same key again";

    // Leaving and entering the world afresh resets the state but not the key it opened for.
    g->screen = 1;
    feed(MessageWriter(msg::EnterWorldNotice).u32(1000).u32(1).u32(9).u32(9).u32(9).u32(9).bytes);
    ASSERT_EQ(g->screen, 3);
    EXPECT_FALSE(d().loaded);
    // An active gate or a pending map also holds back the automatic opening. Both are cleared so
    // that the window can stay shut below for one reason only, the remembered key.
    g->world.worldGate.active = false;
    g->world.pendingMapId = 0;
    feed(dailyDay(7).bytes);
    g->tickDaily();
    EXPECT_FALSE(d().open);
    EXPECT_EQ(g->travel.dailyAutoOpenedKey, 7);

    feed(dailyDay(8).bytes);
    g->tickDaily();
    EXPECT_TRUE(d().open) << "a new day";
    EXPECT_EQ(g->travel.dailyAutoOpenedKey, 8);
}

TEST_F(DailySeam, WaitsForOtherWindowsAndTheLoadingWorld) {
    d().requested = true;
    feed(dailyDay(11).bytes);
    struct Blocker {
        const char* what;
        std::function<void(Game&, bool)> set;
    };
    const Blocker blockers[] = {
        {"another window", [](Game& game, bool on) { game.travel.rankingsOpen = on; }},
        {"the world gate", [](Game& game, bool on) { game.world.worldGate.active = on; }},
        {"a map waiting", [](Game& game, bool on) { game.world.pendingMapId = on ? 4 : 0; }},
    };
    for (const Blocker& b : blockers) {
        // Day 11 has already opened the window in the previous round of the loop, so its key must
        // be forgotten or the window would stay shut for that reason.
        g->travel.dailyAutoOpenedKey = -1;
        d().open = false;
        b.set(*g, true);
        for (int frame = 0; frame < 3; ++frame) g->tickDaily();
        EXPECT_FALSE(d().open) << b.what;
        // A tick that is held back must not use up the key, otherwise the window would never open
        // by itself once the blocker is gone.
        EXPECT_EQ(g->travel.dailyAutoOpenedKey, -1) << b.what;
        b.set(*g, false);
        g->tickDaily();
        EXPECT_TRUE(d().open) << "the first frame after " << b.what;
    }
}

TEST_F(DailySeam, ClaimGuardHoldsHalfASecond) {
    struct Step {
        float at;
        int32_t form, box;
        bool sent;
    };
    // 0.3 s apart: one; 0.6 s apart: two. A held claim does not move the guard.
    const Step steps[] = {{10.0f, 2, 0, true},  {10.3f, 2, 0, false}, {10.6f, 3, 1, true},
                          {10.9f, 3, 1, false}, {11.05f, 2, 0, false}, {11.2f, 3, 4, true}};
    for (const Step& s : steps) {
        g->now = s.at;
        g->sendDailyClaim(s.form, s.box);
        const std::vector<Packet> sent = takeSent();
        if (!s.sent) {
            EXPECT_TRUE(sent.empty()) << s.at;
            continue;
        }
        // The box number is sent only in form 3. It is not checked against the loaded boxes:
        // number 4 goes out although the state has none.
        const Packet want = s.form == 3 ? dailyFrame({3, static_cast<uint8_t>(s.box)}) : dailyFrame({2});
        EXPECT_EQ(sent, std::vector<Packet>{want}) << s.at;
    }
    EXPECT_EQ(dailyFrame({3, 4}), (Packet{0x03, 0x00, 229, 0x03, 0x04}));
    // The data form has no guard.
    g->now = 11.3f;
    d().loaded = true;
    hud::setDailyShown(true);
    const Rect r = hud::dailyButtonRect(false);
    EXPECT_TRUE(g->tapDailyButton({r.x + r.w / 2, r.y + r.h / 2}));
    EXPECT_TRUE(g->tapDailyButton({r.x + r.w / 2, r.y + r.h / 2}));
    EXPECT_EQ(takeSent(), (std::vector<Packet>{dailyFrame({1}), dailyFrame({1})}));
}

TEST_F(DailySeam, TapOnTheButtonOpensOnTheRightTab) {
    hud::setDailyShown(true);
    const Rect r = hud::dailyButtonRect(false);
    const Point centre{r.x + r.w / 2, r.y + r.h / 2};
    // The button has its place on the screen here, but without data the tap is neither taken nor
    // turned into a request.
    EXPECT_FALSE(g->tapDailyButton(centre)) << "nothing loaded";
    EXPECT_TRUE(takeSent().empty());

    feed(dailyDay(3, false).bytes);
    EXPECT_FALSE(g->tapDailyButton({r.x - 40, r.y - 40})) << "off the button";
    EXPECT_FALSE(d().open);
    EXPECT_TRUE(g->tapDailyButton(centre));
    EXPECT_TRUE(d().open);
    EXPECT_EQ(d().tab, 0) << "a stamp to claim";
    // Opening by hand also asks for fresh data, so the window starts with what is known and is
    // refilled by the reply.
    EXPECT_EQ(takeSent(), (std::vector<Packet>{dailyFrame({1})}));

    d().open = false;
    feed(dailyDay(3, false, false, false).bytes);  // no stamp; box 0 is still ready
    EXPECT_TRUE(g->tapDailyButton(centre));
    EXPECT_EQ(d().tab, 1);
}

}  // namespace
}  // namespace kovrane::test
