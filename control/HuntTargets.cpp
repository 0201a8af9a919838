// Auto-hunt's target choice and approach: candidates by score, the path-length
// correction for the first four, and the walk to a cell the target can be hit from.

#include "control/AutoHuntFiles.h"
#include "control/HuntRules.h"
#include "control/MotionRules.h"
#include "core/Game.h"
#include "devtools/Crowd.h"

#include <algorithm>

namespace kovrane {
namespace {

// Kind 16 counts; finishing moves (20, 21) and kinds 7, 8, 15 do not.
bool attackPsionic(const Psionic& p) {
    // Must agree with isAttackPsionic in control/HuntSupplyRules.cpp, which applies the same
    // conditions; a change to one alone would make the two disagree on what counts as an attack.
    return p.kind != 20 && p.kind != 21 && (p.targetType == 3 || p.targetType == 5) && p.kind != 7 && p.kind != 8 &&
           p.kind != 15;
}

}  // namespace

// The longest of the weapon's range and the ranges of attack psionics in the five quick slots that
// the current PP can pay for. It follows PP, so the reach can shrink between two calls.
int32_t Game::huntReach() const {
    int32_t reach = weaponRange();
    const ItemRecord& weapon = items.worn[4];
    if (!options.autoPsi || weapon.itemId < 0 || weapon.count <= 0) return reach;
    for (int32_t slot = 0; slot < 5; ++slot) {
        const Psionic* p = findPsionic(quickSlotPsionic(slot));
        if (p && attackPsionic(*p) && items.pp >= p->ppCost) reach = std::max(reach, p->range);
    }
    return reach;
}

bool Game::findAttackSpot(int32_t x, int32_t y, int32_t reach, std::vector<Cell>& path) {
    return kovrane::findAttackSpot(world.map.walk, control.occupiedCells, control.motion.destinationCell(), x, y,
                                   reach, path);
}

bool Game::chooseHuntTarget() {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    const AutoHuntSettings& set = control.autoHuntSettings;
    // Starts the timers for a target afresh, so hit and stuck times from the previous one do not
    // carry over.
    auto take = [&](int32_t id) {
        h.targetId = id;
        h.targetSince = h.lastOwnHit = now;
        h.hitByMe = false;
        run.stuckSince = now;
        run.stuckCell = {-1, -1};
    };
    // A selected monster that passes this test is taken without a scan, so the ignore list, range
    // and preference rules below do not apply to it.
    if (targetAttackable()) {
        auto sel = entities.find(control.targetId);
        if (sel != entities.end() && sel->second.kind == KindMonster) {
            take(control.targetId);
            setAttackIntent(control.targetId);
            return true;
        }
    }
    const Cell own = roundedCell(control.motion.x, control.motion.y);
    std::vector<HuntCandidate> candidates;
    for (const auto& [id, e] : entities) {
        // Presence in ignoreUntil is enough to skip a monster; the stored time is not compared
        // here.
        if (!aliveMonster(e) || isMadeUp(e) || control.talkableMonsters.count(id) ||
            h.ignoreUntil.count(id))
            continue;
        const Cell cell = entityCell(e);
        const bool attacker = h.attackers.count(id) > 0;
        // The settings keep names cleaned of control characters; the server's name is looked up the same way.
        const std::string name = cleanMonsterName(e.name);
        // Attackers bypass all three filters: ignored names, distance from the hunt's centre and
        // monsters hit by others.
        if (!attacker && (set.ignoredMonsters.count(name) ||
                          chebyshev(cell.x - h.centreX, cell.y - h.centreY) > options.autoRange ||
                          (set.leaveOthersMonsters && h.hitByOthers.count(id))))
            continue;
        int32_t score = chebyshev(cell.x - own.x, cell.y - own.y);
        // An attacker 6 cells away scores -994, a preferred monster 3 away -497, and one that is
        // both at 4 cells -1496.
        if (attacker) score -= 1000;
        if (set.preferredMonsters.count(name)) score -= 500;
        candidates.push_back({id, cell, score});
    }
    sortHuntCandidates(candidates);
    const int32_t reach = huntReach();
    const Cell from = control.motion.destinationCell();
    int32_t best = 0, bestCost = 0;
    const size_t examined = std::min(candidates.size(), static_cast<size_t>(huntCandidatesExamined));
    for (size_t i = 0; i < examined; ++i) {
        const HuntCandidate& c = candidates[i];
        const HuntCost cost = huntCandidateCost(world.map.walk, control.occupiedCells, own, from, c, reach);
        if (!cost.reachable) {
            h.ignoreUntil[c.id] = now + 20;  // worked through four at a time, not retried at once
            continue;
        }
        // The strict comparison keeps the earlier candidate when costs are equal. Id 0 stands for
        // no choice yet.
        if (best == 0 || cost.cost < bestCost) {
            best = c.id;
            bestCost = cost.cost;
        }
    }
    // Can fail while later candidates remain unexamined; those just put in ignoreUntil are skipped
    // next time, which lets the later ones move up.
    if (best == 0) return false;
    take(best);
    control.targetId = best;
    setAttackIntent(best);
    return true;
}

// Returns true while an approach walk is under way. False covers both a target already in reach
// and a walk that could not or need not be started, so it alone does not mean failure.
bool Game::approachTarget(int32_t x, int32_t y) {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    const Cell d = control.motion.destinationCell();
    const int32_t reach = huntReach();
    if (inHuntReach(world.map.walk, d.x, d.y, x, y, reach)) {
        run.approachTargetId = 0;
        return false;
    }
    // The walk already set for this target continues without a new search.
    if (control.intent.code == IntentWalk && run.approachTargetId == h.targetId) return true;
    if (now - run.lastApproachPath < 1) return false;
    // Stamped before the searches, so failed attempts are also held to one per second.
    run.lastApproachPath = now;
    std::vector<Cell> path;
    findPath(*this, d.x, d.y, x, y, path);
    // When an ordinary path gets to the target's own cell, the intent is left untouched and no
    // special spot is sought.
    if (!path.empty() && path.back() == Cell{x, y}) return false;
    if (!findAttackSpot(x, y, reach, path) || path.empty()) return false;
    resetIntent();
    control.intent.code = IntentWalk;
    // The last cell must be read before the path is moved into the motion, which leaves the local
    // vector without usable contents.
    control.intent.cell = path.back();
    control.motion.path = std::move(path);
    run.approachTargetId = h.targetId;
    return true;
}

}  // namespace kovrane
