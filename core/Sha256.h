#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kovrane {

// SHA-256 of FIPS 180-4, fed in pieces. Used for the device identity and the content checks.
struct Sha256 {
    uint32_t h[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                     0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    uint8_t block[64] = {};
    size_t used = 0;      // bytes waiting in block
    uint64_t length = 0;  // message bytes so far

    void update(const void* data, size_t n);
    // One 64-byte block (big-endian words) into the working values.
    void compress(const uint8_t* data);
    // Pads the message and writes the 32-byte digest; the state is spent afterwards.
    void finish(uint8_t out[32]);
};

// Finishes the state; 64 lower-case hexadecimal characters.
std::string sha256Hex(Sha256& state);

}  // namespace kovrane
