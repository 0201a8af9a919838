/*
 * Spends potions, food, PP and cooldowns on behalf of the hunt, by sending bag requests or setting
 * cast intents and then noting the time, which holds back the next one. The potion code inside and
 * outside a run shares the last drink's time and level in AutoHuntRun, so both keep one pace. The
 * casting methods look at the same unanswered orders, queued cast and teleport flag, so that they
 * do not talk over each other. True from them means the step is taken, whereas false from
 * autoHuntSupplies means the run has stopped. autoHuntPsionicEvent feeds notices back into those
 * timers.
 */
#include "control/HuntSupplies.h"
#include "core/Language.h"

#include "control/MotionRules.h"
#include "core/Game.h"
#include "devtools/Crowd.h"
#include "net/Requests.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Auto-hunt's supplies and powers: potions and SP food, low-supply notices, buffs, attack psionics,
// the finishing move and teleports towards a target out of reach.
namespace kovrane {

namespace {

// Buffs, attack psionics, the finishing move and teleports all refuse to start while worn slot 4
// is empty.
bool weaponWorn(const Game& g) { return !g.items.worn[4].isEmpty(); }

// An ordered psionic counts as answered once a cast event came at most 0.05 s before the order;
// without one it waits at most 1 s.
bool awaitingAnswer(const Game& g, float orderedAt) {
    // For an order at 10.0, a cast event at 9.96 already counts as its answer. With the last event
    // at 9.9 the order stays open until 11.0.
    return orderedAt - 0.05f > g.combat.lastCastAt && g.now - orderedAt < 1.0f;
}

// A request counts only when the link took it.
bool useBagCell(Game& g, int32_t cell) { return g.send(useItemRequest(static_cast<uint16_t>(cell))); }

// A negative id means that nothing is queued; 0 counts as a queued psionic.
bool castQueued(const Game& g) { return g.control.queued.queuedCastPsionic >= 0; }
bool ownCastPoseRuns(const Game& g) { return g.combat.castPoses.count(g.ownId) > 0; }
}  // namespace

int32_t Game::choosePotionCell(int32_t kind, bool preferBig) {
    // Any kind other than PotionHp is measured against PP.
    const int32_t missing = kind == PotionHp ? maxHp - hp : items.maxPp - items.pp;
    return kovrane::choosePotionCell(items.bag.data(), items.usableBagCells(), data.items, kind, preferBig, missing);
}

// This counts over bagCells, while choosePotionCell looks only at the usable cells. A count above
// zero therefore does not prove that a cell can be chosen, and callers still test for a negative
// one.
int32_t Game::potionCount(int32_t kind) { return countPotions(items.bag.data(), bagCells, data.items, kind); }

int32_t Game::spFoodCount() { return countSpFood(items.bag.data(), items.usableBagCells(), data.items); }

// This eats SP food, picked by the missing stamina. True means that the request went out, so
// callers may start their own spacing on it.
bool Game::autoHuntUsePotion() {
    if (items.bagToolPending != 0) return false;
    const int32_t cell = chooseSpFoodCell(items.bag.data(), items.usableBagCells(), data.items,
                                          items.maxStamina - items.stamina);
    if (cell < 0 || !useBagCell(*this, cell)) return false;
    ++control.autoHuntRun.spFoodUsed;
    return true;
}

// Driver step 2: potions when no run goes on, or while it is paused.
void Game::autoHuntPotionsOutsideRun() {
    // A pending bag tool holds back potions and food alike.
    if (items.bagToolPending != 0) return;
    AutoHuntRun& run = control.autoHuntRun;
    const Options& o = options;
    if (percentOf(hp, maxHp) < o.autoHpPercent && potionSpacingAllows(now, run.lastHpPotion, hp, run.hpAtLastPotion)) {
        const int32_t c = choosePotionCell(PotionHp, false);
        if (c >= 0) {
            useBagCell(*this, c);
            // The time and level are noted even when the request was not taken, which keeps the
            // pace on a dropped link. With no potion found they stay as they were, and nothing is
            // stopped or announced.
            run.lastHpPotion = now, run.hpAtLastPotion = hp;
        }
    }
    if (percentOf(items.pp, items.maxPp) < o.autoPpPercent &&
        potionSpacingAllows(now, run.lastPpPotion, items.pp, run.ppAtLastPotion)) {
        const int32_t c = choosePotionCell(PotionPp, false);
        if (c >= 0) {
            useBagCell(*this, c);
            run.lastPpPotion = now, run.ppAtLastPotion = items.pp;
        }
    }
    const AutoHuntSettings& s = control.autoHuntSettings;
    // autoHuntUsePotion stands last because it acts: it runs only when every other condition
    // holds, and lastSpFood moves only if it succeeded.
    if (s.spFoodPercent > 0 && items.maxStamina > 0 && percentOf(items.stamina, items.maxStamina) < s.spFoodPercent &&
        now - run.lastSpFood >= 1.0f && autoHuntUsePotion())
        run.lastSpFood = now;
}

// PP potions are worth drinking only if something regular spends PP: an attack psionic in the
// quick slots with autoPsi on, or buffs the player chose with rebuff on. The quick-slot fallback
// of autoHuntBuffList leaves chosen false and so does not count.
bool Game::autoHuntPpWanted() {
    bool attackSlot = false;
    if (options.autoPsi)
        for (int32_t i = 0; i < 5 && !attackSlot; ++i)
            if (const Psionic* p = findPsionic(quickSlotPsionic(i))) attackSlot = isAttackPsionic(*p);
    if (attackSlot) return true;
    if (!control.autoHuntSettings.rebuff) return false;
    std::vector<int32_t> list;
    bool chosen = false;
    autoHuntBuffList(list, &chosen);
    return chosen;
}

// Think step 5; false when the run stopped for want of an HP potion.
bool Game::autoHuntSupplies() {
    AutoHuntRun& run = control.autoHuntRun;
    const AutoHuntSettings& s = control.autoHuntSettings;
    const int32_t hpPercent = percentOf(hp, maxHp), ppPercent = percentOf(items.pp, items.maxPp);
    // The second threshold asks for big potions. With autoHpPercent 40 and highHpPercent 70, a
    // player at 60 percent already drinks, and high steers the choice towards a big one.
    const bool high = s.highHpPercent > 0 && hpPercent < s.highHpPercent;
    if ((hpPercent < options.autoHpPercent || high) && potionSpacingAllows(now, run.lastHpPotion, hp, run.hpAtLastPotion) &&
        items.bagToolPending == 0) {
        // The stock is looked at only once a drink is due, so an empty bag does not end the run
        // while HP is high enough.
        if (potionCount(PotionHp) == 0) {
            stopAutoHunt(4, true);
            return false;
        }
        // The drink is paced even when the link dropped it; only what went out is counted.
        const int32_t c = choosePotionCell(PotionHp, high);
        if (c >= 0 && useBagCell(*this, c)) ++control.autoHunt.hpPotionsUsed;
        run.lastHpPotion = now;
        run.hpAtLastPotion = hp;
    }
    const bool ppWanted = autoHuntPpWanted();
    // Running out of PP potions just skips the drink; unlike HP, it does not stop the run.
    if (ppWanted && ppPercent < options.autoPpPercent &&
        potionSpacingAllows(now, run.lastPpPotion, items.pp, run.ppAtLastPotion) && potionCount(PotionPp) > 0 &&
        items.bagToolPending == 0) {
        const int32_t c = choosePotionCell(PotionPp, false);
        if (c >= 0 && useBagCell(*this, c)) ++control.autoHunt.ppPotionsUsed;
        run.lastPpPotion = now;
        run.ppAtLastPotion = items.pp;
    }
    if (s.spFoodPercent > 0 && items.maxStamina > 0 && percentOf(items.stamina, items.maxStamina) < s.spFoodPercent) {
        if (spFoodCount() > 0) {
            // Bit 3 remembers that the lack of food was announced. Clearing it when food is back
            // lets the next shortage be announced again.
            run.warned &= ~(1u << 3);
            if (now - run.lastSpFood >= 1.0f && autoHuntUsePotion()) run.lastSpFood = now;
        } else if (!(run.warned & (1u << 3))) {
            run.warned |= 1u << 3;
            notify(pickLanguage(language, "SP 식량이 없어요 · 스테미너가 떨어지면 걸어서 사냥해요", "没有体力饼干了 · 体力耗尽时步行打怪"),
                   3.5f);
        }
    }
    autoHuntSupplyWarnings(ppWanted);
    return true;
}

void Game::autoHuntSupplyWarnings(bool ppWanted) {
    struct Row {
        int32_t count;
        bool applies;
        // Bits 0 to 2 of warned belong to these rows and bit 3 to the empty-food notice in
        // autoHuntSupplies, so a new row needs a bit of its own.
        int32_t bit;
        const char *ko, *zh;
    };
    const AutoHuntSettings& s = control.autoHuntSettings;
    const Row rows[] = {
        {potionCount(PotionHp), true, 0, "HP 물약이 %d개 남았어요", "HP药水只剩 %d 个"},
        {ppWanted ? potionCount(PotionPp) : 0, ppWanted, 1, "PP 물약이 %d개 남았어요", "PP药水只剩 %d 个"},
        {spFoodCount(), s.spFoodPercent > 0 && items.maxStamina > 0, 2, "SP 식량이 %d개 남았어요", "体力饼干只剩 %d 个"},
    };
    for (const Row& r : rows) {
        if (!r.applies || !supplyWarningDue(r.count, control.autoHuntRun.warned, r.bit)) continue;
        char line[128];
        // Both language texts serve as the format and get exactly one int, so a translation must
        // keep its single %d. Text beyond 127 bytes is cut off.
        std::snprintf(line, sizeof line, pickLanguage(language, r.ko, r.zh), r.count);
        notify(line, 3.5f);
    }
}

void Game::buffPsionicChoices(std::vector<std::pair<int32_t, std::string>>& out) {
    out.clear();
    struct Choice {
        int32_t id, level;
        const PsiRow* row;
    };
    std::vector<Choice> choices;
    for (const Psionic& p : combat.psionics) {
        if (!isSupportPsionic(p) || p.kind == 4) continue;
        const PsiRow* row = nullptr;
        for (const PsiRow& r : data.psiRows)
            if (r.id == p.id) {
                row = &r;
                break;
            }
        // A psionic without a table row gets level 0, which sorts it among the first, and later a
        // label made from its id.
        choices.push_back({p.id, row ? row->level : 0, row});
    }
    // The stable sort keeps psionics of equal level in the order of combat.psionics.
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) { return a.level < b.level; });
    for (const Choice& c : choices) out.emplace_back(c.id, c.row ? psionicName(*c.row) : "PSI " + std::to_string(c.id));
}

