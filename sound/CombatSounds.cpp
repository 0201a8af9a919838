/*
 * Turns swings, hits, casts and stuns into effect names, delays and offsets from the own entity,
 * and queues them through Audio::playEffect. The naming and timing rules at the top touch no game
 * state; the Game methods look the entities up, work out who makes the sound and hand the result
 * to playAt. Without the own entity there is no listener, so the play methods return at once. A
 * record that needs a swing mark or a pitch and gain change gets it right after queueing, while it
 * is still the last in Audio::pending.
 */
#include "sound/CombatSounds.h"

#include "combat/HitFeel.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "world/LookQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

char soundClassLetter(int32_t cls) {
    static const char letters[4] = {'F', 'E', 'S', 'G'};
    return letters[std::clamp(cls, 0, 3)];
}

std::string playerSoundName(int32_t cls, bool female, const char* suffix) {
    return std::string("EFAT") + soundClassLetter(cls) + (female ? 'W' : 'M') + suffix;
}

std::string creatureSoundName(int32_t code, const char* suffix) { return "EFMON" + std::to_string(code) + suffix; }

// Codes in the first group use the second attack only against a far target, those in the second
// only when the entity's own flag asks for it, and 208 and 209 in every case.
bool secondSwingOfCode(int32_t code, bool targetFar, bool secondPose) {
    switch (code) {
    case 201: case 207: case 210: case 212: case 213: case 214: return targetFar;
    case 184: case 192: case 194: case 198: case 200: case 204: return secondPose;
    case 208: case 209: return true;
    default: return false;
    }
}

std::string monsterSpecialSoundName(int32_t code, int32_t variant) {
    const char* suffix = "1";
    if (code == 179 || code == 211 || (code == 204 && variant == 1)) suffix = "1_1";
    else if (code == 212 || code == 214 || code == 215) suffix = "6";
    return creatureSoundName(code, suffix);
}

namespace {

std::string numbered(const char* prefix, int32_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%03d", prefix, n);
    return buffer;
}

// Ids 60 to 63 share the files of ids 10, 1, 2 and 11. Ids without a rule of their own use their
// number directly: 17 gives "EFSC017".
std::string psiSoundBaseName(int32_t p) {
    if (p == 0 || p == 1) return numbered("EFSF", p + 1);
    if ((p >= 2 && p <= 8) || p == 24 || p == 30) return numbered("EFSE", p - 1);
    if (p == 9 || p == 10) return numbered("EFSS", p - 8);
    if (p == 11 || p == 12) return numbered("EFSG", p - 10);
    if (p == 60) return numbered("EFSS", 2);
    if (p == 61) return "EFSF002";
    if (p == 62) return "EFSE001";
    if (p == 63) return "EFSG001";
    return numbered("EFSC", p);
}

}  // namespace

std::vector<PsiSound> psiSounds(int32_t p, bool hasCaster, bool hasTarget) {
    std::vector<PsiSound> out;
    if ((!hasCaster && !hasTarget) || p == 23 || p == 25 || p == 26) return out;
    const std::string name = psiSoundBaseName(p);
    // Ids 7 and 35 start at once, but only with the caster in view; otherwise they wait 370 ms
    // like the rest.
    const int32_t base = hasCaster && (p == 7 || p == 35) ? 0 : 370;
    // These two have a separate sound for each end. For id 21 the target's starts at 300 ms, ahead
    // of the caster's at 370.
    if (p == 21 || p == 38) {
        if (hasCaster) out.push_back({name, PsiSoundAt::Caster, base});
        if (hasTarget) out.push_back({name + "_1", PsiSoundAt::Target, p == 21 ? 300 : base});
        return out;
    }
    if (p == 37 && hasTarget) out.push_back({"EFPT210", PsiSoundAt::Target, 0});
    if (p == 40 && hasTarget) out.push_back({"EFPT211", PsiSoundAt::Target, 400});
    // Between is chosen only when both ends are in view; playPsiSound relies on this when it
    // dereferences the entities.
    const PsiSoundAt at = !hasCaster ? PsiSoundAt::Target : !hasTarget ? PsiSoundAt::Caster : PsiSoundAt::Between;
    out.push_back({name, at, base});
    return out;
}

// Example: a row of 600 ms with an attack delay of 200 gives s = 2 and so 300 ms. Delays outside
// 1..399 leave the row as it is, which also keeps zero out of the division.
int32_t ownSwingToHitMs(int32_t rowMs, int32_t attackDelayMs) {
    if (attackDelayMs < 1 || attackDelayMs > 399) return rowMs;
    const double s = 400.0 / attackDelayMs;
    return static_cast<int32_t>(std::lround(rowMs / s));
}

