// The start set from the local content server: a first start into an empty
// storage folder (index, 29 folder packs, batches and single files on four
// download threads), against libcurl fetching the same bytes from the same
// server in the same run: one easy handle reused for every path in turn (its
// connection kept), once file by file (/f/) and once folder by folder
// (/pack/); the same on four threads, each with its own handle, as a second
// yardstick. Every round runs all sides, in an order that moves on by one each
// round; a side's time is its median round. A warm second start (a 304 and
// planning only) is timed apart.

#include "bench/BenchSetup.h"
#include "content/Content.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "content/Startup.h"
#include "content/StartupWork.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct World {
    fs::path top;
    fs::path tree;
    std::vector<std::string> files;    // content names
    std::vector<std::string> folders;  // start folders
    int64_t bytes = 0;
    int64_t packBytes = 0;  // the start folders' packs, heads and bodies
    pid_t server = -1;
    uint16_t port = 0;

    World() {
        top = fs::temp_directory_path() / ("kovrane-bench-content-" + std::to_string(::getpid()));
        tree = top / "tree";
        std::mt19937 random(46);
        std::uniform_int_distribution<int> size(16 << 10, 96 << 10);
        for (const char* folder : kovrane::phone::startFolders) {
            folders.push_back(folder);
            for (int i = 0; i < 40; ++i) add(std::string(folder) + "/pic" + std::to_string(i) + ".png", size(random), random);
        }
        for (const char* name : kovrane::phone::startDataFiles) add(name, 4000, random);
        for (const std::string& folder : folders) {
            packBytes += 8;
            for (const auto& entry : fs::directory_iterator(tree / folder))
                if (entry.is_regular_file())
                    packBytes += 6 + static_cast<int64_t>(entry.path().filename().string().size() + entry.file_size());
        }
        startServer();
        fs::create_directories(top / "cwd");
        fs::current_path(top / "cwd");  // client.log of the runs lands here
    }
    ~World() {
        if (server > 0) {
            ::kill(server, SIGTERM);
            int status;
            ::waitpid(server, &status, 0);
        }
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(top, ec);
    }
    void add(const std::string& name, int n, std::mt19937& random) {
        fs::create_directories((tree / name).parent_path());
        std::string body(static_cast<size_t>(n), '\0');
        for (char& c : body) c = static_cast<char>(random());
        std::ofstream(tree / name, std::ios::binary) << body;
        files.push_back(name);
        bytes += n;
    }
    void startServer() { server = kovrane::bench::startContentServer(tree, port); }
    double megabytes() const { return static_cast<double>(bytes) / 1048576.0; }
};

World& world() {
    static World w;
    return w;
}

void setUp(const fs::path& store) {
    kovrane::phone::resetRun();
    kovrane::phone::StartSettings s;
    s.host = "127.0.0.1";
    s.contentPort = world().port;
    s.storageFolder = store.string();
    s.assetsFolder = (store / "assets").string();
    kovrane::phone::setUp(s);
    kovrane::phone::module().gameLoopThread = std::thread::id();
}

double clientStart(const fs::path& store) {
    setUp(store);
    kovrane::phone::Progress progress;
    auto start = Clock::now();
    std::thread worker([&] { kovrane::phone::startupWork(progress); });
    worker.join();
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    return progress.state.load() == kovrane::phone::stateDone ? s : -1;
}

