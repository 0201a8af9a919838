// The combat tick: each frame, after hit feel, it ages the running effects and drops the finished
// ones, fires the hit texts whose shot has landed, sweeps ended buffs, shakes the view during a quake
// and expires timed poses, suits and cast poses.

#include "combat/CombatTick.h"

#include "combat/HitFeel.h"
#include "core/Game.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

int32_t quakeStrength(int32_t mode, int32_t ms, bool& ended) {
    ended = false;
    if (mode == 1) {
        if (ms < 500) return 10;
        if (ms < 1500) return 20;
        if (ms < 2100) return 10;
    } else if (mode == 2) {
        if (ms <= 1200) return 0;  // the rumble before the blow
        if (ms < 1500) return 10;
    }
    ended = true;
    return 0;
}

int32_t combatRandom(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

void Game::updateCombat(float dt) {
    CombatState& c = combat;

    ageEffects(dt);  // running effects age; the finished ones go

    // Hit texts whose shot has landed.
    for (size_t i = 0; i < c.scheduledHits.size();) {
        if (c.scheduledHits[i].due > now) {
            ++i;
            continue;
        }
        const ScheduledHit hit = std::move(c.scheduledHits[i]);
        c.scheduledHits.erase(c.scheduledHits.begin() + static_cast<std::ptrdiff_t>(i));
        const int32_t target = static_cast<int32_t>(hit.target);
        addFloatingText(target, hit.text, hit.colour, hit.size);
        FloatingText& t = c.floatingTexts.back();
        if (!entities.count(target)) {
            t.x = hit.x;
            t.y = hit.y;
        }
        const int32_t kind = hit.special ? 5 : !hit.text.empty() && hit.text[0] == '+' ? 6 : target == ownId ? 3 : 4;
        HitFeel::spawnNumber(*this, t, kind, -1);
        if (hit.special) shakeForHit(static_cast<int32_t>(hit.attacker), target);
    }

    // Buffs ended more than 2 s ago; entities without buffs, or gone from view.
    for (auto it = c.buffs.begin(); it != c.buffs.end();) {
        std::erase_if(it->second, [this](const auto& kv) { return now > kv.second.end + 2; });
        if (it->second.empty() || (it->first != ownId && !entities.count(it->first)))
            it = c.buffs.erase(it);
        else
            ++it;
    }

    c.shakeOffset = {0, 0};
    if (c.quakeMode != 0) {
        const int32_t ms = static_cast<int32_t>((now - c.quakeStart) * 1000);
        bool ended = false;
        const int32_t s = quakeStrength(c.quakeMode, ms, ended);
        if (ended) c.quakeMode = 0;
        if (s > 0 && options.shake && !options.saver) {
            c.shakeOffset[0] += static_cast<float>(combatRandom(c.randomState) % (2 * s) - s);
            c.shakeOffset[1] += static_cast<float>(combatRandom(c.randomState) % (2 * s) - s);
        }
    }

    std::erase_if(c.timedPoses, [this](const auto& kv) {
        return !entities.count(kv.first) || now - kv.second.start >= kv.second.length + 0.5f;
    });
    std::erase_if(c.transforms, [this](const auto& kv) {
        const SuitTiming t = world.looks.suitTiming(assets, kv.second.variant);
        return !entities.count(kv.first) || now - kv.second.start >= static_cast<float>(t.frames) / t.fps;
    });
    std::erase_if(c.castPoses, [this](const auto& kv) {
        return !entities.count(kv.first) || (now - kv.second.start) * kv.second.speed >= kv.second.length;
    });
}

}  // namespace kovrane
