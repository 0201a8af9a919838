// Game::drawWorld with 0, 200 and 500 ten-layer players plus 100 labelled
// monsters, on a no-op renderer (a null renderer handle: every draw call is
// turned away at its first check, so only the frame's own work is measured) and
// on the software renderer. Each figure comes with the anchor of the same run:
// the same map drawn without any character. Counters: the frame profile's slots
// (ground, chars, draw, names, fx) in ms per frame, the draw items, and the
// share of the sort. Beside it the label placement: 300 monster labels piled on
// one spot plus 50 players, against the same labels spread apart.

#include "HeadlessScreen.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "platform/Files.h"
#include "ui/Metrics.h"
#include "world/ContentFiles.h"
#include "world/NameLabels.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>

namespace kovrane {
namespace {

// Used twice: as the folder names the player pictures are written under, and as the part keys of
// every player entity. Both sides read this array, so a changed key stays in step.
const char* partKeys[10] = {"000", "203", "405", "503", "904", "811", "2A2", "7F1", "A11", "311"};

// A content folder with one player folder of ten parts (eight directions) and one monster look.
struct BenchContent {
    std::string dir;
    BenchContent() {
        char buf[] = "/tmp/kovrane-bench-XXXXXX";
        dir = mkdtemp(buf) ? buf : "/tmp";
        // The id 1 is what the scene's monsters carry as lookId, and "orc" is the folder their
        // pictures go into below.
        write("looks/looks.json", R"([{"id": 1, "dir": "orc"}])");
        write("looks/orc/look.json", R"({"pivotX": 20, "pivotY": 60, "w": 40, "h": 64,
            "actions": {"idle": {"frames": 8, "perDir": 1}}})");
        write("looks/_player/player.json",
              R"({"pivotX": 32, "pivotY": 90, "w": 64, "h": 96, "actions": {"idle": {"perDir": 1}}})");
        for (int d = 0; d < 8; ++d) {
            char name[32];
            // One picture per direction: direction 3 gives "/idle/f003.png". The monster look
            // declares 8 frames with 1 per direction, which matches the eight files written here.
            std::snprintf(name, sizeof name, "/idle/f%03d.png", d);
            png("looks/orc" + std::string(name), 40, 64);
            for (const char* key : partKeys) png("looks/_player/" + std::string(key) + name, 64, 96);
            png("looks/_player/600" + std::string(name), 48, 16);
        }
        // A 4 x 4 chunk map with its ground and 150 objects of 6 pictures per chunk.
        write("world/MAP0001/world.json", R"({"ox": 0, "oy": 0, "cols": 4, "rows": 4, "chunk": 1024})");
        // The w and h of each k repeat the picture sizes in the table further down; change them
        // together. The k values 0 to 5 are also the range of the r % 6 that picks an object's
        // picture.
        write("world/MAP0001/objects/sprites.json", R"([
            {"k": 0, "l": -32, "t": -90, "w": 64, "h": 96, "shadow": false},
            {"k": 1, "l": -40, "t": -120, "w": 80, "h": 128, "shadow": false},
            {"k": 2, "l": -16, "t": -30, "w": 32, "h": 32, "shadow": true},
            {"k": 3, "l": -32, "t": -60, "w": 64, "h": 64, "shadow": false},
            {"k": 4, "l": -24, "t": -48, "w": 48, "h": 48, "shadow": false},
            {"k": 5, "l": -60, "t": -150, "w": 120, "h": 160, "shadow": false}])");
        uint32_t r = 4242;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                // png() writes PNG data whatever the name ends in, so these .jpg files hold PNG
                // pictures. SDL_image tells the two formats apart by their content.
                png("world/MAP0001/ground_" + std::to_string(c) + "_" + std::to_string(row) + ".jpg", 256, 256);
                std::string list = "[";
                for (int i = 0; i < 150; ++i) {
                    r = r * 1103515245u + 12345u;
                    // Each object is [k, x, y] with the position in map pixels, not relative to
                    // its chunk: in column 2 an offset of 100 gives x = 2148. The offsets stay
                    // below 1024, so an object never leaves the chunk whose file lists it.
                    list += (i ? ",[" : "[") + std::to_string(r % 6) + "," + std::to_string(c * 1024 + (r >> 8) % 1024) +
                            "," + std::to_string(row * 1024 + (r >> 18) % 1024) + "]";
                }
                write("world/MAP0001/objects/chunk_" + std::to_string(c) + "_" + std::to_string(row) + ".json",
                      list + "]");
            }
        const int sizes[6][2] = {{64, 96}, {80, 128}, {32, 32}, {64, 64}, {48, 48}, {120, 160}};
        for (int k = 0; k < 6; ++k) png("world/MAP0001/objects/" + std::to_string(k) + ".png", sizes[k][0], sizes[k][1]);
    }
    ~BenchContent() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void write(const std::string& name, const std::string& text) const {
        const std::string path = dir + "/" + name;
        // The path has at least the slash added after dir, so rfind finds one and the cut leaves
        // the parent folder.
        platform::makeDirectories(path.substr(0, path.rfind('/')));
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    void png(const std::string& name, int w, int h) const {
        const std::string path = dir + "/" + name;
        platform::makeDirectories(path.substr(0, path.rfind('/')));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // The top byte of an ARGB8888 value is alpha, so 0xFF makes the whole picture opaque.
        SDL_FillRect(s, nullptr, 0xFF806040u);
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }
};

// A whole game set up around the generated content, ready to draw frames. It changes process-wide
// state, the module's content folder and the registered content source, and puts both back on
// destruction, so two scenes must not be alive at once. The member order matters: content comes
// before the source whose functions read its folder, and the screen is destroyed after the game
// that uses its renderer.
struct WorldScene {
    bench::HeadlessScreen screen{960, 640};
    BenchContent content;
    worldfiles::ContentSource source;
    // Member initialisers run before the constructor body, so this keeps the old folder before the
    // body replaces it.
    std::string savedFolder = phone::module().contentFolder;
    std::unique_ptr<Game> g = std::make_unique<Game>();

    WorldScene(int players, int monsters, bool noOp) {
        phone::module().contentFolder = content.dir;
        source.remote = false;
        source.exists = [this](const std::string& n) { return platform::fileExists(content.dir + "/" + n); };
        source.available = [](const std::string&) { return true; };
        source.resolvePath = [this](const std::string& n) {
            const std::string p = content.dir + "/" + n;
            // A missing file is answered with an empty path.
            return platform::fileExists(p) ? p : std::string();
        };
        source.prefetchFiles = [](const std::vector<std::string>&) {};
        // Registered by address before the looks and the map are loaded, since those loads need
        // the generated files. The destructor withdraws it before the member goes away.
        worldfiles::useContentSource(&source);
        g->assets.renderer = screen.renderer;
        g->assets.syncLoadTicks = 0;
        // The count starts at zero and the budget is half the range of uint64_t, so no realistic
        // amount of loading uses it up.
        g->assets.syncLoadBudget = UINT64_MAX / 2;
        // Only the game's own handle is null in the no-op case. The assets keep the real renderer,
        // so pictures are still made and looked up.
        g->renderer = noOp ? nullptr : screen.renderer;
        g->screen = 3;
        g->logicalW = 960;
        g->logicalH = 640;
        g->uiScale = 1;
        // The first player entity below gets id 1 too, so with any players at all one of them is
        // the own character. With 0 players no entity has this id.
        g->ownId = 1;
        g->world.looks.loadIndex(g->assets);
        g->world.map.load(g->assets, 1);
        // No decoder threads here: the map's pictures are made at once, as after their decode.
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) g->assets.texture(g->world.map.groundPath(c, row), true);
        for (int k = 0; k < 6; ++k) g->assets.texture(g->world.map.staticObjectPath(k), true);
        g->ownX = g->cameraX = 32;  // the middle of the map
        g->ownY = g->cameraY = -32;
        uint32_t r = 777;
        auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 8; };
        for (int i = 0; i < players; ++i) {
            Entity& e = g->entities[1 + i];
            e.id = 1 + i;
            e.kind = KindPlayer;
            // Spreads players from 7 left of the camera to 6.99 right of it, and the next line
            // from 4.5 below to 4.49 above in y, so the whole crowd stands close around the view's
            // centre.
            e.drawnX = 32 + static_cast<float>(next() % 1400) / 100 - 7;
            e.drawnY = -32 + static_cast<float>(next() % 900) / 100 - 4.5f;
            e.drawnDirection = static_cast<uint8_t>(next() % 8);
            e.partKeys.assign(std::begin(partKeys), std::end(partKeys));
            e.name = "player" + std::to_string(i);
            e.hp = e.maxHp = 100;
        }
        for (int i = 0; i < monsters; ++i) {
            // Monster ids start at 100000 to stay clear of the player ids, which count up from 1
            // in the same map.
            Entity& e = g->entities[100000 + i];
            e.id = 100000 + i;
            e.kind = KindMonster;
            e.lookId = 1;
            e.drawnX = 32 + static_cast<float>(next() % 1400) / 100 - 7;
            e.drawnY = -32 + static_cast<float>(next() % 900) / 100 - 4.5f;
            e.drawnDirection = static_cast<uint8_t>(next() % 8);
            e.name = "monster";
            // Runs from 40 to 99 against a maximum of 100, so every monster is hurt, while the
            // players above are at full health.
            e.hp = 40 + i % 60;
            e.maxHp = 100;
        }
        for (int i = 0; i < 3; ++i) frame();  // the first frames read the chunk lists and decode every picture
    }
    // The game goes first, while the content source and the renderer it was given still exist.
    ~WorldScene() {
        g.reset();
        worldfiles::useContentSource(nullptr);
        phone::module().contentFolder = savedFolder;
    }
    // Draws one frame from the same starting state each time. The scale, viewport and clear are
    // skipped without a renderer.
    void frame() {
        if (g->renderer) {
            SDL_RenderSetScale(g->renderer, 1, 1);
            SDL_RenderSetViewport(g->renderer, nullptr);
            SDL_RenderClear(g->renderer);
        }
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        g->worldViewportSet = false;
        // Taken right before drawWorld, so the time between frames and the clear above are not
        // counted from an old mark.
        g->frameProfile.mark = clock::counter();
        g->drawWorld();
    }
    // ms per frame over n frames.
    double timeFrames(int n) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
    }
};