// The result follows the level order of buffPsionicChoices, not the order in which the player's
// list holds them, and wanted ids that are not among the choices drop out. The fallback puts in
// all five quick slots unfiltered, so a caller must check what each one is.
void Game::autoHuntBuffList(std::vector<int32_t>& out, bool* chosen) {
    out.clear();
    const std::vector<int32_t>& wanted = autoHuntBuffsFor(ownName);
    if (!wanted.empty()) {
        std::vector<std::pair<int32_t, std::string>> choices;
        buffPsionicChoices(choices);
        for (const auto& c : choices)
            if (std::find(wanted.begin(), wanted.end(), c.first) != wanted.end()) out.push_back(c.first);
    }
    // This has to be set before the fallback fills the list, or chosen would be true every time.
    if (chosen) *chosen = !out.empty();
    if (out.empty())
        for (int32_t i = 0; i < 5; ++i) out.push_back(quickSlotPsionic(i));
}

// Orders at most one buff per call and returns true only when it did.
bool Game::autoHuntRebuff() {
    AutoPsiState& a = control.autoPsi;
    const Intent& in = control.intent;
    if (!control.autoHuntSettings.rebuff || now - a.autoBuffCastAt <= 1.0f || now - combat.lastAutoBuffTime < 1.5f)
        return false;
    // A cast already aimed at the own character or at no target is left to finish instead of being
    // replaced.
    if (in.code == IntentCast && (in.targetId == ownId || in.targetId == 0)) return false;
    if (!weaponWorn(*this) || awaitingAnswer(*this, control.autoHunt.lastPsionicCast) ||
        awaitingAnswer(*this, a.lastAutoPsiTime) || control.autoHuntRun.teleportInFlight || castQueued(*this))
        return false;
    std::vector<int32_t> list;
    bool chosen = false;
    autoHuntBuffList(list, &chosen);
    for (int32_t id : list) {
        const Psionic* p = findPsionic(id);
        if (!p || !isSupportPsionic(*p) || !buffNeedsRecast(id) || items.pp < p->ppCost || isBuffGroupActive(id, list))
            continue;
        // The cooldown must lie at least 0.15 s past its end: at -0.1 the buff still waits, at
        // -0.2 it is cast.
        if (psionicCooldownLeft(id) <= -0.15f) {
            setCastIntent(id, ownId, p->range);
            a.autoBuffCastAt = combat.lastAutoBuffTime = now;
            ++control.autoHunt.psionicsCast;
            return true;
        }
        // This time makes autoHuntAttackPsionics hold back for 0.5 s, so an attack does not take
        // the moment the buff is waiting for. With the quick-slot fallback the loop goes on to the
        // next buff instead of waiting.
        a.autoBuffTriedAt = now;
        if (chosen) return false;  // the player's order: the next buff waits for this one
    }
    return false;
}

