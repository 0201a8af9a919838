// A map's pictures brought in the background: about 30 folders of 100 files
// (5-200 KB) that the map loader hands to phone::prefetchFiles, timed until the
// fetch worker is idle again, against curl fetching the same files (/f/, one
// kept connection) from the same server in the same run: the content server, or
// the local HTTPS CDN in front of it (c/f/, the test CA trusted by both). And the cost
// of the three content calls on the game-loop thread (p99) while four threads
// block in localFile, against a plain stat of the same paths.

#include "bench/BenchSetup.h"
#include "bench/Figures.h"
#include "content/Content.h"
#include "content/Https.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/OnDemand.h"
#include "content/Progress.h"
#include "content/Startup.h"
#include "content/StartupWork.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Both benchmarks share one world of generated pictures, written to a temporary tree on first use
// and served by child processes until the program exits. Before each measurement freshStore waits
// out earlier fetches, points the process-wide phone module at an empty store and runs the
// start-up to its end. The map benchmark then times the client and curl in turn within a round and
// reports medians. The calls benchmark marks its own thread as the game loop only after the
// start-up, and unmarks it before it returns.
extern char** environ;

int writeCdnList(const std::string& root);  // the generator's CDN list and pin line (tools/contentgen/cdn.cpp)

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Owns the tree and both child processes. A port still at 0 is what the benchmarks read as "did
// not start", so a missing CDN skips only the CDN variant.
struct MapWorld {
    fs::path top, tree;
    std::vector<std::string> names;
    int64_t bytes = 0;
    pid_t server = -1, cdn = -1;
    uint16_t port = 0, cdnPort = 0;

    MapWorld() {
        top = fs::temp_directory_path() / ("kovrane-bench-prefetch-" + std::to_string(::getpid()));
        tree = top / "tree";
        // The fixed seed repeats the same sizes and bytes from run to run with one standard
        // library. Sizes run from 5120 to 204800 bytes, so 3,000 files come to roughly 300 MiB.
        std::mt19937 random(46);
        std::uniform_int_distribution<int> size(5 << 10, 200 << 10);
        for (int f = 0; f < 30; ++f)
            for (int i = 0; i < 100; ++i) {
                std::string name = "world/MAP0100/obj" + std::to_string(f) + "/p" + std::to_string(i) + ".png";
                std::string body(static_cast<size_t>(size(random)), '\0');
                // Random bytes, not real PNG data: they hardly compress, so a transfer cannot look
                // faster by shrinking them.
                for (char& c : body) c = static_cast<char>(random());
                fs::create_directories((tree / name).parent_path());
                std::ofstream(tree / name, std::ios::binary) << body;
                names.push_back(name);
                bytes += static_cast<int64_t>(body.size());
            }
        fs::create_directories(tree / "_server");
        std::ofstream(tree / "_server" / "startlist") << "# nothing at start\n";
        // The CDN's list and the pin that vouches for it, before the content server scans the tree.
        writeCdnList(tree.string());
        startServer();
        const std::string ca = (top / "ca").string();
        if (std::system(("'" KOVRANE_SOURCE_ROOT "/tools/make-test-ca.sh' '" + ca + "' >/dev/null 2>&1").c_str()) == 0)
            cdn = kovrane::bench::startToolServer(
                "kovrane_cdnserver",
                {"--root", tree.string(), "--cert", ca + "/localhost.pem", "--key", ca + "/localhost.key", "--port", "0"},
                cdnPort);
        fs::create_directories(top / "cwd");
        // Relative paths written from here on land inside top and go away with it; the destructor
        // steps out again before it removes the folder.
        fs::current_path(top / "cwd");
    }
    ~MapWorld() {
        // The test for a positive pid matters: kill with -1 would signal every process the user
        // may signal. Waiting for each child ensures it has stopped reading the tree before the
        // tree is deleted.
        for (pid_t child : {server, cdn})
            if (child > 0) {
                ::kill(child, SIGTERM);
                int status;
                ::waitpid(child, &status, 0);
            }
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(top, ec);
    }
    void startServer() { server = kovrane::bench::startContentServer(tree, port); }
    double megabytes() const { return static_cast<double>(bytes) / 1048576.0; }
    std::string caFile() const { return (top / "ca" / "ca.pem").string(); }
    std::string cdnBase() const { return "https://127.0.0.1:" + std::to_string(cdnPort); }
};

