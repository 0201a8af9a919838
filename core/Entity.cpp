/*
 * Turns server snapshots into figures that move smoothly, and times their swings, hits and HP
 * display. advanceStreamClock sets the time of a snapshot, applySnapshotRecord stamps each record
 * with it and appends a point to the entity's path, and advanceEntity draws from that path.
 * Records take streamClockMs and monsterHpTag as they stand, so the clock has to move before a
 * snapshot's records are applied. Monsters, NPCs and the own figure are interpolated at
 * playbackClockMs, while other players walk by advancePlayer's cell steps. The two stream clocks
 * count milliseconds; now and the pose times count seconds.
 */
#include "core/Entity.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "core/Language.h"
#include "net/Records.h"
#include "world/Appearance.h"
#include "world/LookQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Differences up to 0.001 count as zero, so rounding noise from the cell conversions is not taken
// for a direction.
int signOf(float v) { return std::fabs(v) <= 0.001f ? 0 : (v > 0 ? 1 : -1); }
int signOfInt(long v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool walksOrRuns(uint8_t action) { return action == ActWalk || action == ActRun; }

// Dead is shown only from its time on; an attack right after a hit shows as standing.
uint8_t correctedAction(const Entity& e, uint8_t action, float now) {
    if (action == ActDead && now < e.deadShownAfter) return ActStand;
    // startHitReaction can set hitTime ahead of now; the difference is then negative and the
    // figure also stands until the swing begins.
    if (action == ActAttack && now - e.hitTime < 0.8f) return ActStand;
    return action;
}

}  // namespace

void Entity::copyRecord(const EntityRecord& r) {
    madeUp = false;  // the server listed it: it is the server's now
    id = r.id;
    kind = r.kind;
    // For monsters and NPCs this still contains the variant bits; applySnapshotRecord splits them
    // off afterwards.
    lookId = static_cast<uint32_t>(r.look);
    cellX = r.x;
    cellY = r.y;
    direction = r.direction;
    action = r.action;
    hp = r.hp;
    maxHp = r.maxHp;
    extra = r.extra;
    name = r.name;
}

// Takes a grid-cell vector. (1, 1) points down the screen and gives 0; (1, 0) gives an angle of
// one eighth turn, n = -1, and so 7. The second modulo is needed because % keeps the minus sign.
uint8_t octantOf(float a, float b) {
    if (std::fabs(a) < 1e-4f && std::fabs(b) < 1e-4f) return 0;
    long n = std::lround(-std::atan2(a - b, a + b) / (kPi / 4));
    return static_cast<uint8_t>(((n % 8) + 8) % 8);
}

// Also takes a cell vector, but returns -1 for no distance, where octantOf returns 0. The slope on
// screen picks the sector: (1, -1) is flat, ratio 0, and gives 6; (3, 1) gives sx 1 and sy 1,
// ratio 1, and so 7.
int32_t facingFromDelta(float dx, float dy) {
    float sx = (dx - dy) * 0.5f, sy = (dx + dy) * 0.25f;
    if (std::fabs(sx) < 1e-4f) {
        if (std::fabs(sy) < 1e-4f) return -1;
        return sy > 0 ? 0 : 4;
    }
    float r = std::fabs(sy) / std::fabs(sx);
    if (r < 0.3f) return sx > 0 ? 6 : 2;
    if (r <= 2) {
        if (sy > 0) return sx > 0 ? 7 : 1;
        return sx > 0 ? 5 : 3;
    }
    return sy > 0 ? 0 : 4;
}

// The stream clock moves by the server's tick step (100 ms per tick, 1..30 ticks), else by 100 ms.
void Game::advanceStreamClock(bool hasTick, uint32_t tick) {
    float step = 100;
    if (hasTick) {
        // Unsigned subtraction: a tick that went backwards wraps to a huge number, fails the range
        // test and moves the clock by the default 100 ms, as a repeated tick does. From 500 to 503
        // the step is 300 ms.
        uint32_t diff = tick - serverTick;
        if (serverTick != 0 && diff >= 1 && diff <= 30) step = static_cast<float>(diff) * 100;
        serverTick = tick;
    }
    // A negative clock means no snapshot yet. The first one gets time 0 and playback starts 150 ms
    // behind it, which leaves room for a later point to interpolate towards.
    if (streamClockMs < 0) {
        streamClockMs = 0;
        playbackClockMs = -150;
    } else {
        streamClockMs += step;
    }
    monsterHpTag += 1;
}