float Game::autoHuntBuffTriedAt() const { return control.autoPsi.autoBuffTriedAt; }

// Think step 12.10: the quick-slot attack psionics on the run's target at (x, y).
bool Game::autoHuntAttackPsionics(int32_t x, int32_t y) {
    // True covers both a cast just ordered and a deliberate wait for an answer or a cooldown;
    // false leaves the step to something else.
    AutoHunt& h = control.autoHunt;
    const int32_t target = h.targetId;
    const Cell t{x, y};
    const AutoHuntSettings& s = control.autoHuntSettings;
    const Cell own = roundedCell(control.motion.x, control.motion.y);
    if (!options.autoPsi || !weaponWorn(*this) || now - control.autoPsi.autoBuffTriedAt <= 0.5f ||
        !isReachableWithinBox(own.x, own.y, t.x, t.y))
        return false;
    if (awaitingAnswer(*this, h.lastPsionicCast)) {
        h.thinkTimer = 0.05f;
        return true;
    }
    float least = 1e9f;
    for (int32_t i = 0; i < 5; ++i) {
        const Psionic* p = findPsionic(quickSlotPsionic(i));
        if (!p || !isAttackPsionic(*p) || items.pp < p->ppCost) continue;
        // The PP share is the same for all slots, so falling below it ends the search, while a
        // cost too high for one slot only skips that slot.
        if (s.psiPpPercent > 0 && percentOf(items.pp, items.maxPp) < s.psiPpPercent) break;
        // Kind 2 needs enough monsters in the 3 x 3 cells around the target. The target's own cell
        // is included, so with areaMonsterCount 3 a target that qualifies needs two more beside
        // it.
        if (p->kind == 2 && s.areaMonsterCount > 1) {
            int32_t around = 0;
            for (const auto& [id, e] : entities)
                if (e.kind == KindMonster && !outOfHp(e.hp) && !isMadeUp(e) &&
                    !control.talkableMonsters.count(id) &&
                    chebyshev(entityCell(e), t) <= 1)
                    ++around;
            if (around < s.areaMonsterCount) continue;
        }
        const float c = psionicCooldownLeft(p->id);
        if (c > 0) {
            // Only slots that passed the PP and area checks get here, so the wait below is never
            // for a psionic that was ruled out. A later slot that is ready still goes first.
            least = std::min(least, c);
            continue;
        }
        control.targetId = target;
        setCastIntent(p->id, target, p->range);
        h.lastPsionicCast = now;
        ++h.psionicsCast;
        return true;
    }
    // A cooldown under 0.8 s is waited out. Class 1 waits however long it is, and least < 1e8
    // tells a real cooldown from the starting 1e9, which means no slot was cooling down.
    if (least < 0.8f || (items.charClass == 1 && least < 1e8f)) {
        // Dropping the attack and the path keeps a swing or a walk from running on into the
        // awaited cast.
        if (control.intent.code == IntentAttack) resetIntent();
        control.motion.path.clear();
        h.thinkTimer = 0.05f;
        return true;
    }
    return false;
}

