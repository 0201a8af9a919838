/*
 * Checks the link encryption against fixed byte strings and against itself. A hello built from a
 * fixed secret and a stored reply give a cipher whose keys, counters and first frames must match
 * exactly. Later tests join two ciphers with swapped keys to try damaged, reordered and short
 * frames. The rule they share is that a refused frame or reply changes neither buffers, keys nor
 * counters, so the link can go on with the next good frame. The random source is global, so a test
 * that installs one puts the default back.
 */
#include "net/Crypto.h"
#include "net/LinkCrypto.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstring>

// Known answers below come from tests/net/link_golden.py, an implementation of the
// handshake independent of the client's (it checks itself on the shared vectors).
namespace kovrane {
namespace {

using Bytes = std::vector<uint8_t>;

// Two digits make one byte. A bad constant is reported as a test failure here and does not throw.
Bytes hex(const std::string& s) {
    Bytes out(s.size() / 2);
    EXPECT_TRUE(fromHex(s, out.data(), out.size()));
    return out;
}

// A frame starts with a 16-bit length, low byte first, that does not count its own two bytes: 0x22
// is 34 for a hello of 36 bytes.
const char* const kHello = "2200780107a37cbc142093c8b755dc1b10e86cb426374ad16aa853ed0bdfc0b2b86d1c7c";
// Length 66, an opcode, a version byte, then K1 and K2 of 32 bytes each. The payload after the
// opcode is therefore 65 bytes, with K1 at offset 1 and K2 at 33.
const char* const kReply =
    "42007901aec4120d32ef0d4ab73d17f3deaffa9027bafe5135d51767bd630c3d3e0a727b75ae0a9c83cc8c8cd023a94df511811cefd159dc"
    "adc9badd5b783cbf2393cc2e";
const char* const kSendKey = "b8fc2bc0c39887ec67020fdd04594eff2b283bf6e649eb2f812ab70774d39363";
const char* const kReceiveKey = "16ceaf6642ab3651f59286551562414650aa4f85d5292b21cf47c5aaedfca469";
const char* const kKeepAlive0 = "1100985387919cf7f53c2d6dc705be6bfbbe84";
const char* const kChunkPlain = "07001d000102006869";
// Sealing adds a 16-byte tag: the plain length 7 becomes 23, or 0x17. The opcode is encrypted too;
// the length stays readable.
const char* const kChunk1 = "17006a5980c47b3dace9b006a2881cbf94cd84556ea74e393c";
const char* const kNoticePlain = "070037b10001000000";
const char* const kNotice0 = "17003b0965fb8f406131225b70aba67a24ea577674bc80249a";

// The client secret 01 02 .. 20 from an installed random source.
struct FixedRandom {
    FixedRandom() {
        setRandomSource([](void* buf, size_t n) {
            for (size_t i = 0; i < n; ++i) static_cast<uint8_t*>(buf)[i] = static_cast<uint8_t>(i + 1);
            return true;
        });
    }
    ~FixedRandom() { setRandomSource(nullptr); }
};

class LinkCrypto : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(crypto::init()); }

    // Hello and finish against the golden reply.
    LinkCipher established(Bytes* helloOut = nullptr) {
        FixedRandom fixed;
        LinkKeyPair state;
        Packet hello = makeLinkHello(state);
        if (helloOut) *helloOut = hello;
        Bytes reply = hex(kReply);
        LinkCipher c;
        uint8_t k2[32];
        // Skips two length bytes and the opcode. The 65 bytes left are the version, K1 and K2.
        EXPECT_TRUE(finishLinkHandshake(state, reply.data() + 3, 65, c, k2));
        // K2 is handed back as received; it starts at 36 in the whole frame, 3 header bytes after
        // its payload offset 33.
        EXPECT_EQ(Bytes(k2, k2 + 32), Bytes(reply.begin() + 36, reply.end()));
        EXPECT_EQ(Bytes(state.bytes, state.bytes + 32), Bytes(32, 0));  // the secret is erased
        return c;
    }
};

TEST_F(LinkCrypto, HelloIsExact) {
    Bytes hello;
    established(&hello);
    // Two length bytes, opcode, version and a 32-byte public key.
    ASSERT_EQ(hello.size(), 36u);
    EXPECT_EQ(hello, hex(kHello));
}

TEST_F(LinkCrypto, KeyScheduleMatchesTheIndependentPeer) {
    LinkCipher c = established();
    EXPECT_EQ(c.established, 1);
    EXPECT_EQ(Bytes(c.sendKey, c.sendKey + 32), hex(kSendKey));
    EXPECT_EQ(Bytes(c.receiveKey, c.receiveKey + 32), hex(kReceiveKey));
    EXPECT_EQ(c.sendCounter, 0u);
    EXPECT_EQ(c.receiveCounter, 0u);
}

// The counter enters the encryption, so the second constant matches only if the first frame used
// up number 0.
TEST_F(LinkCrypto, FirstSealedFramesUseCounterZeroThenOne) {
    LinkCipher c = established();
    Packet first = c.seal(makeEmptyPacket(4));
    EXPECT_EQ(first, hex(kKeepAlive0));
    ASSERT_EQ(first.size(), 19u);
    EXPECT_EQ(first[0] | first[1] << 8, 17);
    EXPECT_EQ(c.seal(hex(kChunkPlain)), hex(kChunk1));
    EXPECT_EQ(c.sendCounter, 2u);
}

TEST_F(LinkCrypto, OpensTheServersFirstFrame) {
    LinkCipher c = established();
    Bytes sealed = hex(kNotice0);
    // open takes the body without its length bytes and works in place: on success the buffer holds
    // opcode and payload, and the tag is gone.
    Bytes body(sealed.begin() + 2, sealed.end());
    ASSERT_TRUE(c.open(body));
    Bytes plain = hex(kNoticePlain);
    EXPECT_EQ(body, Bytes(plain.begin() + 2, plain.end()));
    EXPECT_EQ(c.receiveCounter, 1u);
}

// Low-order points are refused because X25519 turns them into an all-zero shared secret, whatever
// the client's own secret is.
TEST_F(LinkCrypto, FinishRefusesBadRepliesAndChangesNothing) {
    FixedRandom fixed;
    Bytes reply = hex(kReply);
    Bytes payload(reply.begin() + 3, reply.end());
    Bytes version2 = payload;
    version2[0] = 2;
    Bytes lowK1 = payload, lowK2 = payload;
    std::fill(lowK1.begin() + 1, lowK1.begin() + 33, 0);  // the point 0 has low order
    lowK2[33] = 1;                                         // the point 1 as well
    std::fill(lowK2.begin() + 34, lowK2.end(), 0);
    struct Case {
        const char* what;
        Bytes payload;
    } cases[] = {
        {"64 bytes", Bytes(payload.begin(), payload.end() - 1)},
        {"66 bytes", [&] { Bytes b = payload; b.push_back(0); return b; }()},
        {"version 2", version2},
        {"low-order K1", lowK1},
        {"low-order K2", lowK2},
    };
    for (const auto& c : cases) {
        LinkKeyPair state;
        makeLinkHello(state);
        LinkKeyPair before = state;
        LinkCipher cipher;
        // Marks a counter and key beforehand, so a write made before the refusal would show up in
        // the checks below.
        cipher.sendCounter = 5;
        std::memset(cipher.sendKey, 0x11, 32);
        uint8_t k2[32] = {};
        EXPECT_FALSE(finishLinkHandshake(state, c.payload.data(), c.payload.size(), cipher, k2)) << c.what;
        EXPECT_EQ(cipher.established, 0) << c.what;
        EXPECT_EQ(cipher.sendCounter, 5u) << c.what;
        EXPECT_EQ(cipher.sendKey[31], 0x11) << c.what;
        EXPECT_EQ(Bytes(k2, k2 + 32), Bytes(32, 0)) << c.what;
        // Covers the secret as well as the public key: the secret is erased on success, not after
        // a refused reply.
        EXPECT_EQ(0, std::memcmp(state.bytes, before.bytes, 64)) << c.what;
    }
}

TEST_F(LinkCrypto, KeyPairClampsOnlyItsWorkingCopy) {
    setRandomSource([](void* buf, size_t n) {
        std::memset(buf, 0xFF, n);
        return true;
    });
    LinkKeyPair pair = makeKeyPair();
    setRandomSource(nullptr);
    EXPECT_EQ(Bytes(pair.bytes, pair.bytes + 32), Bytes(32, 0xFF));  // stored as drawn
    uint8_t clamped[32], pub[32];
    std::memset(clamped, 0xFF, 32);
    // X25519 clamping clears the low three bits of the first byte, 0xFF to 0xF8, and in the last
    // byte clears the top bit and sets the next, 0xFF to 0x7F.
    clamped[0] = 0xF8;
    clamped[31] = 0x7F;
    crypto::x25519Public(pub, clamped);
    EXPECT_EQ(Bytes(pair.publicKey(), pair.publicKey() + 32), Bytes(pub, pub + 32));
}

TEST_F(LinkCrypto, NoRandomSourceFails) {
    setRandomSource([](void*, size_t) { return false; });
    LinkKeyPair state;
    try {
        // The failure must surface as an exception; otherwise a hello could go out with a key that
        // was never drawn.
        makeLinkHello(state);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no random source");
    }
    setRandomSource(nullptr);
}

TEST_F(LinkCrypto, SealRefusesFramesOutsideItsRange) {
    LinkCipher c = established();
    // Braces make a packet of two bytes, a length field with no opcode. The parentheses below give
    // a size instead.
    EXPECT_THROW(c.seal(Packet{1, 0}), std::length_error);
    // 65521 less the 2 length bytes plus the 16-byte tag is 65535, the most a 16-bit length can
    // say. One byte more would need 65536.
    Packet largest(65521, 0);
    EXPECT_EQ(c.seal(largest).size(), 65537u);  // length field 65535
    Packet tooBig(65522, 0);
    EXPECT_THROW(c.seal(tooBig), std::length_error);
    EXPECT_EQ(c.sendCounter, 1u);  // refused frames take no number
}

