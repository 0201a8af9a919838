#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The primitives of the game link and the signed update list, over libsodium,
// composed so that they give the same bytes as the reference library the
// protocol was written against. Both the client and the test servers use them.
namespace kovrane::crypto {

// Initialises libsodium once; call before any thread starts. False when it cannot start.
bool init();

// X25519 with the scalar clamped as the function requires. False (and out all zero)
// when the shared secret is all zero, that is for a low-order peer point.
bool x25519(uint8_t out[32], const uint8_t scalar[32], const uint8_t point[32]);
void x25519Public(uint8_t publicKey[32], const uint8_t scalar[32]);

// XChaCha20-Poly1305 (IETF construction). ct may equal pt.
void aeadLock(uint8_t* ct, uint8_t mac[16], const uint8_t key[32], const uint8_t nonce[24], const uint8_t* ad,
              size_t adLength, const uint8_t* pt, size_t length);
// Checks the tag before writing anything: on false pt is left exactly as it was. pt may equal ct.
bool aeadUnlock(uint8_t* pt, const uint8_t mac[16], const uint8_t key[32], const uint8_t nonce[24],
                const uint8_t* ad, size_t adLength, const uint8_t* ct, size_t length);

// BLAKE2b with a 64-byte digest; key length 0 is unkeyed.
void blake2b(uint8_t out[64], const uint8_t* message, size_t length, const uint8_t* key = nullptr,
             size_t keyLength = 0);

// BLAKE2b-512 in pieces; the state is wiped when the hash is taken or the object dies.
class Blake2b {
public:
    Blake2b();
    ~Blake2b();
    Blake2b(const Blake2b&) = delete;
    Blake2b& operator=(const Blake2b&) = delete;
    void update(const uint8_t* data, size_t length);
    void final(uint8_t out[64]);

private:
    alignas(64) unsigned char state_[384];
};

// EdDSA over Curve25519 with BLAKE2b-512 (not Ed25519): signature R || S, 32-byte public key.
// Accepts non-canonical and low-order encodings, refuses S >= L, cofactored equation.
bool verifySignature(const uint8_t publicKey[32], const uint8_t* message, size_t length,
                     const uint8_t signature[64]);
// For tools that sign: the public key of a 32-byte seed, and the deterministic signature.
void signingPublicKey(uint8_t publicKey[32], const uint8_t seed[32]);
void sign(uint8_t signature[64], const uint8_t seed[32], const uint8_t* message, size_t length);

// Overwrites memory in a way the compiler keeps.
void wipe(void* data, size_t length);

}  // namespace kovrane::crypto

namespace kovrane {

// Byte i of the result is stored[i] XOR the top 8 bits of a 32-bit linear congruential
// state, stepped once before each byte from seed. Applying it twice gives the input back.
std::string unscrambleString(const uint8_t* stored, size_t length, uint32_t seed);

}  // namespace kovrane
