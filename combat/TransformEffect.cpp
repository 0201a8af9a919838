// A character changing form: the transformation flash of an 'L' message (the catalogue's effect 1000,
// two layers behind the figure and two on top, with a sound) and the suit pose of psionics 23 to 26
// (a special look with the action "suit", its frames fetched ahead, its grade and psionic effects).

#include "combat/TransformEffect.h"

#include "assets/Draw.h"
#include "combat/EffectPlayer.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "sound/Audio.h"
#include "world/ContentFiles.h"
#include "world/Looks.h"
#include "world/WorldJson.h"

#include <nlohmann/json.hpp>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kovrane {

namespace {

constexpr int32_t flashEffect = 1000;
// The shortest time the player's own character is kept from acting once a suit starts.
constexpr float suitLockSeconds = 0.8f;

// The frame of a flash slot at t seconds, or -1 (past its list, a gap, no list).
int32_t flashFrame(const TransformSlot& slot, float t) {
    if (!slot.present || slot.seq.empty() || t < 0) return -1;
    // At 10 frames a second, t = 0.35 gives index 3. The index is compared as a double before the
    // cast, so a very late time can't overflow the integer. A list entry may itself be -1, which
    // is passed on as a gap.
    const double index = std::floor(static_cast<double>(t) * slot.fps);
    if (index >= static_cast<double>(slot.seq.size())) return -1;
    return slot.seq[static_cast<size_t>(index)];
}

// Null when the entity isn't known, which is normal here: effects can outlast the character they
// belong to. The pointer is into the entity map, so don't keep it past a change to that map.
const Entity* findEntity(const Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it == g.entities.end() ? nullptr : &it->second;
}

}  // namespace

int32_t suitVariant(int32_t psionic, const Entity* caster) {
    if (!caster) return 0;
    // The low part is the psionic's place among the four and bit 27 of the look adds 4: psionic 25
    // gives 2, or 6 with the bit set. Psionics outside 23 to 26 are pulled to the nearest end.
    return std::clamp(psionic - 23, 0, 3) + ((caster->lookId & (1u << 27)) ? 4 : 0);
}

// Folds the sixteen possible values onto the grades that have an effect: 0 to 5 stay, 6 to 11
// count as 3, and 12 to 15 as none. An appearance of 0x70000000 therefore gives 3.
int32_t suitGrade(uint32_t appearance) {
    const int32_t g = static_cast<int32_t>(appearance >> 28);
    if (g >= 6 && g <= 11) return 3;
    if (g >= 12) return 0;
    return g;
}

std::vector<std::string> suitPartKeys(int32_t variant, bool wearsSet) {
    if (wearsSet) return {"001"};
    static const char classChars[] = "1936";
    // The double remainder keeps the index within the four characters even for a negative variant.
    // Variants 2 and 6 share the character 3 and so the key A3F; the female half differs by
    // folder, not by key.
    return {"000", "A00", std::string("A") + classChars[((variant % 4) + 4) % 4] + "F", "B0F"};
}

std::vector<std::string> suitFetchKeys(bool wearsSet) {
    if (wearsSet) return {"001"};
    return {"000", "A00", "B0F"};
}

// The reverse of what suitVariant reads, with the same bit 27: variant 6 becomes 2 << 20 with bit
// 27 set, 0x08200000.
uint32_t suitAppearance(int32_t variant) {
    const uint32_t v = static_cast<uint32_t>(std::clamp(variant, 0, 7));
    return (v % 4) << 20 | (v >= 4 ? 1u << 27 : 0u);
}

// Steps down one level at a time and checks each type first, so a file of another shape yields
// defaults rather than an exception. The speed and the frame count are read separately; one can be
// missing without losing the other.
SuitTiming readSuitTiming(const nlohmann::json& doc, const std::string& folder) {
    SuitTiming t;
    if (!doc.is_object()) return t;
    auto players = doc.find("players");
    if (players == doc.end() || !players->is_object()) return t;
    auto look = players->find(folder);
    if (look == players->end() || !look->is_object()) return t;
    auto suit = look->find("suit");
    if (suit == look->end() || !suit->is_object()) return t;
    if (auto fps = suit->find("fps"); fps != suit->end() && fps->is_number()) {
        // The clamp keeps the speed above zero and bounded, since callers multiply elapsed time by
        // it.
        const double v = fps->get<double>();
        if (std::isfinite(v)) t.fps = static_cast<float>(std::clamp(v, 1.0, 1000.0));
    }
    // Only the length of the list is used, not its entries. An empty list keeps the default count,
    // and the cap bounds how many frames startSuitEffect queues.
    if (auto seq = suit->find("seq"); seq != suit->end() && seq->is_array() && !seq->empty())
        t.frames = static_cast<int32_t>(std::min<size_t>(seq->size(), maxLookFrames));
    return t;
}

