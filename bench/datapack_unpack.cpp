// The data pack unpacked: a 64 MiB DPAK of 2,000 data files in 40 folders,
// zlib-compressed, inflated and written by the client (its capped inflater,
// the listing checks, four writers through temporary names), against one
// thread inflating the same pack with zlib and writing the same files in
// place. Each round runs both sides in turn, the order moving on by one each
// round; a side's time is its median round. The client's inflater alone is
// timed too, as the data pack uses it (capped, checked, no copy).

#include "content/DataPack.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "content/Startup.h"

#include "Packs.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kovrane::phone::NameSet;

constexpr int kFiles = 2000;
constexpr size_t kBytes = 64u << 20;

struct Pack {
    fs::path top;
    std::string compressed;
    size_t unpacked = 0;
    int64_t time = 1600000000;

    Pack() {
        top = fs::temp_directory_path() / ("kovrane-bench-datapack-" + std::to_string(::getpid()));
        fs::create_directories(top);
        // Tables of numbers as the game's JSON files hold them: compressible, not trivially.
        std::mt19937 random(46);
        std::uniform_int_distribution<int> value(0, 99999);
        contentgen::NamedBytes files;
        std::string dpix = "DPIX 1\n";
        std::vector<std::string> byFolder(40);
        size_t each = kBytes / kFiles;
        for (int i = 0; i < kFiles; ++i) {
            std::string body = "[";
            while (body.size() < each - 16) body += "{\"id\": " + std::to_string(value(random)) + ", \"v\": " +
                                                   std::to_string(value(random)) + "},\n";
            body.resize(each - 2);
            body += "]\n";
            std::string file = "t" + std::to_string(i) + ".json";
            files.emplace_back("Data/d" + std::to_string(i % 40) + "/" + file, body);
            byFolder[static_cast<size_t>(i % 40)] += file + "\t" + std::to_string(body.size()) + "\t" +
                                                     std::to_string(time) + "\n";
        }
        for (size_t f = 0; f < byFolder.size(); ++f) dpix += "/Data/d" + std::to_string(f) + "\n" + byFolder[f];
        std::string container = contentgen::dpak(files);
        unpacked = container.size();
        compressed = contentgen::zlibCompress(container);

        kovrane::phone::StartSettings s;
        s.host = "127.0.0.1";
        s.contentPort = 1;
        s.storageFolder = (top / "store").string();
        s.assetsFolder = (top / "assets").string();
        kovrane::phone::setUp(s);
        kovrane::phone::module().gameLoopThread = std::thread::id();
        kovrane::phone::setCurrentIndex(kovrane::phone::parseIndex(dpix));
    }
    ~Pack() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
};

Pack& pack() {
    static Pack p;
    return p;
}

uint32_t le32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The yardstick: one thread, zlib told the unpacked size, each file opened,
// written and closed under its own name, with its time set.
int plainUnpack(const Pack& p, const fs::path& root) {
    std::string container(p.unpacked, '\0');
    uLongf size = static_cast<uLongf>(container.size());
    if (uncompress(reinterpret_cast<Bytef*>(container.data()), &size,
                   reinterpret_cast<const Bytef*>(p.compressed.data()), static_cast<uLong>(p.compressed.size())) != Z_OK)
        return -1;
    uint32_t count = le32(container.data() + 4);
    size_t pos = 8;
    std::vector<std::pair<std::string, uint32_t>> records;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t n = static_cast<uint16_t>(static_cast<unsigned char>(container[pos]) |
                                           static_cast<unsigned char>(container[pos + 1]) << 8);
        records.emplace_back(container.substr(pos + 2, n), le32(container.data() + pos + 2 + n));
        pos += 6 + n;
    }
    NameSet made;
    int written = 0;
    for (const auto& [name, length] : records) {
        std::string path = (root / name).string();
        std::string folder = path.substr(0, path.rfind('/'));
        if (made.insert(folder).second) fs::create_directories(folder);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0 && ::write(fd, container.data() + pos, length) == static_cast<ssize_t>(length) && ::close(fd) == 0) {
            struct timespec t[2] {};
            t[0].tv_sec = t[1].tv_sec = static_cast<time_t>(p.time);
            ::utimensat(AT_FDCWD, path.c_str(), t, 0);
            ++written;
        }
        pos += length;
    }
    return written;
}

void BM_DataPackUnpack(benchmark::State& state) {
    Pack& p = pack();
    fs::path content = p.top / "store" / "content";
    fs::path plain = p.top / "plain";
    // inflateOnly: the client's inflater alone, to show its share of the client's time.
    enum Side { client, zlibOne, inflateOnly, sides };
    std::vector<double> times[sides];
    bool failed = false;
    int round = 0;
    auto run = [&](int side, bool count) {
        std::error_code ec;
        fs::remove_all(side == client ? content : plain, ec);
        fs::create_directories(side == client ? content : plain);
        ::sync();  // the last round's writes do not land in this one's time
        auto start = Clock::now();
        int written = kFiles;
        if (side == inflateOnly) {
            kovrane::phone::InflatedBytes out;
            if (!kovrane::phone::inflateBytes(p.compressed, out, p.compressed.size() * 6) || out.size() != p.unpacked)
                written = -1;
        } else {
            written = side == client ? kovrane::phone::unpackDataPack(p.compressed) : plainUnpack(p, plain);
        }
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (written != kFiles) failed = true;
        if (count) times[side].push_back(s);
    };
    for (int side = 0; side < sides; ++side) run(side, false);
    for (auto _ : state) {
        for (int k = 0; k < sides; ++k) run((round + k) % sides, true);
        ++round;
        if (failed) {
            state.SkipWithError("a side did not write every file");
            break;
        }
        state.SetIterationTime(times[client].back());
    }
    if (times[client].empty() || failed) return;
    double median[sides];
    for (int side = 0; side < sides; ++side) {
        std::vector<double> t = times[side];
        std::sort(t.begin(), t.end());
        median[side] = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }
    double mb = static_cast<double>(p.unpacked) / 1048576.0;
    state.counters["MB"] = mb;
    state.counters["packed_MB"] = static_cast<double>(p.compressed.size()) / 1048576.0;
    state.counters["client_s"] = median[client];
    state.counters["client_MBps"] = mb / median[client];
    state.counters["zlib_one_s"] = median[zlibOne];
    state.counters["zlib_one_MBps"] = mb / median[zlibOne];
    state.counters["client_inflate_s"] = median[inflateOnly];
    // Yardstick time over the client's: above 1, the client is faster.
    state.counters["speed"] = median[zlibOne] / median[client];
}
BENCHMARK(BM_DataPackUnpack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
