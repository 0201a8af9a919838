/*
 * Drives the step reporting of the player's own character and checks the bytes it sends and what
 * it does with the server's replies. Some tests play whole walks, a frame and a round of answers
 * at a time; others write the motion fields by hand and call a single method, so that one rule can
 * be seen alone. Both kinds share the motion state, the recorded messages and a clock that tests
 * can move forward, so cases that loop must put the character back and empty the records before
 * they count anything.
 */
#include "control_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

// Step reports, their pacing, and the server's answers, placements and refusals.
namespace kovrane::test {
namespace {

struct MovementReports : ControlFixture {
    MovementReports() {
        frame();  // sets the motion up on the own cell (10, 10)
        // Whatever the setup frame sent must not count, because the tests index reports from 0 and
        // check exact totals.
        link.sent.clear();
        link.sentAt.clear();
    }
    PlayerMotion& m() { return g->control.motion; }
    // With no stamina the steps go out as walk reports of one cell; with half of it, as in
    // running(), they go out as run reports.
    void walking() {
        g->items.maxStamina = 100;
        g->items.stamina = 0;
    }
    void running() {
        g->items.maxStamina = 100;
        g->items.stamina = 50;
    }
    // Walks a path to the cell, answering every report, until the character stands there.
    void walkTo(int32_t x, int32_t y, int maxFrames = 400) {
        g->walkToCell(x, y);
        // Arriving means that the intent is gone and the queue is empty. Running out of maxFrames
        // ends the loop without failing, so a caller that depends on arrival has to check the
        // position itself.
        for (int i = 0; i < maxFrames && (g->control.intent.code != IntentNone || !m().steps.empty()); ++i) {
            frame();
            answerAll();
        }
    }
};

// The first byte is 0 for a new walk, 1 for a continued one and 2 for the final report. Cells
// follow as 16-bit numbers, low byte first, so x = 300 (0x012C) becomes 0x2C, 1. The direction
// comes last. A walk report holds one cell in 6 bytes, a run report two cells in 10.
TEST_F(MovementReports, ReportBytes) {
    struct Case {
        bool walk;
        Cell c1, c2;
        bool final, newWalk;
        uint8_t direction;
        uint8_t opcode;
        std::vector<uint8_t> payload;
    } cases[] = {
        {true, {11, 9}, {11, 9}, false, true, 7, 2, {0, 11, 0, 9, 0, 7}},
        {true, {300, 2}, {300, 2}, false, false, 1, 2, {1, 0x2C, 1, 2, 0, 1}},
        {true, {12, 9}, {12, 9}, true, false, 0, 2, {2, 12, 0, 9, 0, 0}},
        {true, {12, 9}, {12, 9}, true, true, 0, 2, {0, 12, 0, 9, 0, 0}},  // a new walk is 0 even when final
        {false, {11, 9}, {12, 8}, false, true, 6, 23, {0, 11, 0, 9, 0, 12, 0, 8, 0, 6}},
        {false, {11, 9}, {12, 8}, false, false, 6, 23, {1, 11, 0, 9, 0, 12, 0, 8, 0, 6}},
        {false, {5, 5}, {5, 5}, true, false, 3, 23, {2, 5, 0, 5, 0, 5, 0, 5, 0, 3}},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        link.sentAt.clear();
        // The new-walk mark and the direction are read from the motion, not passed in, so they
        // must be set before the call.
        m().newWalk = c.newWalk;
        m().direction = c.direction;
        g->sendStepReport(c.walk, c.c1, c.c2, c.final, clock.ticks());
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].opcode, c.opcode);
        EXPECT_EQ(sent()[0].payload, c.payload) << "cells " << c.c1.x << "," << c.c1.y;
        // A run report covers two cells, and the second is the one remembered as reported.
        EXPECT_EQ(m().lastReported, c.walk ? c.c1 : c.c2);
        // Sending uses up the new-walk mark; otherwise the next report would start with 0 again.
        EXPECT_EQ(m().newWalk, 0);
    }
}