bool Game::autoHuntFinisher(int32_t x, int32_t y) {
    const AutoHuntSettings& s = control.autoHuntSettings;
    AutoHuntRun& run = control.autoHuntRun;
    const int32_t threshold = finisherThreshold(s.finisherMode);
    // A negative threshold switches the finishing move off.
    if (threshold < 0 || !weaponWorn(*this)) return false;
    const Psionic* p = nullptr;
    for (const Psionic& q : combat.psionics)
        if (isFinishingMove(q)) {
            p = &q;
            break;
        }
    if (!p || combat.combatXp <= threshold || items.pp < p->ppCost) return false;
    // The share is taken after paying: 80 of 200 PP less a cost of 30 leaves 25 percent, which a
    // psiPpPercent of 30 refuses. The floor of 1 avoids a division by zero.
    if (s.psiPpPercent > 0 && (items.pp - p->ppCost) * 100 / std::max(items.maxPp, 1) < s.psiPpPercent) return false;
    if (isCastPending(p->id) || castQueued(*this) || run.teleportInFlight ||
        awaitingAnswer(*this, control.autoHunt.lastPsionicCast) || now - run.lastFinisher < 1.0f ||
        psionicCooldownLeft(p->id) > -0.15f)
        return false;
    // Range is measured from the cell where the current movement ends, not from where the
    // character is now.
    const Cell d = control.motion.destinationCell(), t{x, y};
    if (manhattan(d, t) > 2 * int64_t{p->range} || !isReachableWithinBox(d.x, d.y, x, y)) return false;
    control.targetId = control.autoHunt.targetId;
    setCastIntent(p->id, control.autoHunt.targetId, p->range);
    run.lastFinisher = now;
    ++control.autoHunt.psionicsCast;
    return true;
}

