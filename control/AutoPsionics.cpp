/*
 * Picks at most one psionic per call from the marked slots and either sends a buff request or sets
 * a cast intent on a target. tickAutoPsionics first looks at how soon a marked attack psionic will
 * be ready, stops the weapon attack for it and later takes that attack up again through
 * resumeTarget. Only then do the pace and lock checks decide whether a cast may go out.
 * autoPsiOnRefusal shares the timing in control.autoPsi and holds back further automatic use after
 * certain refusals.
 */
#include "control/HuntSupplies.h"

#include "control/MotionRules.h"
#include "control/HuntRules.h"
#include "core/Game.h"

#include <algorithm>
#include <cstdlib>

// The automatic use of the marked quick-slot and attack-button psionics, with or without a run:
// attack psionics on the current target the moment they are ready, marked buffs kept up.
namespace kovrane {

namespace {
// Slot j: quick slot j for j < 5, the attack button for 5.
int32_t slotPsionic(const Game& g, int32_t j) { return j < 5 ? g.quickSlotPsionic(j) : g.attackButtonPsionic(); }

// The pace: the last cast's length, else the cast delay, else 600 ms; never slower than every 0.5 s.
float autoPsiPace(const Game& g) {
    // A cast lock of 350 ms gives 0.35 s, while the 600 ms fallback is cut to 0.5 s.
    const int32_t ms = g.combat.lastCastLockMs > 0 ? g.combat.lastCastLockMs : g.castDelayMs > 0 ? g.castDelayMs : 600;
    return std::min(static_cast<float>(ms) / 1000.0f, 0.5f);
}
}  // namespace

void Game::autoPsiOnRefusal(int32_t code) {
    // A refusal counts only within 2 s of an automatic use, so one that follows a cast made by
    // hand long after does not block anything. The block lasts 5 s.
    if ((code == 11 || code == 20 || code == 22) && now - control.autoPsi.lastAutoPsiTime < 2.0f)
        control.autoPsi.blockedUntil = now + 5;
}

void Game::tickAutoPsionics() {
    AutoPsiState& a = control.autoPsi;
    Intent& in = control.intent;
    // Forgetting the resume target here keeps an old attack from starting again after a death or a
    // change of screen.
    if (screen != 3 || ownId == 0 || !entities.count(ownId) || isDead()) {
        a.resumeTarget = 0;
        return;
    }
    const bool running = control.autoHunt.running;
    if (running && control.autoHuntRun.counterTargetId != 0) return;  // the strike back goes first

    auto& marks = combat.psiAuto;
    for (int32_t j = 0; j < 6; ++j) {
        const Psionic* p = marks[static_cast<size_t>(j)] ? findPsionic(slotPsionic(*this, j)) : nullptr;
        if (p && p->kind == 4) {
            marks[static_cast<size_t>(j)] = 0;  // kind 4 cannot be used automatically
            savePsiAuto();
        }
    }

    // The shortest wait among marked attack psionics the character has PP for. It stays at 1e9
    // when there is none or automatic use is blocked, so the weapon attack is then not interrupted
    // and may be resumed.
    float least = 1e9f;
    if (now >= a.blockedUntil)
        for (int32_t j = 0; j < 6; ++j) {
            const Psionic* p = marks[static_cast<size_t>(j)] ? findPsionic(slotPsionic(*this, j)) : nullptr;
            if (p && isAttackPsionic(*p) && items.pp >= p->ppCost)
                least = std::min(least, std::max(0.0f, psionicCooldownLeft(p->id)));
        }

    // Stop swinging shortly before a marked psionic is ready, and remember whom to hit afterwards.
    if (in.code == IntentAttack && least < 0.8f) {
        auto t = entities.find(in.targetId);
        if (t != entities.end() && t->second.kind == KindMonster) {
            a.resumeTarget = in.targetId;
            resetIntent();
        }
    }
    // Waiting for at least 0.8 s mirrors the stop above; with a shorter wait the resumed attack
    // would be stopped again on the next tick. The target is forgotten after this one attempt,
    // even if it can no longer be attacked.
    if (a.resumeTarget != 0 && least >= 0.8f && in.code == IntentNone && !combat.castPoses.count(ownId) &&
        control.queued.queuedCastPsionic < 0 && !playerBusy() && now - a.lastAutoPsiTime > 0.3f) {
        auto t = entities.find(a.resumeTarget);
        if (t != entities.end() && aliveMonster(t->second) && monsterAttackable(a.resumeTarget))
            setAttackIntent(a.resumeTarget);
        a.resumeTarget = 0;
    }
    // Any other action, such as an attack already under way, makes the remembered target obsolete;
    // a cast keeps it for afterwards.
    if (in.code != IntentNone && in.code != IntentCast) a.resumeTarget = 0;

    // The pace is checked only here, so stopping and resuming the weapon attack above run on every
    // tick.
    if (now - a.lastAutoPsiTime < autoPsiPace(*this) || a.blockedUntil > now) return;
    if (std::none_of(marks.begin(), marks.end(), [](uint8_t m) { return m != 0; }) || in.code == IntentCast) return;
    if (control.queued.queuedCastPsionic >= 0 || actionLockUntil > now || isStunned(ownId)) return;

    // The target, the first that applies.
    int32_t d = 0;
    // resumeKind marks targets that were being struck with the weapon, to be struck again after
    // the cast. fromLock marks a merely selected target, which gets a range check below.
    bool resumeKind = false, fromLock = false;
    if (running && control.autoHunt.targetId != 0) {
        d = control.autoHunt.targetId;
    } else if (in.code == IntentAttack && in.targetId != 0) {
        d = in.targetId, resumeKind = true;
    } else if (a.resumeTarget != 0) {
        d = a.resumeTarget, resumeKind = true;
    } else if (control.attackHeld && control.targetId != 0) {
        d = control.targetId;
    } else if (targetAttackable()) {
        d = control.targetId, fromLock = true;
    }
    if (d != 0) {
        auto t = entities.find(d);
        const bool fit = t != entities.end() &&
                         (t->second.kind == KindMonster ? aliveMonster(t->second) && monsterAttackable(d)
                                                        : t->second.kind == KindPlayer && canAttackPlayer(d));
        // An unfit target is not replaced by the next candidate. Attack psionics are then passed
        // over, but marked buffs can still go out.
        if (!fit) d = 0;
    }

    std::vector<int32_t> marked;
    for (int32_t j = 0; j < 6; ++j)
        if (marks[static_cast<size_t>(j)]) marked.push_back(slotPsionic(*this, j));
    // Slot order is the priority: the first usable psionic wins and ends the call, with the attack
    // button last.
    for (int32_t j = 0; j < 6; ++j) {
        if (!marks[static_cast<size_t>(j)]) continue;
        const Psionic* p = findPsionic(slotPsionic(*this, j));
        if (!p || items.pp < p->ppCost || psionicCooldownLeft(p->id) > 0) continue;
        if (isSupportPsionic(*p)) {
            if (!buffNeedsRecast(p->id) || now - combat.lastAutoBuffTime < 1.5f || isBuffGroupActive(p->id, marked))
                continue;
            if (running && control.autoHuntSettings.rebuff && buffGroupOf(p->id) != 0) {
                std::vector<int32_t> runList;
                bool chosen = false;
                autoHuntBuffList(runList, &chosen);
                // During a run the player's chosen buff list outranks a mark: if it holds another
                // buff of the same group, the marked one is left alone.
                const bool driverKeepsIt = chosen && std::any_of(runList.begin(), runList.end(), [&](int32_t q) {
                    return q != p->id && buffGroupOf(q) == buffGroupOf(p->id);
                });
                if (driverKeepsIt) continue;
            }
            combat.pendingCast = PendingCast{p->id, 0};
            sendCastRequest();
            // Both times are set, so a buff also delays the next attack psionic by the pace.
            combat.lastAutoBuffTime = a.lastAutoPsiTime = now;
            return;
        }
        if (isAttackPsionic(*p) && d != 0) {
            if (fromLock) {
                // Distance is the larger of the two axis differences, so 3 across and 5 down count
                // as 5. Out of range moves on to the next slot, whose psionic may reach further.
                const Cell own = roundedCell(control.motion.x, control.motion.y), cell = entityCell(entities.at(d));
                if (std::max(std::abs(own.x - cell.x), std::abs(own.y - cell.y)) > p->range) continue;
            }
            control.targetId = d;
            setCastIntent(p->id, d, p->range);
            if (resumeKind) a.resumeTarget = d;
            a.lastAutoPsiTime = now;
            return;
        }
    }
}

}  // namespace kovrane
