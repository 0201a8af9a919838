// Effects of server events on a character without an attack (the non-transformation kinds of the
// effect message) and the level-up sparkle of the own character, with their flat sounds.

#include "combat/CombatTick.h"
#include "core/Game.h"
#include "sound/Audio.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

std::string eventSoundName(int32_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "EFPT%02d", n);
    return name;
}

}  // namespace

bool Entity::wearsSuitSet() const {
    int32_t n = 0;
    for (const std::string& key : partKeys)
        if (key == "904" || key == "206" || key == "406" || key == "503") ++n;
    return n == 4;
}

void Game::playEffectEvent(int32_t id, int32_t kind) {
    if (!entities.count(id)) return;
    const auto effect = [&](int32_t n, int32_t delayMs) { startEffect(n, id, id, delayMs); };
    // A flat sound at the listener, when the sound list knows it.
    const auto sound = [&](const std::string& name, int32_t delayMs) {
        if (Audio::knowsEffect(name)) Audio::playEffect(name, 0, 0, delayMs, 50);
    };
    switch (kind) {
    case 1: case 2: case 3: case 4: effect(301 + kind, 0); break;
    case 5: {
        const int32_t count = 1 + combatRandom(combat.randomState) % 2;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t delay = combatRandom(combat.randomState) % 600;
            effect(combatRandom(combat.randomState) % 2 ? 307 : 306, delay);
            sound("EFFIRE01", delay + 350);
        }
        break;
    }
    case 6: case 7: case 8:
        effect(308, 0);
        effect(303 + kind, 0);
        sound(eventSoundName(kind), 0);
        break;
    case 10: case 11:
        effect(312, 0);
        effect(303 + kind, 0);
        sound("EFFIRE02", 0);
        break;
    case 12: case 13: case 14:
        effect(304 + kind, 0);
        sound(eventSoundName(kind - 6), 0);
        break;
    case 17: case 18: case 19: case 20: effect(306 + kind, 0); break;
    case 21: sound("EFPT07", 0); break;
    case 22: effect(334, 0); break;
    case 23:
        effect(333, 0);
        sound(eventSoundName(23), 0);
        break;
    case 24: case 25:
        effect(308, 0);
        effect(400 + kind, 0);
        sound("EFPT07", 0);
        break;
    default: break;  // 9, 15 and 16 (transformations, handled by the effect message) and unknown kinds
    }
}

float Game::playLevelUpEffect() {
    for (const PlayingEffect& p : combat.projectiles)
        if (p.viaStartEffect && p.definition == 301 && p.sourceId == ownId && p.age < 0.3f) return 0.3f;
    return startEffect(301, ownId, ownId, 0);
}

}  // namespace kovrane