// The first match in combat.psionics wins; null means that the character has none.
const Psionic* Game::findTeleportPsionic() const {
    for (const Psionic& p : combat.psionics)
        if (isTeleportPsionic(p)) return &p;
    return nullptr;
}

// True means that a jump is under way, either sent now or still unanswered. A cast event clears
// the flag as a landing, while a second without one clears it and bars the next jump for 5 s.
bool Game::autoHuntTeleport(int32_t x, int32_t y) {
    AutoHuntRun& run = control.autoHuntRun;
    if (run.teleportInFlight) {
        if (combat.lastCastAt >= run.teleportSentAt - 0.05f) {
            run.teleportInFlight = false;  // landed
            return false;
        }
        if (now - run.teleportSentAt <= 1.0f) return true;
        run.teleportInFlight = false;
        run.nextTeleportAt = now + 5;
        return false;
    }
    const Psionic* tp = findTeleportPsionic();
    if (!control.autoHuntSettings.teleport || run.nextTeleportAt > now || !weaponWorn(*this) || !tp ||
        psionicCooldownLeft(tp->id) > 0 || playerBusy() || castQueued(*this) || ownCastPoseRuns(*this))
        return false;

    // Reach becomes the longest of the weapon and the attack psionics in the quick slots, and
    // cheapest the lowest PP cost among those psionics, or 0 without any.
    int32_t reach = weaponRange(), cheapest = 0;
    bool slotAttacks = false;
    if (options.autoPsi)
        for (int32_t i = 0; i < 5; ++i) {
            const Psionic* p = findPsionic(quickSlotPsionic(i));
            if (!p || !isAttackPsionic(*p)) continue;
            reach = std::max(reach, p->range);
            cheapest = slotAttacks ? std::min(cheapest, p->ppCost) : p->ppCost;
            slotAttacks = true;
        }
    const Cell d = control.motion.destinationCell(), target{x, y};
    const int64_t v = manhattan(d, target);
    // A target that can be hit from the end of the current movement needs no jump.
    if (v <= 2 * int64_t{reach} && isReachableWithinBox(d.x, d.y, x, y)) return false;
    // Enough PP must remain for one attack after landing: a teleport of 40 and a cheapest attack
    // of 15 need 55.
    if (items.pp < tp->ppCost + cheapest) return false;
    if (slotAttacks && control.autoHuntSettings.psiPpPercent >= 1 &&
        (items.pp - tp->ppCost) * 100 / std::max(items.maxPp, 1) < control.autoHuntSettings.psiPpPercent)
        return false;

    const Cell centre{control.autoHunt.centreX, control.autoHunt.centreY};
    std::vector<Landing> landings;
    for (int32_t i = 0; i < 8; ++i) {
        Landing l;
        l.direction = i;
        int32_t extra = 0;
        if (!forwardCastCell(i, l.cell.x, l.cell.y, extra)) continue;
        // A landing outside the hunting range is refused, so a jump cannot carry the run away from
        // its centre.
        if (!isCellFree(l.cell.x, l.cell.y) || chebyshev(l.cell, centre) > options.autoRange) continue;
        l.distance = static_cast<int32_t>(manhattan(l.cell, target));
        l.good = l.distance <= 2 * int64_t{reach} && isReachableWithinBox(l.cell.x, l.cell.y, x, y);
        // A landing out of reach must gain at least 3 in Manhattan distance: from 20, a cell at 17
        // is kept and one at 18 is dropped.
        if (l.good || v - l.distance >= 3) landings.push_back(l);
    }
    orderLandings(landings);
    const Landing* chosen = nullptr;
    // Only the first entry is asked, so this relies on orderLandings putting a good landing in
    // front.
    if (!landings.empty() && landings[0].good) {
        chosen = &landings[0];
    } else {
        // No landing in reach: one of the first two from which a path leads onto the target.
        for (size_t i = 0; i < landings.size() && i < 2 && !chosen; ++i) {
            std::vector<Cell> path;
            const Cell from = landings[i].cell;
            if (from == target || (findPath(*this, from.x, from.y, x, y, path) && !path.empty() && path.back() == target))
                chosen = &landings[i];
        }
    }
    if (!chosen) return false;
    // castForward is given no direction, so the facing must be set before it is called.
    control.motion.direction = static_cast<uint8_t>(chosen->direction);
    run.teleportInFlight = true;
    run.teleportSentAt = now;
    castForward(tp->id);
    return true;
}

// EventNotice codes about psionics and teleports during a run.
void Game::autoHuntPsionicEvent(int32_t code) {
    AutoHuntRun& run = control.autoHuntRun;
    switch (code) {
        case 12:
            // Moving the order back to at least 0.7 s ago shortens the wait in awaitingAnswer. An
            // order at 10.0 refused at 10.2 becomes 9.5 and blocks until 10.5 instead of 11.0; the
            // minimum keeps an older order from being moved forward.
            control.autoHunt.lastPsionicCast = std::min(control.autoHunt.lastPsionicCast, now - 0.7f);
            [[fallthrough]];
        case 11:
        case 20:
        case 22:
            if (run.teleportInFlight) {
                run.teleportInFlight = false;
                run.nextTeleportAt = now + 5;
            }
            break;
        case 182:
            if (run.teleportInFlight) {
                run.teleportInFlight = false;
                // This code bars teleports for 60 s, against 5 s for the ones above. Without a
                // jump in flight neither has an effect on teleports.
                run.nextTeleportAt = now + 60;
            }
            break;
        default:  // 29 and the rest: nothing for the teleport
            break;
    }
}

}  // namespace kovrane
