#include "core/Game.h"
#include "sound/Audio.h"

namespace kovrane {

void Game::updateAudio(float) {
    // One attempt per process: a device that fails keeps the game silent for the run.
    if (!Audio::openTried) {
        Audio::openTried = true;
        Audio::open(assets);
    }
    if (!Audio::opened) return;
    Audio::setVolumes(options.sfx, options.music);
    ScopeTimer timer(&Audio::frameMs);
    updateSounds();
}

}  // namespace kovrane