// A factor of 1.2 would be 8 steps and is held at 4, which is 10 % faster.
int32_t hurtPitchSteps(float pitch) {
    return std::clamp(static_cast<int32_t>(std::lround((pitch - 1.0f) / 0.025f)), -4, 4);
}

int32_t hurtGainTenths(float gain) { return std::clamp(static_cast<int32_t>(std::lround(gain * 10.0f)), 1, 20); }

namespace {

const Entity* soundEntity(const Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it == g.entities.end() ? nullptr : &it->second;
}

// Offsets from the listener as the effect player takes them: 64 per map cell, z up the map.
struct SoundSpot {
    float x = 0, z = 0;
};
// Uses the drawn positions, not the cells. A source 2 further in x and 1 less in y than the
// listener gives (128, 64).
SoundSpot spotOf(const Entity& source, const Entity& own) {
    return {(source.drawnX - own.drawnX) * 64.0f, -(source.drawnY - own.drawnY) * 64.0f};
}

// Bits 20 to 23 of the look; values above 3 count as 3, so the timing rows built from it stay
// within 10..13 and 20..23.
int32_t appearanceClass(uint32_t look) { return std::min<int32_t>(static_cast<int32_t>((look >> 20) & 15), 3); }

// Who makes a combat sound: a player by class, sex and weapon, a creature by its looks code.
struct SoundVoice {
    int32_t code = -1;
    int32_t cls = 0;
    bool female = false;
    bool armed = true;
    bool player = false;
};

// Players get code 0 or 1, so callers test code >= 2 to pick creature names. A missing entity, or
// a creature without a looks code, keeps the defaults and is named like an armed male of class 0.
SoundVoice voiceOf(const Game& g, const Entity* e) {
    SoundVoice v;
    if (!e) return v;
    if (e->kind != KindPlayer) {
        v.code = looksCodeOf(g.world.looks, *e);
        return v;
    }
    v.player = true;
    v.cls = appearanceClass(e->lookId);
    v.female = static_cast<int32_t>(e->id) == g.ownId ? g.ownLooks[0] == 1 : ((e->lookId >> 27) & 1) != 0;
    v.armed = (e->lookId & 15) != 15;
    v.code = v.female ? 1 : 0;
    return v;
}

int32_t hitStopExtraMs(const Game& g, int32_t attacker) {
    return attacker == g.combat.hitStopId ? static_cast<int32_t>(std::lround(g.combat.hitStopSeconds * 1000.0f)) : 0;
}

// Plays an effect at a spot; true when it was queued, so the caller may mark the queued record.
bool playAt(const std::string& name, SoundSpot at, int32_t delayMs, int32_t priority) {
    // playEffect reports nothing and may turn the sound down, so growth of the queue is the only
    // sign that back() is the new record.
    const size_t before = Audio::pending.size();
    Audio::playEffect(name, at.x, at.z, delayMs, priority);
    return Audio::pending.size() > before;
}

}  // namespace

// Time from the start of a swing to its hit. An unknown attacker, or a creature without a positive
// timing, counts as 370 ms. The hit stop is added last, so the own attack delay does not scale it.
int32_t Game::hitDelayMs(int32_t attacker) const {
    const int32_t extra = hitStopExtraMs(*this, attacker);
    const Entity* a = soundEntity(*this, attacker);
    if (!a) return 370 + extra;
    if (a->kind != KindPlayer) {
        const int32_t t = Audio::timingFirst(looksCodeOf(world.looks, *a));
        return (t > 0 ? t : 370) + extra;
    }
    const int32_t n = appearanceClass(a->lookId);
    const bool own = attacker == ownId;
    int32_t t = Audio::timingFirst((own && ownLooks[0] == 1 ? 20 : 10) + n);
    if (own) t = ownSwingToHitMs(t, attackDelayMs);
    return t + extra;
}

