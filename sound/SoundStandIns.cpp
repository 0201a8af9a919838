#include "core/Game.h"
#include "sound/Audio.h"
#include "world/LookQueries.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// Least stand-ins of the sound tables (the sound issue replaces them): the looks codes, swing timing and
// effect names come from tables the tests or the run fill; every request is recorded.
namespace kovrane {

std::vector<Audio::PlayedEffect> Audio::played;
std::set<std::string> Audio::knownEffects;
std::map<int32_t, int32_t> Audio::timingRows;
std::map<int32_t, int32_t> Audio::looksCodes;
std::map<int32_t, int32_t> Audio::hitDelays;
std::vector<std::pair<int32_t, int32_t>> Audio::monsterSounds;

void Audio::playEffect(const std::string& name, float x, float y, int32_t delayMs, int32_t loudness) {
    played.push_back({name, x, y, delayMs, loudness});
}

bool Audio::knowsEffect(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return knownEffects.count(lower) > 0;
}

int32_t Audio::timingFirst(int32_t row) {
    auto it = timingRows.find(row);
    return it == timingRows.end() ? 0 : it->second;
}

void Audio::reset() {
    played.clear();
    knownEffects.clear();
    timingRows.clear();
    looksCodes.clear();
    hitDelays.clear();
    monsterSounds.clear();
}

// Waits on the sound issue, which reads the codes from looks/looks.json.
int32_t looksCodeOf(const Looks&, const Entity& e) {
    auto it = Audio::looksCodes.find(static_cast<int32_t>(e.lookId));
    return it == Audio::looksCodes.end() ? -1 : it->second;
}

// Waits on the sound issue's swing timing; the hit stop of the attacker being applied is added already.
int32_t Game::hitDelayMs(int32_t attacker) const {
    const int32_t extra =
        attacker == combat.hitStopId ? static_cast<int32_t>(std::lround(combat.hitStopSeconds * 1000.0f)) : 0;
    auto it = Audio::hitDelays.find(attacker);
    return (it == Audio::hitDelays.end() || !entities.count(attacker) ? 370 : it->second) + extra;
}

void Game::playMonsterSound(int32_t monster, int32_t kind) { Audio::monsterSounds.emplace_back(monster, kind); }

}  // namespace kovrane
