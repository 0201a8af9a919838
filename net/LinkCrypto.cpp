/*
 * Agrees one key per direction with the server, then locks and opens the frames of that link.
 * makeLinkHello fills a LinkKeyPair and gives the frame to send; the same pair must be kept until
 * the reply reaches finishLinkHandshake, which uses both of its halves. That call fills the
 * LinkCipher, and from then on seal and open each count their own frames. The nonces come from
 * these counters alone and are not sent with a frame, so both ends must handle frames in the same
 * order and without gaps.
 */
#include "net/LinkCrypto.h"

#include "net/Crypto.h"
#include "net/Messages.h"
#include "platform/Random.h"

#include <cstring>
#include <stdexcept>

namespace kovrane {

namespace {
const char linkLabel[] = "kovrane-link-v1";  // 15 bytes, no terminator hashed
}

void LinkKeyPair::wipe() { crypto::wipe(bytes, sizeof bytes); }

void linkNonce(uint8_t nonce[24], uint64_t counter) {
    std::memset(nonce, 0, 24);
    for (int i = 0; i < 8; ++i) nonce[i] = static_cast<uint8_t>(counter >> (8 * i));
}

LinkKeyPair makeKeyPair() {
    LinkKeyPair pair;
    if (!randomBytes(pair.bytes, 32)) throw std::runtime_error("no random source");
    uint8_t clamped[32];
    std::memcpy(clamped, pair.bytes, 32);
    // The low three bits and the top bit are cleared and bit 254 is set, on a copy, which is wiped
    // since it is as secret as the original.
    clamped[0] &= 248;
    clamped[31] &= 127;
    clamped[31] |= 64;
    crypto::x25519Public(pair.bytes + 32, clamped);
    crypto::wipe(clamped, sizeof clamped);
    return pair;
}

Packet makeLinkHello(LinkKeyPair& state) {
    state = makeKeyPair();
    Packet hello;
    hello.reserve(linkHelloSize);
    // 34 counts the opcode, the version byte and the 32 key bytes, but not these two length bytes.
    packetPutU16(hello, 34);
    hello.push_back(msg::LinkHello);
    hello.push_back(1);
    hello.insert(hello.end(), state.publicKey(), state.publicKey() + 32);
    return hello;
}

bool finishLinkHandshake(LinkKeyPair& state, const uint8_t* payload, size_t n, LinkCipher& cipher,
                         uint8_t outK2[32]) {
    if (n != 65 || payload[0] != 1) return false;
    const uint8_t* k1 = payload + 1;
    const uint8_t* k2 = payload + 33;
    uint8_t dh1[32], dh2[32];
    bool ok1 = crypto::x25519(dh1, state.secret(), k1);
    bool ok2 = crypto::x25519(dh2, state.secret(), k2);
    if (!ok1 || !ok2) {
        crypto::wipe(dh1, sizeof dh1);
        crypto::wipe(dh2, sizeof dh2);
        return false;
    }
    // 175 bytes. The server must hash the same fields in the same order, or the two sides end up
    // with different keys.
    uint8_t transcript[15 + 32 * 5];
    uint8_t* p = transcript;
    std::memcpy(p, linkLabel, 15);
    std::memcpy(p += 15, dh1, 32);
    std::memcpy(p += 32, dh2, 32);
    std::memcpy(p += 32, state.publicKey(), 32);
    std::memcpy(p += 32, k1, 32);
    std::memcpy(p += 32, k2, 32);
    uint8_t hash[64];
    crypto::blake2b(hash, transcript, sizeof transcript);

    std::memcpy(cipher.sendKey, hash, 32);
    std::memcpy(cipher.receiveKey, hash + 32, 32);
    cipher.sendCounter = 0;
    cipher.receiveCounter = 0;
    cipher.established = 1;
    std::memcpy(outK2, k2, 32);

    crypto::wipe(transcript, sizeof transcript);
    crypto::wipe(hash, sizeof hash);
    crypto::wipe(dh1, sizeof dh1);
    crypto::wipe(dh2, sizeof dh2);
    crypto::wipe(state.bytes, 32);
    return true;
}

void LinkCipher::seal(const uint8_t* plain, size_t n, std::vector<uint8_t>& out) {
    if (n < 3 || n + 14 > maxSealedLength) throw std::length_error("frame too big to seal");
    uint8_t nonce[24];
    // The counter moves only after the size check, so a refused frame uses up no nonce.
    linkNonce(nonce, sendCounter++);
    out.resize(n + linkTagSize);
    // The length field counts the n - 2 encrypted bytes and the 16-byte tag: a plain frame of 36
    // bytes gets length 50 and takes 52 bytes in all.
    out[0] = static_cast<uint8_t>(n + 14);
    out[1] = static_cast<uint8_t>((n + 14) >> 8);
    crypto::aeadLock(out.data() + 2, out.data() + n, sendKey, nonce, nullptr, 0, plain + 2, n - 2);
}

Packet LinkCipher::seal(const Packet& plain) {
    Packet out;
    seal(plain.data(), plain.size(), out);
    return out;
}

bool LinkCipher::open(uint8_t* body, size_t& n) {
    if (n < linkTagSize + 1) return false;
    size_t textLength = n - linkTagSize;
    uint8_t nonce[24];
    linkNonce(nonce, receiveCounter);
    // Decrypts in place. The counter moves on only after a right tag, so a failed frame leaves the
    // same nonce for the next try.
    if (!crypto::aeadUnlock(body, body + textLength, receiveKey, nonce, nullptr, 0, body, textLength)) return false;
    ++receiveCounter;
    n = textLength;
    return true;
}

bool LinkCipher::open(std::vector<uint8_t>& body) {
    size_t n = body.size();
    if (!open(body.data(), n)) return false;
    body.resize(n);
    return true;
}

void LinkCipher::wipe() {
    established = 0;
    crypto::wipe(sendKey, sizeof sendKey);
    crypto::wipe(receiveKey, sizeof receiveKey);
}

}  // namespace kovrane
