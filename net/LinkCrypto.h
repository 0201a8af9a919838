#pragma once
#include "net/Packet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The game link's own handshake and sealed frames: an ephemeral X25519 exchange
// against two server keys, a BLAKE2b-512 key schedule giving one key per
// direction, and XChaCha20-Poly1305 frames with a per-direction counter nonce.
namespace kovrane {

inline constexpr size_t linkHelloSize = 36;       // 22 00 78 01 + client key
inline constexpr size_t linkHelloReplySize = 68;  // 42 00 79 01 + K1 + K2
inline constexpr size_t linkTagSize = 16;
inline constexpr size_t maxSealedLength = 65535;  // largest length field of a sealed frame

// Secret key (32 bytes as drawn, unclamped) followed by the public key. Lives for one handshake.
struct LinkKeyPair {
    uint8_t bytes[64] = {};
    const uint8_t* secret() const { return bytes; }
    const uint8_t* publicKey() const { return bytes + 32; }
    void wipe();
};

// Keys and counters of one link. seal and sendCounter belong to the sending thread,
// open and receiveCounter to the receive thread.
struct LinkCipher {
    uint8_t established = 0;
    uint8_t sendKey[32] = {};
    uint8_t receiveKey[32] = {};
    uint64_t sendCounter = 0;
    uint64_t receiveCounter = 0;

    // The sealed frame of a plain frame; throws std::length_error("frame too big to seal")
    // for a frame under 3 bytes or one whose length + 14 exceeds 65535.
    Packet seal(const Packet& plain);
    void seal(const uint8_t* plain, size_t n, std::vector<uint8_t>& out);
    // body: a sealed frame without its length (ciphertext + tag). On a right tag the
    // body becomes the plaintext (opcode + payload); otherwise body and counter stay.
    bool open(std::vector<uint8_t>& body);
    bool open(uint8_t* body, size_t& n);
    // established = 0 and both keys zeroed; counters stay.
    void wipe();
};

// Throws std::runtime_error("no random source") when the system cannot give random bytes.
LinkKeyPair makeKeyPair();
// A new key pair into state, and the 36-byte hello frame carrying its public key.
Packet makeLinkHello(LinkKeyPair& state);
// From the 65-byte reply payload: keys into cipher, K2 into outK2, the secret erased.
// False, changing nothing, for a wrong size or version or an all-zero shared secret.
bool finishLinkHandshake(LinkKeyPair& state, const uint8_t* payload, size_t n, LinkCipher& cipher,
                         uint8_t outK2[32]);

// The nonce of frame number counter: u64 little-endian, then 16 zero bytes.
void linkNonce(uint8_t nonce[24], uint64_t counter);

}  // namespace kovrane
