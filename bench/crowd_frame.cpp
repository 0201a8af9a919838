// The frame with the "-crowd" mode's 2,000 made-up characters against the same frame without them, in one
// run: two clients started as the program starts them (Game::init on the generated content, dummy video and
// audio), one with "-crowd 2000" and one with "-crowd 0", each logged in on a fake game server of its own
// (tools/run-local.sh's hunting world) and entered with the first character; then their frames, interleaved
// one by one and paced at 60 a second, so both see the same machine.
//
// Arg 0: the null renderer, the frame's own work (update, picture pump, the frame drawn record-only: every
// draw call recorded as the program does, none drawn). Arg 1: the software renderer, the frame drawn for
// real (dummy window, SDL's software renderer) and presented.
//
// Counters, in wall ms per frame: crowd_mean, crowd_p50, crowd_p99 and alone_mean, alone_p50, alone_p99;
// crowd_update and crowd_chars (the frame profile's laps); the crowd client's entities and drawn items; of its
// last frame the labels placed, the placed boxes their placement looked at, the layer pictures looked up by
// name and the layers that shared one of those lookups.
// KOVRANE_BENCH_SHOTS=folder saves the crowd's view there.

#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "content/Module.h"
#include "core/Clock.h"
#include "core/Entry.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "net/ServerList.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace kovrane;

void crowdFrame(Game& g, bool drawn) {
    g.frameProfile.mark = clock::counter();
    g.update(1.0f / 60.0f);
    g.frameProfile.lap(0);
    g.assets.pump(3.0);
    g.frameProfile.lap(1);
    if (drawn) {
        g.render();
    } else {
        frameRecord::begin(true);
        g.drawFrame();
        frameRecord::end();
    }
}

struct CrowdClient {
    pid_t fake = -1;
    uint16_t port = 0;
    std::unique_ptr<Game> g;

    ~CrowdClient() {
        if (g) {
            g->net.link.close();
            SDL_Renderer* renderer = g->renderer;
            SDL_Window* window = g->window;
            g.reset();
            if (renderer) SDL_DestroyRenderer(renderer);
            if (window) SDL_DestroyWindow(window);
        }
        if (fake > 0) {
            ::kill(fake, SIGTERM);
            ::waitpid(fake, nullptr, 0);
        }
    }

    bool framesUntil(const std::function<bool()>& done, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            crowdFrame(*g, false);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }

    // A fake game server, the client with its "-crowd" option, the login and the entry; empty when in the world.
    std::string start(const std::string& content, const std::filesystem::path& work, const std::string& crowd) {
        fake = bench::startToolServer("kovrane_fakegame",
                                      {"--port", "0", "--server-list", "0", "--hunt", "1", "--log",
                                       (work / ("fakegame-crowd" + crowd + ".log")).string()},
                                      port);
        if (fake <= 0 || port == 0) return "the fake game server did not start";
        g = std::make_unique<Game>();
        StartSize size;
        applyOptions(*g, {"-crowd", crowd}, size);
        g->host = "127.0.0.1";
        g->port = port;
        if (!g->init(content, {content + "/_assets"}, 960, 640)) return "the client did not start";
        buildServerList("127.0.0.1", port, {});
        g->net.serverIndex = 1;
        g->net.loginFields[0].text = "tester";
        g->net.loginFields[1].text = "test1234";
        g->connectAndLogin();
        if (!framesUntil([&] { return g->screen == 4 && g->net.serverLoggedIn; }, 15)) return "no login: " + g->statusText;
        g->enterSelectedServer();
        if (!framesUntil([&] { return g->screen == 1; }, 15)) return "no character list: " + g->statusText;
        g->sendEnterGame();
        if (!framesUntil([&] { return g->screen == 3 && g->world.worldGate.alpha == 0 && g->entities.count(g->ownId); },
                         40))
            return "the world's gate stayed shut";
        return {};
    }
};

void saveView(Game& g, const std::string& path) {
    g.render();
    g.shotPath = path;
    g.saveScreenshot();
}

void BM_CrowdFrame(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    const bool drawn = state.range(0) != 0;
    const std::string content = bench::generatedContent("kovrane-bench-crowd");
    if (!bench::contentReady(state, content)) return;
    const bench::ClientRunScope run("kovrane-bench-crowd-run", content);
    const std::filesystem::path& work = run.work;
    {
        CrowdClient crowd, alone;
        std::string failed = crowd.start(content, work, "2000");
        if (failed.empty()) failed = alone.start(content, work, "0");
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
        } else {
            // Settle: the pictures of the first view and the first moves of the crowd.
            const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            while (std::chrono::steady_clock::now() < settle) {
                crowdFrame(*crowd.g, drawn);
                crowdFrame(*alone.g, drawn);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            if (const char* shots = std::getenv("KOVRANE_BENCH_SHOTS"); shots && *shots)
                saveView(*crowd.g, std::string(shots) + "/crowd_2000.png");

            Game& c = *crowd.g;
            // A view that drew nothing (a world that never came in) would time nothing.
            if (c.world.worldStats.drawItems == 0) {
                state.SkipWithError("the crowd's view drew nothing");
                return;
            }
            std::fill(std::begin(c.frameProfile.ms), std::end(c.frameProfile.ms), 0.0);
            std::vector<double> crowdMs, aloneMs;
            const auto period = std::chrono::microseconds(16667);
            auto next = std::chrono::steady_clock::now();
            for (auto _ : state) {
                const auto t0 = std::chrono::steady_clock::now();
                crowdFrame(c, drawn);
                const auto t1 = std::chrono::steady_clock::now();
                crowdFrame(*alone.g, drawn);
                const auto t2 = std::chrono::steady_clock::now();
                crowdMs.push_back(bench::micros(t1 - t0) / 1e3);
                aloneMs.push_back(bench::micros(t2 - t1) / 1e3);
                state.SetIterationTime(crowdMs.back() / 1e3);
                next += period;
                std::this_thread::sleep_until(next);
                if (std::chrono::steady_clock::now() > next + period) next = std::chrono::steady_clock::now();
            }
            const auto mean = [](const std::vector<double>& v) {
                double sum = 0;
                for (double x : v) sum += x;
                return sum / static_cast<double>(std::max<size_t>(v.size(), 1));
            };
            if (!crowdMs.empty()) {
                const double n = static_cast<double>(crowdMs.size());
                state.counters["crowd_mean"] = mean(crowdMs);
                state.counters["crowd_p50"] = bench::percentile(crowdMs, 0.5);
                state.counters["crowd_p99"] = bench::percentile(crowdMs, 0.99);
                state.counters["alone_mean"] = mean(aloneMs);
                state.counters["alone_p50"] = bench::percentile(aloneMs, 0.5);
                state.counters["alone_p99"] = bench::percentile(aloneMs, 0.99);
                state.counters["crowd_update"] = c.frameProfile.ms[0] / n;
                state.counters["crowd_chars"] = c.frameProfile.ms[3] / n;
                state.counters["entities"] = static_cast<double>(c.entities.size());
                state.counters["draw_items"] = c.world.worldStats.drawItems;
                // The last frame's placement and picture work.
                state.counters["labels_placed"] = static_cast<double>(c.world.frame.labelRects.size());
                state.counters["label_box_looks"] = static_cast<double>(c.world.frame.labelCells.looks);
                state.counters["layer_lookups"] = c.world.looks.layerMemo.foundLast;
                state.counters["layers_shared"] = c.world.looks.layerMemo.sharedLast;
            }
        }
    }
}
BENCHMARK(BM_CrowdFrame)->Arg(0)->Arg(1)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
