#include "combat/HitFeel.h"
#include "core/Game.h"
#include "control/HuntSupplies.h"
#include "net/Requests.h"

#include <algorithm>

// Least stand-ins of the casting services player control calls, until combat is built:
// no buff list (so no stun), no cooldown messages and no casting of its own.
namespace kovrane {

bool Game::isStunned(int32_t) const { return false; }  // no buffs of entities are kept yet

// A cast of it went out less than 1 s ago and no cast event came after it.
bool Game::isCastPending(int32_t id) const {
    return combat.lastCastRequestPsionic == id && now - combat.lastCastRequestTime < 1 &&
           combat.lastCastEventTime < combat.lastCastRequestTime;
}

const Psionic* Game::findPsionic(int32_t id) const {
    for (const Psionic& p : combat.psionics)
        if (p.id == id) return &p;
    return nullptr;
}

// Seconds until the psionic can be cast (negative: ready since that long); 1e9 when not known.
float Game::psionicCooldownLeft(int32_t id) const {
    if (!findPsionic(id)) return 1e9f;
    auto it = combat.psionicReadyAt.find(id);
    return it == combat.psionicReadyAt.end() ? -1000.0f : it->second - now;
}

// The pending cast goes out once the action lock is over and no stun holds the character.
void Game::sendCastRequest() {
    PendingCast& p = combat.pendingCast;
    if (p.psionic < 0 || actionLockUntil > now || isStunned(ownId)) return;
    send(castRequest(static_cast<uint8_t>(p.psionic), static_cast<uint32_t>(p.target)));
    combat.lastCastRequestPsionic = p.psionic;
    combat.lastCastRequestTime = now;
    p = PendingCast{};
}

int32_t buffGroupOf(int32_t psionic) {
    switch (psionic) {
        case 1: case 6: case 11: case 12: case 16: case 19: case 20: case 30: return 1;
        case 13: case 14: case 15: return 2;
        default: return 0;
    }
}

namespace {
// Seconds the own buff of that psionic still runs (the buff list is kept by kind = psionic id); -1 none.
float buffSecondsLeft(const Game& g, int32_t id) {
    auto it = g.combat.ownBuffs.find(id);
    if (it == g.combat.ownBuffs.end()) return -1;
    return it->second.start + it->second.durationMs / 1000.0f - g.now;
}
}  // namespace

bool Game::buffNeedsRecast(int32_t id) const { return buffSecondsLeft(*this, id) <= 1.0f; }

// Another psionic of the list, of the same group, runs on the own character.
bool Game::isBuffGroupActive(int32_t id, const std::vector<int32_t>& list) const {
    const int32_t group = buffGroupOf(id);
    if (group == 0) return false;
    return std::any_of(list.begin(), list.end(), [&](int32_t other) {
        return other != id && buffGroupOf(other) == group && buffSecondsLeft(*this, other) > 0;
    });
}

// The farthest of the cells 5..1 ahead that is walkable and reachable from the own cell.
bool Game::forwardCastCell(int32_t direction, int32_t& x, int32_t& y, int32_t& extra) const {
    const Cell from = control.motion.destinationCell(), step = directionStep(direction);
    extra = 0;
    for (int32_t k = 5; k >= 1; --k) {
        const int32_t cx = from.x + step.x * k, cy = from.y + step.y * k;
        if (cx < 0 || cy < 0 || cx >= world.map.walk.width || cy >= world.map.walk.height) continue;
        if (!canStep(cx, cy, 0, 0) || !isReachableWithinBox(from.x, from.y, cx, cy)) continue;
        x = cx, y = cy;
        return true;
    }
    return false;
}

// Until combat's directional casts are built the cast goes out aimed at the own character.
void Game::castForward(int32_t id) {
    send(castRequest(static_cast<uint8_t>(id), 0));
    combat.lastCastRequestPsionic = id;
    combat.lastCastRequestTime = now;
}

// Poses, auras, effects and floating texts the world frame asks of combat: none until the combat and
// psionics code lands and replaces these.
bool Game::castPoseTime(int32_t, const Entity&, float&, int32_t&) { return false; }
bool Game::timedPose(int32_t, const Entity&, int32_t&, std::string&, int32_t&, int32_t&) { return false; }
bool Game::freezeStunnedPose(int32_t, std::string&, int32_t&, int32_t&, int32_t*) { return false; }
bool Game::suitPose(int32_t, const Entity&, uint32_t&, std::vector<std::string>&, int32_t&, int32_t&) { return false; }
void Game::drawStunStars(float, float, float) {}
void Game::startAuraFrame() {}
uint8_t Game::auraAlpha(int32_t) { return 255; }
void Game::drawAura(int32_t, const Entity&, bool, const DrawItem*, int32_t, int32_t, uint8_t, std::vector<DrawItem>&) {}
void Game::renderAuraSheets() {}
void Game::pushPsionicEffectItems(std::vector<DrawItem>&) {}
void Game::pushTransformEffectItems(std::vector<DrawItem>&) {}
void Game::drawEffectsOnTop() {}
void Game::drawTransformEffectTop() {}
void Game::drawFloatingTexts(const std::vector<Rect>&) {}

namespace HitFeel {
void applyShove(int32_t, std::vector<DrawItem>&, size_t) {}
}  // namespace HitFeel

}  // namespace kovrane
