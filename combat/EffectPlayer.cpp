/*
 * Effects run as records in combat.projectiles whose age drives everything shown. startEffect and
 * startEffectBetween append a record, ageEffects moves the ages on and erases what has finished,
 * and collectEffectFrames works out from age and travel which frames show and where. A negative
 * age is a wait, source phases begin at age 0, and landing phases begin once age reaches travel.
 * Buff loops have no record and are derived from combat.buffs on each collection. The two drawing
 * methods split the collected frames by their below flag.
 */
#include "combat/EffectPlayer.h"

#include "assets/Draw.h"
#include "combat/EffectCatalog.h"
#include "combat/PsiFx.h"
#include "core/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

// collectEffectFrames also reads these spellings: a leading p selects the landing point and the
// ending "down" the lower layer, so a renamed phase would move.
const char* const landingPhases[] = {"pos_up", "pos_down", "dst_up", "dst_down"};

const Entity* inView(const Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it == g.entities.end() ? nullptr : &it->second;
}

float flightSpeedPx(int32_t definition) {
    switch (definition) {
    case 5: case 100: return 1200;
    case 7: case 119: return 1600;
    case 10: return 1800;
    case 35: case 36: return 40;
    case 122: case 127: return 20;
    case 124: case 125: case 128: return 35;
    default: return 650;
    }
}

// An absent frame or a negative gap number adds nothing, which lets callers pass a lookup result
// straight in. The plain mark needs both the caller's consent and the phase in def->plain.
void appendFrame(std::vector<EffectFrame>& out, const PsiFx* def, const char* phase, std::optional<int32_t> frame,
                 Vec2 at, float lift, bool below, bool plain) {
    if (!frame || *frame < 0) return;
    out.push_back(EffectFrame{def->effect, *frame, at.x, at.y, lift, static_cast<uint8_t>(below),
                              static_cast<uint8_t>(plain && def->plain.count(phase))});
}

}  // namespace

// For 665 px between the points and a default definition, variant 0 takes (665 - 15) / 650 = 1 s,
// an odd variant 1 / 1.2 = 0.83 s, and variant 2 or 6 takes 1 / 1.5 = 0.67 s.
float effectFlightTime(int32_t definition, Vec2 from, Vec2 to, int32_t variant) {
    // Adding 8 before the second remainder keeps negative variants in range: -2 becomes 6.
    const int32_t v = ((variant % 8) + 8) % 8;
    const float factor = v == 2 || v == 6 ? 1.5f : (variant & 1) ? 1.2f : 1.0f;
    // Horizontal and vertical distance are summed, not taken as a straight line. Points within 15
    // px give 0, so the landing starts at once.
    const float distance =
        std::max((std::fabs(to.y - from.y) + std::fabs(to.x - from.x)) * static_cast<float>(worldUnitPx) - 15.0f, 0.0f);
    return distance / (flightSpeedPx(definition) * factor);
}

// Both ends must have played out. With travel 0.5, longest landing phase 0.4 and source phase 1.2,
// the record lives until 1.2 and not 0.9. A missing definition ends it immediately.
bool effectFinished(const PlayingEffect& r, const PsiFx* def) {
    if (!def) return true;
    float landing = 0;
    for (const char* p : landingPhases) landing = std::max(landing, PsiFx::phaseLength(def, p));
    const float source = std::max(PsiFx::phaseLength(def, "src_down"), PsiFx::phaseLength(def, "src_up"));
    // Written so that a NaN age never keeps a record alive.
    return !(r.age <= landing + r.travel) && !(r.age <= source);
}

