/*
 * Gives hits their weight through brief freezes, a shove, screen shake and varied sound. queueHit
 * parks a hit until its blow is due; update then passes it to react, which sets the freeze, shove
 * and shake that later frames play out. update also fades the shake and holds back the animation
 * times of frozen entities, while applyShove displaces their draw items. Running state lives in
 * g.combat, the tunable values in params. update idles 3 s after hitFeelActiveAt, so code that
 * starts a reaction must set that time.
 */
#include "combat/HitFeel.h"

#include "core/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane::HitFeel {

namespace {

// The numbers after the position are scale, minimum, maximum, step and default, all but the scale
// in display units. Stored values are divided by the scale: the default 40 of stop_crit_ms becomes
// 0.04 s. Rows are placed by position, so their order here is free.
constexpr std::array<Key, TunableCount> keyTable{{
    {"stop_ms", "stop", StopMs, 1000, 0, 300, 5, 0},
    {"stop_crit_ms", "stop", StopCritMs, 1000, 0, 300, 5, 40},
    {"stop_special_ms", "stop", StopSpecialMs, 1000, 0, 400, 5, 80},
    {"shove_px", "shove", ShovePx, 1, 0, 20, 0.5f, 0},
    {"shove_crit_px", "shove", ShoveCritPx, 1, 0, 20, 0.5f, 2},
    {"shove_out_ms", "shove", ShoveOutMs, 1000, 0, 300, 10, 30},
    {"shove_back_ms", "shove", ShoveBackMs, 1000, 0, 600, 10, 150},
    {"shake_hit_px", "shake", ShakeHitPx, 1, 0, 20, 0.5f, 0},
    {"shake_hit_ms", "shake", ShakeHitMs, 1000, 0, 600, 10, 80},
    {"shake_crit_px", "shake", ShakeCritPx, 1, 0, 20, 0.5f, 1.5f},
    {"shake_crit_ms", "shake", ShakeCritMs, 1000, 0, 600, 10, 100},
    {"shake_special_px", "shake", ShakeSpecialPx, 1, 0, 30, 0.5f, 4},
    {"shake_special_ms", "shake", ShakeSpecialMs, 1000, 0, 1000, 10, 200},
    {"shake_hurt_px", "shake", ShakeHurtPx, 1, 0, 20, 0.5f, 0},
    {"shake_hurt_ms", "shake", ShakeHurtMs, 1000, 0, 600, 10, 80},
    {"special_on_me", "shake", SpecialOnMe, 1, 0, 2, 0.1f, 0},
    {"special_near", "shake", SpecialNear, 1, 0, 2, 0.1f, 0},
    {"on_player", "shake", OnPlayer, 1, 0, 1, 1, 0},
    {"shake_decay", "shake", ShakeDecay, 1, 0.5f, 6, 0.5f, 2},
    {"num_pop", "numbers", NumPop, 1, 1, 3, 0.1f, 1.6f},
    {"num_pop_ms", "numbers", NumPopMs, 1000, 0, 500, 10, 120},
    {"num_rise_px", "numbers", NumRisePx, 1, 0, 100, 2, 30},
    {"num_life_ms", "numbers", NumLifeMs, 1000, 200, 3000, 50, 800},
    {"num_crit_scale", "numbers", NumCritScale, 1, 1, 3, 0.1f, 1.4f},
    {"num_jitter_px", "numbers", NumJitterPx, 1, 0, 10, 0.5f, 0},
    {"num_stack_ms", "numbers", NumStackMs, 1000, 0, 500, 10, 80},
    {"kill_hold_ms", "numbers", KillHoldMs, 1000, 0, 2000, 50, 300},
    {"num_fade_at_pct", "numbers", NumFadeAtPct, 100, 10, 95, 5, 70},
    {"num_scatter_px", "numbers", NumScatterPx, 1, 0, 40, 1, 22},
    {"num_crit_r", "colour", NumCritR, 1, 0, 255, 5, 255},
    {"num_crit_g", "colour", NumCritG, 1, 0, 255, 5, 150},
    {"num_crit_b", "colour", NumCritB, 1, 0, 255, 5, 60},
    {"pitch_var_pct", "sound", PitchVarPct, 100, 0, 30, 1, 5},
    {"crit_gain_pct", "sound", CritGainPct, 100, 50, 200, 5, 120},
    {"heavy", "sound", Heavy, 1, 0, 1, 1, 1},
}};

// The record of an entity; with create, the least recently used one is claimed for it.
HitFeelTarget* lookup(Game& g, int32_t id, bool create) {
    // Id 0 marks an unclaimed record, so it must not match or claim one.
    if (id == 0) return nullptr;
    auto& targets = g.combat.hitFeelTargets;
    for (HitFeelTarget& t : targets)
        if (t.id == id) return &t;
    if (!create) return nullptr;
    // Claiming wipes the former owner's stop and shove. A later claim may reuse the same record,
    // so don't keep the returned pointer across lookups.
    HitFeelTarget* oldest = &targets[0];
    for (HitFeelTarget& t : targets)
        if (t.lastUse < oldest->lastUse) oldest = &t;
    *oldest = HitFeelTarget{};
    oldest->id = id;
    oldest->lastUse = g.now;
    return oldest;
}

const Entity* entityOf(const Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it == g.entities.end() ? nullptr : &it->second;
}

bool shakeAllowed(const Game& g) { return g.options.shake && !g.options.saver; }

}  // namespace

