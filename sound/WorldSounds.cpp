/*
 * Works out, frame by frame, which sounds the entities in view make, by comparing each one with
 * the state remembered from the frame before. Deaths, steps and idle calls go to Audio::playEffect
 * with a place relative to the own character, whose ground also steers the music. Outside screen 3
 * just the login tune is kept going. Either way Audio::pump comes last, to take in loaded files
 * and move the music on.
 */
#include "sound/WorldSounds.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "sound/CombatSounds.h"
#include "sound/LoginSounds.h"
#include "sound/Music.h"
#include "sound/ZoneGrid.h"
#include "world/LookQueries.h"

#include <cstdio>
#include <cstdlib>

namespace kovrane {

SoundRandom soundRandom = std::rand;

namespace {

constexpr uint32_t idleEveryMs = 3000;
constexpr float loginTuneGain = 0.7f;

// The own character's ground chooses the music on maps whose tune follows the zone.
void checkZone(SoundCell cell) {
    const ZoneRun* run = Audio::zoneRunAt(cell.col, cell.row);
    // No run, because the grid is not loaded or the cell lies outside it, counts as zone 0.
    const int32_t z = run ? run->zone : 0;
    if (z == Audio::zone) return;
    Audio::zone = z;
    // No restart: on map 1, going from zone 1 to zone 2 keeps "city" playing, while zone 0 changes
    // to "battle_field".
    Audio::playMusic(Audio::tuneName(static_cast<uint32_t>(Audio::musicTypeOf(Audio::mapId, z))), 1.0f, false);
}

std::string stepName(SoundCell cell) {
    const ZoneRun* run = Audio::zoneRunAt(cell.col, cell.row);
    // A walk value of 3 gives EFMV03; a missing run or a value outside 1 to 5 gives EFMV01.
    const int32_t walk = run && run->walk >= 1 && run->walk <= 5 ? run->walk : 1;
    char name[16];
    std::snprintf(name, sizeof name, "EFMV%02d", walk);
    return name;
}

}  // namespace

void Game::updateSounds() {
    if (screen != 3) {
        // Asked every frame, which is cheap: for an unchanged name playMusic only sets the level.
        Audio::playMusic(loginTune, loginTuneGain, false);
        Audio::pump();
        return;
    }
    auto ownIt = entities.find(ownId);
    const Entity* own = ownIt == entities.end() ? nullptr : &ownIt->second;
    const uint32_t now = clock::ticks();
    for (const auto& [id, e] : entities) {
        EntitySoundState& s = Audio::entityStates[static_cast<uint32_t>(id)];
        const SoundCell cell = soundCellOf(e.drawnX, e.drawnY);
        const bool player = e.kind == KindPlayer;
        // A floor item's look id is its item number, not a look: it has no creature sounds.
        const int32_t code = player || e.kind == KindItem ? -1 : looksCodeOf(world.looks, e);
        if (!s.seen) {
            // First frame in view: no sound, only the creature's sounds warmed.
            s.seen = true;
            s.col = cell.col;
            s.row = cell.row;
            s.action = e.action;
            s.idle = now;
            if (code >= 100)
                for (const char* k : {"1", "2", "3", "4", "5", "6"}) Audio::preloadEffect(creatureSoundName(code, k));
            continue;
        }
        // Without the own character there is no place to hear from. The states stay as they were,
        // so a change in the meantime is noticed when it is back.
        if (!own) continue;
        // Offsets from the own character, 64 units to a position step, with y turned round: an
        // entity 2 further in x and 1 further in y is at 128, -64.
        const float x = (e.drawnX - own->drawnX) * 64.0f, z = -(e.drawnY - own->drawnY) * 64.0f;
        const bool dead = e.action == ActDead;

        // Sounds once, on the change to dead, because the action is stored below. An entity
        // already dead when first seen stays silent.
        if (dead && s.action != ActDead) {
            if (player) {
                const bool female = id == ownId && ownLooks[0] == 1;
                // Four bits of the look id, where 3 to 15 all share the last class: 5 becomes 3.
                const int32_t cls = std::min<int32_t>(static_cast<int32_t>((e.lookId >> 20) & 15), 3);
                Audio::playEffect(playerSoundName(cls, female, "03"), x, z, 0, 100);
            } else if (code >= 0) {
                Audio::playEffect(creatureSoundName(code, "3"), x, z, 0, 100);
            }
        }
        s.action = e.action;

        if (cell.col != s.col || cell.row != s.row) {
            // A jump of more than two cells is a teleport: no step.
            const bool step = std::abs(cell.col - s.col) <= 2 && std::abs(cell.row - s.row) <= 2;
            // Stored for a teleport too, so the next step is measured from the new place.
            s.col = cell.col;
            s.row = cell.row;
            if (step && !dead) {
                if (player) Audio::playEffect(stepName(cell), x, z, 0, 10);
                else if (code >= 100) Audio::playEffect(creatureSoundName(code, "4"), x, z, 0, 10);
            }
        }

        // Checked every frame and not just on a step, since the grid may arrive while the
        // character stands still.
        if (id == ownId) checkZone(cell);

        if (code >= 11 && !dead && now - s.idle > idleEveryMs) {
            // Set before the dice are thrown, so a silent throw also waits the full time.
            s.idle = now;
            if (soundRandom() % 3 != 0) Audio::playEffect(creatureSoundName(code, "5"), x, z, 0, 50);
        }
    }
    // Every entity in view has its state now: more states than entities means some have left.
    if (Audio::entityStates.size() > entities.size())
        std::erase_if(Audio::entityStates,
                      [this](const auto& kv) { return !entities.count(static_cast<int32_t>(kv.first)); });
    Audio::pump();
}

void Game::playUiSound(const std::string& name) { Audio::playUi(name); }

std::string Game::loginSceneSignature() const {
    std::array<bool, 4> focused{};
    for (size_t i = 0; i < focused.size(); ++i) focused[i] = net.loginFields[i].focused;
    return loginSceneSignatureOf(screen, net.selectedCharacter, net.createClass, net.createLooks, focused);
}

void Game::playLoginSound(const std::string& previousSignature) {
    // The caller's signature from before the tap is compared with the scene as it is now; a null
    // name means no sound.
    if (const char* sound = loginTapSound(previousSignature, loginSceneSignature(), screen)) Audio::playUi(sound);
}

}  // namespace kovrane