// Returns the seconds until the effect lands, delay included. The result -1 covers two cases:
// nothing was started, or a source-only record was added that never lands.
float Game::startEffect(int32_t definition, int32_t sourceId, int32_t targetId, int32_t delayMs) {
    // A running hit stop is added to the delay: 0.12 s and 200 ms give 320, so the age starts at
    // -0.32.
    const int32_t d = static_cast<int32_t>(std::lround(combat.hitStopSeconds * 1000.0f)) + delayMs;
    const PsiFx* def = psiFx(definition);
    const Entity* s = inView(*this, sourceId);
    const Entity* t = inView(*this, targetId);
    if (!def) return -1;
    if (!s && !t) return -1;
    const bool sourceOnly = s && !t && targetId != sourceId;
    if (sourceOnly && !PsiFx::phase(def, "src_up") && !PsiFx::phase(def, "src_down")) return -1;
    // A caster out of view: the whole effect plays at its target.
    const Entity* from = s ? s : t;
    PlayingEffect r;
    r.definition = definition;
    r.effect = def->effect;
    r.sourceId = s ? sourceId : targetId;
    r.targetId = t ? targetId : 0;
    r.sourceX = from->drawnX;
    r.sourceY = from->drawnY;
    r.targetX = t ? t->drawnX : r.sourceX;
    r.targetY = t ? t->drawnY : r.sourceY;
    r.age = -static_cast<float>(std::max(d, 0)) / 1000.0f;
    // playLevelUpEffect looks for this mark to avoid starting a second sparkle right after the
    // first.
    r.viaStartEffect = 1;
    r.sourceOnly = sourceOnly;
    // During a hit stop the source may still move before the effect begins, so ageEffects
    // refreshes the stored starting point until the age reaches 0.
    r.followSource = combat.hitStopSeconds > 0 && s;
    r.variant = directionIndex(def->dirs, r.sourceX, r.sourceY, r.targetX, r.targetY);
    if (r.variant < 0) r.variant = from->direction % std::max(def->dirs, 1);

    // The pictures of this direction are asked for now so that they are usually decoded when first drawn.
    for (const auto& [phase, list] : def->frames) {
        // A phase list holds equal runs, one per direction. With 24 entries in 8 slices, variant 2
        // covers entries 6 to 8; a variant beyond the last slice uses the last one.
        const int32_t slices = psiFxSlices(list.size(), def->dirs);
        const size_t length = list.size() / static_cast<size_t>(slices);
        const size_t first = static_cast<size_t>(std::min(r.variant, slices - 1)) * length;
        for (size_t i = first; i < first + length; ++i) {
            if (list[i] < 0) continue;
            // The path of effect -6 is that of folder 6, so the tinted request is what keeps the
            // two colourings apart.
            if (def->effect == purpleShieldEffect)
                assets.prefetchTinted(effectFramePath(def->effect, list[i]), "purple-shield", purpleShieldRecolour, 0);
            else
                assets.queueDecode(effectFramePath(def->effect, list[i]), false);
        }
    }

    if (!sourceOnly) {
        // A flight phase takes precedence over "drop". The time of a drop is the length of its
        // frames, whatever the distance.
        if (PsiFx::phase(def, "fly") || PsiFx::phase(def, "fly_pos")) {
            r.travel = effectFlightTime(definition, {r.sourceX, r.sourceY}, {r.targetX, r.targetY}, r.variant);
        } else if (PsiFx::phase(def, "drop")) {
            r.travel = PsiFx::phaseLength(def, "drop");
            r.drop = 1;
        }
    }
    combat.projectiles.push_back(r);
    return sourceOnly ? -1.0f : static_cast<float>(std::max(d, 0)) / 1000.0f + r.travel;
}

// The caller supplies both points and the travel time, and neither entity has to be in view. The
// points serve for the direction and the flight's start; entities found later by id replace them
// for the source and target positions.
void Game::startEffectBetween(int32_t definition, int32_t sourceId, int32_t fallbackDirection, Vec2 from, Vec2 to,
                              int32_t targetId, float travel, bool posAtSource) {
    const PsiFx* def = psiFx(definition);
    if (!def) return;
    prefetchPsiFx(assets, def);
    PlayingEffect r;
    r.definition = definition;
    r.effect = def->effect;
    r.sourceId = sourceId;
    r.targetId = targetId;
    r.variant = directionIndex(def->dirs, from.x, from.y, to.x, to.y);
    if (r.variant < 0) {
        const int32_t n = std::max(def->dirs, 1);
        // A negative fallback wraps round: -1 with 8 directions becomes 7.
        r.variant = ((fallbackDirection % n) + n) % n;
    }
    r.sourceX = from.x;
    r.sourceY = from.y;
    r.targetX = to.x;
    r.targetY = to.y;
    r.travel = travel;
    r.posAtSource = posAtSource;
    combat.projectiles.push_back(r);
}

void Game::ageEffects(float dt) {
    for (PlayingEffect& r : combat.projectiles) {
        r.age += dt;
        // Once the wait is over the starting point stays fixed, so a flight does not shift with
        // its caster.
        if (r.followSource && r.age < 0)
            if (const Entity* s = inView(*this, r.sourceId)) {
                r.sourceX = s->drawnX;
                r.sourceY = s->drawnY;
            }
    }
    std::erase_if(combat.projectiles, [this](const PlayingEffect& r) { return effectFinished(r, psiFx(r.definition)); });
}

