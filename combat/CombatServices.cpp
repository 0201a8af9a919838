#include "combat/HitFeel.h"
#include "core/Game.h"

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

void Game::sendCastRequest() {}  // nothing makes a pending cast until casting is built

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
