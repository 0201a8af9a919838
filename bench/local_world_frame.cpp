// The main thread's work per frame in the local test world, standing still: the client started the way
// the program starts (Game::init on the generated content), logged in on the fake game server of
// tools/run-local.sh (hunting scenario, wide inventory) through the real link, entered with the first
// character and waited until the world's gate opened. Against it, in the same run and interleaved frame by
// frame, a second client on the login screen of the same content.
//
// A frame here is the program's frame without the present: the update, the picture pump and the frame
// drawn record-only (every draw call recorded and hashed as the program does, none drawn), so the
// renderer's own work is left out. Frames are paced at 60 a second, so the fake server's snapshots come
// per frame as in the program. Arg: 1 mouse (the desktop HUD, as after a click), 0 touch.
//
// Counters: main-thread CPU ms per frame (`world_ms`, `login_ms`, their `ratio`), the world frame's draw
// calls (each one the renderer's work in the program), and the world frame's
// parts by the frame profile's laps in wall ms: update, pump, ground, characters, sort and draw, labels,
// effects, and the rest of the frame (gate, HUD and windows). KOVRANE_BENCH_SHOTS=folder saves both
// scenes, drawn for real, as PNGs there.

#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "content/Module.h"
#include "net/ServerList.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace kovrane;

using bench::threadCpuMs;

// One frame of the program's loop without the present: the update, the pump and the frame recorded only.
void unpresentedFrame(Game& g) {
    g.frameProfile.mark = clock::counter();
    g.update(1.0f / 60.0f);
    g.frameProfile.lap(0);
    g.assets.pump(3.0);
    g.frameProfile.lap(1);
    frameRecord::begin(true);
    g.drawFrame();
    frameRecord::end();
}

// A client started as the program starts it, on the generated content, in a window of its own, its server
// list on the fake server's port.
std::unique_ptr<Game> startClient(const std::string& content, uint16_t port) {
    auto g = std::make_unique<Game>();
    g->host = "127.0.0.1";
    g->port = port;
    if (!g->init(content, {content + "/_assets"}, 960, 640)) return nullptr;
    return g;
}

void closeClient(std::unique_ptr<Game>& g) {
    if (!g) return;
    g->net.link.close();
    SDL_Renderer* renderer = g->renderer;
    SDL_Window* window = g->window;
    g.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

// The frame g draws, drawn for real, as a PNG (to see what the benchmark measures).
void saveFrame(Game& g, const std::string& path) {
    g.render();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, g.windowW, g.windowH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return;
    SDL_RenderSetViewport(g.renderer, nullptr);
    SDL_RenderSetScale(g.renderer, 1, 1);
    if (SDL_RenderReadPixels(g.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0)
        IMG_SavePNG(shot, path.c_str());
    SDL_FreeSurface(shot);
}

// Paced frames of g until done() or the time is up.
bool framesUntil(Game& g, const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        unpresentedFrame(g);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

// Logs in on the fake server at port, enters with the first character and waits for the gate.
std::string enterLocalWorld(Game& g, uint16_t port) {
    buildServerList("127.0.0.1", port, {});
    g.host = "127.0.0.1";
    g.port = port;
    g.net.serverIndex = 1;
    g.net.loginFields[0].text = "tester";
    g.net.loginFields[1].text = "test1234";
    g.connectAndLogin();
    if (!framesUntil(g, [&] { return g.screen == 4 && g.net.serverLoggedIn; }, 15)) return "no login: " + g.statusText;
    g.enterSelectedServer();
    if (!framesUntil(g, [&] { return g.screen == 1; }, 15)) return "no character list: " + g.statusText;
    g.sendEnterGame();
    if (!framesUntil(g, [&] { return g.screen == 3; }, 15)) return "no entry: " + g.statusText;
    if (!framesUntil(g, [&] { return g.world.worldGate.alpha == 0 && g.entities.count(g.ownId); }, 40))
        return "the world's gate stayed shut";
    return {};
}

void BM_LocalWorldFrame(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string content = bench::generatedContent("kovrane-bench-localworld");
    if (!bench::contentReady(state, content)) return;
    const bench::ClientRunScope run("kovrane-bench-localworld-run", content);
    const std::filesystem::path& work = run.work;

    uint16_t port = 0;
    const pid_t fake = bench::startToolServer(
        "kovrane_fakegame",
        {"--port", "0", "--server-list", "0", "--hunt", "1", "--inventory", "wide", "--log", (work / "fakegame.log").string()},
        port);
    std::unique_ptr<Game> world, login;
    auto finish = [&] {
        closeClient(world);
        closeClient(login);
        if (fake > 0) {
            ::kill(fake, SIGTERM);
            ::waitpid(fake, nullptr, 0);
        }
    };
    if (fake <= 0 || port == 0) {
        state.SkipWithError("the fake game server did not start");
        finish();
        return;
    }
    world = startClient(content, port);
    login = startClient(content, port);
    if (!world || !login) {
        state.SkipWithError("the client did not start");
        finish();
        return;
    }
    if (const std::string failed = enterLocalWorld(*world, port); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        finish();
        return;
    }
    world->control.mouseInUse = state.range(0) != 0;
    // Settle: the pictures of the first view, the first snapshots, the entry's notices.
    framesUntil(*world, [] { return false; }, 3);
    for (int i = 0; i < 60; ++i) unpresentedFrame(*login);
    if (const char* shots = std::getenv("KOVRANE_BENCH_SHOTS"); shots && *shots) {
        const std::string suffix = state.range(0) ? "mouse" : "touch";
        saveFrame(*world, std::string(shots) + "/local_world_" + suffix + ".png");
        saveFrame(*login, std::string(shots) + "/local_world_login_" + suffix + ".png");
    }

    std::fill(std::begin(world->frameProfile.ms), std::end(world->frameProfile.ms), 0.0);
    double worldMs = 0, loginMs = 0;
    int64_t frames = 0;
    uint64_t calls = 0;
    const auto period = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const uint64_t before = frameRecord::drawCalls();
        const double t0 = threadCpuMs();
        unpresentedFrame(*world);
        const double t1 = threadCpuMs();
        calls += frameRecord::drawCalls() - before;
        unpresentedFrame(*login);
        const double t2 = threadCpuMs();
        worldMs += t1 - t0;
        loginMs += t2 - t1;
        state.SetIterationTime((t1 - t0) / 1e3);
        ++frames;
        next += period;
        std::this_thread::sleep_until(next);
        if (std::chrono::steady_clock::now() > next + period) next = std::chrono::steady_clock::now();
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    const double* slot = world->frameProfile.ms;
    state.counters["world_ms"] = worldMs / n;
    state.counters["login_ms"] = loginMs / n;
    state.counters["ratio"] = worldMs / std::max(loginMs, 1e-9);
    state.counters["update_ms"] = slot[0] / n;
    state.counters["pump_ms"] = slot[1] / n;
    state.counters["ground_ms"] = slot[2] / n;
    state.counters["chars_ms"] = slot[3] / n;
    state.counters["draw_ms"] = slot[4] / n;
    state.counters["names_ms"] = slot[5] / n;
    state.counters["fx_ms"] = slot[6] / n;
    state.counters["rest_ms"] = slot[7] / n;
    state.counters["draw_calls"] = static_cast<double>(calls) / n;
    state.counters["entities"] = static_cast<double>(world->entities.size());
    state.counters["draw_items"] = world->world.worldStats.drawItems;
    finish();
}
BENCHMARK(BM_LocalWorldFrame)->Arg(1)->Arg(0)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
