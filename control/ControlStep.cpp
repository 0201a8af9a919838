/*
 * Moves the own character one frame further, sends the attacks and casts that wait in the queue,
 * and picks the pose to draw. updateControl drives it: it refreshes the occupied cells, drops
 * intents and queues that no longer apply, lets tryAttack, stepAttack and stepCast act, then
 * spends the frame's distance either on the step queue or directly along the stick. Reports to the
 * server and the pose come last, because both depend on whether the character moved. The steps
 * share control.motion for the position and control.queued for the acts, where a negative "sent"
 * time means that nothing is in flight.
 */
#include "control/MotionRules.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "devtools/Crowd.h"
#include "world/DrawList.h"
#include "world/Looks.h"
#include "world/Poses.h"

#include <algorithm>
#include <cmath>

// The per-frame control step: the own character walks its step queue or follows the
// stick at the server's pace, keeps hitting while the stick walks, and takes its pose.
namespace kovrane {

namespace {

// Leaves out untouched when the id is unknown, so callers must test the result before they use the
// pointer. For a dead entity it returns true with out set.
bool goneOrDead(const std::map<int32_t, Entity>& entities, int32_t id, const Entity*& out) {
    auto it = entities.find(id);
    if (it == entities.end()) return true;
    out = &it->second;
    return outOfHp(it->second.hp) || it->second.action == ActDead;
}

}  // namespace

// Stick lengths under 0.25 count as rest: (0.2, 0.1) has length 0.22 and does not walk, (0.3, 0)
// does. A map without walk data gives false too.
bool Game::stickWalking() const {
    return control.stickHeld && std::hypot(control.stickX, control.stickY) >= 0.25f && world.map.walk.width > 0;
}

int32_t Game::stickDirections(Cell out[3]) const {
    return stickDirectionOrder(control.stickX, control.stickY, control.motion.stickStep, out);
}

// Replaces whatever target was waiting and restarts its 1.5 s lifetime. If an attack is still in
// flight, stickAttackAgain keeps updateControl from resuming the stick walk between that attack
// and this one.
void Game::queueStickAttack(int32_t id) {
    if (id == 0 || !stickWalking() || isDead()) return;
    control.queued.stickAttackTarget = id;
    control.queued.stickAttackTime = now;
    if (control.queued.stickAttackSent >= 0) control.queued.stickAttackAgain = 1;
}

void Game::tryAttack() {
    ControlState& c = control;
    const bool walking = stickWalking();
    // Read before the flag is overwritten: the release of the stick shows for a single frame, as
    // walkedBefore true and walking false.
    const bool walkedBefore = c.stickWasWalking;
    c.stickWasWalking = walking;
    if (c.hitTarget == 0) return;
    const Entity* target = nullptr;
    const bool gone = goneOrDead(entities, c.hitTarget, target);
    // gone must be tested first, since target may still be null then and the later conditions
    // dereference it.
    if (gone || c.autoHunt.running || (target->kind == KindMonster && !monsterAttackable(c.hitTarget)) ||
        (target->kind == KindPlayer && !canAttackPlayer(c.hitTarget))) {
        c.hitTarget = 0;
        return;
    }
    const bool inReach = reachRule(IntentAttack, weaponRange(), c.motion.destinationCell(), entityCell(*target));
    if (!walking) {
        // Letting go of the stick beside the target goes back to attacking it.
        if (walkedBefore && inReach && c.intent.code == IntentNone) setAttackIntent(c.hitTarget);
        return;
    }
    if (!inReach || c.queued.stickAttackTarget != 0 || c.queued.stickAttackSent >= 0 || playerBusy()) return;
    // A lastAttackTicks of 0 means there is no earlier attack to keep a distance from.
    if (c.lastAttackTicks != 0 && !cadenceAllows(c.lastAttackTicks, clock::ticks(), items.attackIntervalMs)) return;
    auto own = entities.find(ownId);
    if (own != entities.end()) {
        const ScreenPoint a = worldToScreen(own->second.drawnX, own->second.drawnY);
        const ScreenPoint b = worldToScreen(target->drawnX, target->drawnY);
        const float tx = b.x - a.x, ty = b.y - a.y;
        // The quotient below is the cosine of the angle between stick and target on screen. With
        // the stick at (1, 0), a target at (-100, 50) gives about -0.89 and stops the attack,
        // while (-100, 120) gives about -0.64 and lets it go on. The length checks keep out a
        // division by zero and a target too close to have a direction.
        const float stick = std::hypot(c.stickX, c.stickY), apart = std::hypot(tx, ty);
        // Pushing away from the target by more than 135 degrees stops the stick attacks.
        if (stick > 0 && apart > 1 && (c.stickX * tx + c.stickY * ty) / (stick * apart) < -0.7071f) return;
    }
    c.queued.stickAttackTarget = c.hitTarget;
    c.queued.stickAttackTime = now;
}

// Works in two phases: first it waits for the attack in flight to end, then it sends the queued
// one once the character is free, has reported its cells and is nearly done stepping. Conditions
// that may pass just return and leave the queue for the next frame; those that make the attack
// pointless empty it.
void Game::stepAttack() {
    ControlState& c = control;
    if (c.queued.stickAttackSent >= 0) {
        const uint32_t swing = combat.swingStartTicks;
        // The unsigned difference read as signed stays right when the tick counter wraps: a swing
        // at 5 after a send at 0xFFFFFFFE gives 7, so it counts as later.
        const bool swung = swing != 0 && static_cast<int32_t>(swing - c.queued.stickAttackSentTicks) >= 0;
        // Without a swing the wait is given up after 0.8 s. Once the swing has begun, it lasts
        // until the action lock has run out and the stun, if there is one, is over.
        if ((!swung && now - c.queued.stickAttackSent > 0.8f) || (swung && actionLockUntil <= now && !isStunned(ownId)))
            c.queued.stickAttackSent = -1;
    }
    if (c.queued.stickAttackTarget == 0 || c.queued.stickAttackSent >= 0) return;
    auto emptyQueue = [&c] {
        c.queued.stickAttackTarget = 0;
        c.queued.stickAttackAgain = 0;
    };
    const Entity* target = nullptr;
    if (goneOrDead(entities, c.queued.stickAttackTarget, target) || now - c.queued.stickAttackTime > 1.5f ||
        (!stickWalking() && c.intent.code != IntentNone)) {
        emptyQueue();
        return;
    }
    if (playerBusy()) return;
    // Cells entered by the stick go out ahead of the attack, so that it is not sent from a cell
    // the server has not been told of. If some remain after the flush, the attack waits.
    if (!c.motion.unreported.empty()) {
        flushStepReports(true);
        if (!c.motion.unreported.empty()) return;
    }
    if (walkTimeLeft() > 0.12f) return;
    // Checked here as well because queueStickAttack fills the queue without looking at the
    // cadence.
    if (c.lastAttackTicks != 0 && !cadenceAllows(c.lastAttackTicks, clock::ticks(), items.attackIntervalMs)) return;
    const Cell f = c.motion.destinationCell(), t = entityCell(*target);
    if (!reachRule(IntentAttack, weaponRange(), f, t)) {
        emptyQueue();
        return;
    }
    sendAttack(c.queued.stickAttackTarget,
               facingFromDelta(static_cast<float>(t.x - f.x), static_cast<float>(t.y - f.y)));
    // Two clocks are kept: the game time serves the 0.8 s timeout, the ticks are compared with the
    // start of the swing. emptyQueue leaves both alone, so the attack stays in flight.
    c.queued.stickAttackSent = now;
    c.queued.stickAttackSentTicks = clock::ticks();
    emptyQueue();
}

// Follows the pattern of stepAttack, but here the own cast pose is the sign that the cast was
// answered. The pose may start up to 0.001 s before the noted send time and still count; otherwise
// 0.8 s ends the wait.
void Game::stepCast() {
    ControlState& c = control;
    if (c.queued.queuedCastSent >= 0) {
        auto pose = combat.castPoses.find(ownId);
        if ((pose != combat.castPoses.end() && pose->second.start >= c.queued.queuedCastSent - 0.001f) ||
            now - c.queued.queuedCastSent > 0.8f)
            c.queued.queuedCastSent = -1;
    }
    if (c.queued.queuedCastPsionic < 0 || c.queued.queuedCastSent >= 0) return;
    auto emptyQueue = [&c] {
        c.queued.queuedCastPsionic = -1;
        c.queued.queuedCastTarget = 0;
    };
    const Entity* target = nullptr;
    if (goneOrDead(entities, c.queued.queuedCastTarget, target) || now - c.queued.queuedCastTime > 1.5f) {
        emptyQueue();
        return;
    }
    const QueuedActs& q = c.queued;
    // Copied out because q refers to the live queue: after emptyQueue, setCastIntent would
    // otherwise get psionic -1 and target 0.
    const int32_t psionic = q.queuedCastPsionic, targetId = q.queuedCastTarget, range = q.queuedCastRange;
    // With the stick released, the cast becomes an ordinary intent and is no longer bound to the
    // queue's 1.5 s limit.
    if (!stickWalking()) {
        emptyQueue();
        setCastIntent(psionic, targetId, range);
        return;
    }
    if (playerBusy() || combat.pendingCast.psionic >= 0 || isCastPending(psionic) || psionicCooldownLeft(psionic) > 0)
        return;
    const Psionic* known = findPsionic(psionic);
    if (!known || items.pp < known->ppCost) {
        emptyQueue();
        return;
    }
    if (!c.motion.unreported.empty()) {
        flushStepReports(true);
        if (!c.motion.unreported.empty()) return;
    }
    if (walkTimeLeft() > 0.12f) return;
    const Cell f = c.motion.destinationCell(), t = entityCell(*target);
    if (!reachRule(IntentCast, range, f, t) || !isReachableWithinBox(f.x, f.y, t.x, t.y)) {
        emptyQueue();
        return;
    }
    const int32_t facing = facingFromDelta(static_cast<float>(t.x - f.x), static_cast<float>(t.y - f.y));
    if (facing >= 0) {
        c.motion.direction = static_cast<uint8_t>(facing);
        if (auto own = entities.find(ownId); own != entities.end()) own->second.drawnDirection = c.motion.direction;
    }
    // Filled in before the request, which is given no arguments of its own.
    combat.pendingCast = PendingCast{psionic, targetId};
    sendCastRequest();
    c.queued.queuedCastSent = now;
    emptyQueue();
}

namespace {

// The own pose and its animation clock after the frame's movement.
void ownPose(Game& g, Entity& own, bool alive, float dt, float walked) {
    ControlState& c = g.control;
    PlayerMotion& m = c.motion;
    // Needs a path with at least one point; updateControl returns early when it is empty.
    const PathPoint& server = own.path.back();
    int32_t s = server.action;
    if (s == ActDead && own.deadShownAfter > g.now) s = ActStand;
    // Speeds up the attack animation for short delays: 200 ms gives 2, so a pose of 0.8 s is over
    // after 400 ms. Delays outside 1 to 399 play at normal speed.
    const float k = g.attackDelayMs >= 1 && g.attackDelayMs <= 399 ? 400.0f / static_cast<float>(g.attackDelayMs) : 1.0f;
    const uint32_t t = clock::ticks();

    bool swinging = false;
    if (!m.moved && g.combat.swingStartTicks != 0) {
        PoseSubject who;
        who.kind = own.kind;
        who.classFolder = own.partsFolder;
        who.lookOverride = own.transformLook;
        who.transformed = own.transformLook >= 0;
        who.action = ActAttack;
        who.secondPose = own.secondAttackWanted;
        const float length = attackPoseLength(g.world.looks, g.assets, who, attackPoseName(who));
        swinging = static_cast<float>(t - g.combat.swingStartTicks) < length * 1000 / k;
    }
    const Intent& in = c.intent;
    const bool facingHold = in.code == IntentAttack && in.attackFacing >= 0 && t - in.attackFacingTicks < 800;
    const uint32_t swing = g.combat.swingStartTicks;
    const bool swingWaits = c.queued.stickAttackSent >= 0 &&
                            !(swing != 0 && static_cast<int32_t>(swing - c.queued.stickAttackSentTicks) >= 0);
    // The stance holds the attack pose at its first frame, because the clock is set back to 0
    // below for as long as it lasts. It covers the time between sending an attack and its swing.
    const bool stance = alive && !m.moved && (facingHold || swingWaits);
    if (facingHold) {
        m.direction = static_cast<uint8_t>(in.attackFacing & 7);
        own.drawnDirection = m.direction;
    }

    const bool walkPace = g.walkingPace();
    uint8_t pose = ActStand;
    // Local movement comes first, then the attack. The server's walk, run and attack actions show
    // as standing, since those poses are decided here; its other actions are taken over together
    // with its direction.
    if (m.moved)
        pose = walkPace ? ActWalk : ActRun;
    else if (swinging || stance)
        pose = ActAttack;
    else if (s == ActWalk || s == ActAttack || s == ActRun || s == ActStand)
        pose = ActStand;
    else {
        pose = static_cast<uint8_t>(s);
        own.drawnDirection = server.direction;
    }

    if (pose != own.drawnAction || stance) {
        own.drawnAction = pose;
        own.animClock = 0;
    } else if (!m.moved) {
        own.animClock += dt * (pose == ActAttack ? k : 1.0f);
    }
    // Runs on distance instead of time, so the legs keep pace with the ground: 0.3 cells at
    // walking pace add 0.15.
    if (m.moved) own.animClock += walkPace ? walked * 0.5f : runAnimStep(walked);
}

}  // namespace

void Game::rebuildOccupiedCells() {
    static thread_local std::vector<Occupant> others;
    others.clear();
    for (const auto& [id, e] : entities) {
        // Made-up characters are only drawn here; the server never hears of them, so they block nothing.
        if (id == ownId || isMadeUp(e)) continue;
        Occupant o;
        o.kind = e.kind;
        o.hp = static_cast<int32_t>(e.hp);
        o.worldX = cellToWorldX(e.cellX, e.cellY);
        o.worldY = cellToWorldY(e.cellX, e.cellY);
        o.pathPoints = static_cast<int32_t>(e.path.size());
        // The last two path points are filled in only if they exist; pathPoints tells the reader
        // of the record whether they do.
        if (e.path.size() >= 2) {
            const PathPoint& p = e.path[e.path.size() - 2];
            const PathPoint& q = e.path.back();
            o.prevX = p.x, o.prevY = p.y, o.lastX = q.x, o.lastY = q.y;
        }
        others.push_back(o);
    }
    // The qualifier is needed: inside this member the plain name would find the method itself, not
    // the free function.
    kovrane::rebuildOccupiedCells(others, control.blockedCells, control.occupiedCells);
}

void Game::updateControl(float dt) {
    PlayerMotion& m = control.motion;
    auto ownIt = entities.find(ownId);
    if (ownIt == entities.end()) {
        // Forces the motion to be set up afresh when the own entity appears again.
        m.initialised = 0;
        return;
    }
    Entity& own = ownIt->second;
    if (own.path.empty()) return;
    if (!m.initialised) setUpMotion(own);
    rebuildOccupiedCells();

    // A stun counts as not alive here, so it clears the intent, path, queues and unanswered
    // reports just as death does.
    const bool alive = !outOfHp(own.hp) && own.action != ActDead && !isStunned(ownId);
    const bool stickFree = stickWalking() && alive;
    if (stickFree || !alive) {
        resetIntent();
        m.path.clear();
    }
    if (!alive) {
        m.pendingReports.clear();
        m.unreported.clear();
        combat.pendingCast = PendingCast{};
        actionLockUntil = 0;
        control.queued = QueuedActs{};
    }
    if (isDead()) {
        control.hitTarget = 0;
        control.stickWasWalking = 0;
    }
    // The order lets an attack queued by tryAttack go out through stepAttack in the same frame.
    if (alive) {
        actOnArrival(dt);
        tryAttack();
        stepAttack();
        stepCast();
    }

    m.moved = 0;
    // The distance for this frame in cells: 16 ms at 400 ms a step gives 0.04. The lower bound of
    // 1 avoids a division by zero.
    const float cells = dt * 1000 / static_cast<float>(std::max(items.stepMs, 1));
    const bool hold = combat.castPoses.count(ownId) || now < combat.attackPoseUntil;
    const QueuedActs& q = control.queued;
    const bool queued = q.stickAttackSent >= 0 || q.stickAttackAgain || q.queuedCastSent >= 0;
    float walked = 0;
    // Steps left in the queue are walked out even when the stick is free, so the stick takes over
    // from a whole cell.
    if (!stickFree || hold || queued || !m.steps.empty()) {
        m.stickStep = {0, 0};
        if ((alive && !m.path.empty()) || !m.steps.empty()) {
            // A neighbour of the rounded cell is at most 1.5 away, 1 for the step and 0.5 for the
            // rounding. Beyond 1.75 the position must have changed under the step.
            if (m.stepping && std::max(std::fabs(m.stepTo.x - m.x), std::fabs(m.stepTo.y - m.y)) > 1.75f) {
                m.stepping = 0;  // a stale step is dropped, not walked
                m.steps.clear();
            }
            float left = cells;
            // One frame may finish several steps: with 0.5 cells to spend and 0.2 left in the
            // current step, 0.3 go into the next. A hold lets the step under way finish but starts
            // no other.
            while (left > 1e-5f) {
                if (!m.stepping) {
                    if ((m.steps.empty() && m.path.empty()) || (hold && alive)) break;
                    const Cell l = roundedCell(m.x, m.y);
                    if (m.steps.empty()) {
                        while (!m.path.empty() && m.path.front() == l) m.path.erase(m.path.begin());
                        // A true result must leave at least one entry in m.steps, as front() is
                        // read right after.
                        if (m.path.empty() || !takeNextSteps(l.x, l.y, false)) break;
                    }
                    m.stepping = 1;
                    m.stepTo = m.steps.front();
                    if (!(m.stepTo == l))
                        m.direction = octantOf(static_cast<float>(signOf(m.stepTo.x - l.x)),
                                               static_cast<float>(signOf(m.stepTo.y - l.y)));
                }
                const float dx = m.stepTo.x - m.x, dy = m.stepTo.y - m.y;
                // The larger axis counts, so a diagonal step takes as long as a straight one.
                const float d = std::max(std::fabs(dx), std::fabs(dy));
                if (d > 1e-5f) m.moved = 1;
                if (left < d) {
                    m.x += dx / d * left;
                    m.y += dy / d * left;
                    left = 0;
                    break;
                }
                m.x = static_cast<float>(m.stepTo.x);
                m.y = static_cast<float>(m.stepTo.y);
                left -= d;
                m.stepping = 0;
                m.steps.erase(m.steps.begin());
                const uint32_t t = clock::ticks();
                if (stickFree && !hold && !queued && m.steps.size() == 1 &&
                    burstAllows(m.burstCount, m.burstStart, t, walkingPace())) {
                    // The stick takes over from the next frame: the cell reached is reported alone.
                    sendStepReport(walkingPace(), m.stepTo, m.stepTo, false, t);
                    m.steps.clear();
                    break;
                }
            }
            walked = cells - left;
        }
    } else {
        Cell choice[3];
        const int32_t n = stickDirections(choice);
        m.stickStep = choice[0];
        const Cell here = roundedCell(m.x, m.y);
        for (int32_t i = 0; i < n; ++i) {
            const float px = m.x + static_cast<float>(choice[i].x) * cells, py = m.y + static_cast<float>(choice[i].y) * cells;
            const Cell to = roundedCell(px, py);
            const int32_t ddx = to.x - here.x, ddy = to.y - here.y;
            // Moving within the current cell needs no check. Crossing into another requires a
            // direct neighbour that is free and can be stepped to; if it fails, the next direction
            // is tried, and if all fail the character stands still this frame.
            if (!(to == here) && (std::abs(ddx) > 1 || std::abs(ddy) > 1 || control.occupiedCells.count(cellKey(to.x, to.y)) ||
                                  !canStep(here.x, here.y, ddx, ddy)))
                continue;
            m.x = px;
            m.y = py;
            m.moved = 1;
            m.direction = octantOf(static_cast<float>(choice[i].x), static_cast<float>(choice[i].y));
            walked = cells;
            break;
        }
    }
    if (m.path.empty() && !m.moved) m.stepping = 0;
    if (alive) flushStepReports(!m.moved);

    own.drawnX = cellToWorldX(m.x, m.y);
    own.drawnY = cellToWorldY(m.x, m.y);
    own.drawnDirection = m.direction;
    // Comes after drawnDirection is set, because the pose may turn the character to its attack
    // facing or to the server's direction.
    ownPose(*this, own, alive, dt, walked);
    checkIdlePosition();
}

}  // namespace kovrane
