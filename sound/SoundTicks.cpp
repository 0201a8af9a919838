#include "core/Game.h"

namespace kovrane {

// Audio comes with the sound subsystem: nothing to update or play yet.
void Game::updateAudio(float) {}
void Game::playUiSound(const std::string& name) {
    // Kept for the tests' sake until audio plays; bounded so a long run cannot grow it.
    if (uiSoundsPlayed.size() >= 256) uiSoundsPlayed.erase(uiSoundsPlayed.begin(), uiSoundsPlayed.begin() + 128);
    uiSoundsPlayed.push_back(name);
}
std::string Game::loginSceneSignature() const { return {}; }
void Game::playLoginSound(const std::string&) {}
void Game::playStunHit(int32_t) {}
void Game::playCombatSound(int32_t, int32_t, uint8_t, int32_t, int32_t) {}
void Game::playPsiSound(int32_t, int32_t, int32_t) {}
void Game::startMapAudio(uint32_t) {}  // no zone grids or music yet
void Game::playHitSound(int32_t attacker, int32_t target) { hitSoundsPlayed.emplace_back(attacker, target); }

}  // namespace kovrane
