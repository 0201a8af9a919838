// The sound subsystem's share of the frame with a crowd of 2,000 (1,000 players, 1,000 monsters around
// the listener) and about 200 effects pending: the time of Game::updateSounds with Audio::pump (the
// game's own sum, Audio::frameMs) against the whole frame in the same run (Game::update and the world
// draw on a no-op renderer: a null renderer handle turns every draw call away, so only the frame's own
// work counts). The mixer is SDL_mixer under SDL's dummy audio driver; the effects are loaded silent
// chunks, so admission, the due step, pan and the channel calls all run. Aim: sound_share under 0.02.

#include "core/Clock.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "sound/Mixer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

struct SoundCrowd {
    std::unique_ptr<Game> g = std::make_unique<Game>();
    std::vector<int16_t> silence = std::vector<int16_t>(4410 * 2);  // 100 ms of stereo
    std::vector<std::string> names;
    uint32_t r = 4711;
    uint32_t next() { return (r = r * 1103515245u + 12345u) >> 8; }

    explicit SoundCrowd(int count) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
        g->screen = 3;
        g->ownId = 1;
        g->ownX = g->cameraX = 32;
        g->ownY = g->cameraY = -32;
        for (int i = 0; i < count; ++i) {
            const int32_t id = i < count / 2 ? 2 + i : 100000 + i;
            Entity& e = g->entities[id];
            e.id = static_cast<uint32_t>(id);
            e.kind = i < count / 2 ? KindPlayer : KindMonster;
            e.lookId = e.kind == KindMonster ? 1 : 0;
            e.drawnX = 32 + static_cast<float>(next() % 1400) / 100 - 7;
            e.drawnY = -32 + static_cast<float>(next() % 900) / 100 - 4.5f;
            e.hp = e.maxHp = 100;
            e.name = "crowd";
        }
        g->update(0.0167f);  // opens the mixer
        for (int n = 0; n < 12; ++n) {
            names.push_back("efbench" + std::to_string(n));
            Audio::knownEffects.insert(names.back());
            Audio::effects[names.back()] = Audio::mixer->quickLoadRaw(reinterpret_cast<uint8_t*>(silence.data()),
                                                                       static_cast<uint32_t>(silence.size() * 2));
        }
    }
    ~SoundCrowd() { g.reset(); }
    // Effects from the crowd, delayed up to a second, until about 200 wait.
    void queueEffects() {
        for (int tries = 0; tries < 400 && Audio::pending.size() < 200; ++tries) {
            const Entity& e = std::next(g->entities.begin(), next() % g->entities.size())->second;
            Audio::playEffect(names[next() % names.size()], (e.drawnX - g->ownX) * 64, -(e.drawnY - g->ownY) * 64,
                              static_cast<int32_t>(next() % 1000), next() % 2 ? 100 : 10);
        }
    }
    void frame() {
        queueEffects();
        g->update(0.0167f);
        g->drawWorld();
    }
};

void BM_SoundShareOfFrame(benchmark::State& state) {
    SoundCrowd crowd(static_cast<int>(state.range(0)));
    if (!Audio::opened) {
        state.SkipWithError("no audio device, even the dummy one");
        return;
    }
    for (int i = 0; i < 30; ++i) crowd.frame();
    Audio::frameMs = 0;
    double frameMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        crowd.frame();
        frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["frame_ms"] = frameMs / n;
    state.counters["sound_ms"] = Audio::frameMs / n;
    state.counters["sound_share"] = Audio::frameMs / std::max(frameMs, 1e-9);
    state.counters["pending"] = static_cast<double>(Audio::pending.size());
}
BENCHMARK(BM_SoundShareOfFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kovrane
