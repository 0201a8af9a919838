// A wide inventory notice of 600 bag entries and a 615-entry state list, applied through the dispatcher, against
// reading the same bytes with PacketReader into a scratch array (no checks, no post-message steps). The two run
// interleaved in the same iterations, so the ratio holds on a busy machine.

#include "bench/Figures.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "tests/support/ItemPayload.h"
#include "tests/ui/frame_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace {

using namespace kovrane;

std::vector<uint8_t> fullNotice() {
    test::InventoryNotice n;
    for (uint16_t c = 0; c < bagCells; ++c)
        n.bag.push_back({c, test::itemCell(100 + c % 400, 1 + c % 50, 40, 0, c % 4, {1, 2, 3, 0, 0, 0})});
    for (uint16_t s = 0; s < wornSlots; ++s) n.worn.push_back({s, test::itemCell(700 + s)});
    n.weight = {{1500, 3000}};
    n.eBody = std::vector<test::SlotEntry>{};
    for (uint16_t s = 34; s <= 38; ++s) n.eBody->push_back({s, test::itemCell(900 + s)});
    n.guardianDays = 30;
    n.states = std::vector<test::StateEntry>{};
    for (uint16_t s = 0; s <= 614; ++s) n.states->push_back({s, static_cast<uint8_t>(s % 3), 0});
    return n.build(true);
}

// The anchor: the same fields read into plain arrays.
void readIntoScratch(const std::vector<uint8_t>& m, std::array<ItemRecord, 640>& scratch,
                     std::array<uint8_t, 1300>& stateBytes) {
    PacketReader r = PacketReader::ofMessage(m);
    r.readU8();
    uint16_t n = r.readU16();
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t cell = r.readU16();
        scratch[cell % scratch.size()] = readItemRecord(r);
    }
    uint8_t worn = r.readU8();
    for (uint8_t i = 0; i < worn; ++i) {
        uint8_t slot = r.readU8();
        scratch[600 + slot % 10] = readItemRecord(r);
    }
    r.readU32();
    r.readU32();
    uint8_t body = r.readU8();
    for (uint8_t i = 0; i < body; ++i) {
        uint8_t slot = r.readU8();
        scratch[610 + slot % 5] = readItemRecord(r);
    }
    r.readI16();
    uint16_t states = r.readU16();
    for (uint16_t i = 0; i < states; ++i) {
        uint16_t s = r.readU16();
        stateBytes[(2 * s) % stateBytes.size()] = r.readU8();
        stateBytes[(2 * s + 1) % stateBytes.size()] = r.readU8();
    }
}

void BM_InventoryNoticeWide(benchmark::State& state) {
    const std::vector<uint8_t> message = fullNotice();
    test::ScriptedLink link;
    auto game = test::worldGame();
    game->net.link.wideProtocol = true;
    link.install(*game);
    game->onPacket(message);  // the worn records settle, so later messages mark nothing used up

    auto scratch = std::make_unique<std::array<ItemRecord, 640>>();
    std::array<uint8_t, 1300> stateBytes{};
    double noticeUs = 0, anchorUs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {  // A, B, A, B
            auto t0 = std::chrono::steady_clock::now();
            game->onPacket(message);
            auto t1 = std::chrono::steady_clock::now();
            readIntoScratch(message, *scratch, stateBytes);
            benchmark::DoNotOptimize(scratch->data());
            benchmark::DoNotOptimize(stateBytes.data());
            auto t2 = std::chrono::steady_clock::now();
            noticeUs += bench::micros(t1 - t0);
            anchorUs += bench::micros(t2 - t1);
            ++rounds;
        }
    }
    if (game->items.bag[599].itemId != 100 + 599 % 400 || game->items.bag[25].state != 40 % 3)
        state.SkipWithError("the notice was not applied");
    const double n = static_cast<double>(rounds);
    state.counters["notice_us"] = noticeUs / n;
    state.counters["anchor_us"] = anchorUs / n;
    state.counters["ratio"] = anchorUs > 0 ? noticeUs / anchorUs : 0;
    state.counters["payload_bytes"] = static_cast<double>(message.size() - 1);
}
BENCHMARK(BM_InventoryNoticeWide)->Unit(benchmark::kMicrosecond);

}  // namespace
