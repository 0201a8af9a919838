// A SupportChatReply of 200 records of long text merged into a full conversation of 200 messages (every
// record new, so 200 are appended and the 200 oldest dropped), through the dispatcher with the window open,
// against a bare PacketReader loop over the same bytes (the fields read, nothing kept). Both run interleaved
// in the same iterations on the same bytes; the ids are raised between rounds, outside the timing, so every
// round merges for real. "ratio" is the reply over the bare loop; the per-message figures divide by 200.

#include "bench/Figures.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "social/SupportChat.h"
#include "tests/ui/frame_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovrane;

constexpr uint16_t supportBenchRecords = 200;

// The reply, and where each record's id sits in it.
struct SupportBenchReply {
    std::vector<uint8_t> bytes;
    std::vector<size_t> idAt;
};

SupportBenchReply supportBenchReply(uint32_t firstId) {
    SupportBenchReply r;
    test::MessageWriter w(msg::SupportChatReply);
    w.u8(1).u8(1).str("0123456789abcdef0123456789abcdef").u32(firstId + supportBenchRecords - 1);
    w.u16(supportBenchRecords);
    for (uint16_t i = 0; i < supportBenchRecords; ++i) {
        r.idAt.push_back(w.bytes.size());
        std::string text;
        for (int k = 0; k < 12; ++k) text += "결제 문의 드립니다\t환불이 가능할까요? 订单号 " + std::to_string(i * 12 + k) + " ";
        w.u32(firstId + i).u8(i % 2 ? 1 : 2).u32(1797400000u + i).u32(0).str(text);
    }
    r.bytes = std::move(w.bytes);
    return r;
}

void supportBenchRaiseIds(SupportBenchReply& r, uint32_t by) {
    auto put = [&r](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b) r.bytes[at + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
    };
    auto get = [&r](size_t at) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(r.bytes[at + static_cast<size_t>(b)]) << (8 * b);
        return v;
    };
    for (size_t at : r.idAt) put(at, get(at) + by);
    const size_t lastIdAt = r.idAt.front() - 6;  // the reply's last id precedes the count
    put(lastIdAt, get(lastIdAt) + by);
}

// The anchor: every field of the same bytes read, nothing kept.
size_t supportBenchBareRead(const std::vector<uint8_t>& m) {
    PacketReader r = PacketReader::ofMessage(m);
    size_t sum = r.readU8();
    sum += r.readU8();
    sum += r.readString().size();
    sum += r.readU32();
    const uint16_t n = r.readU16();
    for (uint16_t i = 0; i < n; ++i) {
        sum += r.readU32();
        sum += r.readU8();
        sum += r.readU32();
        sum += r.readU32();
        sum += r.readString().size();
    }
    return sum;
}

void BM_SupportChatReplyMerge(benchmark::State& state) {
    test::ScriptedLink link;
    auto game = test::worldGame();
    link.install(*game);
    game->now = 10;
    game->openSupportWindow();
    SupportChat& c = game->social.supportChat;
    SupportBenchReply reply = supportBenchReply(1);
    game->onPacket(reply.bytes);  // the full conversation the rounds merge into
    supportBenchRaiseIds(reply, supportBenchRecords);

    double replyUs = 0, anchorUs = 0;
    int64_t rounds = 0;
    size_t sink = 0;
    bool merged = true;
    for (auto _ : state) {
        const int32_t expectedLast = c.lastId + supportBenchRecords;
        c.pending = true;  // the reply answers a fetch
        c.requestTime = game->now;
        const auto t0 = std::chrono::steady_clock::now();
        game->onPacket(reply.bytes);
        const auto t1 = std::chrono::steady_clock::now();
        sink += supportBenchBareRead(reply.bytes);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sink);
        replyUs += bench::micros(t1 - t0);
        anchorUs += bench::micros(t2 - t1);
        ++rounds;
        merged = merged && c.messages.size() == supportMessageCap && c.lastId == expectedLast &&
                 c.messages.front().id == expectedLast - static_cast<int32_t>(supportBenchRecords) + 1;
        state.PauseTiming();
        supportBenchRaiseIds(reply, supportBenchRecords);
        state.ResumeTiming();
    }
    if (!merged) state.SkipWithError("the reply was not merged as a full conversation");
    const double n = static_cast<double>(rounds);
    state.counters["reply_us"] = replyUs / n;
    state.counters["anchor_us"] = anchorUs / n;
    state.counters["reply_us_per_message"] = replyUs / n / supportBenchRecords;
    state.counters["anchor_us_per_message"] = anchorUs / n / supportBenchRecords;
    state.counters["ratio"] = anchorUs > 0 ? replyUs / anchorUs : 0;
    state.counters["payload_bytes"] = static_cast<double>(reply.bytes.size() - 1);
}
BENCHMARK(BM_SupportChatReplyMerge)->Unit(benchmark::kMicrosecond);

}  // namespace