void worldFrame(benchmark::State& state, bool noOp) {
    const int players = static_cast<int>(state.range(0));
    double anchorMs = 0;
    {
        // This scene lives in its own block so that it is destroyed, and the global folder and
        // source restored, before the next one saves and replaces them.
        WorldScene empty(0, 0, noOp);
        anchorMs = empty.timeFrames(50);
    }
    WorldScene scene(players, 100, noOp);
    // The constructor already drew three frames that loaded pictures; their times are wiped so
    // that the sums cover the timed frames only.
    std::fill(std::begin(scene.g->frameProfile.ms), std::end(scene.g->frameProfile.ms), 0.0);
    int64_t frames = 0;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    const double* slot = scene.g->frameProfile.ms;
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    // The slots hold sums over all frames, hence the division. The anchor is wall time per frame,
    // so 6 ms here against an anchor of 2 ms gives a ratio of 3; the small floor below keeps a
    // zero anchor from dividing by zero.
    const double frameMs = (slot[2] + slot[3] + slot[4] + slot[5] + slot[6]) / n;
    state.counters["ground_ms"] = slot[2] / n;
    state.counters["chars_ms"] = slot[3] / n;
    state.counters["draw_ms"] = slot[4] / n;
    state.counters["names_ms"] = slot[5] / n;
    state.counters["fx_ms"] = slot[6] / n;
    state.counters["items"] = scene.g->world.worldStats.drawItems;
    state.counters["anchor_ms"] = anchorMs;
    state.counters["ratio_to_no_characters"] = frameMs / std::max(anchorMs, 1e-6);

    // The sort's share: the frame's list as produced, sorted apart.
    std::vector<DrawItem> produced = scene.g->world.drawItems;
    // Reversed so that a list the frame left in order is not handed to the sort already finished.
    std::reverse(produced.begin(), produced.end());
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        // The sort works in place, so each pass needs a fresh unsorted copy. The copying is
        // included in sort_ms.
        std::vector<DrawItem> copy = produced;
        sortDrawItems(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    const double sortMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 20;
    state.counters["sort_ms"] = sortMs;
    state.counters["sort_share"] = sortMs / std::max(frameMs, 1e-6);
}

void BM_WorldFrameNoOpRenderer(benchmark::State& state) { worldFrame(state, true); }
void BM_WorldFrameSoftwareRenderer(benchmark::State& state) { worldFrame(state, false); }
BENCHMARK(BM_WorldFrameNoOpRenderer)->Arg(0)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldFrameSoftwareRenderer)->Arg(0)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// Label placement as the frame does it: sorted labels, each box pushed clear of the placed ones.
std::vector<NameLabel> labelSet(bool piled) {
    // Each label makes the same number of draws whether piled or spread, so both sets have
    // identical priorities and distances and differ only in position. Piled labels share a patch
    // of 40 x 30 pixels; spread ones lie in 3000 x 3000.
    std::vector<NameLabel> labels;
    uint32_t r = 99;
    auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 350; ++i) {
        NameLabel l;
        const bool player = i < 50;
        l.priority = player ? 2 : 3 + static_cast<int>(next() % 2);
        l.distance = static_cast<float>(next() % 1000) / 100;
        l.x = piled ? 480 + static_cast<int>(next() % 40) : static_cast<int>(next() % 3000);
        l.y = piled ? 300 + static_cast<int>(next() % 30) : static_cast<int>(next() % 3000);
        l.text = player ? "player" : "monster";
        labels.push_back(l);
    }
    return labels;
}