// Any bit of 0x1c replaces the plain swing, 0x10 adds the player's second attack sound, 0x01 or
// 0x08 leaves out the hurt sound, and 0x40 silences everything. A negative `second` lets the code
// decide which swing it is; a negative `delayMs` has the hurt time worked out here.
void Game::playCombatSound(int32_t a, int32_t b, uint8_t flags, int32_t delayMs, int32_t second) {
    const Entity* own = soundEntity(*this, ownId);
    if (!own || (flags & 0x40)) return;
    const Entity* A = soundEntity(*this, a);
    const Entity* B = soundEntity(*this, b);
    const SoundVoice va = voiceOf(*this, A);
    const int32_t base = va.player && va.female ? 20 : 10;

    if (!(flags & 0x1c) && A) {
        std::string name;
        int32_t row;
        if (va.code >= 2) {
            // Distance is the sum of both axes: 3 + 2 cells is far, 2 + 2 is not.
            const bool far = B && std::fabs(A->cellX - B->cellX) + std::fabs(A->cellY - B->cellY) > 4;
            const bool useSecond = second >= 0 ? second == 1 : secondSwingOfCode(va.code, far, A->secondAttackWanted != 0);
            name = creatureSoundName(va.code, useSecond ? "6" : "1");
            row = va.code;
        } else {
            name = playerSoundName(va.cls, va.female, va.armed ? "00" : "01");
            row = base + va.cls;
        }
        if (playAt(name, spotOf(*A, *own), Audio::timingSecond(row) + hitStopExtraMs(*this, a), 100))
            Audio::pending.back().swing = static_cast<uint32_t>(a);  // its next swing cuts this one
    }

    if ((flags & 0x10) && A && va.player && va.cls != 1)
        playAt(playerSoundName(va.cls, va.female, "F0"), spotOf(*A, *own), Audio::timingSecond(base + va.cls), 100);

    if ((flags & 0x09) || !B || a == 0) return;
    const SoundVoice vb = voiceOf(*this, B);
    const std::string hurt = vb.code >= 2 ? creatureSoundName(vb.code, "2") : playerSoundName(vb.cls, vb.female, "02");
    int32_t delay;
    if (flags & 0x1c) {
        // A skill's hurt waits for its projectile to land.
        delay = 0;
        // With no matching projectile still under way the hurt sound starts at once; with several,
        // the last in the list sets the delay.
        for (const PlayingEffect& p : combat.projectiles)
            if (p.sourceId == a && p.targetId == b && p.travel > p.age)
                delay = static_cast<int32_t>((p.travel - p.age) * 1000.0f);
    } else if (delayMs >= 0) {
        delay = delayMs;
    } else {
        delay = std::clamp(hitDelayMs(a), 0, 1500);
    }
    float gain = 1, pitch = 1;
    HitFeel::soundVariation(flags, gain, pitch);
    // Pitch and gain may be written only if the hurt sound was queued; otherwise back() would be
    // another sound's record, or the queue might be empty.
    if (playAt(hurt, spotOf(*B, *own), delay, 100) && (pitch != 1 || gain != 1)) {
        Audio::pending.back().pitch = hurtPitchSteps(pitch);
        Audio::pending.back().gain = hurtGainTenths(gain);
    }
}

void Game::playPsiSound(int32_t psionic, int32_t caster, int32_t target) {
    const Entity* own = soundEntity(*this, ownId);
    if (!own) return;
    const Entity* C = soundEntity(*this, caster);
    const Entity* T = soundEntity(*this, target);
    for (const PsiSound& s : psiSounds(psionic, C != nullptr, T != nullptr)) {
        SoundSpot at;
        if (s.at == PsiSoundAt::Caster) {
            at = spotOf(*C, *own);
        } else if (s.at == PsiSoundAt::Target) {
            at = spotOf(*T, *own);
        } else {
            const SoundSpot c = spotOf(*C, *own), t = spotOf(*T, *own);
            at = {(c.x + t.x) / 2, (c.z + t.z) / 2};
        }
        // Priority 50 against 100 for combat sounds: on a busy mixer casts are refused at shorter
        // distances.
        playAt(s.name, at, s.delayMs, 50);
    }
}

void Game::playMonsterSound(int32_t monster, int32_t variant) {
    const Entity* own = soundEntity(*this, ownId);
    const Entity* m = soundEntity(*this, monster);
    if (!own || !m) return;
    const int32_t code = looksCodeOf(world.looks, *m);
    if (code < 2) return;
    playAt(monsterSpecialSoundName(code, variant), spotOf(*m, *own), Audio::timingSecond(code), 100);
}

// A creature or unknown attacker uses the letter S. Without the target the sound plays at the
// listener.
void Game::playHitSound(int32_t attacker, int32_t target) {
    const Entity* own = soundEntity(*this, ownId);
    if (!own) return;
    const Entity* a = soundEntity(*this, attacker);
    const Entity* t = soundEntity(*this, target);
    const char letter = a && a->kind == KindPlayer ? soundClassLetter(appearanceClass(a->lookId)) : 'S';
    playAt(std::string("EFAT") + letter + "CZER", t ? spotOf(*t, *own) : SoundSpot{}, 0, 100);
}

void Game::playStunHit(int32_t target) {
    const Entity* own = soundEntity(*this, ownId);
    const Entity* t = soundEntity(*this, target);
    if (!own || !t) return;
    playAt(Audio::knowsEffect("stun_impact") ? "stun_impact" : "EFSC017", spotOf(*t, *own), 0, 100);
}

}  // namespace kovrane