// Built on the first call and destroyed at exit, so the files are generated once however many
// rounds run. The constructor must not call this function, as the static would still be under
// construction.
MapWorld& mapWorld() {
    static MapWorld w;
    return w;
}

// An empty store with the index loaded, as after a start whose start set is here.
bool freshStore(const fs::path& store, bool throughCdn = false) {
    // Fetches of an earlier round get up to 60 s to end before the store folder changes under
    // them.
    kovrane::phone::waitFetchIdle(std::chrono::seconds(60));
    kovrane::phone::resetRun();
    kovrane::phone::StartSettings s;
    s.host = "127.0.0.1";
    s.contentPort = mapWorld().port;
    s.storageFolder = store.string();
    s.assetsFolder = (store / "assets").string();
    kovrane::phone::setUp(s);
    // A default id belongs to no running thread, so no thread matches as the game loop until a
    // benchmark sets one.
    kovrane::phone::module().gameLoopThread = std::thread::id();
    // Both CDN settings are written on every call, empty ones included, so a plain round does not
    // inherit them from a CDN round.
    kovrane::phone::setHttpsCaFile(throughCdn ? mapWorld().caFile() : std::string());
    kovrane::phone::module().pictureBase = throughCdn ? mapWorld().cdnBase() : std::string();
    kovrane::phone::Progress progress;
    std::thread worker([&] { kovrane::phone::startupWork(progress); });
    worker.join();
    return progress.state.load() == kovrane::phone::stateDone;
}

// curl delivers a body in several pieces, hence the append. Returning any count other than the
// bytes received makes curl abort the transfer.
size_t keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// Returns seconds, file writes included. One easy handle serves all names, which is what lets curl
// keep its connection; creating it falls before the clock starts, cleaning it up before the clock
// stops.
double curlFiles(const fs::path& into, bool throughCdn) {
    CURL* curl = curl_easy_init();
    if (throughCdn) curl_easy_setopt(curl, CURLOPT_CAINFO, mapWorld().caFile().c_str());
    std::string body;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    fs::create_directories(into);
    auto start = Clock::now();
    size_t i = 0;
    for (const std::string& name : mapWorld().names) {
        // Without this each file would also hold the bytes of those before it.
        body.clear();
        std::string url = throughCdn ? mapWorld().cdnBase() + "/c/f/" + name
                                     : "http://127.0.0.1:" + std::to_string(mapWorld().port) + "/f/" + name;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(curl) == CURLE_OK) std::ofstream(into / std::to_string(i++), std::ios::binary) << body;
    }
    curl_easy_cleanup(curl);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PrefetchMapAgainstCurl(benchmark::State& state) {
    MapWorld& w = mapWorld();
    const bool throughCdn = state.range(0) != 0;
    if (w.port == 0 || (throughCdn && w.cdnPort == 0)) {
        state.SkipWithError("the content server or the CDN did not start");
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::vector<double> client, curl;
    int round = 0;
    for (auto _ : state) {
        // A new folder each round, so no picture is already present from the round before.
        fs::path store = w.top / ("store" + std::to_string(round));
        if (!freshStore(store, throughCdn)) {
            state.SkipWithError("the start-up did not finish");
            return;
        }
        // Only this span counts for the client. The library's own time column also covers the
        // start-up, curl and the clean-up, so read the counters instead.
        auto start = Clock::now();
        kovrane::phone::prefetchFiles(w.names);
        kovrane::phone::waitFetchIdle(std::chrono::seconds(300));
        client.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // A sample taken after the clock has stopped: indices 0, 97, 194 up to 2910, 31 files
        // spread over the folders. It also catches a wait that ran into its 300 s limit.
        for (size_t i = 0; i < w.names.size(); i += 97)
            if (!fs::exists(store / "content" / w.names[i])) state.SkipWithError("a prefetched file is missing");
        curl.push_back(curlFiles(w.top / ("curl" + std::to_string(round)), throughCdn));
        std::error_code ec;
        fs::remove_all(store, ec);
        fs::remove_all(w.top / ("curl" + std::to_string(round)), ec);
        ++round;
    }
    double c = kovrane::bench::percentile(client, 0.5), u = kovrane::bench::percentile(curl, 0.5);
    state.counters["MB"] = w.megabytes();
    state.counters["prefetch_s"] = c;
    state.counters["prefetch_MBps"] = w.megabytes() / c;
    state.counters["curl_files_s"] = u;
    state.counters["curl_files_MBps"] = w.megabytes() / u;
    // Above 1 means the client was faster: 6 s for curl against 4 s for the prefetch gives 1.5.
    state.counters["ratio"] = u / c;
    if (throughCdn) {
        kovrane::phone::module().pictureBase.clear();
        kovrane::phone::setHttpsCaFile(std::string());
    }
}
BENCHMARK(BM_PrefetchMapAgainstCurl)->ArgName("cdn")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond);