// Values are held in stored units, such as seconds and fractions, not in the display units of the
// ini file.
Params params = defaultParams();
bool useSprites = false;
// The fixed start makes the sequence of pitch variations repeatable.
uint32_t soundSeed = 12345;

const std::array<Key, TunableCount>& keys() { return keyTable; }

HitFeelTarget* targetRecord(Game& g, int32_t id, bool create) { return lookup(g, id, create); }

Params defaultParams() {
    Params p{};
    for (const Key& k : keyTable) p[static_cast<size_t>(k.position)] = k.defaultValue / k.scale;
    return p;
}

void resetUnit() {
    params = defaultParams();
    useSprites = false;
    soundSeed = 12345;
}

// Clamps first, then snaps to a multiple of the step counted from zero, then scales. For stop_ms,
// 47 snaps to 45 and is stored as 0.045, while 400 is clamped to 300 and stored as 0.3.
float storedValue(const Key& key, float display) {
    const double v = std::clamp(static_cast<double>(display), static_cast<double>(key.min), static_cast<double>(key.max));
    const double stepped = std::round(v / key.step) * key.step;  // halves away from zero
    return static_cast<float>(stepped / key.scale);
}

// Returns whether a value was set. A comment line, an unreadable line or an unknown key changes
// nothing.
bool applyLine(const char* line, Params& p, bool& sprites) {
    if (line[0] == '#') return false;
    char name[64];
    float value = 0;
    // The name must be lower-case letters and underscores, at most 63 of them. Text after the
    // number is ignored.
    if (std::sscanf(line, " %63[a-z_] = %f", name, &value) != 2) return false;
    // "nan" and "inf" pass the pattern; clamping would not catch a NaN.
    if (!std::isfinite(value)) return false;
    const std::string key = name;
    if (key == "sprites") {
        sprites = value != 0;
        return true;
    }
    for (const Key& k : keyTable)
        if (key == k.name) {
            p[static_cast<size_t>(k.position)] = storedValue(k, value);
            return true;
        }
    return false;
}

std::string iniPath() {
    // SDL hands over ownership of this string, so it is copied and then released. Without a base
    // path the name is relative to the working directory.
    char* base = SDL_GetBasePath();
    if (!base) return "hitfeel.ini";
    std::string path = std::string(base) + "hitfeel.ini";
    SDL_free(base);
    return path;
}

void loadIni() { loadIniFrom(iniPath()); }

void loadIniFrom(const std::string& path) {
    // Starting from the defaults gives keys absent from the file their default value, and a
    // missing file leaves them all at it.
    params = defaultParams();
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return;
    // A line longer than 255 characters arrives in pieces, and each piece is parsed as a line of
    // its own.
    char line[256];
    while (std::fgets(line, sizeof line, f)) applyLine(line, params, useSprites);
    std::fclose(f);
}

// Stores a hit for update to carry out later. Hits with flag bit 1 are ignored.
void queueHit(Game& g, int32_t attacker, int32_t target, uint32_t amount, uint8_t flags, int32_t delayMs) {
    if (flags & 1) return;
    QueuedHit* slot = nullptr;
    for (QueuedHit& q : g.combat.queuedHits)
        if (!q.used) {
            slot = &q;
            break;
        }
    if (!slot) return;  // all 32 waiting: this one goes without
    *slot = QueuedHit{};
    slot->used = 1;
    // A negative delay asks for the attacker's own hit delay. Both ways are capped at 1500 ms,
    // well inside the 3 s for which update stays awake.
    const int32_t ms = delayMs < 0 ? std::clamp(g.hitDelayMs(attacker), 0, 1500) : std::min(delayMs, 1500);
    slot->due = g.now + static_cast<float>(ms) / 1000.0f;
    slot->attacker = static_cast<uint32_t>(attacker);
    slot->target = static_cast<uint32_t>(target);
    // A larger amount would turn negative in the signed field; the lethal test below uses the
    // uncapped number.
    slot->amount = static_cast<int32_t>(std::min<uint32_t>(amount, INT32_MAX));
    slot->flags = flags;
    if (const Entity* t = entityOf(g, target)) {
        // The position is taken now because the target may have left by the time the hit is due.
        slot->x = t->drawnX;
        slot->y = t->drawnY;
        const int64_t life = target == g.ownId ? g.hp : static_cast<int64_t>(t->hp);
        // With 30 life left, an amount of 30 is lethal. A target already at 0 does not count as
        // killed again.
        slot->lethal = life >= 1 && static_cast<int64_t>(amount) >= life;
    }
    if (target == g.ownId) g.addPendingHp(slot->amount, slot->due);
    g.combat.hitFeelActiveAt = g.now;
}