void Game::applySnapshotRecord(const EntityRecord& r) {
    const int32_t id = static_cast<int32_t>(r.id);
    auto [it, created] = entities.try_emplace(id);
    Entity& e = it->second;

    if (r.action == ActDead) {
        // Must run before copyRecord, since it compares with the old action. Only an entity
        // already seen alive gets the 0.37 s delay, so the killing blow can be seen; one that is
        // dead when first listed is shown dead at once. A time set less than a second ago is kept.
        if (!created && e.action != ActDead && !(e.deadShownAfter > now - 1)) e.deadShownAfter = now + 0.37f;
    } else if (e.deadShownAfter >= 0 && e.deadShownAfter < now - 2) {
        e.deadShownAfter = -1;
    }

    // Compared here because copyRecord overwrites the old name.
    const bool renamed = !created && e.name != r.name;
    e.copyRecord(r);
    e.variant = 0;
    if ((r.kind == KindMonster || r.kind == KindNpc) && r.look >= 0) {
        // Bits 28 to 30 carry the variant and the low 28 bits the look: 0x20000065 becomes variant
        // 2 and look 101. A variant of 7 counts as 0.
        uint32_t v = (static_cast<uint32_t>(r.look) >> 28) & 7u;
        e.variant = v <= 6 ? static_cast<int32_t>(v) : 0;
        e.lookId = static_cast<uint32_t>(r.look) & 0x0FFFFFFFu;
    }
    e.seenTicks = clock::ticks();
    if (e.seenTicks == 0) e.seenTicks = 1;  // 0 means "just created"
    e.hpTag = monsterHpTag;

    float x = cellToWorldX(r.x, r.y), y = cellToWorldY(r.x, r.y);
    bool jump = false;
    if (!e.path.empty()) {
        const PathPoint& last = e.path.back();
        float dist = std::hypot(x - last.x, y - last.y);
        // Interpolating over a long gap would slide the figure across the map, so the path is
        // started afresh at the new place. Along one grid axis 4 cells measure 2.24 units and are
        // still walked, 5 measure 2.80 and count as a jump.
        jump = dist > 2.5f;
        if (id == ownId && screen == 3 && !world.worldGate.active && dist > 6) beginWorldGate("a jump", false);
    }
    if (created || jump) {
        e.path.clear();
        e.drawnX = x;
        e.drawnY = y;
        e.drawnDirection = r.direction;
        e.drawnAction = r.action;
    }
    // A point is added even when nothing moved: repeated places tell advanceEntity and
    // entityTimeToArrive when the entity came to rest.
    e.path.push_back(PathPoint{streamClockMs, x, y, r.direction, r.action});
    if (e.path.size() > maxPathPoints) e.path.erase(e.path.begin());

    if (id == control.targetId && r.kind == KindMonster && static_cast<int32_t>(r.hp) <= 0) control.targetId = 0;

    // Side work: names are drawn as the server wrote them, never converted to Traditional
    // script; a changed appearance gets its parts made again; a new monster's frames are
    // asked for before they are drawn.
    if (r.kind == KindPlayer) {
        if (created || renamed) {
            assets.protectName(e.name);
            for (const int32_t half : {0, 1}) assets.protectName(namePartFor(e.name, half));
        }
        if (e.partsLook != static_cast<int64_t>(e.lookId)) {
            e.partKeys = playerPartKeys(e.lookId, e.partsFolder);
            e.partsLook = e.lookId;
            e.transformLook = -2;  // never a stored look: the refresh always stores its answer
            refreshTransformLook(e);
        }
    }
    if (created && r.kind == KindMonster && !noPrefetch) world.looks.prefetchLook(assets, static_cast<int32_t>(e.lookId));
}

// Clears what is filed under the id elsewhere too, so that an entity later using the same id does
// not inherit it. References to the erased Entity are invalid afterwards.
void Game::removeEntity(int32_t id) {
    entities.erase(id);
    pendingMonsterHp.erase(id);
    control.npcTurns.erase(id);
    if (control.targetId == id) control.targetId = 0;
}