// Works out the timing once for each variant and keeps it, because suitPose asks again whenever it
// places a suited character.
SuitTiming Looks::suitTiming(Assets& assets, int32_t variant) {
    const int32_t v = std::clamp(variant, 0, 7);
    if (auto it = suitTimings.find(v); it != suitTimings.end()) return it->second;
    SuitTiming t;
    const char* const file = "looks/timing.json";
    if (worldfiles::available(assets, file)) {
        try {
            t = readSuitTiming(worldfiles::loadJson(assets, file), playerLookFolder(v));
        } catch (const std::exception&) {
            t = SuitTiming{};  // an unreadable file keeps the defaults
        }
    }
    // Defaults are stored as well, so a missing or unreadable file isn't tried again on later
    // calls.
    suitTimings[v] = t;
    return t;
}

// The id has to be read before the kind, as the reader moves through the message. Kinds 15 and 16
// are the transformation; others go to the general effect player.
void Game::onEffectMessage(PacketReader& r) {
    const int32_t id = static_cast<int32_t>(r.readU32());
    const uint8_t kind = r.readU8();
    if (kind != 15 && kind != 16) {
        playEffectEvent(id, kind);
        return;
    }
    const TransformEffectDef& def = combat.effectCatalog.transformEffect();
    // Queues the pictures before the flash is first drawn; entries below zero are gaps and have no
    // file.
    for (const TransformSlot& slot : def.slots)
        for (int32_t frame : slot.seq)
            if (frame >= 0) assets.queueDecode(effectFramePath(flashEffect, frame), false);
    // Recorded even when the entity isn't known yet: the drawing looks it up anew each time and
    // skips it until it appears.
    combat.transformEffects.push_back({id, now});
    const Entity* own = findEntity(*this, ownId);
    const Entity* e = findEntity(*this, id);
    // The sound is placed by its distance from the player's own character, so both must be known.
    // World units are turned into pixels and the y difference changes sign.
    if (own && e)
        Audio::playEffect("EFFTRANS00000", (e->drawnX - own->drawnX) * worldUnitPx,
                         -(e->drawnY - own->drawnY) * worldUnitPx, 0, 50);
}

void Game::pushTransformEffectItems(std::vector<DrawItem>& items) {
    const TransformEffectDef& def = combat.effectCatalog.transformEffect();
    // Finished flashes are dropped here and not in drawTransformEffectTop, so this must keep
    // running or the list would only grow. The extra 0.1 second lets the last frame be seen before
    // removal.
    std::erase_if(combat.transformEffects,
                  [&](const TransformFlash& f) { return now - f.start > def.length + 0.1f; });
    for (const TransformFlash& f : combat.transformEffects) {
        const Entity* e = findEntity(*this, f.entityId);
        if (!e) continue;
        for (size_t s : {size_t{2}, size_t{3}}) {  // catalogue slots 1 and 6: behind the figure
            float px = 0, py = 0;
            Picture* p = effectFrame(flashEffect, flashFrame(def.slots[s], now - f.start), px, py, false);
            if (!p) continue;
            DrawItem item;
            item.texture = p->texture;
            item.src[2] = p->width;
            item.src[3] = p->height;
            // The item takes the entity's drawn position, so the flash follows a character who
            // moves while it plays.
            item.x = e->drawnX;
            item.y = e->drawnY;
            item.pivotX = px;
            item.pivotY = py;
            item.w = p->width;
            item.h = p->height;
            item.layer = -1;
            item.key = 0;
            items.push_back(item);
        }
    }
}

void Game::drawTransformEffectTop() {
    const TransformEffectDef& def = combat.effectCatalog.transformEffect();
    for (const TransformFlash& f : combat.transformEffects) {
        const Entity* e = findEntity(*this, f.entityId);
        if (!e) continue;
        const ScreenPoint sp = worldToScreen(e->drawnX, e->drawnY);
        for (size_t s : {size_t{0}, size_t{1}}) {  // catalogue slots 0 and 5: on top
            float px = 0, py = 0;
            Picture* p = effectFrame(flashEffect, flashFrame(def.slots[s], now - f.start), px, py, false);
            if (!p) continue;
            // These layers are copied straight to the screen, so the frame's pivot is subtracted
            // here to put it on the character's point.
            const SDL_Rect dst{static_cast<int>(std::lround(sp.x - px)), static_cast<int>(std::lround(sp.y - py)),
                               p->width, p->height};
            renderCopy(renderer, p->texture, nullptr, &dst);
        }
    }
}

