// The picture pipeline beside a plain load-and-upload loop, on a picture set
// shaped like the game's (see PictureSet), software renderer.
//
// Both sides live in 60 fps frames of 16.7 ms and may spend 3 ms of each on
// pictures, the pump's own budget: the pipeline calls pump(3) once a frame;
// the anchor loads (IMG_Load + SDL_CreateTextureFromSurface) one picture after
// another while its 3 ms last, a started picture always finishing, as the pump
// does. A frame lasts 16.7 ms or its work, whichever is longer; the set's time
// is the sum of its frames. Both keep every texture until the set is done.
// The pipeline's main thread waits out the rest of each frame (its decoders
// run meanwhile); the anchor has nothing running beside it, so its frames are
// counted without waiting. Each iteration runs the anchor, then the pipeline,
// on the same files: speed = anchor time / pipeline time. SDL's large blocks
// come from the process's pixel memory pool for both sides (the anchor's
// IMG_Load and textures too); each side starts with nothing kept in it.
//
// The pump's aim per frame is its budget plus one strip: after its frames, a
// picture of the map's size goes up through the same strip upload, and the
// cost of one strip (strip_ms) and of a step that makes one of its bands and
// sends a strip into it (band_step_ms) are reported, beside the making of the
// whole 4096 x 4096 texture at once (create_4096_ms), which a frame paid
// before large pictures went up as bands.

#include "assets/Assets.h"
#include "assets/Bands.h"
#include "bench/Figures.h"
#include "assets/PixelMemory.h"
#include "assets/SpareTextures.h"
#include "content/Module.h"
#include "core/Clock.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double frameMs = 1000.0 / 60.0;
constexpr double pictureMsPerFrame = 3.0;

struct Rng {
    uint64_t s = 0x2545F4914F6CDD1Dull;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// 400 frame pictures of 32-256 px a side (character frames under looks/, effects,
// item icons; one in eight an opaque JPEG), 24 interface sheets of 512-1024 px
// (a quarter JPEG backgrounds), 3 HD ground chunks of 2048 px (JPEG) and one map
// picture of 4096 px (PNG). Pictures with alpha have transparent margins around
// soft-edged shapes; colours are gradients with noise in the low bits, so the
// files compress about as well as drawn art does. Asked for in a shuffled order,
// every other one by drawing code, the rest prefetched.
struct PictureSet {
    struct Spec {
        std::string name;
        int w, h;
        bool jpeg;
    };
    std::string folder;
    std::vector<Spec> specs;
    std::vector<std::string> names;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    double megapixels = 0;

