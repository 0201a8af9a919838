// Messages dispatched per second from a queue of typical world messages: entity
// snapshots of a crowded view, removals, status and event notices, mixed as a
// busy world sends them. The anchor copies the same messages out of the queue
// without handling them.

#include "core/Game.h"
#include "tests/ui/frame_support.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace {

using namespace kovrane;
using test::MessageWriter;

// Builds 160 messages: three in each of the 50 rounds, plus a removal in every fifth. Both
// benchmarks call it, so their rates cover identical bytes.
std::vector<std::vector<uint8_t>> worldMessages() {
    std::vector<std::vector<uint8_t>> out;
    uint32_t tick = 1000;
    for (int round = 0; round < 50; ++round) {
        MessageWriter snap(msg::EntitySnapshotNotice);
        // This count has to match the number of records the loop below appends.
        snap.u16(40);
        for (uint32_t id = 1; id <= 40; ++id)
            snap.record(test::entityAt(id, id % 3 == 0 ? KindPlayer : KindMonster, static_cast<float>(id % 20),
                                       static_cast<float>(round % 20), 0, 100));
        // The tick is raised before it is written, so the snapshots carry 1100 up to 6000; a
        // replay of the list drops back to 1100.
        snap.u32(tick += 100);
        out.push_back(snap.bytes);
        out.push_back(MessageWriter(msg::EventNotice).u16(25).u32(static_cast<uint32_t>(round)).bytes);
        out.push_back(MessageWriter(msg::CharacterStatusNotice).u16(3).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6)
                          .u32(7).u32(8).u32(9).u8(1).u16(400).u32(1).u32(2).bytes);
        // Rounds 4, 9, up to 49 name entity 40, which the following snapshot lists again.
        if (round % 5 == 4) out.push_back(MessageWriter(msg::EntityGoneNotice).u32(40).bytes);
    }
    return out;
}

void BM_DispatchWorldMessages(benchmark::State& state) {
    const auto messages = worldMessages();
    // One game takes every pass, so what a pass leaves in it carries into the next.
    auto game = test::worldGame();
    int64_t handled = 0;
    for (auto _ : state) {
        for (const auto& m : messages) game->onPacket(m);
        handled += static_cast<int64_t>(messages.size());
    }
    // kIsRate makes the library divide this total by the measured time.
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DispatchWorldMessages)->Unit(benchmark::kMicrosecond);

void BM_QueueCopyAnchor(benchmark::State& state) {
    const auto messages = worldMessages();
    int64_t handled = 0;
    for (auto _ : state) {
        // The copying happens here, inside the timed loop; the pops below only move each buffer
        // out.
        std::deque<std::vector<uint8_t>> queue(messages.begin(), messages.end());
        while (!queue.empty()) {
            std::vector<uint8_t> m = std::move(queue.front());
            queue.pop_front();
            // Keeps the compiler from discarding the otherwise unused message.
            benchmark::DoNotOptimize(m.data());
        }
        handled += static_cast<int64_t>(messages.size());
    }
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueueCopyAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace
