/*
 * Plays the server end of an encrypted link. readHello checks the client's opening message and
 * yields its public key. acceptHello mixes that key with two server key pairs into one key per
 * direction, resets both counters and builds the reply. After that seal and readRequest carry the
 * messages, each turning its own counter into the nonce. Both need the keys from acceptHello, and
 * the two ends must count messages in step.
 */
#include "FakeGame.h"

#include "net/Crypto.h"

#include <cstring>

namespace fakegame {
namespace {

// Needs 64 hex digits, read two at a time. The public half is computed from the secret, so the two
// cannot disagree.
void keyFromHex(KeyPair& k, const char* secretHex) {
    for (int i = 0; i < 32; ++i) {
        unsigned v = 0;
        std::sscanf(secretHex + 2 * i, "%2x", &v);
        k.secret[i] = static_cast<uint8_t>(v);
    }
    kovrane::crypto::x25519Public(k.publicKey, k.secret);
}

// The counter is written lowest byte first and the other 16 bytes stay zero: 258 becomes 02 01 00
// and so on.
void nonceOf(uint8_t nonce[24], uint64_t n) {
    std::memset(nonce, 0, 24);
    for (int i = 0; i < 8; ++i) nonce[i] = static_cast<uint8_t>(n >> (8 * i));
}

}  // namespace

KeyPair firstKey() {
    KeyPair k;
    keyFromHex(k, "24373ed03eeb6b56e48929430f66020725c5bcb9869f17cd19fae526f271bc3e");
    return k;
}

KeyPair secondKey(KeyChoice which) {
    KeyPair k{};
    switch (which) {
        case KeyChoice::main:
            keyFromHex(k, "8ed061753fdf204641d5097262c70c72ce217cccde743b13feb0b50aeaa4c304");
            break;
        case KeyChoice::spare:
            keyFromHex(k, "c160a47d30788fe8aaa9ed106b8c9ac58842f3e5ae29ae3d38bd103386c02158");
            break;
        case KeyChoice::changed:
            keyFromHex(k, "8e3de38d79e0e9ca0a4c4ac1265db6b77888aa257bfaeb717adcb0eca702ded0");
            break;
        case KeyChoice::lowOrder:
            break;  // the point 0: every shared secret with it is zero
    }
    return k;
}

bool Peer::readExact(uint8_t* out, size_t n, int timeoutMs) {
    size_t got = 0;
    while (got < n) {
        // One receive may bring only part of the bytes, so the loop asks for the rest. The timeout
        // applies to each receive, not to the whole read.
        long r = socket.receive(out + got, n - got, timeoutMs);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool Peer::readHello(uint8_t clientKey[32]) {
    uint8_t hello[36];
    if (!readExact(hello, sizeof hello, 10000)) return false;
    if (hello[0] != 0x22 || hello[1] != 0 || hello[2] != 0x78 || hello[3] != 1) return false;
    std::memcpy(clientKey, hello + 4, 32);
    return true;
}

std::vector<uint8_t> Peer::acceptHello(const uint8_t clientKey[32], const KeyPair& k1, const KeyPair& k2) {
    uint8_t dh1[32], dh2[32];
    kovrane::crypto::x25519(dh1, k1.secret, clientKey);
    kovrane::crypto::x25519(dh2, k2.secret, clientKey);
    kovrane::crypto::Blake2b h;
    h.update(reinterpret_cast<const uint8_t*>("kovrane-link-v1"), 15);
    h.update(dh1, 32);
    h.update(dh2, 32);
    h.update(clientKey, 32);
    h.update(k1.publicKey, 32);
    h.update(k2.publicKey, 32);
    uint8_t hash[64];
    h.final(hash);
    // The first half opens what the client sends, the second seals what goes to it.
    std::memcpy(receiveKey, hash, 32);
    std::memcpy(sendKey, hash + 32, 32);
    receiveCounter = sendCounter = 0;

    std::vector<uint8_t> reply{0x42, 0x00, 0x79, 0x01};
    reply.insert(reply.end(), k1.publicKey, k1.publicKey + 32);
    reply.insert(reply.end(), k2.publicKey, k2.publicKey + 32);
    return reply;
}

void Peer::seal(uint8_t opcode, const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    std::vector<uint8_t> plain{opcode};
    plain.insert(plain.end(), payload.begin(), payload.end());
    // The length counts the opcode, the payload and a 16-byte tag, but not its own two bytes: a
    // payload of 4 gives 21.
    size_t length = plain.size() + 16;
    size_t at = out.size();
    out.resize(at + 2 + length);
    out[at] = static_cast<uint8_t>(length);
    out[at + 1] = static_cast<uint8_t>(length >> 8);
    uint8_t nonce[24];
    nonceOf(nonce, sendCounter++);
    kovrane::crypto::aeadLock(out.data() + at + 2, out.data() + at + 2 + plain.size(), sendKey, nonce, nullptr, 0,
                              plain.data(), plain.size());
}

int Peer::readRequest(uint8_t& opcode, std::vector<uint8_t>& payload) {
    uint8_t head[2];
    if (!readExact(head, 2)) return 0;
    size_t length = head[0] | head[1] << 8;
    // A tag and an opcode make 17 bytes, so plain[0] below exists.
    if (length < 17) return -1;
    std::vector<uint8_t> body(length);
    if (!readExact(body.data(), length)) return 0;
    size_t textLength = length - 16;
    std::vector<uint8_t> plain(textLength);
    uint8_t nonce[24];
    nonceOf(nonce, receiveCounter);
    if (!kovrane::crypto::aeadUnlock(plain.data(), body.data() + textLength, receiveKey, nonce, nullptr, 0,
                                     body.data(), textLength))
        return -1;
    // Counts only messages that unlocked.
    ++receiveCounter;
    opcode = plain[0];
    payload.assign(plain.begin() + 1, plain.end());
    return 1;
}

}  // namespace fakegame
