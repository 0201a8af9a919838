#include "net/Crypto.h"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace kovrane::crypto {

static_assert(sizeof(crypto_generichash_state) <= 384, "Blake2b state buffer too small");

bool init() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

bool x25519(uint8_t out[32], const uint8_t scalar[32], const uint8_t point[32]) {
    // -1 means an all-zero result; one path leaves out unwritten, so zero it here.
    if (crypto_scalarmult(out, scalar, point) != 0) {
        sodium_memzero(out, 32);
        return false;
    }
    return true;
}

void x25519Public(uint8_t publicKey[32], const uint8_t scalar[32]) { crypto_scalarmult_base(publicKey, scalar); }

void aeadLock(uint8_t* ct, uint8_t mac[16], const uint8_t key[32], const uint8_t nonce[24], const uint8_t* ad,
              size_t adLength, const uint8_t* pt, size_t length) {
    // libsodium aborts on a null pointer with a length, so empty inputs point somewhere.
    static const uint8_t none = 0;
    uint8_t dummy = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(length ? ct : &dummy, mac, nullptr, length ? pt : &none,
                                                        length, adLength ? ad : &none, adLength, nullptr, nonce,
                                                        key);
}

bool aeadUnlock(uint8_t* pt, const uint8_t mac[16], const uint8_t key[32], const uint8_t nonce[24],
                const uint8_t* ad, size_t adLength, const uint8_t* ct, size_t length) {
    static const uint8_t none = 0;
    const uint8_t* a = adLength ? ad : &none;
    if (length == 0)
        return crypto_aead_xchacha20poly1305_ietf_decrypt_detached(nullptr, nullptr, &none, 0, mac, a, adLength,
                                                                   nonce, key) == 0;
    // One pass: libsodium checks the tag before it writes, but wipes its output on a wrong tag (and opened
    // in place that output is the sealed text). So it decrypts into a scratch buffer, copied over only when
    // the tag holds: a refused frame keeps its bytes.
    thread_local std::vector<uint8_t> scratch;
    if (scratch.size() < length) scratch.resize(length);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(scratch.data(), nullptr, ct, length, mac, a, adLength,
                                                            nonce, key) != 0)
        return false;
    std::memcpy(pt, scratch.data(), length);
    sodium_memzero(scratch.data(), length);
    return true;
}

void blake2b(uint8_t out[64], const uint8_t* message, size_t length, const uint8_t* key, size_t keyLength) {
    static const uint8_t none = 0;
    crypto_generichash(out, 64, length ? message : &none, length, keyLength ? key : nullptr, keyLength);
}

Blake2b::Blake2b() { crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(state_), nullptr, 0, 64); }

Blake2b::~Blake2b() { sodium_memzero(state_, sizeof state_); }

void Blake2b::update(const uint8_t* data, size_t length) {
    if (length == 0) return;
    crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(state_), data, length);
}

void Blake2b::final(uint8_t out[64]) {
    crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state_), out, 64);
    sodium_memzero(state_, sizeof state_);
}

void wipe(void* data, size_t length) {
    if (length) sodium_memzero(data, length);
}

namespace {

const uint8_t identityPoint[32] = {1};

// x mod L for a 64-byte little-endian number.
void reduce64(uint8_t out[32], const uint8_t wide[64]) {
    uint8_t copy[64];
    std::memcpy(copy, wide, 64);
    crypto_core_ed25519_scalar_reduce(out, copy);
    sodium_memzero(copy, sizeof copy);
}

// H(a || b || message) mod L.
void hashToScalar(uint8_t out[32], const uint8_t a[32], const uint8_t b[32], const uint8_t* message,
                  size_t length) {
    Blake2b h;
    h.update(a, 32);
    if (b) h.update(b, 32);
    h.update(message, length);
    uint8_t wide[64];
    h.final(wide);
    reduce64(out, wide);
    sodium_memzero(wide, sizeof wide);
}

// [8]P by three doublings; false when P does not decode to a curve point.
bool timesEight(uint8_t out[32], const uint8_t point[32]) {
    uint8_t t[32];
    std::memcpy(t, point, 32);
    for (int i = 0; i < 3; ++i)
        if (crypto_core_ed25519_add(t, t, t) != 0) return false;
    std::memcpy(out, t, 32);
    return true;
}

// The secret scalar and prefix of a seed.
void expandSeed(uint8_t scalar[32], uint8_t prefix[32], const uint8_t seed[32]) {
    uint8_t e[64];
    blake2b(e, seed, 32);
    std::memcpy(scalar, e, 32);
    scalar[0] &= 248;
    scalar[31] &= 127;
    scalar[31] |= 64;
    std::memcpy(prefix, e + 32, 32);
    sodium_memzero(e, sizeof e);
}

}  // namespace

