// Sealing and opening link frames against bare libsodium XChaCha20-Poly1305 on the
// same sizes, in one run, interleaved batch by batch: ratio = link ns per frame / bare ns
// per frame, speed = its inverse (the link's throughput against bare libsodium). The link
// adds the length field, the counter nonce, the copy of the body that the receive loop
// makes, and the copy out of the scratch buffer that keeps a refused frame's bytes.

#include "net/Crypto.h"
#include "net/LinkCrypto.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

void BM_LinkFrameVsBareAead(benchmark::State& state) {
    kovrane::crypto::init();
    const size_t size = static_cast<size_t>(state.range(0));
    kovrane::LinkCipher client, server;
    for (int i = 0; i < 32; ++i) client.sendKey[i] = static_cast<uint8_t>(i * 3 + 1);
    std::memcpy(server.receiveKey, client.sendKey, 32);
    client.established = server.established = 1;

    // A plain frame whose plaintext (opcode + payload) is size bytes.
    std::vector<uint8_t> frame(size + 2, 0x5A);
    frame[0] = static_cast<uint8_t>(size);
    frame[1] = static_cast<uint8_t>(size >> 8);
    std::vector<uint8_t> sealed, body;

    std::vector<uint8_t> pt(size, 0x5A), ct(size), back(size);
    uint8_t mac[16], nonce[24] = {};

    constexpr int batch = 64;
    double linkNs = 0, bareNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            client.seal(frame.data(), frame.size(), sealed);
            body.assign(sealed.begin() + 2, sealed.end());
            if (!server.open(body)) state.SkipWithError("open failed");
        }
        auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            nonce[0] = static_cast<uint8_t>(i);
            crypto_aead_xchacha20poly1305_ietf_encrypt_detached(ct.data(), mac, nullptr, pt.data(), size, nullptr, 0,
                                                                nullptr, nonce, client.sendKey);
            if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(back.data(), nullptr, ct.data(), size, mac,
                                                                    nullptr, 0, nonce, client.sendKey) != 0)
                state.SkipWithError("decrypt failed");
        }
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(body.data());
        benchmark::DoNotOptimize(back.data());
        linkNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double frames = static_cast<double>(state.iterations()) * batch;
    state.counters["link_ns"] = linkNs / frames;
    state.counters["bare_ns"] = bareNs / frames;
    state.counters["ratio"] = bareNs > 0 ? linkNs / bareNs : 0;
    state.counters["speed"] = linkNs > 0 ? bareNs / linkNs : 0;
    state.SetBytesProcessed(static_cast<int64_t>(frames * static_cast<double>(size)));
}
BENCHMARK(BM_LinkFrameVsBareAead)->Arg(64)->Arg(1024)->Arg(16384)->Unit(benchmark::kMicrosecond);

}  // namespace
