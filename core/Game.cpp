#include "core/Game.h"

#include "core/Clock.h"
#include "sound/Audio.h"

namespace kovrane {

Game::Game() = default;
Game::~Game() {
    // The sound loader resolves files through these assets: it lets go of them before they go.
    if (Audio::assets == &assets) Audio::detachAssets();
}

void Game::FrameProfile::lap(int slot) {
    uint64_t t = clock::counter();
    ms[slot] += static_cast<double>(t - mark) * 1000.0 / static_cast<double>(clock::frequency());
    mark = t;
}

ScopeTimer::ScopeTimer(double* t) : total(t), start(clock::counter()) {}
ScopeTimer::~ScopeTimer() {
    *total += static_cast<double>(clock::counter() - start) * 1000.0 / static_cast<double>(clock::frequency());
}

}  // namespace kovrane