// Steps of 150 ms are quick enough to break the limit without pacing: four walk reports would span
// 3 * 150 = 450 ms against 670, and four run reports of two cells each 3 * 300 = 900 ms against
// 940.
TEST_F(MovementReports, NoMoreThanThreeReportsPerBurstWindow) {
    struct Case {
        bool walk;
        int32_t stepMs;
        uint32_t window;
        uint8_t opcode;
    } cases[] = {{true, 150, 670, msg::WalkStepReport}, {false, 150, 940, msg::RunStepReport}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk ? "walking" : "running");
        // The first case leaves the character at (10, 40), so the second needs this placement to
        // walk the same way.
        g->onPositionSet(10, 10, 0);
        link.sent.clear();
        link.sentAt.clear();
        c.walk ? walking() : running();
        g->items.stepMs = c.stepMs;
        walkTo(10, 40);
        EXPECT_EQ(m().x, 10);
        EXPECT_EQ(m().y, 40);
        const std::vector<Sent> r = reports();
        // Eight reports give the loop below at least five groups of four to measure.
        ASSERT_GE(r.size(), 8u);
        for (const Sent& s : r) EXPECT_EQ(s.opcode, c.opcode);
        // Pacing may delay reports, but the cell where the character stops must still reach the
        // server.
        EXPECT_EQ(reportedCell(r.back()), (Cell{10, 40}));
        // Any four reports in a row must span the whole window, which is the same as at most three
        // fitting inside it. Writing i + 3 on the left avoids subtracting from an unsigned size.
        for (size_t i = 0; i + 3 < r.size(); ++i)
            EXPECT_GE(r[i + 3].at - r[i].at, c.window) << "reports " << i << ".." << i + 3;
        EXPECT_EQ(r[0].payload[0], 0) << "the first report starts a new walk";
        EXPECT_EQ(r[1].payload[0], 1);
    }
}

TEST_F(MovementReports, EveryStopStartsTheNextWalkWithSequenceZero) {
    walking();
    g->items.stepMs = 400;  // slow enough that no burst window holds a step back
    walkTo(14, 10);
    walkTo(14, 13);
    const std::vector<Sent> r = reports();
    ASSERT_EQ(r.size(), 7u);
    // Four cells to (14, 10), then three to (14, 13). The last cell of each leg carries 1, not 2,
    // and the stop shows up as the 0 that opens the second leg.
    const uint8_t expected[] = {0, 1, 1, 1, 0, 1, 1};
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].payload[0], expected[i]) << i;
}

TEST_F(MovementReports, RunningHoldsALoneCellUntilItsPartnerOrTheStop) {
    running();
    m().unreported = {{11, 10}};
    // The flush also looks at the cell under the character, so the position is kept on the last
    // listed cell; otherwise another cell could join the list.
    m().x = 11;
    g->flushStepReports(false);
    EXPECT_TRUE(reports().empty()) << "one cell waits for a partner while moving";
    m().unreported.push_back({12, 10});
    m().x = 12;
    g->flushStepReports(false);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].payload, (std::vector<uint8_t>{0, 11, 0, 10, 0, 12, 0, 10, 0, m().direction}));

    m().unreported = {{13, 10}};
    m().x = 13;
    g->flushStepReports(true);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].payload, (std::vector<uint8_t>{2, 13, 0, 10, 0, 13, 0, 10, 0, m().direction}))
        << "the report that leaves the character standing is final (2) with both cells equal";
    EXPECT_EQ(m().newWalk, 1);
}