    PictureSet() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        folder = (std::filesystem::temp_directory_path() / ("kovrane-pics-" + std::to_string(getpid()))).string();
        Rng rng;
        for (int i = 0; i < 400; ++i) {
            const bool jpeg = i % 8 == 7;
            const char* kind = jpeg ? "items/icon" : i % 3 == 0 ? "effects/fx" : i % 3 == 1 ? "looks/hero/f" : "items/pic";
            specs.push_back({kind + std::to_string(i) + (jpeg ? ".jpg" : ".png"), rng.between(32, 256),
                             rng.between(32, 256), jpeg});
        }
        const int sheetSides[] = {512, 768, 1024};
        for (int i = 0; i < 24; ++i) {
            const bool jpeg = i % 4 == 3;
            specs.push_back({(jpeg ? "ui/bg" : "ui_new/sheet") + std::to_string(i) + (jpeg ? ".jpg" : ".png"),
                             sheetSides[rng.next() % 3], sheetSides[rng.next() % 3], jpeg});
        }
        for (int i = 0; i < 3; ++i)
            specs.push_back({"world_hd/MAP0001/ground_" + std::to_string(i) + "_0.jpg", 2048, 2048, true});
        specs.push_back({"minimap/MAP0001.png", 4096, 4096, false});
        for (size_t i = specs.size(); i > 1; --i) std::swap(specs[i - 1], specs[rng.next() % i]);
        for (size_t i = 0; i < specs.size(); ++i) {
            write(specs[i], static_cast<uint32_t>(i));
            names.push_back(specs[i].name);
            megapixels += static_cast<double>(specs[i].w) * specs[i].h / 1e6;
        }
        kovrane::phone::module().contentFolder = folder;
    }
    ~PictureSet() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void write(const Spec& spec, uint32_t seed) const {
        std::filesystem::path p = std::filesystem::path(folder) / spec.name;
        std::filesystem::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, spec.w, spec.h, 32, SDL_PIXELFORMAT_ARGB8888);
        const bool alpha = !spec.jpeg && spec.w < 4096;
        const double cx = spec.w / 2.0, cy = spec.h / 2.0;
        Rng noise;
        noise.s += seed * 0x9E3779B97F4A7C15ull;
        for (int y = 0; y < spec.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
            for (int x = 0; x < spec.w; ++x) {
                uint32_t a = 255;
                if (alpha) {
                    // An ellipse filling about 70 % of the picture, edges fading over a few pixels.
                    double dx = (x - cx) / (cx * 0.85), dy = (y - cy) / (cy * 0.85);
                    double d = 1.0 - (dx * dx + dy * dy);
                    a = d <= 0 ? 0 : d >= 0.1 ? 255 : static_cast<uint32_t>(d * 2550);
                }
                uint32_t n = noise.next() & 7;
                uint32_t r = ((x * 255 / spec.w + seed) & 0xF8) | n, g = ((y * 255 / spec.h) & 0xF8) | (n >> 1),
                         b = (((x + y) * 128 / spec.w) & 0xF8) | (n & 3);
                row[x] = a ? a << 24 | r << 16 | g << 8 | b : 0;
            }
        }
        if (spec.jpeg)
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

using kovrane::bench::threadCpuMs;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Run {
    double ms = 0, busyMs = 0, frames = 0;
    size_t made = 0;
};

// The plain loop within the same frame budget; the textures are kept until the set is done.
Run plainLoad(const PictureSet& set) {
    Run run;
    std::vector<SDL_Texture*> kept;
    size_t next = 0;
    while (next < set.names.size()) {
        const auto start = Clock::now();
        do {
            SDL_Surface* s = IMG_Load(set.path(set.names[next++]).c_str());
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(set.renderer, s) : nullptr;
            SDL_FreeSurface(s);
            if (t) kept.push_back(t);
        } while (next < set.names.size() && msSince(start) < pictureMsPerFrame);
        const double work = msSince(start);
        run.busyMs += work;
        run.ms += std::max(frameMs, work);
        ++run.frames;
    }
    run.made = kept.size();
    for (SDL_Texture* t : kept) SDL_DestroyTexture(t);
    return run;
}

struct PumpFigures {
    std::vector<double> wallMs, cpuMs;
    double peakPendingMb = 0;
    std::vector<double> stripMs;   // CPU ms of one strip of 1 MiB into a made texture
    std::vector<double> bandStepMs;  // CPU ms of a strip upload's step that makes a band, then sends a strip
    std::vector<double> createMs;    // CPU ms of making a 4096 x 4096 texture in one call
};

// What one strip costs, measured as the pump sends strips: a picture the size of the map's goes
// up through the cache's own strip upload, its memory prepared on another thread as a decoder
// does; its first step (the texture made) is reported apart.
void measureStrips(kovrane::Assets& assets, PumpFigures& figures) {
    const int side = 4096;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, assets.textureFormat);
    if (!s) return;
    for (int y = 0; y < side; ++y)
        std::memset(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, y & 0xFF, s->pitch);
    std::thread([&] { kovrane::prepareTextureMemory(s); }).join();
    assets.queueStripUpload("bench/strips.png", s, false, 1, 0);
    while (!assets.stripUploads.empty()) {
        const size_t bands = assets.stripUploads.front().bands.size();
        const double c0 = threadCpuMs();
        assets.uploadStrip();
        const double ms = threadCpuMs() - c0;
        const bool madeBand = assets.stripUploads.empty() ? bands == 0 : assets.stripUploads.front().bands.size() > bands;
        (madeBand ? figures.bandStepMs : figures.stripMs).push_back(ms);
    }
    assets.dropTexturesWithPrefix("bench/strips.png");
    const double c0 = threadCpuMs();
    if (SDL_Texture* whole = SDL_CreateTexture(assets.renderer, assets.textureFormat, SDL_TEXTUREACCESS_STATIC, side, side)) {
        figures.createMs.push_back(threadCpuMs() - c0);
        SDL_DestroyTexture(whole);
    }
}