void Game::advanceEntity(Entity& e, float dt) {
    if (e.path.empty()) return;
    if (e.kind == KindPlayer && static_cast<int32_t>(e.id) != ownId) {
        advancePlayer(e, dt);
        return;
    }
    const float T = playbackClockMs;
    const PathPoint& first = e.path.front();
    const PathPoint& last = e.path.back();
    float x = last.x, y = last.y;
    uint8_t dir = last.direction, action = last.action;
    // Before the oldest point the figure waits there, and after the newest it holds that one:
    // nothing is extrapolated.
    if (first.time >= T) {
        x = first.x, y = first.y, dir = first.direction, action = first.action;
    } else if (!(last.time <= T || e.path.size() == 1)) {
        for (size_t i = 0; i + 1 < e.path.size(); ++i) {
            const PathPoint& p = e.path[i];
            const PathPoint& q = e.path[i + 1];
            if (!(p.time <= T && T < q.time)) continue;
            // With points at 1000 and 1100 ms and T at 1025, f is 0.25. The lower bound of 1 ms
            // keeps the divisor from getting tiny.
            float f = (T - p.time) / std::max(q.time - p.time, 1.0f);
            x = p.x + (q.x - p.x) * f;
            y = p.y + (q.y - p.y) * f;
            bool moving = std::hypot(q.x - p.x, q.y - p.y) > 0.001f;
            dir = moving ? q.direction : p.direction;
            // A figure that changes place should not slide in a standing pose, so walking or
            // running at either end wins. A monster going from stand to attack while it moves is
            // therefore shown walking; death at the far end shows as such.
            if (!moving)
                action = q.action;
            else if (walksOrRuns(p.action))
                action = p.action;
            else if (walksOrRuns(q.action) || q.action == ActDead)
                action = q.action;
            else
                action = e.kind == KindMonster ? static_cast<uint8_t>(ActWalk) : q.action;
            break;
        }
    }
    e.drawnDirection = dir;
    // Taken before drawnX and drawnY are overwritten; this frame's distance drives the walking
    // animation below.
    Vec2 cells = diamondDelta(x - e.drawnX, y - e.drawnY);
    e.drawnX = x;
    e.drawnY = y;

    action = correctedAction(e, action, now);
    // A new action starts at its first frame, so this frame's time is not added.
    if (action != e.drawnAction) {
        e.drawnAction = action;
        e.animClock = 0;
        return;
    }
    // Only the own figure gets here as a player. Its run cycle follows the distance covered, 0.35
    // s of animation per cell, and so stops when the figure does.
    if (action == ActRun && e.kind == KindPlayer)
        e.animClock += std::max(std::fabs(cells.x), std::fabs(cells.y)) * 0.35f;
    else if (walksOrRuns(action) && e.kind == KindMonster)
        e.animClock += mobStride(world.looks, e.lookId, std::hypot(cells.x, cells.y) * 45.2548f, dt);
    else
        e.animClock += dt;
}

