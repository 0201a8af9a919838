// A wide legion storage notice with 1,200 entries, applied through the dispatcher, against reading the same bytes
// with PacketReader into a scratch array (no contents record, no checks, no post-message steps). The two run
// interleaved in the same iterations, so the ratio holds on a busy machine.

#include "bench/Figures.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/frame_support.h"
#include "trade/LegionStorage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

namespace {

using namespace kovrane;

std::vector<uint8_t> fullLegionNotice() {
    test::MessageWriter w(msg::LegionStorageNotice);
    w.u8(1).u32(123456789).u16(legionStorageCells);
    for (uint16_t c = 0; c < legionStorageCells; ++c) {
        const ItemRecord r = test::itemCell(100 + c % 400, 1 + c % 50, 40, 0, c % 4, {1, 2, 3, 0, 0, 0});
        w.u16(c).u32(static_cast<uint32_t>(r.itemId)).u16(static_cast<uint16_t>(r.count));
        w.u16(static_cast<uint16_t>(r.durability)).u16(static_cast<uint16_t>(r.charge)).u8(static_cast<uint8_t>(r.grade));
        for (uint8_t o : r.options) w.u8(o);
    }
    w.str("Ravens").u8(2);
    w.u16(1200).u16(1200).u32(5000).u32(0).u8(1);
    return w.bytes;
}

// The anchor: the same fields read into a plain array.
void readLegionIntoScratch(const std::vector<uint8_t>& m, std::array<ItemRecord, legionStorageCells>& scratch,
                           std::string& name) {
    PacketReader r = PacketReader::ofMessage(m);
    r.readU8();
    r.readU32();
    const uint16_t n = r.readU16();
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t cell = r.readU16();
        scratch[cell % scratch.size()] = readItemRecord(r);
    }
    name = r.readString();
    r.readU8();
    r.skip(13);
}

void BM_LegionStorageNoticeWide(benchmark::State& state) {
    const std::vector<uint8_t> message = fullLegionNotice();
    test::ScriptedLink link;
    auto game = test::worldGame();
    game->net.link.wideProtocol = true;
    link.install(*game);
    game->onPacket(message);  // the first opening closes what covers the storage; later ones are updates

    auto scratch = std::make_unique<std::array<ItemRecord, legionStorageCells>>();
    std::string name;
    double noticeUs = 0, anchorUs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {  // A, B, A, B
            auto t0 = std::chrono::steady_clock::now();
            game->onPacket(message);
            auto t1 = std::chrono::steady_clock::now();
            readLegionIntoScratch(message, *scratch, name);
            benchmark::DoNotOptimize(scratch->data());
            benchmark::DoNotOptimize(name.data());
            auto t2 = std::chrono::steady_clock::now();
            noticeUs += bench::micros(t1 - t0);
            anchorUs += bench::micros(t2 - t1);
            ++rounds;
        }
    }
    const LegionStorage& s = game->trade.legionStorage;
    if (!s.open || s.cells[1199].itemId != 100 + 1199 % 400 || s.size.openCells != 1200 || s.legionName != "Ravens")
        state.SkipWithError("the notice was not applied");
    const double n = static_cast<double>(rounds);
    state.counters["notice_us"] = noticeUs / n;
    state.counters["anchor_us"] = anchorUs / n;
    state.counters["ratio"] = anchorUs > 0 ? noticeUs / anchorUs : 0;
    state.counters["payload_bytes"] = static_cast<double>(message.size() - 1);
}
BENCHMARK(BM_LegionStorageNoticeWide)->Unit(benchmark::kMicrosecond);

}  // namespace