bool verifySignature(const uint8_t publicKey[32], const uint8_t* message, size_t length,
                     const uint8_t signature[64]) {
    const uint8_t* R = signature;
    const uint8_t* S = signature + 32;
    // S >= L: reducing S must give S back.
    uint8_t wide[64] = {}, reduced[32];
    std::memcpy(wide, S, 32);
    crypto_core_ed25519_scalar_reduce(reduced, wide);
    if (std::memcmp(reduced, S, 32) != 0) return false;

    uint8_t a8[32];
    if (!timesEight(a8, publicKey)) return false;
    uint8_t h[32];
    hashToScalar(h, R, publicKey, message, length);

    uint8_t sb[32];
    if (crypto_scalarmult_ed25519_base_noclamp(sb, S) != 0) std::memcpy(sb, identityPoint, 32);
    uint8_t t[32];
    if (crypto_core_ed25519_sub(t, sb, R) != 0) return false;
    if (!timesEight(t, t)) return false;

    uint8_t ha8[32];
    // -1 here means the identity: h or A8 is zero, or the product is the identity.
    if (std::memcmp(a8, identityPoint, 32) == 0 || crypto_scalarmult_ed25519_noclamp(ha8, h, a8) != 0)
        std::memcpy(ha8, identityPoint, 32);
    return std::memcmp(t, ha8, 32) == 0;
}

void signingPublicKey(uint8_t publicKey[32], const uint8_t seed[32]) {
    uint8_t a[32], prefix[32];
    expandSeed(a, prefix, seed);
    crypto_scalarmult_ed25519_base_noclamp(publicKey, a);
    sodium_memzero(a, sizeof a);
    sodium_memzero(prefix, sizeof prefix);
}

void sign(uint8_t signature[64], const uint8_t seed[32], const uint8_t* message, size_t length) {
    uint8_t a[32], prefix[32], A[32];
    expandSeed(a, prefix, seed);
    crypto_scalarmult_ed25519_base_noclamp(A, a);
    uint8_t r[32], R[32], h[32];
    hashToScalar(r, prefix, nullptr, message, length);
    crypto_scalarmult_ed25519_base_noclamp(R, r);
    hashToScalar(h, R, A, message, length);
    uint8_t wide[64] = {}, aModL[32], ha[32], S[32];
    std::memcpy(wide, a, 32);
    reduce64(aModL, wide);
    crypto_core_ed25519_scalar_mul(ha, h, aModL);
    crypto_core_ed25519_scalar_add(S, ha, r);
    std::memcpy(signature, R, 32);
    std::memcpy(signature + 32, S, 32);
    sodium_memzero(a, sizeof a);
    sodium_memzero(aModL, sizeof aModL);
    sodium_memzero(wide, sizeof wide);
    sodium_memzero(prefix, sizeof prefix);
    sodium_memzero(r, sizeof r);
    sodium_memzero(ha, sizeof ha);
}

}  // namespace kovrane::crypto

namespace kovrane {

std::string unscrambleString(const uint8_t* stored, size_t length, uint32_t seed) {
    std::string out(length, '\0');
    uint32_t state = seed;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<char>(stored[i] ^ static_cast<uint8_t>(state >> 24));
    }
    return out;
}

}  // namespace kovrane