// Another player walks cell by cell toward its newest point, faster when far behind.
void Game::advancePlayer(Entity& e, float dt) {
    const PathPoint& last = e.path.back();
    float cu = worldToCellU(e.drawnX, e.drawnY), cv = worldToCellV(e.drawnX, e.drawnY);
    const float tu = worldToCellU(last.x, last.y), tv = worldToCellV(last.x, last.y);
    // The larger of the two axis distances, because a diagonal step costs as much as a straight
    // one.
    float d = std::max(std::fabs(tu - cu), std::fabs(tv - cv));
    // When the newest point is neither walk nor run, the figure covers the rest of the way walking
    // if it is drawn walking, else running.
    const bool running = last.action == ActRun || (last.action != ActWalk && e.drawnAction != ActWalk);

    // Too far to catch up by walking: the figure is put on the point and the half-done step
    // dropped, since its goal cell belongs to the old place.
    if (d > 6) {
        e.drawnX = last.x;
        e.drawnY = last.y;
        e.drawnDirection = last.direction;
        e.stepping = 0;
        e.speedFactor = 1;
        return;
    }
    if (d <= 0.001f) {
        e.speedFactor = 1;
        // Arrived, but the server still reports movement: pose and animation clock hold until the
        // next point, which avoids a flash of standing between two snapshots.
        if (walksOrRuns(last.action)) return;
        e.drawnDirection = last.direction;
        uint8_t action = correctedAction(e, last.action, now);
        if (action != e.drawnAction) {
            e.drawnAction = action;
            e.animClock = 0;
        } else {
            e.animClock += dt;
        }
        return;
    }

    if (e.stepping) {
        int su = signOf(e.stepU - cu), sv = signOf(e.stepV - cv);
        float dot = su * (tu - cu) + sv * (tv - cv);
        float cross = std::fabs(sv * (tu - cu) - su * (tv - cv));
        // At u 5.4 on the way to 6 with the target back at 5, dot is -0.4 and cross 0, so the goal
        // becomes 5 instead of the figure first finishing the cell.
        if (dot < -0.001f && cross < 0.001f) {  // the target lies straight behind: turn the step round
            e.stepU -= su;
            e.stepV -= sv;
        }
    }
    bool inHitReaction = e.hitWhileMoving && e.hitTime >= 0 && now < e.hitTime + 0.4f;
    // The speed is frozen around a swing begun while walking, so the gap that opens then does not
    // cause a sprint.
    if (!inHitReaction) {
        // Between 0.85 and 2 cells behind, the wanted factor is 1; at 3 cells it is 1.4, and from
        // 3.25 on it stays at 1.5. The exponential easing below closes about 63% of the difference
        // in 0.12 s at whatever frame rate.
        float wanted = std::clamp(1 + 0.4f * (d - std::clamp(d, 0.85f, 2.0f)), 0.65f, 1.5f);
        e.speedFactor += (1 - std::exp(-dt / 0.12f)) * (wanted - e.speedFactor);
    }
    float msPerCell = running ? 350.0f : 500.0f;
    // In cells: walking at factor 1, a frame of 0.02 s allows 0.04 cells.
    float budget = dt * 1000 / (msPerCell / e.speedFactor);
    float moved = 0;
    // The second round spends what is left after reaching a cell on the next step, so the figure
    // does not pause at each cell.
    for (int round = 0; round < 2; ++round) {
        float remaining = budget - moved;
        if (remaining <= 0.001f) break;
        if (!e.stepping) {
            if (std::max(std::fabs(tu - cu), std::fabs(tv - cv)) <= 0.001f) break;
            long ru = std::lround(cu), rv = std::lround(cv);
            // One cell towards the target on each axis that still differs: from (3, 3) to (5, 4)
            // the steps are (4, 4), then (5, 4).
            e.stepU = static_cast<int32_t>(ru + signOfInt(std::lround(tu) - ru));
            e.stepV = static_cast<int32_t>(rv + signOfInt(std::lround(tv) - rv));
            e.stepping = 1;
        }
        float du = e.stepU - cu, dv = e.stepV - cv;
        float m = std::max(std::fabs(du), std::fabs(dv));
        float a = std::min(remaining, m);
        if (m > 0.001f) {
            cu += du / m * a;
            cv += dv / m * a;
            e.drawnDirection = octantOf(du, dv);
        }
        moved += a;
        if (m - a < 0.001f) e.stepping = 0;
    }
    e.drawnX = cellToWorldX(cu, cv);
    e.drawnY = cellToWorldY(cu, cv);
    uint8_t action = running ? ActRun : ActWalk;
    if (action != e.drawnAction) {
        e.drawnAction = action;
        e.animClock = 0;
    }
    // The same seconds per cell as msPerCell, so the animation runs in real time at factor 1 and
    // speeds up with the figure.
    e.animClock += moved * (running ? 0.35f : 0.5f);
}

