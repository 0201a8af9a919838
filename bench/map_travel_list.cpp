// A MapTravelReply ground list of 5,000 grounds applied through the dispatcher (read into a fresh list,
// stable sort, stored), against reading the same bytes with PacketReader alone (no records kept, no
// sort). The two run interleaved in the same iterations, so the ratio holds on a busy machine.
// The list is larger than one frame of the link can carry; the handler is fed directly.

#include "bench/Figures.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "tests/ui/frame_support.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace kovrane;

constexpr int mapTravelBenchGrounds = 5000;

std::vector<uint8_t> bigGroundList() {
    test::MessageWriter w(msg::MapTravelReply);
    w.u8(1).u8(0).u16(10).u16(0).u16(mapTravelBenchGrounds);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < mapTravelBenchGrounds; ++i) {
        const uint16_t level = static_cast<uint16_t>(1 + next() % 120);
        w.u16(static_cast<uint16_t>(i)).u16(static_cast<uint16_t>(1 + next() % 40)).u16(next() % 500).u16(next() % 500);
        w.u16(10).u16(10).u16(60).u16(60);
        w.u16(level).u16(static_cast<uint16_t>(level + 4)).u16(level).u32(next() * 10);
        w.str("사냥터 " + std::to_string(i)).str("猎场 " + std::to_string(i));
        const uint8_t monsters = static_cast<uint8_t>(next() % 4);
        w.u8(monsters);
        for (uint8_t m = 0; m < monsters; ++m) w.str("몬스터").str("怪物").u16(level);
        const bool boss = next() % 25 == 0;
        w.u8(boss ? 1 : 0);
        if (boss) w.u16(static_cast<uint16_t>(next() % 3)).u32(next() % 7 == 0 ? 0xFFFFFFFFu : next() % 3600);
    }
    w.u8(1).u8(5).u8(1);
    return w.bytes;
}

// The anchor: every field of the same bytes read and dropped.
size_t readGroundListBare(const std::vector<uint8_t>& m) {
    PacketReader r = PacketReader::ofMessage(m);
    size_t sum = r.readU8() + r.readU8();
    r.readU16();
    r.readU16();
    const uint16_t n = r.readU16();
    for (uint16_t i = 0; i < n; ++i) {
        for (int k = 0; k < 11; ++k) sum += r.readU16();
        sum += r.readU32();
        sum += r.readString().size() + r.readString().size();
        const uint8_t monsters = r.readU8();
        for (uint8_t k = 0; k < monsters; ++k) sum += r.readString().size() + r.readString().size() + r.readU16();
        if (r.readU8() != 0) sum += r.readU16() + r.readU32();
    }
    return sum + r.remaining();
}

void BM_MapTravelGroundList(benchmark::State& state) {
    const std::vector<uint8_t> message = bigGroundList();
    test::ScriptedLink link;
    auto game = test::worldGame();
    link.install(*game);
    // One "[maptravel]" line per list would flood the report.
    SDL_LogOutputFunction savedLog = nullptr;
    void* savedLogData = nullptr;
    SDL_LogGetOutputFunction(&savedLog, &savedLogData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

    double listUs = 0, anchorUs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {  // A, B, A, B
            auto t0 = std::chrono::steady_clock::now();
            game->onPacket(message);
            auto t1 = std::chrono::steady_clock::now();
            size_t sum = readGroundListBare(message);
            benchmark::DoNotOptimize(sum);
            auto t2 = std::chrono::steady_clock::now();
            listUs += bench::micros(t1 - t0);
            anchorUs += bench::micros(t2 - t1);
            ++rounds;
        }
    }
    SDL_LogSetOutputFunction(savedLog, savedLogData);
    const MapTravelState& m = game->travel.mapTravel;
    if (!m.listKnown || m.grounds.size() != mapTravelBenchGrounds || !m.grounds.front().boss || m.chestsMax != 5)
        state.SkipWithError("the list was not applied");
    const double n = static_cast<double>(rounds);
    state.counters["list_us"] = listUs / n;
    state.counters["anchor_us"] = anchorUs / n;
    state.counters["ratio"] = anchorUs > 0 ? listUs / anchorUs : 0;
    state.counters["lists_per_s"] = listUs > 0 ? n * 1e6 / listUs : 0;
    state.counters["payload_bytes"] = static_cast<double>(message.size() - 1);
}
BENCHMARK(BM_MapTravelGroundList)->Unit(benchmark::kMicrosecond);

}  // namespace
