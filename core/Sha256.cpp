/*
 * Computes SHA-256 digests over input that arrives in pieces of any size. update sends full
 * 64-byte blocks to compress and keeps the remainder in block for the next call. finish then adds
 * the padding and the message length, compresses what is left and writes out h. Between calls used
 * stays below 64, which both update and finish rely on.
 */
#include "core/Sha256.h"

#include "net/Packet.h"

#include <cstring>

namespace kovrane {
namespace {

constexpr uint32_t roundK[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

// n must be 1 to 31, since a shift by 32 is undefined; the calls here use 2 to 25.
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

void Sha256::compress(const uint8_t* data) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t{data[4 * i]} << 24) | (uint32_t{data[4 * i + 1]} << 16) | (uint32_t{data[4 * i + 2]} << 8) |
               uint32_t{data[4 * i + 3]};
    // Each word needs those 2, 7, 15 and 16 places back, so the table is filled upwards.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + roundK[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The values move down one place starting from the last, so each is copied before it is
        // overwritten; e needs the old d.
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old values, not replacing them, chains each block to those before it.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

void Sha256::update(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    length += n;
    if (used > 0) {
        // With 60 bytes waiting and 10 coming in, 4 complete the block and the other 6 are handled
        // below.
        size_t take = n < 64 - used ? n : 64 - used;
        std::memcpy(block + used, p, take);
        used += take;
        p += take;
        n -= take;
        // The input is used up here; going on would compress a block that is only partly filled.
        if (used < 64) return;
        compress(block);
        used = 0;
    }
    for (; n >= 64; n -= 64, p += 64) compress(p);
    if (n > 0) {
        std::memcpy(block, p, n);
        used = n;
    }
}

void Sha256::finish(uint8_t out[32]) {
    uint64_t bits = length * 8;
    // At least one byte is free, because update never leaves a full block waiting.
    block[used++] = 0x80;
    // The length takes the last 8 bytes. With 55 bytes waiting the marker makes 56 and all fits in
    // one block; with 56 it makes 57, so this block is filled with zeros and a second carries the
    // length.
    if (used > 56) {
        std::memset(block + used, 0, 64 - used);
        compress(block);
        used = 0;
    }
    std::memset(block + used, 0, 56 - used);
    for (int i = 0; i < 8; ++i) block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    compress(block);
    used = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(h[i] >> (24 - 8 * j));
}

std::string sha256Hex(Sha256& state) {
    uint8_t digest[32];
    state.finish(digest);
    return toHex(digest, sizeof digest);
}

}  // namespace kovrane