// The time argument matters for the buff loops alone; records carry their own age.
std::vector<EffectFrame> Game::collectEffectFrames(float time) {
    std::vector<EffectFrame> out;
    for (const PlayingEffect& r : combat.projectiles) {
        const PsiFx* def = psiFx(r.definition);
        // Written this way round, the test skips waiting records and a NaN age alike.
        if (!def || !(r.age >= 0)) continue;
        const Entity* s = inView(*this, r.sourceId);
        const Entity* t = r.targetId != 0 ? inView(*this, r.targetId) : nullptr;
        // An entity in view gives its current position; otherwise the point stored in the record
        // stands in, so the effect plays on after the entity has gone.
        const Vec2 source = s ? Vec2{s->drawnX, s->drawnY} : Vec2{r.sourceX, r.sourceY};
        const Vec2 target = t ? Vec2{t->drawnX, t->drawnY} : Vec2{r.targetX, r.targetY};
        appendFrame(out, def, "src_up", PsiFx::frameAt(def, "src_up", r.variant, r.age, false), source, 0, false, true);
        appendFrame(out, def, "src_down", PsiFx::frameAt(def, "src_down", r.variant, r.age, false), source, 0, true,
                    true);
        if (r.sourceOnly) continue;
        if (r.age < r.travel) {
            const float p = r.age / std::max(r.travel, 0.01f);
            if (r.drop) {
                // The list is used without a null test because startEffect sets drop after finding
                // this phase.
                const std::vector<int32_t>* list = PsiFx::phase(def, "drop");
                const int32_t slices = psiFxSlices(list->size(), def->dirs);
                const int64_t length = static_cast<int64_t>(list->size()) / slices;
                // The cap keeps the conversion to a 64-bit integer in range at huge ages. At 10
                // fps with 4 frames, age 0.65 gives step 6 and frame index 2.
                const double step = std::min(std::floor(static_cast<double>(PsiFx::phaseFps(def, "drop")) * r.age), 4.0e18);
                const int32_t frame = (*list)[static_cast<size_t>(static_cast<int64_t>(step) % length)];
                // The picture falls from 220 px to 0 onto the stored target point: a quarter of
                // the way through, the lift is 165.
                appendFrame(out, def, "drop", frame, {r.targetX, r.targetY}, (1 - p) * 220.0f, false, false);
            } else {
                const char* phase = PsiFx::phase(def, "fly") ? "fly" : "fly_pos";
                // The start is fixed but the end follows the target, so the path bends towards a
                // moving one and still arrives at p = 1.
                const Vec2 at{r.sourceX + (target.x - r.sourceX) * p, r.sourceY + (target.y - r.sourceY) * p};
                appendFrame(out, def, phase, PsiFx::frameAt(def, phase, r.variant, r.age, true), at, 0, false, false);
            }
            continue;
        }
        const float landedFor = r.age - r.travel;
        // posAtSource moves the pos_ phases to the source; the dst_ phases stay at the target.
        const Vec2 landing = r.posAtSource ? source : target;
        for (const char* phase : landingPhases) {
            const bool atPos = phase[0] == 'p';
            const bool below = std::string_view(phase).ends_with("down");
            appendFrame(out, def, phase, PsiFx::frameAt(def, phase, r.variant, landedFor, false),
                        atPos ? landing : target, 0, below, true);
        }
    }

    // Buff loops: no record, they show while the buff is there.
    for (const auto& [id, kinds] : combat.buffs) {
        const Entity* e = inView(*this, id);
        if (!e) continue;
        const Vec2 at{e->drawnX, e->drawnY};
        for (const auto& [kind, times] : kinds) {
            const PsiFx* def = psiFx(kind);
            if (!def) continue;
            // The loop's clock starts when the intro ends: with an intro of 0.5 s, 1.2 s after the
            // buff began the loop is at 0.7. The upper and lower layers have separate intros and
            // may switch at different moments.
            const float el = time - times.start;
            const float up = PsiFx::phaseLength(def, "loop_start");
            appendFrame(out, def, "loop_start",
                        el < up ? PsiFx::frameAt(def, "loop_start", 0, el, false)
                                : PsiFx::frameAt(def, "loop", 0, el - up, true),
                        at, 0, false, false);
            const float down = PsiFx::phaseLength(def, "loop_start_down");
            appendFrame(out, def, "loop_start_down",
                        el < down ? PsiFx::frameAt(def, "loop_start_down", 0, el, false)
                                  : PsiFx::frameAt(def, "loop_down", 0, el - down, true),
                        at, 0, true, false);
        }
    }
    return out;
}

void Game::pushPsionicEffectItems(std::vector<DrawItem>& items) {
    for (const EffectFrame& f : collectEffectFrames(now)) {
        if (!f.below) continue;
        float px = 0, py = 0;
        Picture* p = effectFrame(f.effect, f.frame, px, py, true);
        if (!p) continue;
        // The blend mode belongs to the texture and not to the draw item, so it has to be set
        // here.
        if (f.plain) SDL_SetTextureBlendMode(p->texture, SDL_BLENDMODE_BLEND);
        DrawItem d;
        d.texture = p->texture;
        d.src[2] = p->width;
        d.src[3] = p->height;
        d.x = f.x;
        d.y = f.y;
        d.pivotX = px;
        d.pivotY = py;
        d.w = p->width;
        d.h = p->height;
        d.layer = -1;
        items.push_back(d);
    }
}

void Game::drawEffectsOnTop() {
    for (const EffectFrame& f : collectEffectFrames(now)) {
        if (f.below) continue;
        float px = 0, py = 0;
        Picture* p = effectFrame(f.effect, f.frame, px, py, true);
        if (!p) continue;
        const ScreenPoint s = worldToScreen(f.x, f.y);
        // Subtracting the pivot puts that pixel of the picture on the point. Screen y grows
        // downwards, so lift is subtracted too: 300 with pivot 80 and lift 165 gives 55.
        const SDL_Rect dst{static_cast<int>(std::lround(s.x - px)), static_cast<int>(std::lround(s.y - py - f.lift)),
                           p->width, p->height};
        if (f.plain) SDL_SetTextureBlendMode(p->texture, SDL_BLENDMODE_BLEND);
        renderCopy(renderer, p->texture, nullptr, &dst);
    }
}

}  // namespace kovrane