// Special outranks critical (flag bit 2), which outranks an ordinary hit, for both the stop and
// the attacker's shake.
void react(Game& g, int32_t attacker, int32_t target, int32_t, uint32_t flags, bool special) {
    const bool critical = flags & 2;
    const float stop = special ? params[StopSpecialMs] : critical ? params[StopCritMs] : params[StopMs];
    const Entity* t = entityOf(g, target);
    // With on_player at 0, its default, a player who is hit is neither held nor shoved; the
    // attacker is still held.
    const bool spared = params[OnPlayer] <= 0 && t && t->kind == KindPlayer;

    const auto hold = [&](int32_t id) {
        if (HitFeelTarget* r = lookup(g, id, true)) {
            r->lastUse = g.now;
            // Taking the later end means a short stop cannot cut a longer one: an end at 10.08
            // survives a new one at 10.04.
            r->hitStopEnd = std::max(r->hitStopEnd, g.now + stop);
        }
    };
    if (!(spared && attacker == target)) hold(attacker);
    if (!spared) hold(target);

    if (special && params[Heavy] != 0) g.playHitSound(attacker, target);

    if (attacker == g.ownId) {
        if (special) shake(g, params[ShakeSpecialPx], params[ShakeSpecialMs]);
        else if (critical) shake(g, params[ShakeCritPx], params[ShakeCritMs]);
        else shake(g, params[ShakeHitPx], params[ShakeHitMs]);
    } else if (target == g.ownId && !spared) {
        // special_on_me scales the shake: 0.5 with 4 px gives 2 px, and at 0 shake returns without
        // effect.
        if (special) shake(g, params[SpecialOnMe] * params[ShakeSpecialPx], params[ShakeSpecialMs]);
        else shake(g, params[ShakeHurtPx], params[ShakeHurtMs]);
    }

    if (HitFeelTarget* r = lookup(g, target, true)) {
        const Entity* a = entityOf(g, attacker);
        if (a && t) {
            const float dx = t->drawnX - a->drawnX, dy = t->drawnY - a->drawnY;
            const float len = std::hypot(dx, dy);
            // Two entities on the same spot have no direction between them, and dividing by the
            // length would fail. Otherwise an offset of (3, 4) becomes the unit direction (0.6,
            // 0.8).
            if (len > 0.001f) {
                r->shoveDirX = dx / len;
                r->shoveDirY = dy / len;
                r->shoveStart = g.now;
                // A spared target gets distance 0, which also replaces a shove still running.
                r->shoveDistance = spared ? 0 : (critical || special) ? params[ShoveCritPx] : params[ShovePx];
            }
        }
    }
    g.combat.hitFeelActiveAt = g.now;
}

// The full reaction is kept for blows that involve the own character. Between others there is just
// a shake scaled by special_near, which is none at the default 0.
bool reactSpecial(Game& g, int32_t attacker, int32_t target) {
    if (attacker == g.ownId || target == g.ownId)
        react(g, attacker, target, 0, 16, true);
    else
        shake(g, params[ShakeSpecialPx] * params[SpecialNear], params[ShakeSpecialMs]);
    return true;
}

void shake(Game& g, float px, float seconds) {
    if (px <= 0 || !shakeAllowed(g)) return;
    CombatState& c = g.combat;
    // The running shake counts by its remaining share: 4 px over 0.2 s with 0.05 s left counts as
    // 1 px, so a new 1.5 px shake takes over and a 0.5 px one is dropped. The lower bound avoids
    // division by zero.
    const float strength = c.hitShakePx * c.hitShakeLeft / std::max(c.hitShakeLength, 0.01f);
    if (px < strength) return;
    c.hitShakePx = px;
    c.hitShakeLeft = c.hitShakeLength = seconds;
    c.hitFeelActiveAt = g.now;
}