size_t keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// Threads, each with one easy handle (its connection kept), fetching the paths in turn.
double curlFetch(const std::vector<std::string>& paths, const fs::path& into, int threadCount, int64_t& received) {
    std::atomic<size_t> next{0};
    std::atomic<int64_t> total{0};
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&] {
            CURL* curl = curl_easy_init();
            std::string body;
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
                body.clear();
                std::string url = "http://127.0.0.1:" + std::to_string(world().port) + paths[i];
                curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
                if (curl_easy_perform(curl) != CURLE_OK) continue;
                std::ofstream(into / std::to_string(i), std::ios::binary) << body;
                total += static_cast<int64_t>(body.size());
            }
            curl_easy_cleanup(curl);
        });
    for (auto& t : threads) t.join();
    received = total;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StartSetAgainstCurl(benchmark::State& state) {
    World& w = world();
    if (w.port == 0) {
        state.SkipWithError("the content server did not start");
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::vector<std::string> filePaths, packPaths;
    for (const std::string& name : w.files) filePaths.push_back("/f/" + name);
    for (const std::string& folder : w.folders) packPaths.push_back("/pack/" + folder);

    // The sides of one round; each round runs them all, starting one further
    // on, so no side always follows the same other side.
    enum Side { client, filesOne, packsOne, filesFour, packsFour, sides };
    std::vector<double> times[sides];
    int64_t received[sides] = {};
    int round = 0;
    bool failed = false;
    auto run = [&](int side, bool count) {
        fs::path base = w.top / ("run" + std::to_string(round) + "-" + std::to_string(side));
        fs::create_directories(base);
        double s = 0;
        int64_t got = 0;
        switch (side) {
        case client: s = clientStart(base / "store"); break;
        case filesOne: s = curlFetch(filePaths, base, 1, got); break;
        case packsOne: s = curlFetch(packPaths, base, 1, got); break;
        case filesFour: s = curlFetch(filePaths, base, 4, got); break;
        case packsFour: s = curlFetch(packPaths, base, 4, got); break;
        }
        std::error_code ec;
        fs::remove_all(base, ec);
        if (s < 0) failed = true;
        if (!count) return;
        times[side].push_back(s);
        received[side] += got;
    };
    // One untimed round first: the server's threads, the page cache and the
    // allocators are warm for every side alike.
    for (int side = 0; side < sides; ++side) run(side, false);
    for (auto _ : state) {
        for (int k = 0; k < sides; ++k) run((round + k) % sides, true);
        ++round;
        if (failed) {
            state.SkipWithError("the start set did not arrive");
            break;
        }
        state.SetIterationTime(times[client].back());
    }
    double n = static_cast<double>(state.iterations());
    if (n == 0 || failed) return;
    // Each side's median round: a round that another process on the machine
    // stalled does not decide the ratio.
    double median[sides];
    for (int side = 0; side < sides; ++side) {
        std::vector<double> t = times[side];
        std::sort(t.begin(), t.end());
        median[side] = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }
    for (int side = filesOne; side < sides; ++side)
        if (received[side] != static_cast<int64_t>(n) * (side == filesOne || side == filesFour ? w.bytes : w.packBytes))
            state.SkipWithError("libcurl did not bring every byte");
    state.counters["MB"] = w.megabytes();
    state.counters["client_s"] = median[client];
    state.counters["client_MBps"] = w.megabytes() / median[client];
    state.counters["curl_files_MBps"] = w.megabytes() / median[filesOne];
    state.counters["curl_packs_MBps"] = w.megabytes() / median[packsOne];
    // Anchor time over the client's: above 1, the client is faster. The anchor
    // is one kept connection fetching in turn; "_4" is curl on four threads.
    state.counters["speed_files"] = median[filesOne] / median[client];
    state.counters["speed_packs"] = median[packsOne] / median[client];
    state.counters["speed_files_4"] = median[filesFour] / median[client];
    state.counters["speed_packs_4"] = median[packsFour] / median[client];
}
BENCHMARK(BM_StartSetAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WarmSecondStart(benchmark::State& state) {
    World& w = world();
    fs::path store = w.top / "warm";
    if (w.port == 0 || clientStart(store) < 0) {
        state.SkipWithError("the first start did not complete");
        return;
    }
    for (auto _ : state) {
        double s = clientStart(store);
        if (s < 0) {
            state.SkipWithError("a warm start failed");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(store);
}
BENCHMARK(BM_WarmSecondStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