float Game::entityTimeToArrive(int32_t id) const {
    if (id == ownId) return 0;
    auto it = entities.find(id);
    if (it == entities.end()) return 0;
    const Entity& e = it->second;
    if (e.path.empty() || e.action == ActDead) return 0;
    if (e.kind != KindMonster && !walksOrRuns(e.action)) return 0;
    const PathPoint& last = e.path.back();
    float t = 0;
    if (e.kind == KindPlayer) {
        float du = std::fabs(worldToCellU(last.x, last.y) - worldToCellU(e.drawnX, e.drawnY));
        float dv = std::fabs(worldToCellV(last.x, last.y) - worldToCellV(e.drawnX, e.drawnY));
        float perCell = e.action == ActRun ? 0.35f : 0.5f;
        t = std::min(std::max(du, dv) * perCell / e.speedFactor, 0.3f);
    } else if (e.kind == KindMonster) {
        size_t n = e.path.size();
        if (n < 2) return 0;
        size_t arrive = n - 1;
        // Goes back over trailing points at the same place to the one where the monster first
        // arrived: for places A, B, B, B that is index 1.
        while (arrive > 0 && std::hypot(e.path[arrive - 1].x - last.x, e.path[arrive - 1].y - last.y) <= 0.001f)
            --arrive;
        if (arrive == 0) return 0;  // every point is the same place
        t = (e.path[arrive].time - playbackClockMs) / 1000;
        if (arrive == n - 1) {
            // Reaching the last point, the monster still walks on to the next whole cell.
            const PathPoint& p = e.path[n - 2];
            Vec2 dc = diamondDelta(last.x - p.x, last.y - p.y);
            // Cells per millisecond, hence the division by 1000 further down.
            float velocity = std::max(std::fabs(dc.x), std::fabs(dc.y)) / std::max(last.time - p.time, 1.0f);
            if (velocity > 1e-6f) {
                auto toCell = [](float v, float moving) {
                    if (std::fabs(moving) < 1e-4f) return 0.0f;
                    // Distance to the next whole cell in the direction of travel: at 4.3 going up
                    // it is 0.7, which at 0.002 cells per ms adds 0.35 s. The 0.001 margin counts
                    // a value just past a cell as being on it; the slightly negative result is
                    // raised to 0 below.
                    return moving > 0 ? std::ceil(v - 0.001f) - v : v - std::floor(v + 0.001f);
                };
                float u = worldToCellU(last.x, last.y), v = worldToCellV(last.x, last.y);
                float rest = std::max({toCell(u, dc.x), toCell(v, dc.y), 0.0f});
                t += rest / velocity / 1000;
            }
        }
        t = std::min(t, 0.75f);
    }
    return std::max(t, 0.0f);
}

// Expired entries go first so that only live ones count towards the limit of 32; when it is full
// the new one is dropped. The amount is capped at the current HP, and the tag remembers which HP
// report it was made under.
void Game::addPendingHp(int32_t amount, float until) {
    if (amount < 1 || until <= now) return;
    std::erase_if(pendingHp, [this](const PendingHpEntry& p) { return p.until <= now; });
    if (pendingHp.size() >= 32) return;
    pendingHp.push_back({std::min(amount, hp > 0 ? hp : 0), hpTag, until});
}

void Game::addPendingMonsterHp(int32_t id, int32_t amount, float until) {
    if (amount < 1 || until <= now || id == ownId) return;
    auto it = entities.find(id);
    if (it == entities.end() || it->second.kind != KindMonster || static_cast<int32_t>(it->second.hp) < 1) return;
    // Looked up only after the checks above, because [] would create an empty list for an id that
    // is no living monster.
    std::vector<PendingHpEntry>& list = pendingMonsterHp[id];
    std::erase_if(list, [this](const PendingHpEntry& p) { return p.until <= now; });
    if (list.size() < 16)
        list.push_back({std::min(amount, static_cast<int32_t>(it->second.hp)), monsterHpTag, until});
    if (pendingMonsterHp.size() > 64)
        std::erase_if(pendingMonsterHp, [this](const auto& kv) {
            return kv.second.empty() || kv.second.back().until <= now;
        });
}

// An HP loss the server reported before the hit lands on screen shows once its entry expires.
int32_t Game::predictedHp() const {
    int64_t shown = hp;
    // An entry counts only once a newer HP report is in, as before that hp does not contain the
    // loss. With hp down from 100 to 70 and an entry of 30, 100 is shown until the entry expires,
    // then 70.
    for (const PendingHpEntry& p : pendingHp)
        if (p.until > now && p.tag < hpTag) shown += p.amount;
    return static_cast<int32_t>(std::clamp<int64_t>(shown, 0, std::max(hp, maxHp)));
}

void Game::scheduleHitReaction(int32_t attackerId, int32_t targetId_) {
    auto t = entities.find(targetId_);
    if (t == entities.end() || t->second.action == ActDead || t->second.kind == KindItem) return;
    auto a = entities.find(attackerId);
    // An attacker that is not in view does not cancel the reaction; a dead one does, and so do
    // non-players with one of these three look codes.
    if (a != entities.end()) {
        if (a->second.action == ActDead) return;
        if (a->second.kind != KindPlayer) {
            int32_t code = looksCodeOf(world.looks, a->second);
            if (code == 100 || code == 108 || code == 109) return;
        }
    }
    t->second.reactionDue = now + hitDelayMs(attackerId) / 1000.0f;
}