// Starts the pose and all that goes with it: the state that suitPose later reads, the lock on the
// player's own character, the frame requests, the grade's effect, and the psionic's own effect. It
// also works for a caster out of view, with variant 0 and no grade effect.
void Game::startSuitEffect(int32_t psionic, int32_t caster, int32_t target, Vec2 from, Vec2 to) {
    const Entity* c = findEntity(*this, caster);
    const int32_t v = suitVariant(psionic, c);
    const bool female = v >= 4;
    int32_t direction = directionIndex(8, from.x, from.y, to.x, to.y);
    // When the two points give no direction, as for a cast on oneself, the caster keeps the way it
    // faces.
    if (direction < 0) direction = c ? c->direction % 8 : 0;

    // A second suit replaces a running one and restarts its clock. The ordinary cast pose is
    // removed so that it doesn't compete with the suit.
    combat.transforms[caster] = SuitState{v, direction, now};
    combat.castPoses.erase(caster);
    if (caster == ownId) {
        control.motion.direction = static_cast<uint8_t>(direction);
        // The later time wins, so a longer lock already set isn't cut short: with 1.5 seconds left
        // it stays at 1.5.
        actionLockUntil = std::max(actionLockUntil, now + suitLockSeconds);
    }

    // The suit's frames of this direction, fetched ahead.
    const SuitTiming t = world.looks.suitTiming(assets, v);
    const std::string& folder = playerLookFolder(v);
    for (const std::string& key : suitFetchKeys(c && c->wearsSuitSet()))
        for (int32_t j = 0; j < t.frames; ++j) {
            char name[128];
            // Files are numbered through all directions in turn: with 10 frames, direction 3 uses
            // f030 to f039.
            std::snprintf(name, sizeof name, "looks_hd/%s/%s/suit/f%03d.png", folder.c_str(), key.c_str(),
                          direction * t.frames + j);
            assets.queueDecode(name, false);
        }

    // The grade's effect and sound.
    static const int32_t gradeSteps[] = {1, 2, 4, 7, 8};
    // The range check guards the table index. Grade 3 picks step 4, which gives effect 1031 and
    // sound EFFTRANS00309.
    if (const int32_t g = c ? suitGrade(c->lookId) : 0; g >= 1 && g <= 5) {
        const int32_t e = gradeSteps[g - 1];
        startEffectBetween(991 + 10 * e, caster, direction, from, to, target, 0, true);
        char sound[32];
        std::snprintf(sound, sizeof sound, "EFFTRANS%03d09", e - 1);
        if (Audio::knowsEffect(sound)) Audio::playEffect(sound, 0, 0, 0, 50);
    }

    switch (psionic) {
    case 23: startEffectBetween(female ? 951 : 950, caster, direction, from, to, target, 0, true); break;
    case 24:
        // This part starts and ends at the caster's point with no target; the next one goes to the
        // target.
        startEffectBetween(954, caster, direction, from, from, 0, 0, true);
        startEffectBetween(24, caster, direction, from, to, target, 0.37f, false);
        break;
    case 25: startEffectBetween(female ? 953 : 952, caster, direction, from, to, target, 0, true); break;
    case 26:
        startEffectBetween(118, caster, direction, from, to, target, 0, false);
        // The new effect is changed after it has been added, so this first makes sure that one was
        // added and that the last entry is of the right kind.
        if (!combat.projectiles.empty() && combat.projectiles.back().definition == 118) {
            PlayingEffect& p = combat.projectiles.back();
            p.age = -0.8f;  // it leaves 0.8 s later
            p.travel = effectFlightTime(118, from, to, p.variant);
        }
        break;
    default: break;
    }
}

// Fills the outputs and returns true while the character holds a suit pose; on false they are left
// untouched. Walking, running or dying ends the pose for good, and standing still again doesn't
// bring it back. Nothing here ends it by time.
bool Game::suitPose(int32_t id, const Entity& e, uint32_t& appearance, std::vector<std::string>& keys, int32_t& frame,
                    int32_t& direction) {
    auto it = combat.transforms.find(id);
    if (it == combat.transforms.end()) return false;
    if (e.drawnAction == ActWalk || e.drawnAction == ActDead || e.drawnAction == ActRun) {
        combat.transforms.erase(it);
        return false;
    }
    const SuitState s = it->second;
    const SuitTiming t = world.looks.suitTiming(assets, s.variant);
    appearance = suitAppearance(s.variant);
    direction = s.direction;
    const std::string& folder = playerLookFolder(s.variant);
    frame = world.looks.frameIndex(assets, folder, "suit", now - s.start, t.frames, false);
    // Without a timing entry the looks' default speed would not end on the last frame when the suit ends.
    if (!world.looks.timingOf(folder, "suit"))
        frame = static_cast<int32_t>(std::clamp(std::floor(static_cast<double>(now - s.start) * t.fps), 0.0,
                                                static_cast<double>(t.frames - 1)));
    keys = suitPartKeys(s.variant, e.wearsSuitSet());
    return true;
}

}  // namespace kovrane
