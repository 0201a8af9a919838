/*
 * Turns the own character's movement into walk and run reports and settles them against the
 * server's answers. takeNextSteps reports steps from the path as it queues them, while
 * flushStepReports catches up on cells entered with no step queued. Both go through
 * sendStepReport, which updates the burst and credit counters and records the cell in
 * pendingReports. onMoveAnswer strikes confirmed cells off that list or calls resyncPosition. All
 * of them share control.motion, so its queues, newWalk and lastReported must change together.
 * setUpMotion comes first, since answers are dropped until it sets initialised.
 */
#include "control/MotionRules.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "net/Requests.h"

#include <algorithm>
#include <cmath>

// The own character moves at once and tells the server afterwards; the server's
// answers, placements and refusals pull it back where the server has it.
namespace kovrane {

namespace {

constexpr size_t maxPendingReports = 8;

// The own entity's last server position, in cells.
bool serverCell(const Entity& e, float& x, float& y) {
    // With no path x and y stay untouched, so setUpMotion keeps the defaults it has just assigned.
    if (e.path.empty()) return false;
    x = worldToCellU(e.path.back().x, e.path.back().y);
    y = worldToCellV(e.path.back().x, e.path.back().y);
    return true;
}

void putOwnAt(Entity& e, float x, float y, uint8_t direction) {
    e.drawnX = cellToWorldX(x, y);
    e.drawnY = cellToWorldY(x, y);
    e.drawnDirection = direction;
}

}  // namespace

// The namespace qualifier is needed, because inside the class the plain name finds this member
// instead.
bool Game::walkingPace() const { return kovrane::walkingPace(items.stepMs, items.stamina, items.maxStamina); }

void Game::setUpMotion(Entity& own) {
    PlayerMotion& m = control.motion;
    m = PlayerMotion{};
    m.initialised = 1;
    serverCell(own, m.x, m.y);
    m.direction = own.drawnDirection & 7;
    m.lastReported = roundedCell(m.x, m.y);
}

void Game::sendStepReport(bool walk, Cell cell1, Cell cell2, bool final, uint32_t t) {
    PlayerMotion& m = control.motion;
    // 0 opens a walk, 1 continues it and 2 ends it; a new walk wins over final, so a walk of one
    // report sends 0.
    const uint8_t sequence = m.newWalk ? 0 : static_cast<uint8_t>(1 + (final ? 1 : 0));
    const uint8_t direction = m.direction & 7;
    if (walk)
        send(walkStepReport(sequence, static_cast<uint16_t>(cell1.x), static_cast<uint16_t>(cell1.y), direction));
    else
        send(runStepReport(sequence, static_cast<uint16_t>(cell1.x), static_cast<uint16_t>(cell1.y),
                           static_cast<uint16_t>(cell2.x), static_cast<uint16_t>(cell2.y), direction));

    const bool singleRun = !walk && cell1 == cell2;
    // Single-cell runs in credit mode are limited by credit, so they stay out of the burst count.
    // Other reports count 0, 1, 2 and back to 0, and the first of each three stamps burstStart.
    if (!(singleRun && control.runCreditMode)) {
        if (m.burstCount == 0) m.burstStart = t;
        m.burstCount = (m.burstCount + 1) % 3;
    }
    const int32_t cells = walk || singleRun ? 1 : 2;
    RunCredit& rc = control.runCredit;
    // takeNextSteps sends without looking at the credit, so this can fall below zero;
    // flushStepReports then holds credited reports until refills bring it back to 1.
    rc.credit -= cells;
    if (rc.windowCells == 0) rc.windowStart = t;
    rc.windowCells += cells;

    // A run is remembered by its last cell, the one onMoveAnswer looks for.
    const Cell reported = walk ? cell1 : cell2;
    m.lastReported = reported;
    m.newWalk = 0;
    m.lastReportTicks = t;
    m.pendingReports.push_back(reported);
    if (m.pendingReports.size() > maxPendingReports) m.pendingReports.erase(m.pendingReports.begin());
}

bool Game::takeNextSteps(int32_t fromX, int32_t fromY, bool retried) {
    PlayerMotion& m = control.motion;
    Intent& in = control.intent;
    const Cell from{fromX, fromY};
    while (!m.path.empty()) {
        // Older cells must reach the server before new steps; if the limits hold any back, nothing
        // new is queued in this call.
        if (!m.unreported.empty()) {
            flushStepReports(true);
            if (!m.unreported.empty()) return false;
        }
        const Cell c1 = stepTowards(from, m.path.front());
        if (isCellFree(c1.x, c1.y)) {
            in.failures = 0;
            const bool walk = walkingPace();
            const uint32_t t = clock::ticks();
            // Tested before the path is touched, so a refusal leaves it whole for the next call.
            if (!burstAllows(m.burstCount, m.burstStart, t, walk)) return false;
            if (m.path.front() == c1) m.path.erase(m.path.begin());
            Cell c2 = c1;
            // A run takes a second cell only if the path goes on and the intent is not already in
            // reach from the first.
            if (!walk && !m.path.empty() && !intentInReach(c1.x, c1.y)) {
                const Cell next = stepTowards(c1, m.path.front());
                if (isCellFree(next.x, next.y)) {
                    c2 = next;
                    if (m.path.front() == next) m.path.erase(m.path.begin());
                } else {
                    // The first cell is still good: c2 stays equal to c1, so one cell is queued
                    // and reported as a single run, and the rest of the path is dropped.
                    m.path.clear();
                    in.repathTimer = 0;
                    in.blocked = 1;
                }
            }
            m.direction = octantOf(static_cast<float>(c1.x - from.x), static_cast<float>(c1.y - from.y));
            m.steps.push_back(c1);
            if (!(c2 == c1)) m.steps.push_back(c2);
            sendStepReport(walk, c1, c2, false, t);
            return true;
        }
        m.path.clear();
        // One new path is tried per call; if its first cell is blocked too, retried ends the loop
        // instead of searching again.
        if (in.code == IntentNone || retried || !pathToIntent()) {
            in.blocked = 1;
            in.retryTime = 0.25f;
            in.repathTimer = 0;
            return false;
        }
        retried = true;
    }
    return false;
}

void Game::endReportWindow() {
    RunCredit& rc = control.runCredit;
    // Must read windowCells before it is cleared. With a capacity of 10 and 7 cells reported in a
    // halted window, at most 3 credit remains.
    if (rc.halted) rc.credit = std::min(rc.credit, runCreditCapacity(items.stepMs) - rc.windowCells);
    rc.windowCells = 0;
    rc.windowStart = 0;
    rc.halted = false;
}

void Game::flushStepReports(bool final) {
    PlayerMotion& m = control.motion;
    const uint32_t t = clock::ticks();
    // Queued steps were reported when takeNextSteps queued them, so the position is compared only
    // when none are left.
    if (m.steps.empty()) {
        const Cell c = roundedCell(m.x, m.y);
        const Cell last = m.unreported.empty() ? m.lastReported : m.unreported.back();
        if (!(c == last)) {
            const size_t n = m.unreported.size();
            // With A last reported and B waiting, a return to A finds A as the cell before B, so B
            // is dropped and neither is sent.
            const Cell before = n >= 2 ? m.unreported[n - 2] : m.lastReported;
            if (n > 0 && c == before)
                m.unreported.pop_back();  // the character went back
            else
                m.unreported.push_back(c);
        }
    }

    const bool walk = walkingPace();
    const bool credited = control.runCreditMode && !walk;
    RunCredit& rc = control.runCredit;
    if (credited) {
        const double rate = runCreditRate(items.stepMs), capacity = runCreditCapacity(items.stepMs);
        // The rate is per second and ticks are milliseconds: at a rate of 4, 500 ms add 2, up to
        // the capacity. A refillTicks of 0 means never filled, which is why a tick of 0 is stored
        // as 1.
        rc.credit = rc.refillTicks == 0 ? capacity : std::min(rc.credit + (t - rc.refillTicks) * rate / 1000, capacity);
        rc.refillTicks = t;
        if (rc.refillTicks == 0) rc.refillTicks = 1;
        // A window ends each second, so a long walk is reported again after the pause.
        if (rc.windowCells > 0 && t - rc.windowStart >= 1000) endReportWindow();
        // Reports stop once 700 ms have passed since the window's first one, and waiting cells
        // stay queued until the window ends at 1000 ms.
        if (rc.windowCells > 0 && t - rc.windowStart > 700) rc.halted = true;
    }

    while (!m.unreported.empty()) {
        // A send may take a while: each report is checked and stamped with its own time.
        const uint32_t at = clock::ticks();
        const size_t n = m.unreported.size();
        const Cell first = m.unreported.front();
        size_t sent = 1;
        if (credited) {
            // Each pass costs 1 through sendStepReport, so a credit of 2.5 lets two cells out and
            // leaves 0.5.
            if (rc.credit < 1 || rc.halted) break;
            sendStepReport(false, first, first, final && n == 1, at);
        } else if (walk) {
            if (!burstAllows(m.burstCount, m.burstStart, at, true)) break;
            sendStepReport(true, first, first, final && n == 1, at);
        } else if (n >= 2) {
            if (!burstAllows(m.burstCount, m.burstStart, at, false)) break;
            sendStepReport(false, first, m.unreported[1], final && n == 2, at);
            sent = 2;
        } else {
            // An odd cell waits for a partner unless the flush is final: of three cells, two go as
            // one run and the third stays.
            if (!final || !burstAllows(m.burstCount, m.burstStart, at, false)) break;
            sendStepReport(false, first, first, true, at);
        }
        m.unreported.erase(m.unreported.begin(), m.unreported.begin() + static_cast<std::ptrdiff_t>(sent));
    }
    // Only a final flush that got everything out ends the walk; otherwise the held cells continue
    // the same sequence.
    if (final && m.unreported.empty()) m.newWalk = 1;
}

// The own figure walks: a step under way or queued, or it moved in the last control step (the stick).
bool Game::ownWalking() const {
    const PlayerMotion& m = control.motion;
    return m.stepping || !m.steps.empty() || m.moved;
}

float Game::walkTimeLeft() const {
    const PlayerMotion& m = control.motion;
    if (!m.initialised || m.steps.empty()) return 0;
    const float part =
        m.stepping ? std::max(std::fabs(m.stepTo.x - m.x), std::fabs(m.stepTo.y - m.y)) : 1.0f;
    // Three steps of 500 ms with the first half done give (3 - 1 + 0.5) * 0.5 = 1.25 seconds.
    return (static_cast<float>(m.steps.size()) - 1 + part) * static_cast<float>(items.stepMs) / 1000;
}

void Game::onMoveAnswer(PacketReader& r) {
    const uint8_t run = r.readU8();
    const int16_t x1 = r.readI16(), y1 = r.readI16(), ax = r.readI16(), ay = r.readI16();
    PlayerMotion& m = control.motion;
    if (!m.initialised) return;
    m.answersSeen = 1;
    if (run && ax < 0) {  // the run's second cell was not taken
        resyncPosition(x1, y1, "run refused");
        return;
    }
    const Cell answered{ax, ay};
    auto it = std::find(m.pendingReports.begin(), m.pendingReports.end(), answered);
    if (it != m.pendingReports.end()) {
        // An answer also settles every older report: with A, B, C pending, B leaves only C.
        m.pendingReports.erase(m.pendingReports.begin(), it + 1);
        // Only resyncs with no matched answer between them add up to the limit in resyncPosition.
        control.intent.resyncCount = 0;
    } else if (!(answered == m.lastReported)) {
        resyncPosition(ax, ay, "unexpected answer");
    }
}

void Game::onPositionSet(int32_t x, int32_t y, int32_t direction) {
    PlayerMotion& m = control.motion;
    x = clampCell(x);
    y = clampCell(y);
    m.lastReported = {x, y};
    m.x = static_cast<float>(x);
    m.y = static_cast<float>(y);
    m.unreported.clear();
    m.path.clear();
    m.steps.clear();
    m.pendingReports.clear();
    m.stepping = 0;
    m.newWalk = 1;
    m.direction = static_cast<uint8_t>(direction & 7);
    m.lastReportTicks = clock::ticks();
    endReportWindow();
    if (auto own = entities.find(ownId); own != entities.end()) putOwnAt(own->second, m.x, m.y, m.direction);
    Intent& in = control.intent;
    // A plain walk ends with the placement, while other intents stay and may look for a new path
    // at once.
    if (in.code == IntentWalk) {
        resetIntent();
    } else {
        in.repathTimer = 0;
        in.blocked = 0;
        in.retryTime = 0;
    }
}

void Game::resyncPosition(int32_t x, int32_t y, const char*) {
    PlayerMotion& m = control.motion;
    x = clampCell(x);
    y = clampCell(y);
    const Cell to{x, y};
    const float d = std::max(std::fabs(static_cast<float>(x) - m.x), std::fabs(static_cast<float>(y) - m.y));
    m.unreported.clear();
    m.pendingReports.clear();
    m.path.clear();
    m.newWalk = 1;
    m.lastReported = to;
    m.lastReportTicks = clock::ticks();
    endReportWindow();
    Intent& in = control.intent;
    in.repathTimer = 0;
    if (in.code != IntentNone) {
        // The fifth resync in a row gives the intent up; earlier ones pause it for a quarter
        // second.
        if (++in.resyncCount >= 5) {
            resetIntent();
        } else {
            in.blocked = 1;
            in.retryTime = 0.25f;
        }
    }

    if (auto it = std::find(m.steps.begin(), m.steps.end(), to); it != m.steps.end()) {
        m.steps.erase(it + 1, m.steps.end());  // keep walking up to it
        return;
    }
    if (d >= 0.05f) {
        std::vector<Cell> w = resyncWalk(world.map.walk, control.occupiedCells, roundedCell(m.x, m.y), to);
        if (!w.empty()) {
            m.steps = std::move(w);
            // The step under way belonged to the replaced queue, so the new one starts from its
            // first cell.
            m.stepping = 0;
            return;
        }
    }
    m.x = static_cast<float>(x);
    m.y = static_cast<float>(y);
    m.steps.clear();
    m.stepping = 0;
    if (auto own = entities.find(ownId); own != entities.end()) putOwnAt(own->second, m.x, m.y, m.direction);
}

void Game::checkIdlePosition() {
    PlayerMotion& m = control.motion;
    if (!m.unreported.empty() || !m.steps.empty() || m.moved) return;
    // Pending reports hold this check back only if the server has been seen to answer; otherwise
    // they might never clear.
    if (!m.pendingReports.empty() && m.answersSeen) return;
    if (clock::ticks() - m.lastReportTicks <= 600) return;
    auto own = entities.find(ownId);
    if (own == entities.end()) return;
    float sx = 0, sy = 0;
    if (!serverCell(own->second, sx, sy)) return;
    // Less than a cell of difference is left alone.
    if (std::max(std::fabs(sx - m.lastReported.x), std::fabs(sy - m.lastReported.y)) < 1) return;
    m.x = sx;
    m.y = sy;
    m.lastReported = roundedCell(sx, sy);
    m.pendingReports.clear();
    m.newWalk = 1;
    m.stepping = 0;
    m.steps.clear();
    m.path.clear();
    m.direction = own->second.path.back().direction & 7;
    putOwnAt(own->second, sx, sy, m.direction);
}

}  // namespace kovrane