// Due hits are handled before the freeze loop, so a stop they start already holds this frame.
void update(Game& g, float dt) {
    CombatState& c = g.combat;
    if (g.now - c.hitFeelActiveAt > 3) return;

    if (c.hitShakeLeft > 0 && shakeAllowed(g)) {
        c.hitShakeLeft = std::max(c.hitShakeLeft - dt, 0.0f);
        // The exponent shapes the fade: with decay 2 and half the time left, a quarter of the
        // strength remains. The two axes swing at 29 and 37 cycles per second so they don't move
        // in step.
        const float k = std::pow(c.hitShakeLeft / std::max(c.hitShakeLength, 0.01f), params[ShakeDecay]);
        const float t = 6.2831855f * g.now;
        c.hitFeelOffsetX = std::sin(29 * t) * k * c.hitShakePx;
        c.hitFeelOffsetY = std::cos(37 * t) * k * c.hitShakePx;
    } else {
        // Clearing the offsets matters when shaking is switched off midway; the picture would
        // otherwise stay displaced.
        c.hitShakeLeft = 0;
        c.hitFeelOffsetX = c.hitFeelOffsetY = 0;
    }

    for (QueuedHit& q : c.queuedHits) {
        if (!q.used || q.due > g.now) continue;
        // The slot is released and the hit copied before the calls, so the copy stays intact if
        // the slot is claimed again meanwhile.
        q.used = 0;
        const QueuedHit hit = q;
        react(g, static_cast<int32_t>(hit.attacker), static_cast<int32_t>(hit.target), hit.amount, hit.flags, false);
        showQueuedHit(g, hit);
    }

    const float frameStart = g.now - dt;
    for (const HitFeelTarget& r : c.hitFeelTargets) {
        if (r.id == 0 || r.hitStopEnd <= frameStart) continue;
        auto it = g.entities.find(r.id);
        if (it == g.entities.end()) continue;
        Entity& e = it->second;
        // Only the part of the frame covered by the stop is held: if it ends 0.01 s into a 0.016 s
        // frame, h is 0.01. Moving clocks back or start times forward by h cancels that much
        // progress.
        const float h = std::min(std::max(r.hitStopEnd - frameStart, 0.0f), dt);
        if (e.drawnAction == ActStand || e.drawnAction == ActAttack) e.animClock = std::max(e.animClock - h, 0.0f);
        if (auto p = c.timedPoses.find(r.id); p != c.timedPoses.end() && p->second.knockBack) p->second.start += h;
        // The swing's start moves on too: another player's swing pose and the weapon-hit window wait with it.
        if (e.attackStart > -1) e.attackStart += h;
        if (e.hitTime > -1) e.hitTime += h;
    }
}

// Shifts the items from index first to the end, so call it right after adding the entity's own
// items. The lookup does not create a record, so drawing cannot evict one.
void applyShove(Game& g, int32_t id, std::vector<DrawItem>& items, size_t first) {
    if (first >= items.size()) return;
    const HitFeelTarget* r = lookup(g, id, false);
    if (!r) return;
    const float out = params[ShoveOutMs], back = params[ShoveBackMs];
    const float e = g.now - r->shoveStart;
    // This also rules out division by zero: a zero out time skips the first branch, and with a
    // zero back time the second is not reached.
    if (e < 0 || e >= out + back) return;
    float f;
    if (e < out) {
        f = e / out;
    } else {
        // The way out is linear and the return eased at both ends. With 0.03 s out and 0.15 s
        // back, the shove is at half distance at 0.015 s and again at 0.105 s.
        const float u = 1 - (e - out) / back;
        f = (3 - 2 * u) * u * u;
    }
    if (f <= 0) return;
    // The distance is tuned in pixels, but item positions are in world units.
    const float d = f * r->shoveDistance / static_cast<float>(worldUnitPx);
    for (size_t i = first; i < items.size(); ++i) {
        items[i].x += d * r->shoveDirX;
        items[i].y += d * r->shoveDirY;
    }
}

// With flag bits 1 or 8 set, gain, pitch and the seed stay as they were. Gain is replaced for
// critical hits alone.
void soundVariation(uint32_t flags, float& gain, float& pitch) {
    if (flags & (1 | 8)) return;
    soundSeed = soundSeed * 1103515245u + 12345u;
    // Gives a step from -2 to 2. At the default 5 percent the pitch is 0.95, 0.975, 1, 1.025 or
    // 1.05.
    const int32_t step = static_cast<int32_t>((soundSeed >> 16) % 5) - 2;
    pitch = 1 + static_cast<float>(step) * params[PitchVarPct] * 0.5f;
    if (flags & 2) gain = params[CritGainPct];
}

}  // namespace kovrane::HitFeel

namespace kovrane {
// When the own character is involved this brings the freeze and shove as well as the shake.
void Game::shakeForHit(int32_t attacker, int32_t target) { HitFeel::reactSpecial(*this, attacker, target); }
}  // namespace kovrane