// Both directions of one link: the client's cipher and a peer with the keys swapped.
struct Pair {
    LinkCipher client, server;
    Pair() {
        // The two keys differ in every byte, 0x00 to 0x1f against 0x80 to 0x9f, so a mix-up of
        // directions cannot go unnoticed.
        for (int i = 0; i < 32; ++i) client.sendKey[i] = static_cast<uint8_t>(i), client.receiveKey[i] = 0x80 | i;
        std::memcpy(server.sendKey, client.receiveKey, 32);
        std::memcpy(server.receiveKey, client.sendKey, 32);
        client.established = server.established = 1;
    }
};

TEST_F(LinkCrypto, EveryFlippedBitFailsAndTheNextGoodFrameStillOpens) {
    Pair p;
    Packet plain = makePacket(55, Bytes{1, 2, 3, 4, 5});
    Packet first = p.server.seal(plain);
    Packet second = p.server.seal(makePacket(55, Bytes{9}));
    Bytes body(first.begin() + 2, first.end());
    // Opcode and five payload bytes plus the tag make 22 bytes, so 176 single-bit changes are
    // tried. Bit 9, for example, is mask 2 in byte 1.
    for (size_t bit = 0; bit < body.size() * 8; ++bit) {
        Bytes bad = body;
        bad[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        Bytes copy = bad;
        ASSERT_FALSE(p.client.open(bad)) << bit;
        ASSERT_EQ(bad, copy) << bit;  // unchanged
        ASSERT_EQ(p.client.receiveCounter, 0u);
    }
    ASSERT_TRUE(p.client.open(body));
    EXPECT_EQ(body, Bytes(plain.begin() + 2, plain.end()));
    // Sealed under counter 1. It opens because the failed attempts before it did not move the
    // receive counter.
    Bytes body2(second.begin() + 2, second.end());
    ASSERT_TRUE(p.client.open(body2));
    EXPECT_EQ(body2, (Bytes{55, 9}));
}

TEST_F(LinkCrypto, FramesOpenOnlyInOrderAndOnlyWithTheirKey) {
    Pair p;
    Packet a = p.server.seal(makePacket(60, Bytes{1}));
    Packet b = p.server.seal(makePacket(60, Bytes{2}));
    Bytes bodyB(b.begin() + 2, b.end());
    EXPECT_FALSE(p.client.open(bodyB));  // counter 1 while 0 is expected
    Bytes own = p.client.seal(makePacket(4, Bytes{}));
    Bytes ownBody(own.begin() + 2, own.end());
    EXPECT_FALSE(p.client.open(ownBody));  // the other direction's key
    Bytes bodyA(a.begin() + 2, a.end());
    // Neither refusal above moved the counter from 0, so the first frame still opens. bodyB was
    // left intact as well and can be tried again after it.
    EXPECT_TRUE(p.client.open(bodyA));
    EXPECT_TRUE(p.client.open(bodyB));
}

TEST_F(LinkCrypto, ShortBodiesAreRefused) {
    Pair p;
    Packet smallest = p.server.seal(makeEmptyPacket(122));
    // Two length bytes, one opcode and the tag. A body therefore needs at least 17 bytes.
    ASSERT_EQ(smallest.size(), 19u);
    Bytes body16(smallest.begin() + 3, smallest.end());  // 16 bytes: a tag and no opcode
    EXPECT_FALSE(p.client.open(body16));
    Bytes empty;
    EXPECT_FALSE(p.client.open(empty));
    Bytes body(smallest.begin() + 2, smallest.end());
    EXPECT_TRUE(p.client.open(body));
    EXPECT_EQ(body, Bytes{122});
}

TEST_F(LinkCrypto, WipeZeroesKeysAndKeepsCounters) {
    LinkCipher c = established();
    c.seal(makeEmptyPacket(4));
    c.wipe();
    EXPECT_EQ(c.established, 0);
    EXPECT_EQ(Bytes(c.sendKey, c.sendKey + 32), Bytes(32, 0));
    EXPECT_EQ(Bytes(c.receiveKey, c.receiveKey + 32), Bytes(32, 0));
    EXPECT_EQ(c.sendCounter, 1u);
}

TEST(Unscramble, KnownAnswerAndRoundTrip) {
    // The state runs 12345, 3554416254: top bytes 0x00 and 0xd3.
    const uint8_t stored[] = {'A', 'B' ^ 0xd3};
    EXPECT_EQ(unscrambleString(stored, 2, 0), "AB");
    const std::string text = "127.0.0.1";
    // XOR undoes itself, so running plain text through the function scrambles it, and a second run
    // with the same seed restores it.
    std::string scrambled = unscrambleString(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0xC0FFEE);
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(unscrambleString(reinterpret_cast<const uint8_t*>(scrambled.data()), scrambled.size(), 0xC0FFEE), text);
    EXPECT_EQ(unscrambleString(nullptr, 0, 5), "");
}

}  // namespace
}  // namespace kovrane
