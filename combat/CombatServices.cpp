#include "combat/HitFeel.h"
#include "core/Game.h"

// Least stand-ins of what the world frame asks of combat, until combat's effects are built.
namespace kovrane {

void Game::savePsiAuto() {}  // psi_auto.txt comes with combat's psionic slots

int32_t Game::quickSlotPsionic(int32_t slot) const {
    if (slot < 0 || slot >= 5) return -1;
    const int32_t id = combat.quickSlotPsionics[static_cast<size_t>(slot)];
    return id >= 0 && findPsionic(id) ? id : -1;
}

int32_t Game::attackButtonPsionic() const {
    const int32_t id = combat.attackButtonPsionicId;
    return id >= 0 && findPsionic(id) ? id : -1;
}

// Poses, auras, effects and floating texts the world frame asks of combat: none until the combat and
// psionics code lands and replaces these.
bool Game::castPoseTime(int32_t, const Entity&, float&, int32_t&) { return false; }
bool Game::timedPose(int32_t, const Entity&, int32_t&, std::string&, int32_t&, int32_t&) { return false; }
bool Game::freezeStunnedPose(int32_t, std::string&, int32_t&, int32_t&, int32_t*) { return false; }
bool Game::suitPose(int32_t, const Entity&, uint32_t&, std::vector<std::string>&, int32_t&, int32_t&) { return false; }
void Game::drawStunStars(float, float, float) {}
bool Game::auraCovered(int32_t) { return false; }  // no suit states or own-place effects yet
void Game::pushPsionicEffectItems(std::vector<DrawItem>&) {}
void Game::pushTransformEffectItems(std::vector<DrawItem>&) {}
void Game::drawEffectsOnTop() {}
void Game::drawTransformEffectTop() {}
void Game::drawFloatingTexts(const std::vector<Rect>&) {}

}  // namespace kovrane