// The attacker's swing towards its target: a monster's timed attack pose, another player's swing. The own
// swing has its own handling.
void Game::startHitReaction(int32_t attackerId, int32_t targetId_, uint8_t flag) {
    if (attackerId == ownId) return;
    auto a = entities.find(attackerId);
    if (a == entities.end() || a->second.action == ActDead) return;
    Entity& e = a->second;
    // Stays -1 when the target is unknown or in the same cell. A monster then keeps its drawn
    // direction, while a player's attackDirection takes the -1.
    int32_t facing = -1;
    if (auto t = entities.find(targetId_); t != entities.end())
        facing = facingFromDelta(t->second.cellX - e.cellX, t->second.cellY - e.cellY);
    const bool walked = walksOrRuns(e.action);
    if (e.kind == KindMonster) {
        if (facing < 0) facing = e.drawnDirection;
        // Uses the choice startAttackPose left in the two flags, so that call has to come first
        // for the second attack to show.
        int pose = e.secondAttackWanted && e.secondAttackAvailable ? 5 : 4;
        if (startTimedPose(attackerId, pose, facing)) {
            TimedPose& tp = combat.timedPoses[attackerId];
            tp.knockBack = 1;
            tp.hold = walked || combat.hitStopSeconds > 0;
            // The swing waits out the hit stop, and hitTime follows it so that correctedAction and
            // the pose agree on the start.
            tp.start = now + combat.hitStopSeconds;
            e.hitTime = tp.start;
        }
    } else if (e.kind == KindPlayer) {
        e.attackStart = e.hitTime = now + combat.hitStopSeconds;
        e.attackDirection = facing;
        e.attackKeep = walked;
        e.hitWhileMoving = walked;
        e.secondAttackWanted = flag;
    }
}

void Game::startAttackPose(int32_t monsterId, int32_t targetId_) {
    auto m = entities.find(monsterId);
    if (m == entities.end() || m->second.kind != KindMonster) return;
    Entity& e = m->second;
    int32_t code = looksCodeOf(world.looks, e);
    bool wanted = false;
    switch (code) {
    case 201: case 207: case 210: case 212: case 213: case 214: {
        auto t = entities.find(targetId_);
        // These looks use the second attack only at a distance: more than 4 cells, adding both
        // axes. Offsets of 2 and 2 still give the normal one, as does a missing target.
        if (t == entities.end() ||
            std::fabs(t->second.cellX - e.cellX) + std::fabs(t->second.cellY - e.cellY) <= 4) {
            e.secondAttackWanted = 0;
            e.secondAttackAvailable = 0;
            return;
        }
        wanted = true;
        break;
    }
    case 184: case 192: case 194: case 198: case 200: case 204:
        wanted = std::rand() % 2 == 1;
        break;
    default:
        break;
    }
    e.secondAttackWanted = wanted;
    // Both flags are set anew on each call, so an earlier choice does not linger. A look without
    // "attack2" falls back to pose 4.
    e.secondAttackAvailable = wanted && lookHasAction(world.looks, e.lookId, "attack2");
}

void Game::applyPendingFacing() {
    if (now - pendingFacingTime > 2) return;
    auto own = entities.find(ownId);
    // While transformed or dead, the request stays pending and can still be taken up until it is 2
    // s old.
    if (own == entities.end() || own->second.transformLook >= 0 || own->second.action == ActDead) return;
    // The gesture waits for the step under way to end.
    own->second.pickupStart = now + walkTimeLeft();
    own->second.pickupDirection =
        facingFromDelta(static_cast<float>(pendingFacing[0]), static_cast<float>(pendingFacing[1]));
    // Marks the request as used: the age test above then fails on the following frames.
    pendingFacingTime = -100;
}

void Game::setActionLock(int32_t kind) {
    if (kind < 0 || kind > 8) return;
    if (kind == 0) {
        actionLockUntil = now;
        return;
    }
    // Kinds 3 and 5 have 0 here because their time comes from attackDelayMs and castDelayMs, with
    // 400 and 600 ms when those are not set.
    static constexpr int32_t fixedMs[9] = {0, 200, 500, 0, 100, 0, 800, 2200, 800};
    int32_t ms = fixedMs[kind];
    if (kind == 3) ms = attackDelayMs > 0 ? attackDelayMs : 400;
    if (kind == 5) ms = castDelayMs > 0 ? castDelayMs : 600;
    // A lock is only ever lengthened here: kind 6 at 10.0 s holds until 10.8, and kind 1 at 10.5
    // would end at 10.7, so 10.8 stays. Only kind 0 ends it early.
    actionLockUntil = std::max(actionLockUntil, now + ms / 1000.0f);
}

}  // namespace kovrane