// Takes the labels by value because sorting reorders them, and the caller's list has to stay
// unsorted for the next pass. The copy counts in the time.
int placeAll(std::vector<NameLabel> labels, std::vector<Rect>& placed) {
    sortLabels(labels);
    placed.clear();
    for (const NameLabel& l : labels) {
        // Centred on the label's x: 480 gives a box from 450 to 510.
        Rect box{l.x - 30, l.y, 60, 19};
        // Accepted boxes become obstacles for the labels after them, so the sorted order decides
        // who keeps its spot. A refused label leaves nothing behind.
        if (placeLabelBox(box, l.priority, l.below, placed)) placed.push_back(box);
    }
    return static_cast<int>(placed.size());
}

void labelPlacement(benchmark::State& state, bool piled) {
    const std::vector<NameLabel> labels = labelSet(piled);
    std::vector<Rect> placed;
    // At most one box per label is placed, so the vector does not grow during the timing.
    placed.reserve(labels.size());
    int count = 0;
    for (auto _ : state) {
        count = placeAll(labels, placed);
        benchmark::DoNotOptimize(placed.data());
    }
    // The anchor in the same run: the spread-apart set.
    const std::vector<NameLabel> spread = labelSet(false);
    const auto t0 = std::chrono::steady_clock::now();
    // Reuses placed, which is why the measured set's count was stored beforehand.
    for (int i = 0; i < 200; ++i) placeAll(spread, placed);
    const double anchorUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 200;
    state.counters["placed"] = count;
    state.counters["spread_us"] = anchorUs;
}
void BM_LabelsPiled(benchmark::State& state) { labelPlacement(state, true); }
void BM_LabelsSpread(benchmark::State& state) { labelPlacement(state, false); }
BENCHMARK(BM_LabelsPiled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsSpread)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovrane
