// The auto-hunt driver: every frame the handshake, the potions outside a run and the
// conditions that end a run; every 0.2 s of a run one decision. It acts on the world
// only through the intent, so the control step walks and sends as for the player.

#include "control/HuntRules.h"
#include "control/MotionRules.h"
#include "core/Game.h"
#include "core/Language.h"
#include "devtools/Crowd.h"
#include "net/Requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kovrane {
namespace {

// Text beyond 255 bytes is cut off. The arguments go through C varargs, so a std::string must be
// passed as c_str().
template <class... A>
std::string printed(const char* pattern, A... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

bool inParty(const Game& g, int32_t id) {
    for (const PartyMember& m : g.social.party)
        if (static_cast<int32_t>(m.id) == id) return true;
    return false;
}

}  // namespace

// The order matters: potions come before the run checks because they also serve a stopped or
// paused run, and the conditions that end a run come before the stick check, so a held stick
// cannot put them off. Only what passes them all reaches the think timer.
void Game::tickAutoHunt(float dt) {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    // An "off" the server has not confirmed goes out again.
    if (h.serverState == 0 && now > h.offResendTime && linkConnected()) {
        send(autoHuntRequest(false));
        h.offResendTime = now + 0.6f;
    }
    // A paused run needs this too, since huntThink returns during a pause before it gets to
    // autoHuntSupplies.
    if ((!h.running || run.manualPause) && screen == 3 && ownId != 0 && !isDead()) autoHuntPotionsOutsideRun();
    if (!h.running || screen != 3 || ownId == 0 || !control.motion.initialised) return;
    if (isDead()) {
        stopAutoHunt(2, true);
        return;
    }
    // The hunt's centre is a cell of the starting map and means nothing on another one.
    if (static_cast<int32_t>(world.map.mapId) != h.startMapId) {
        stopAutoHunt(8, true);
        return;
    }
    const AutoHuntSettings& set = control.autoHuntSettings;
    // Index 0 sets no time limit; larger ones are capped at 4 before the table is read.
    if (set.timeIndex > 0) {
        // The variable's presence makes the setting count seconds, for trying the limit out.
        const int32_t index = std::min(set.timeIndex, 4);
        const float unit = std::getenv("KOVRANE_AUTOTIME_SEC") ? 1.0f : 60.0f;
        if (now - h.startTime >= static_cast<float>(autoHuntTimeMinutes[index]) * unit) {
            stopAutoHunt(13, true);
            return;
        }
    }
    // The same 0.25 threshold as tickStickWalk: a push too small to walk does not pause the hunt
    // either.
    if (control.stickHeld && std::hypot(control.stickX, control.stickY) >= 0.25f) {
        pauseAutoHuntForManual();
        return;
    }
    if (run.counterTargetId != 0) {
        const int32_t id = run.counterTargetId;
        // A counterattack on a player lasts while its time runs, the player may be attacked and
        // stands within weapon reach. Reach is measured from the cell the character is heading
        // for, not from where it is drawn.
        bool keep = set.counterAttack && run.counterUntil > now && canAttackPlayer(id);
        if (keep) {
            auto it = entities.find(id);
            const Cell d = control.motion.destinationCell();
            keep = it != entities.end() &&
                   inHuntReach(world.map.walk, d.x, d.y, entityCell(it->second).x, entityCell(it->second).y,
                               weaponRange());
        }
        if (!keep) {
            // Only the counterattack's own intent and path are dropped; if the intent has moved on
            // to something else, that carries on.
            if (control.intent.code == IntentAttack && control.intent.targetId == id) {
                resetIntent();
                control.motion.path.clear();
            }
            if (control.targetId == id) control.targetId = h.targetId;
            run.counterTargetId = 0;
        }
    }
    h.thinkTimer -= dt;
    if (h.thinkTimer > 0) return;
    // Set before huntThink runs, because a decision may shorten it, as the teleport step does with
    // 0.05.
    h.thinkTimer = 0.2f;
    huntThink();
}

void Game::huntUpkeep() {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    // ignoreUntil holds end times, while the maps below hold the time of the event, hence the
    // different comparisons.
    std::erase_if(h.ignoreUntil, [&](const auto& kv) { return kv.second < now; });
    std::erase_if(h.hitByOthers, [&](const auto& kv) { return now - kv.second > 10; });
    std::erase_if(h.attackers, [&](const auto& kv) { return now - kv.second > 6 || !entities.count(kv.first); });
    // Floor items: first-seen times live while in view; kill spots 90 s.
    std::erase_if(h.floorItemsSeen, [&](const auto& kv) { return !entities.count(kv.first); });
    // try_emplace keeps the first time an item was seen; plain assignment would renew it on every
    // think.
    for (const auto& [id, e] : entities)
        if (e.kind == KindItem) h.floorItemsSeen.try_emplace(id, now);
    std::erase_if(h.killSpots, [&](const HuntSpot& s) { return now - s.time > 90; });
    // Monsters the own character hit: a death that was not the target's still leaves a kill spot.
    for (auto it = run.tagged.begin(); it != run.tagged.end();) {
        // With the entity gone there is no body to judge by, so the tag is dropped without a kill
        // spot. Removal right after a hit is handled in autoHuntOnEntityGone.
        auto e = entities.find(it->first);
        if (e == entities.end() || now - it->second.time > 15) {
            it = run.tagged.erase(it);
        } else if (it->first == h.targetId || aliveMonster(e->second)) {
            // While the monster lives its cell is kept up to date, so the spot left later is where
            // it was last seen alive.
            it->second.x = e->second.cellX;
            it->second.y = e->second.cellY;
            ++it;
        } else {
            h.killSpots.push_back({it->second.x, it->second.y, now});
            it = run.tagged.erase(it);
        }
    }
}

int32_t Game::freeBagCells() const {
    const int32_t open = items.usableBagCells();
    int32_t free = 0;
    // Bounded by both the usable cells and the array, so a larger usable count cannot read past
    // the bag.
    for (int32_t i = 0; i < open && i < static_cast<int32_t>(items.bag.size()); ++i) {
        const ItemRecord& r = items.bag[static_cast<size_t>(i)];
        if (r.itemId < 0 || r.count <= 0) ++free;
    }
    return free;
}

// One decision, as a ladder of priorities: the first step that finds something to do returns, and
// the lower ones wait for the next think. From the top: stop near players, manual pause, supplies,
// counterattack, current target's fate, loot, then finding or fighting a target. False means the
// think was cut short by a nearby player or by autoHuntSupplies; tickAutoHunt ignores the result.
bool Game::huntThink() {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    const AutoHuntSettings& set = control.autoHuntSettings;
    Intent& in = control.intent;
    const Cell c = roundedCell(control.motion.x, control.motion.y);

    // Stands before the pause check, so a stranger coming close ends a paused run as well.
    if (set.stopNearPlayers) {
        for (const auto& [id, e] : entities) {
            if (e.kind != KindPlayer || id == ownId || isMadeUp(e) || inParty(*this, id)) continue;
            const Cell p = entityCell(e);
            // Distance is the larger of the two axis differences: with a range of 8, a player 3
            // across and 8 down stops the hunt, one 9 down does not.
            if (chebyshev(p.x - c.x, p.y - c.y) > options.autoRange) continue;
            const std::string name = namePartFor(e.name, language);
            h.stopText = language == 1 ? printed("%s 靠近了，自动打怪已停止", name.c_str())
                                       : printed("%s 님이 가까이 와서 자동 사냥을 멈췄어요", name.c_str());
            stopAutoHunt(14, true);
            return false;
        }
    }

    if (run.manualPause) {
        auto target = entities.find(in.targetId);
        bool acting = in.code == IntentWalk || in.code == IntentTalk || in.code == IntentCast;
        // An attack intent on a dead monster does not count as the player being busy, or a
        // finished fight would hold the pause forever.
        if (in.code == IntentAttack && target != entities.end())
            acting = !outOfHp(target->second.hp) && target->second.action != ActDead;
        if (in.code == IntentPickUp && target != entities.end()) acting = true;
        if (!acting)
            acting = !control.motion.path.empty() || control.attackHeld || anyWindowOpen() ||
                     combat.castPoses.count(ownId) || control.queued.queuedCastPsionic >= 0;
        if (acting) run.busySince = now;
        // The hunt resumes only after 3 s without any sign of manual play; each busy think starts
        // the wait again.
        if (now - run.busySince < 3) return true;
        run.manualPause = false;
        // The centre moves to where the player stopped, otherwise the hunt would walk back to the
        // old place.
        h.centreX = c.x;
        h.centreY = c.y;
        h.targetId = 0;
        h.lootId = 0;
        resetIntent();
        notify(language == 1 ? printed("继续自动打怪 · 以此处为中心 %d格", options.autoRange)
                             : printed("다시 자동 사냥 · 이 자리에서 %d칸", options.autoRange),
               2.5f);
    }

    huntUpkeep();

    if (!autoHuntSupplies()) return false;

    // Bag space: picking up pauses on a full bag; warn once while 3 or fewer cells are free.
    const int32_t free = freeBagCells();
    // Picking up is tried again once more cells are free than at the pause, or after 60 s
    // regardless. Only real new room clears pauseNoticeShown; a timed retry leaves it set.
    if (run.pickUpPaused && (free > run.freeCellsAtPause || now - run.pickUpPausedAt > 60)) {
        run.pickUpPaused = false;
        if (free > run.freeCellsAtPause) run.pauseNoticeShown = false;
    }
    // Bit 16 remembers the warning and is cleared only above 5 free cells. Going 3, 4, 3 warns
    // once; going 3, 6, 3 warns twice.
    if (free <= 3 && !(run.warned & 16u) && !run.pickUpPaused) {
        run.warned |= 16u;
        notify(language == 1 ? printed("背包只剩 %d 格", free) : printed("인벤토리 빈칸이 %d칸 남았어요", free), 3);
    }
    if (free > 5) run.warned &= ~16u;

    if (run.counterTargetId != 0) {
        // The intent is set only when it differs, so an attack already under way is not started
        // over on each think.
        if (!(in.code == IntentAttack && in.targetId == run.counterTargetId)) {
            h.lootId = 0;
            setAttackIntent(run.counterTargetId);
        }
        return true;
    }

    if (h.targetId != 0) {
        auto t = entities.find(h.targetId);
        if (t == entities.end()) {
            h.targetId = 0;
        } else if (!aliveMonster(t->second)) {
            // A death counts as a kill only if the own character hit this target. The 0.8 s wait
            // gives the drop time to appear before the hunt moves on.
            if (h.hitByMe) {
                ++h.kills;
                h.killSpots.push_back({t->second.cellX, t->second.cellY, now});
                h.lootWaitUntil = now + 0.8f;
            }
            h.targetId = 0;
            if (in.code == IntentAttack) resetIntent();
        }
    }

    bool underAttack = false;
    for (const auto& [id, since] : h.attackers) {
        auto e = entities.find(id);
        // Three seconds here, though upkeep keeps attackers for six: the longer memory still
        // exempts a monster from the distance limit further down.
        if (e != entities.end() && !outOfHp(e->second.hp) && now - since < 3) underAttack = true;
    }

    if (h.lootId != 0 && huntLootStep(underAttack) == 1) return true;

    if (h.targetId == 0) {
        const int32_t fromCentre = chebyshev(c.x - h.centreX, c.y - h.centreY);
        if (!underAttack && h.lootId == 0) {
            // Outside the range, going back comes before choosing loot or a target. The 4 s gap
            // keeps the walk from being ordered anew on each think.
            if (fromCentre > options.autoRange && now > control.autoHuntReturnAfter) {
                walkToCell(h.centreX, h.centreY);
                control.autoHuntReturnAfter = now + 4;
                return true;
            }
            if (autoHuntRebuff()) return true;
        }
        int32_t lootDistance = 0;
        if (underAttack) {
            // Under attack, the wait for drops holds only if the latest kill was at most 5 cells
            // away; otherwise defence comes first.
            if (!h.killSpots.empty() && h.lootWaitUntil > now) {
                const Cell k = roundedSpot(h.killSpots.back());
                if (chebyshev(k.x - c.x, k.y - c.y) <= 5) return true;
            }
            lootDistance = 5;
        } else if (h.lootWaitUntil > now) {
            return true;
        }
        if (autoHuntChooseLoot(lootDistance)) return true;
        // With nothing to hunt and no intent, drift back towards the centre. Being within 2 cells
        // is near enough, which avoids needless steps.
        if (!chooseHuntTarget() && fromCentre > 2 && in.code == IntentNone && now > h.walkBackAfter) {
            walkToCell(h.centreX, h.centreY);
            h.walkBackAfter = now + 4;
        }
        return true;
    }

    int32_t k = h.targetId;
    // A monster the player selects takes over as the hunt's target. The timers restart and hitByMe
    // is cleared, so hits on the former target neither count as a kill nor hide a lack of progress
    // on this one.
    if (targetAttackable() && control.targetId != k) {
        auto sel = entities.find(control.targetId);
        if (sel != entities.end() && sel->second.kind == KindMonster) {
            k = h.targetId = control.targetId;
            h.targetSince = h.lastOwnHit = now;
            h.hitByMe = false;
        }
    }
    auto target = entities.find(k);
    if (target == entities.end()) {
        h.targetId = 0;
        return true;
    }
    const Cell t = entityCell(target->second);
    // Six cells of slack let a fight drift past the edge: with a range of 10, a target 16 cells
    // from the centre is kept and one at 17 is skipped. Monsters that hit us lately are exempt, as
    // leaving them would not end the fight.
    if (!h.attackers.count(k) && chebyshev(t.x - h.centreX, t.y - h.centreY) > options.autoRange + 6) {
        skipTarget(20);
        return true;
    }
    // A monster another player hit first is left to them, unless we have hit it too or the player
    // has locked onto it.
    if (!h.hitByMe && h.hitByOthers.count(k) && !(control.targetLocked && k == control.targetId)) {
        skipTarget(15);
        return true;
    }
    // Both must hold: a long fight with regular hits goes on, and a fresh target gets 25 s before
    // a lack of hits counts against it.
    if (now - h.targetSince > 25 && now - h.lastOwnHit > 12) {
        skipTarget(30);
        return true;
    }
    if (huntStuck(k, t)) return true;
    if (autoHuntRebuff()) return true;
    // A cast on oneself is left to finish; a teleport now would replace it.
    const bool castOnSelf = in.code == IntentCast && (in.targetId == 0 || in.targetId == ownId);
    if (!castOnSelf && autoHuntTeleport(t.x, t.y)) {
        h.thinkTimer = 0.05f;
        return true;
    }
    // The attack steps below would override a cast still in progress.
    if (in.code == IntentCast) return true;
    if (now - autoHuntBuffTriedAt() > 0.5f && autoHuntFinisher(t.x, t.y)) return true;
    if (autoHuntAttackPsionics(t.x, t.y)) return true;
    if (approachTarget(t.x, t.y)) return true;
    // Already attacking this target, so the intent stays untouched.
    if (in.code == IntentAttack && in.targetId == k) return true;
    setAttackIntent(k);
    return true;
}

// Stuck means that for over 3 s the destination cell has not changed and none of the signs of
// progress below has shown. It is called on each think with a live target, and any single sign
// restarts the clock.
bool Game::huntStuck(int32_t k, Cell t) {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    const Intent& in = control.intent;
    const Cell d = control.motion.destinationCell();
    // Besides being in reach, these cover pauses that are normal: a teleport or cast under way, a
    // walk not yet begun to a reachable target, or a hit of our own within 1.5 s.
    const bool progress = inHuntReach(world.map.walk, d.x, d.y, t.x, t.y, huntReach()) || run.teleportInFlight ||
                          control.queued.queuedCastPsionic >= 0 ||
                          (in.code == IntentCast && (in.targetId == 0 || in.targetId == ownId)) ||
                          (in.code == IntentNone && isReachableWithinBox(d.x, d.y, t.x, t.y)) ||
                          (targetAttackable() && control.targetId == k) ||
                          (h.hitByMe && now - h.lastOwnHit < 1.5f) || !(d == run.stuckCell);
    if (progress) {
        run.stuckSince = now;
        run.stuckCell = d;
        return false;
    }
    if (now - run.stuckSince > 3) {
        skipTarget(20);
        return true;
    }
    return false;
}

// Gives up the target and bars it for the given seconds; huntUpkeep removes the entry once it
// expires.
void Game::skipTarget(float seconds) {
    AutoHunt& h = control.autoHunt;
    // Must come before targetId is cleared, or the bar would be stored under id 0.
    h.ignoreUntil[h.targetId] = now + seconds;
    h.targetId = 0;
    // Only fighting intents are dropped; a walk or pick-up in progress goes on.
    if (control.intent.code == IntentAttack || control.intent.code == IntentCast) resetIntent();
}

// Feeds the hunt's memory from each attack: hits by us, on us, and by strangers on monsters. It
// only records; huntThink and tickAutoHunt act on the records later.
void Game::autoHuntOnAttack(int32_t attacker, int32_t target, uint32_t, uint8_t flags) {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    if (!h.running) return;
    const AutoHuntSettings& set = control.autoHuntSettings;
    auto a = entities.find(attacker), t = entities.find(target);
    if (attacker == ownId) {
        // A blow with none of the 252 bits set has answered the player: counterUntil equal to now
        // is no longer greater than now, so the next tick ends the counterattack.
        if (run.counterTargetId != 0 && target == run.counterTargetId && !(flags & 252)) run.counterUntil = now;
        if (target == h.targetId) {
            h.hitByMe = true;
            h.lastOwnHit = now;
        }
        if (t != entities.end() && t->second.kind == KindMonster)
            run.tagged[target] = {t->second.cellX, t->second.cellY, now};
        return;
    }
    if (target == ownId) {
        if (a == entities.end() || (flags & 8)) return;
        // Recorded only with counterAttack on; with it off, huntThink never sees the character as
        // under attack.
        if (a->second.kind == KindMonster && set.counterAttack) h.attackers[attacker] = now;
        // One player at a time: a second attacker does not replace the first, while further hits
        // from the same one extend the 3 s.
        if (a->second.kind == KindPlayer && set.counterAttack && !run.manualPause && !(flags & 32) &&
            canAttackPlayer(attacker) && (run.counterTargetId == 0 || run.counterTargetId == attacker)) {
            run.counterTargetId = attacker;
            run.counterUntil = now + 3;
        }
        return;
    }
    // Hits by party members are left out, so a monster the party is fighting stays open to the
    // hunt.
    if (a != entities.end() && t != entities.end() && !(flags & 8) && a->second.kind == KindPlayer &&
        !inParty(*this, attacker) && t->second.kind == KindMonster)
        h.hitByOthers[target] = now;
}

// Expects the entity to be still in entities, since the kill spot takes its cell from there;
// without it the ids are cleared but no kill or spot is recorded.
void Game::autoHuntOnEntityGone(int32_t id) {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    if (!h.running) return;
    auto e = entities.find(id);
    if (id == h.targetId) {
        // Removed right after an own hit: the kill's death pose never showed.
        if (h.hitByMe && now - h.lastOwnHit < 1.5f && e != entities.end()) {
            ++h.kills;
            h.killSpots.push_back({e->second.cellX, e->second.cellY, now});
            h.lootWaitUntil = now + 0.8f;
        }
        h.targetId = 0;
    }
    if (auto tag = run.tagged.find(id); tag != run.tagged.end()) {
        // Only a hit within the last 1.5 s makes the disappearance count as a death; otherwise the
        // monster may simply have left view.
        if (e != entities.end() && now - tag->second.time < 1.5f)
            h.killSpots.push_back({e->second.cellX, e->second.cellY, now});
        run.tagged.erase(tag);
    }
    if (id == h.lootId) {
        const Intent& in = control.intent;
        // The time is noted if the pick-up had been issued or the intent was no longer on this
        // item. An item that disappears while we are still on the way to it leaves no mark.
        if (h.lootIssued || !(in.code == IntentPickUp && in.targetId == id)) h.lootVanishedAt = now;
        h.lootId = 0;
    }
}

}  // namespace kovrane