// p99 of requestFile, hasFile and localFile on the game-loop thread (present,
// missing and unlisted names) while four threads block in localFile.
void BM_GameLoopCallsWhileFourThreadsBring(benchmark::State& state) {
    MapWorld& w = mapWorld();
    fs::path store = w.top / "store-calls";
    if (w.port == 0 || !freshStore(store)) {
        state.SkipWithError("no content server or start-up");
        return;
    }
    std::atomic<bool> stop{false};
    // Shared by the four threads so that no two take the same file: 0, 7, 14 up to 2996, 429 files
    // in all. The rest are left unrequested by these threads.
    std::atomic<size_t> next{0};
    std::vector<std::thread> bringers;
    for (int t = 0; t < 4; ++t)
        bringers.emplace_back([&] {
            for (size_t i; !stop && (i = next.fetch_add(7)) < w.names.size();) kovrane::phone::localFile(w.names[i]);
        });
    kovrane::phone::module().gameLoopThread = std::this_thread::get_id();
    std::vector<double> calls, stats;
    size_t k = 0;
    for (auto _ : state) {
        // Every third name is unlisted; the others stride by 31, so k = 0, 1, 3 picks files 0, 31,
        // 93. The conditional yields a temporary string, kept alive by the reference and copied
        // before t0, so the copy is not timed.
        const std::string& name = k % 3 == 2 ? std::string("world/MAP0100/obj0/unlisted.png") : w.names[(k * 31) % w.names.size()];
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(kovrane::phone::requestFile(name));
        benchmark::DoNotOptimize(kovrane::phone::hasFile(name));
        benchmark::DoNotOptimize(kovrane::phone::localFile(name));
        auto t1 = Clock::now();
        struct stat st {};
        // The path is built between the two timed spans, leaving the second with the bare stat
        // call.
        std::string path = kovrane::phone::contentPath(name);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(::stat(path.c_str(), &st));
        auto t3 = Clock::now();
        calls.push_back(kovrane::bench::micros(t1 - t0));
        stats.push_back(kovrane::bench::micros(t3 - t2));
        ++k;
    }
    kovrane::phone::module().gameLoopThread = std::thread::id();
    // Each thread finishes the file it is on, then sees the flag. They must be joined before the
    // vector and the captured locals go, since destroying a joinable thread ends the program.
    stop = true;
    for (auto& t : bringers) t.join();
    state.counters["calls_p99_us"] = kovrane::bench::percentile(calls, 0.99);
    state.counters["stat_p99_us"] = kovrane::bench::percentile(stats, 0.99);
    state.counters["game_loop_requests"] = kovrane::phone::takeStats().mainThreadAsks;
}
// With 20,000 samples the p99 has about 200 slower ones above it, so a single outlier does not set
// it.
BENCHMARK(BM_GameLoopCallsWhileFourThreadsBring)->Iterations(20000);

}  // namespace