Run pipeline(const PictureSet& set, PumpFigures& figures) {
    Run run;
    kovrane::Assets assets;
    assets.start(set.renderer, set.folder);
    for (size_t i = 0; i < set.names.size(); ++i) assets.queueDecode(set.names[i], i % 2 == 0);
    while (assets.textureCount() < static_cast<int>(set.names.size())) {
        const auto start = Clock::now();
        const double c0 = threadCpuMs();
        assets.pump(static_cast<int>(pictureMsPerFrame));
        const double work = msSince(start);
        figures.wallMs.push_back(work);
        figures.cpuMs.push_back(threadCpuMs() - c0);
        {
            std::lock_guard<std::mutex> held(assets.lock);
            figures.peakPendingMb =
                std::max(figures.peakPendingMb, static_cast<double>(assets.pendingDecodedBytes) / (1 << 20));
        }
        run.busyMs += work;
        run.ms += std::max(frameMs, work);
        ++run.frames;
        // The rest of the frame belongs to the game; the decoders go on meanwhile.
        std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(frameMs));
    }
    for (const auto& [name, p] : assets.textures)
        if (p.texture) ++run.made;
    measureStrips(assets, figures);
    // Textures go with the renderer in the game; here they are freed per run.
    assets.onDeviceReset();
    return run;
}

