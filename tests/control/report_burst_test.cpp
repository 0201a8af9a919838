#include "control_fixture.h"

#include <gtest/gtest.h>

// A flush of many waiting cells keeps the burst rule even when the clock moves while a report is
// sent: three reports per window, the new window starting when its first report left.
namespace kovrane::test {
namespace {

struct ReportBurst : ControlFixture {
    uint32_t sendMs = 0;  // how far the clock moves while one request is sent

    ReportBurst() {
        frame();  // the motion set up on the own cell (10, 10)
        link.sent.clear();
        link.sentAt.clear();
        g->net.linkHooks.send = [this](const Packet& p) {
            link.sent.push_back(p);
            link.sentAt.push_back(clock.ticks());
            clock.advanceMs(sendMs);
        };
    }
    // Cells (11, 10) .. (10 + n, 10) walked and not yet reported; the last burst window full
    // and 5 s old.
    void cellsWaiting(int32_t n, bool walk) {
        g->items.maxStamina = 100;
        g->items.stamina = walk ? 0 : 50;
        g->control.runCreditMode = false;
        PlayerMotion& m = g->control.motion;
        m.steps.clear();
        m.unreported.clear();
        for (int32_t i = 1; i <= n; ++i) m.unreported.push_back({10 + i, 10});
        m.x = static_cast<float>(10 + n);
        m.y = 10;
        m.burstCount = 2;
        m.burstStart = clock.ticks() - 5000;
    }
};

TEST_F(ReportBurst, AFlushSendsThreeReportsWhateverASendCosts) {
    struct Case {
        bool walk;
        int32_t waiting;
        uint32_t sendMs;
        size_t cellsPerReport;
    } cases[] = {
        {true, 5, 0, 1},
        {true, 5, 1, 1},
        {false, 10, 0, 2},
        {false, 10, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.walk ? "walking" : "running") << ", a send takes " << c.sendMs << " ms");
        link.sent.clear();
        link.sentAt.clear();
        sendMs = c.sendMs;
        cellsWaiting(c.waiting, c.walk);
        g->flushStepReports(false);
        const std::vector<Sent> sentNow = reports();
        ASSERT_EQ(sentNow.size(), 3u);
        for (size_t i = 0; i < sentNow.size(); ++i) {
            EXPECT_EQ(sentNow[i].opcode, c.walk ? msg::WalkStepReport : msg::RunStepReport);
            EXPECT_EQ(reportedCell(sentNow[i]), (Cell{static_cast<int32_t>(10 + (i + 1) * c.cellsPerReport), 10}));
        }
        EXPECT_EQ(g->control.motion.unreported.size(), static_cast<size_t>(c.waiting) - 3 * c.cellsPerReport);

        // The new window began when its first report (the second sent) left, not when the flush began.
        ASSERT_EQ(link.sentAt.size(), 3u);
        const uint32_t window = burstWindowMs(c.walk);
        clock.advanceMs(static_cast<double>(link.sentAt[1] + window - 1 - clock.ticks()));
        g->flushStepReports(false);
        EXPECT_EQ(reports().size(), 3u) << "1 ms before the window ends";
        clock.advanceMs(1);
        g->flushStepReports(false);
        EXPECT_GT(reports().size(), 3u) << "once it has ended";
    }
}

// A send longer than a window (700 ms each) from a full window: each report is checked against the clock read
// when it is due and starts its window at that read, so all five reports leave, 700 ms apart, the second and
// the fifth each beginning a window.
TEST_F(ReportBurst, EachReportOfALongSendIsCheckedAndStampedWithItsOwnClockRead) {
    for (const bool walk : {true, false}) {
        SCOPED_TRACE(walk ? "walking" : "running");
        link.sent.clear();
        link.sentAt.clear();
        sendMs = 700;
        const size_t cellsPerReport = walk ? 1 : 2;
        cellsWaiting(static_cast<int32_t>(5 * cellsPerReport), walk);
        g->flushStepReports(false);
        const std::vector<Sent> sentNow = reports();
        ASSERT_EQ(sentNow.size(), 5u);
        EXPECT_TRUE(g->control.motion.unreported.empty());
        for (size_t i = 0; i < sentNow.size(); ++i) {
            EXPECT_EQ(reportedCell(sentNow[i]), (Cell{static_cast<int32_t>(10 + (i + 1) * cellsPerReport), 10}));
            EXPECT_EQ(sentNow[i].at, sentNow[0].at + static_cast<uint32_t>(700 * i)) << "report " << i;
        }
        const PlayerMotion& m = g->control.motion;
        EXPECT_EQ(m.burstStart, sentNow[4].at) << "the last window began when the fifth report left";
        EXPECT_EQ(m.burstCount, 1);
        EXPECT_EQ(m.lastReportTicks, sentNow[4].at);
    }
}

}  // namespace
}  // namespace kovrane::test
