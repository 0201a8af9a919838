// The picture pipeline on a few hundred generated PNG and JPEG files (64 to 2048
// pixels, two of 4096): every picture asked for by name, decoded on the decoder
// threads and made within the pump's 3 ms per frame. Anchor in the same run: a
// plain single-threaded IMG_Load + SDL_CreateTextureFromSurface loop over the
// same files. Software renderer, so figures compare across machines.

#include "assets/Assets.h"
#include "content/Module.h"
#include "core/Clock.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <time.h>
#include <unistd.h>

namespace {

struct PictureSet {
    std::string folder;
    std::vector<std::string> names;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    PictureSet() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        folder = (std::filesystem::temp_directory_path() / ("kovrane-pics-" + std::to_string(getpid()))).string();
        struct Size {
            int side, count;
        };
        const Size sizes[] = {{64, 120}, {128, 80}, {256, 50}, {512, 30}, {1024, 14}, {2048, 4}, {4096, 2}};
        int n = 0;
        for (Size s : sizes)
            for (int i = 0; i < s.count; ++i, ++n) {
                bool jpeg = n % 3 == 0 && s.side < 4096;
                std::string name = (s.side == 4096 ? "world_hd/" : n % 2 ? "items/" : "ui_new/") +
                                   std::to_string(n) + (jpeg ? ".jpg" : ".png");
                write(name, s.side, n, jpeg);
                names.push_back(name);
            }
        kovrane::phone::module().contentFolder = folder;
    }
    ~PictureSet() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void write(const std::string& name, int side, int seed, bool jpeg) const {
        std::filesystem::path p = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
            for (int x = 0; x < side; ++x)
                row[x] = 0xFF000000u | static_cast<uint32_t>((x * 7 + seed) & 0xFF) << 16 |
                         static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
        }
        if (jpeg)
            IMG_SaveJPG(s, p.c_str(), 85);
        else
            IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
};

PictureSet& pictures() {
    static PictureSet set;
    return set;
}

// CPU time of the calling thread: what the pump itself costs, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_PicturePipeline(benchmark::State& state) {
    PictureSet& set = pictures();
    std::vector<double> pumpMs, pumpCpuMs;
    double frames = 0, made = 0, peakPendingMb = 0;
    for (auto _ : state) {
        kovrane::Assets assets;
        assets.start(set.renderer, set.folder);
        // Half asked for by drawing code, half prefetched.
        for (size_t i = 0; i < set.names.size(); ++i) assets.queueDecode(set.names[i], i % 2 == 0);
        const double freq = static_cast<double>(kovrane::clock::frequency());
        while (assets.textureCount() < static_cast<int>(set.names.size())) {
            uint64_t t0 = kovrane::clock::counter();
            double c0 = threadCpuMs();
            assets.pump(3);
            pumpMs.push_back(static_cast<double>(kovrane::clock::counter() - t0) * 1000.0 / freq);
            pumpCpuMs.push_back(threadCpuMs() - c0);
            {
                std::lock_guard<std::mutex> held(assets.lock);
                peakPendingMb = std::max(peakPendingMb, static_cast<double>(assets.pendingDecodedBytes) / (1 << 20));
            }
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(500));  // the rest of a frame
        }
        made += static_cast<double>(assets.textureCount());
        state.PauseTiming();
        // Textures go with the renderer in the game; here they are freed per run.
        for (auto& [name, p] : assets.textures)
            if (p.texture) SDL_DestroyTexture(p.texture);
        assets.textures.clear();
        state.ResumeTiming();
    }
    state.counters["pictures_per_s"] = benchmark::Counter(made, benchmark::Counter::kIsRate);
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["pump_p50_ms"] = percentile(pumpMs, 0.50);
    state.counters["pump_p99_ms"] = percentile(pumpMs, 0.99);
    state.counters["pump_cpu_p99_ms"] = percentile(pumpCpuMs, 0.99);
    state.counters["pump_budget_ms"] = 3;
    state.counters["peak_pending_MB"] = peakPendingMb;
}
BENCHMARK(BM_PicturePipeline)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainLoadAnchor(benchmark::State& state) {
    PictureSet& set = pictures();
    double made = 0;
    for (auto _ : state) {
        for (const std::string& name : set.names) {
            SDL_Surface* s = IMG_Load(set.path(name).c_str());
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(set.renderer, s) : nullptr;
            SDL_FreeSurface(s);
            if (t) {
                ++made;
                SDL_DestroyTexture(t);
            }
        }
    }
    state.counters["pictures_per_s"] = benchmark::Counter(made, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoadAnchor)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