TEST_F(MovementReports, StepsBackDropTheUnreportedCell) {
    running();
    // Nothing is put in the list by hand here: the flush itself notes the cell the character has
    // come to.
    m().x = 11;
    g->flushStepReports(false);
    EXPECT_EQ(m().unreported, (std::vector<Cell>{{11, 10}}));
    m().x = 10;  // back onto the last reported cell
    g->flushStepReports(false);
    EXPECT_TRUE(m().unreported.empty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MovementReports, AtMostEightReportsWaitForAnAnswer) {
    walking();
    // Reports for x = 11 to 19 go out unanswered. The ninth pushes out 11, which leaves 12 to 19.
    for (int i = 1; i <= 9; ++i) g->sendStepReport(true, {10 + i, 10}, {10 + i, 10}, false, clock.ticks());
    ASSERT_EQ(m().pendingReports.size(), 8u);
    EXPECT_EQ(m().pendingReports.front(), (Cell{12, 10})) << "the ninth report dropped the oldest";

    // An answer for a later cell clears it and every older one.
    g->control.intent.code = IntentWalk;
    g->control.intent.resyncCount = 3;
    // The answer for 14 removes 12, 13 and 14, so 15 is now the oldest. An accepted answer also
    // clears the count of resyncs in a row.
    stepReply(0, 14, 10, 14, 10);
    EXPECT_EQ(m().pendingReports.front(), (Cell{15, 10}));
    EXPECT_EQ(g->control.intent.resyncCount, 0);

    // The dropped cell is no longer known: its answer pulls the character back.
    m().x = 19;
    stepReply(0, 11, 10, 11, 10);
    EXPECT_TRUE(m().pendingReports.empty());
    EXPECT_EQ(m().lastReported, (Cell{11, 10}));
    EXPECT_EQ(m().newWalk, 1);
}

// With no reports pending, the answer matches nothing in the list, but it names the last reported
// cell and so must not cause a resync. It is still counted as seen.
TEST_F(MovementReports, AnAnswerForTheLastReportedCellChangesNothing) {
    g->sendStepReport(true, {11, 10}, {11, 10}, false, clock.ticks());
    m().pendingReports.clear();
    m().x = 11;
    stepReply(0, 11, 10, 11, 10);
    EXPECT_EQ(m().newWalk, 0);
    EXPECT_EQ(m().x, 11);
    EXPECT_EQ(m().answersSeen, 1);
}

TEST_F(MovementReports, ARefusedRunResyncsToItsFirstCellEvenWhenQueued) {
    running();
    m().steps = {{11, 10}, {12, 10}, {13, 10}};
    // Only the run's second cell is pending, while the refusal names the first, so the resync has
    // to find that cell in the step queue.
    m().pendingReports = {{12, 10}};
    m().x = 10.5f;
    stepReply(1, 11, 10, -1, 10);
    EXPECT_EQ(m().steps, (std::vector<Cell>{{11, 10}})) << "the queue is cut after the run's first cell";
    EXPECT_TRUE(m().pendingReports.empty());
    EXPECT_EQ(m().lastReported, (Cell{11, 10}));
    EXPECT_EQ(m().newWalk, 1);
}

TEST_F(MovementReports, ShortAnswersChangeNothing) {
    // The short answer names this very cell, so acting on its fields before checking the length
    // would clear the entry.
    m().pendingReports = {{11, 10}};
    MessageWriter w(msg::StepReply);
    w.u8(0).u16(11).u16(10).u16(11).u8(10);  // one byte short
    g->onPacket(w.bytes);
    EXPECT_EQ(m().pendingReports.size(), 1u);
    EXPECT_EQ(m().answersSeen, 0);
}

TEST_F(MovementReports, RefusalsShortenTheQueueWalkNearCellsAndJumpFarOnes) {
    Entity& own = g->entities[1];
    struct Case {
        std::vector<Cell> steps;
        Cell to;
        std::vector<Cell> stepsAfter;
        float xAfter, yAfter;  // the position right after the refusal
    } cases[] = {
        {{{11, 10}, {12, 10}, {13, 10}}, {12, 10}, {{11, 10}, {12, 10}}, 10, 10},  // queued: only shortened
        {{}, {10, 10}, {}, 10, 10},                                               // on it: stays
        {{}, {12, 11}, {{11, 11}, {12, 11}}, 10, 10},                              // two away: walks there
        {{}, {15, 10}, {}, 15, 10},                                               // five away: jumps
    };
    for (const Case& c : cases) {
        // Each case starts from a standing character on (10, 10) with an empty queue, whatever the
        // case before it did.
        g->onPositionSet(10, 10, 0);
        m().steps = c.steps;
        g->resyncPosition(c.to.x, c.to.y, "refused");
        EXPECT_EQ(m().steps, c.stepsAfter) << "to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(m().x, c.xAfter);
        EXPECT_EQ(m().y, c.yAfter);
        // The refused-to cell counts as reported at once, even when the character still has to
        // walk there.
        EXPECT_EQ(m().lastReported, c.to);
        EXPECT_FLOAT_EQ(own.drawnX, cellToWorldX(c.xAfter, c.yAfter));
    }
}

TEST_F(MovementReports, FiveResyncsInARowDropTheIntent) {
    g->control.intent.code = IntentAttack;
    g->control.intent.targetId = 7;
    for (int i = 1; i <= 4; ++i) {
        // The character already stands on (10, 10), so nothing moves and only the effect on the
        // intent shows.
        g->resyncPosition(10, 10, "refused");
        EXPECT_EQ(g->control.intent.resyncCount, i);
        EXPECT_EQ(g->control.intent.blocked, 1);
        EXPECT_FLOAT_EQ(g->control.intent.retryTime, 0.25f);
    }
    g->resyncPosition(10, 10, "refused");
    EXPECT_EQ(g->control.intent.code, IntentNone);
}

TEST_F(MovementReports, PlacementEmptiesEverythingAndDropsOnlyAWalk) {
    m().steps = {{11, 10}};
    m().path = {{12, 10}};
    m().unreported = {{10, 11}};
    m().pendingReports = {{11, 10}};
    g->control.intent.code = IntentWalk;
    // Direction 13 is brought into the range 0 to 7 and becomes 5.
    g->onPositionSet(30, 31, 13);
    EXPECT_EQ(m().x, 30);
    EXPECT_EQ(m().y, 31);
    EXPECT_EQ(m().direction, 5);
    EXPECT_TRUE(m().steps.empty() && m().path.empty() && m().unreported.empty() && m().pendingReports.empty());
    EXPECT_EQ(g->control.intent.code, IntentNone);
    EXPECT_FLOAT_EQ(g->entities[1].drawnX, cellToWorldX(30, 31));
    EXPECT_FLOAT_EQ(g->entities[1].drawnY, cellToWorldY(30, 31));

    g->control.intent.code = IntentTalk;
    g->control.intent.targetId = 9;
    g->control.intent.blocked = 1;
    g->control.intent.retryTime = 0.2f;
    // An intent other than a walk survives with its target, but its blocked mark and retry delay
    // are cleared, so the old wait does not carry over to the new place.
    g->onPositionSet(31, 31, 2);
    EXPECT_EQ(g->control.intent.code, IntentTalk);
    EXPECT_EQ(g->control.intent.targetId, 9);
    EXPECT_EQ(g->control.intent.blocked, 0);
    EXPECT_EQ(g->control.intent.retryTime, 0);
}

// Both limits are exact: 600 ms is still too early and 601 is enough, while a gap of 0.9 cells is
// ignored and a gap of 1 is followed.
TEST_F(MovementReports, IdleCheckFollowsTheServerAfter600Ms) {
    struct Case {
        double waitMs;
        float serverX, serverY;
        bool moved;
    } cases[] = {
        {600, 13, 10, false},   // not yet
        {601, 10.9f, 10, false},  // under a cell away
        {601, 11, 10, true},
        {601, 14, 16, true},
    };
    for (const Case& c : cases) {
        g->onPositionSet(10, 10, 0);
        serverMovesOwn(c.serverX, c.serverY);
        clock.advanceMs(c.waitMs);
        g->checkIdlePosition();
        EXPECT_EQ(m().x, c.moved ? c.serverX : 10) << c.waitMs << " ms to " << c.serverX << "," << c.serverY;
        EXPECT_EQ(m().y, c.moved ? c.serverY : 10);
    }
    // While reports wait for their answers (and answers do come) the check waits too.
    g->onPositionSet(10, 10, 0);
    m().answersSeen = 1;
    m().pendingReports = {{11, 10}};
    serverMovesOwn(14, 10);
    // Far past the 600 ms limit and four cells apart, so it is the pending report that holds the
    // check back.
    clock.advanceMs(2000);
    g->checkIdlePosition();
    EXPECT_EQ(m().x, 10);
}

TEST_F(MovementReports, WalkTimeLeftCountsTheQueueAndThePartStep) {
    g->items.stepMs = 400;
    EXPECT_EQ(g->walkTimeLeft(), 0);
    m().steps = {{11, 10}, {12, 10}, {13, 10}};
    EXPECT_FLOAT_EQ(g->walkTimeLeft(), 1.2f);
    m().stepping = 1;
    m().stepTo = {11, 10};
    m().x = 10.75f;
    // A quarter of the current step is left (11 - 10.75) plus two whole ones: 2.25 steps of 0.4 s
    // make 0.9 s. The step under way is still in the queue and must not be counted twice.
    EXPECT_FLOAT_EQ(g->walkTimeLeft(), 2.25f * 0.4f);
}

// Run credit mode ends its report window each second, so a long walk keeps being reported.
TEST_F(MovementReports, RunCreditKeepsReportingALongWalk) {
    running();
    g->control.runCreditMode = true;
    g->items.stepMs = 350;
    g->control.stickHeld = true;
    g->control.stickX = 0;
    g->control.stickY = 1;  // down the screen: cell steps (1, 1)
    for (int i = 0; i < 180; ++i) {  // about 6 s
        frame();
        answerAll();
    }
    const std::vector<Sent> r = reports();
    ASSERT_FALSE(r.empty());
    for (const Sent& s : r) {
        EXPECT_EQ(s.opcode, msg::RunStepReport);
        // Bytes 1 to 4 hold the first cell and 5 to 8 the second; equal halves mean a single cell.
        EXPECT_TRUE(std::equal(s.payload.begin() + 1, s.payload.begin() + 5, s.payload.begin() + 5))
            << "run credit reports one cell at a time";
    }
    EXPECT_GT(r.back().at - r.front().at, 5000u) << "reports went on past the first window";
    const Cell here = roundedCell(m().x, m().y);
    EXPECT_LE(here.x - reportedCell(r.back()).x, 2) << "the server hears of the walk";
    // About 6000 / 350 = 17 steps from x = 10 lead to about 27, so 25 leaves a little room.
    EXPECT_GE(here.x, 25);
}

TEST_F(MovementReports, RunCreditWindowHaltsAfter700MsAndEndsAtAPlacement) {
    running();
    g->control.runCreditMode = true;
    m().unreported = {{11, 10}};
    m().x = 11;
    // In this mode a lone cell goes out at once instead of waiting for a partner.
    g->flushStepReports(false);
    ASSERT_EQ(reports().size(), 1u);
    clock.advanceMs(701);
    m().unreported = {{12, 10}};
    m().x = 12;
    g->flushStepReports(false);
    EXPECT_EQ(reports().size(), 1u) << "the window ran past 700 ms: halted";
    EXPECT_TRUE(g->control.runCredit.halted);
    // The character is already on (12, 10), so the resync does not move it; it lifts the halt and
    // sets the window's cell count back to 0, which lets the next cell out.
    g->resyncPosition(12, 10, "refused");
    EXPECT_FALSE(g->control.runCredit.halted);
    EXPECT_EQ(g->control.runCredit.windowCells, 0);
    m().x = 13;
    g->flushStepReports(false);
    EXPECT_EQ(reports().size(), 2u) << "a resync ends the window";
}

}  // namespace
}  // namespace kovrane::test