void BM_PicturePipelineVsPlainLoad(benchmark::State& state) {
    PictureSet& set = pictures();
    PumpFigures figures;
    Run anchor, ours;
    for (auto _ : state) {
        // Both start without memory kept from the other's pictures, as on a first load.
        kovrane::pixelmem::releaseKept();
        Run a = plainLoad(set);
        kovrane::pixelmem::releaseKept();
        Run b = pipeline(set, figures);
        if (a.made != set.names.size() || b.made != set.names.size()) {
            state.SkipWithError("a picture of the set was not made");
            return;
        }
        state.SetIterationTime(b.ms / 1000.0);
        anchor.ms += a.ms, anchor.busyMs += a.busyMs, anchor.frames += a.frames, anchor.made += a.made;
        ours.ms += b.ms, ours.busyMs += b.busyMs, ours.frames += b.frames, ours.made += b.made;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["pictures"] = static_cast<double>(set.names.size());
    state.counters["megapixels"] = set.megapixels;
    state.counters["anchor_pictures_per_s"] = static_cast<double>(anchor.made) * 1000.0 / anchor.ms;
    state.counters["pictures_per_s"] = static_cast<double>(ours.made) * 1000.0 / ours.ms;
    state.counters["speed"] = anchor.ms / ours.ms;
    state.counters["anchor_frames"] = anchor.frames / runs;
    state.counters["frames"] = ours.frames / runs;
    state.counters["anchor_busy_ms"] = anchor.busyMs / runs;
    state.counters["pump_busy_ms"] = ours.busyMs / runs;
    state.counters["pump_p50_ms"] = kovrane::bench::percentile(figures.wallMs, 0.50);
    state.counters["pump_p99_ms"] = kovrane::bench::percentile(figures.wallMs, 0.99);
    state.counters["pump_max_ms"] = kovrane::bench::percentile(figures.wallMs, 1.0);
    state.counters["pump_cpu_p99_ms"] = kovrane::bench::percentile(figures.cpuMs, 0.99);
    state.counters["pump_cpu_max_ms"] = kovrane::bench::percentile(figures.cpuMs, 1.0);
    state.counters["pump_budget_ms"] = pictureMsPerFrame;
    state.counters["strip_ms"] = kovrane::bench::percentile(figures.stripMs, 0.5);
    state.counters["band_step_ms"] = kovrane::bench::percentile(figures.bandStepMs, 0.5);
    state.counters["create_4096_ms"] = kovrane::bench::percentile(figures.createMs, 0.5);
    state.counters["peak_pending_MB"] = figures.peakPendingMb;
}
BENCHMARK(BM_PicturePipelineVsPlainLoad)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The next map: with the set loaded, the map's own large pictures (three HD ground chunks and the map
// picture) are dropped and those of another map of the same shape are asked for; the pump's frames
// until they are made are measured. Anchor: the same with every texture let go of destroyed at once;
// ours: the large ones kept for the next picture of their size. Each iteration runs both, anchor first,
// alternating which goes first.
struct MapChange {
    std::vector<std::string> next;
    MapChange() {
        PictureSet& set = pictures();
        for (const std::string& name : set.names) {
            const size_t at = name.find("MAP0001");
            if (at == std::string::npos) continue;
            std::string other = name;
            other.replace(at, 7, "MAP0002");
            std::filesystem::create_directories(std::filesystem::path(set.path(other)).parent_path());
            std::filesystem::copy_file(set.path(name), set.path(other),
                                       std::filesystem::copy_options::overwrite_existing);
            next.push_back(other);
        }
    }
};

void mapChange(const PictureSet& set, const MapChange& change, bool keep, PumpFigures& figures) {
    kovrane::spareTextures::enabled = keep;
    kovrane::pixelmem::releaseKept();
    kovrane::Assets assets;
    assets.start(set.renderer, set.folder);
    for (const std::string& name : set.names) assets.queueDecode(name, true);
    while (assets.textureCount() < static_cast<int>(set.names.size())) {
        assets.pump(static_cast<int>(pictureMsPerFrame));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    assets.dropTexturesWithPrefix("world_hd/MAP0001/");
    assets.dropTexturesWithPrefix("minimap/MAP0001");
    for (const std::string& name : change.next) assets.queueDecode(name, true);
    auto made = [&] {
        for (const std::string& name : change.next)
            if (!assets.peekTexture(name)) return false;
        return true;
    };
    while (!made()) {
        const auto start = Clock::now();
        const double c0 = threadCpuMs();
        assets.pump(static_cast<int>(pictureMsPerFrame));
        figures.wallMs.push_back(msSince(start));
        figures.cpuMs.push_back(threadCpuMs() - c0);
        std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(frameMs));
    }
    if (keep) measureStrips(assets, figures);
    assets.onDeviceReset();
    kovrane::spareTextures::enabled = true;
}

void BM_PicturePumpMapChange(benchmark::State& state) {
    PictureSet& set = pictures();
    static MapChange change;
    PumpFigures anchor, ours;
    int round = 0;
    for (auto _ : state) {
        if (round++ % 2 == 0) {
            mapChange(set, change, false, anchor);
            mapChange(set, change, true, ours);
        } else {
            mapChange(set, change, true, ours);
            mapChange(set, change, false, anchor);
        }
    }
    state.counters["frames"] = static_cast<double>(ours.wallMs.size()) / static_cast<double>(state.iterations());
    state.counters["anchor_pump_p99_ms"] = kovrane::bench::percentile(anchor.wallMs, 0.99);
    state.counters["anchor_pump_cpu_p99_ms"] = kovrane::bench::percentile(anchor.cpuMs, 0.99);
    state.counters["anchor_pump_cpu_max_ms"] = kovrane::bench::percentile(anchor.cpuMs, 1.0);
    state.counters["pump_p99_ms"] = kovrane::bench::percentile(ours.wallMs, 0.99);
    state.counters["pump_cpu_p99_ms"] = kovrane::bench::percentile(ours.cpuMs, 0.99);
    state.counters["pump_cpu_max_ms"] = kovrane::bench::percentile(ours.cpuMs, 1.0);
    state.counters["pump_budget_ms"] = pictureMsPerFrame;
    state.counters["strip_ms"] = kovrane::bench::percentile(ours.stripMs, 0.5);
}
BENCHMARK(BM_PicturePumpMapChange)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
