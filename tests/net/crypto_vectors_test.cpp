/*
 * Checks the link's crypto functions against known answers from one JSON file, which is parsed on
 * first use and shared by the tests. Each vector test takes one array and asserts its row count
 * first, so a shortened file can't pass unnoticed, then turns hex fields into bytes and compares
 * them with the computed results. The last test needs no vectors: it signs its own text and
 * expects a changed signature or text to be refused. SetUp calls init() before each test body.
 */
#include "net/Crypto.h"
#include "net/Packet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

// Every known answer of the shared vectors file, for every primitive the link
// and the update list use.
namespace kovrane::crypto {
namespace {

using Bytes = std::vector<uint8_t>;

const nlohmann::json& vectors() {
    // Parsed once; later calls return the same object. If the file can't be opened, parse throws
    // on the empty input and the next call tries again.
    static const nlohmann::json v = [] {
        std::ifstream in(std::string(KOVRANE_TEST_DATA) + "/crypto-vectors.json");
        return nlohmann::json::parse(in);
    }();
    return v;
}

Bytes hex(const nlohmann::json& field) {
    std::string s = field.get<std::string>();
    Bytes out(s.size() / 2);
    EXPECT_TRUE(fromHex(s, out.data(), out.size()));
    return out;
}

class CryptoVectors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(init()); }
};

TEST_F(CryptoVectors, X25519) {
    const auto& rows = vectors().at("x25519");
    ASSERT_EQ(rows.size(), 21u);
    for (const auto& r : rows) {
        Bytes scalar = hex(r["scalar"]), point = hex(r["point"]), shared = hex(r["shared"]);
        uint8_t out[32];
        // A non-zero fill, so a row that expects 32 zero bytes passes only if x25519 really wrote
        // them.
        std::memset(out, 0xCC, sizeof out);
        bool ok = x25519(out, scalar.data(), point.data());
        EXPECT_EQ(Bytes(out, out + 32), shared) << r["comment"];
        // An all-zero shared secret must be reported as false, though the output is still written.
        EXPECT_EQ(ok, shared != Bytes(32, 0)) << r["comment"];
        // Point 9 is the X25519 base point, so the product is the scalar's public key and
        // x25519Public must give the same bytes.
        if (point == Bytes{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) {
            uint8_t pub[32];
            x25519Public(pub, scalar.data());
            EXPECT_EQ(Bytes(pub, pub + 32), shared) << r["comment"];
        }
    }
}

TEST_F(CryptoVectors, XChaCha20Poly1305) {
    const auto& rows = vectors().at("aead");
    ASSERT_EQ(rows.size(), 15u);
    for (const auto& r : rows) {
        Bytes key = hex(r["key"]), nonce = hex(r["nonce"]), ad = hex(r["ad"]), pt = hex(r["plaintext"]),
              ct = hex(r["ciphertext"]), mac = hex(r["mac"]);
        Bytes outCt(pt.size());
        uint8_t outMac[16];
        aeadLock(outCt.data(), outMac, key.data(), nonce.data(), ad.data(), ad.size(), pt.data(), pt.size());
        EXPECT_EQ(outCt, ct) << r["comment"];
        EXPECT_EQ(Bytes(outMac, outMac + 16), mac) << r["comment"];

        Bytes opened(ct.size(), 0x77);
        EXPECT_TRUE(aeadUnlock(opened.data(), mac.data(), key.data(), nonce.data(), ad.data(), ad.size(), ct.data(),
                               ct.size()))
            << r["comment"];
        EXPECT_EQ(opened, pt) << r["comment"];

        // A wrong tag leaves the output exactly as it was, also when opening in place.
        Bytes badMac = mac;
        // One flipped bit in the last byte catches a tag comparison that stops early.
        badMac[15] ^= 0x80;
        // Input and output share this buffer, so decrypting before the tag is checked would show
        // as changed ciphertext.
        Bytes inPlace = ct;
        EXPECT_FALSE(aeadUnlock(inPlace.data(), badMac.data(), key.data(), nonce.data(), ad.data(), ad.size(),
                                inPlace.data(), inPlace.size()))
            << r["comment"];
        EXPECT_EQ(inPlace, ct) << r["comment"];
        if (!ad.empty()) {
            Bytes badAd = ad;
            badAd[0] ^= 1;
            EXPECT_FALSE(aeadUnlock(opened.data(), mac.data(), key.data(), nonce.data(), badAd.data(), badAd.size(),
                                    ct.data(), ct.size()));
            EXPECT_EQ(opened, pt) << "a refused open leaves a separate output as it was";
        }
    }
}

TEST_F(CryptoVectors, Blake2b) {
    const auto& rows = vectors().at("blake2b");
    ASSERT_EQ(rows.size(), 21u);
    for (const auto& r : rows) {
        Bytes key = hex(r["key"]), message = hex(r["message"]), hash = hex(r["hash"]);
        uint8_t out[64];
        blake2b(out, message.data(), message.size(), key.data(), key.size());
        EXPECT_EQ(Bytes(out, out + 64), hash) << r["comment"];
        // The piecewise hash h is made without a key, so it can only match the unkeyed rows.
        if (key.empty()) {
            // In pieces: the same digest.
            Blake2b h;
            // Rounds down: 5 bytes are fed as 2 and 3, and 1 byte as 0 and 1, which also covers an
            // empty update.
            size_t half = message.size() / 2;
            h.update(message.data(), half);
            h.update(message.data() + half, message.size() - half);
            h.final(out);
            EXPECT_EQ(Bytes(out, out + 64), hash) << r["comment"];
        }
    }
}

TEST_F(CryptoVectors, EdDsaCheckAndSigning) {
    const auto& rows = vectors().at("eddsa");
    ASSERT_EQ(rows.size(), 44u);
    int signedRows = 0;
    for (const auto& r : rows) {
        Bytes pub = hex(r["public_key"]), message = hex(r["message"]), sig = hex(r["signature"]);
        // verifySignature gets no signature length, so the size has to be certain before the
        // pointer is passed.
        ASSERT_EQ(sig.size(), 64u);
        EXPECT_EQ(verifySignature(pub.data(), message.data(), message.size(), sig.data()), r["valid"].get<bool>())
            << r["comment"];
        Bytes seed = hex(r["secret_key_seed"]);
        if (seed.size() == 32) {
            uint8_t derived[32];
            signingPublicKey(derived, seed.data());
            EXPECT_EQ(Bytes(derived, derived + 32), pub) << r["comment"];
        }
        if (r["signature_from_seed"].get<bool>()) {
            ++signedRows;
            uint8_t made[64];
            // EdDSA signing is deterministic, so the signature can be compared byte for byte and
            // not just verified.
            sign(made, seed.data(), message.data(), message.size());
            EXPECT_EQ(Bytes(made, made + 64), sig) << r["comment"];
        }
    }
    // Fails if no row was marked for signing, since the loop would then pass without ever calling
    // sign.
    EXPECT_GT(signedRows, 0);
}

TEST_F(CryptoVectors, SignedMessagesVerifyAndAnyChangeFails) {
    uint8_t seed[32], pub[32], sig[64];
    for (int i = 0; i < 32; ++i) seed[i] = static_cast<uint8_t>(i * 13 + 1);
    signingPublicKey(pub, seed);
    const std::string text = "list v1\nfile a 100\n";
    auto msg = reinterpret_cast<const uint8_t*>(text.data());
    sign(sig, seed, msg, text.size());
    EXPECT_TRUE(verifySignature(pub, msg, text.size(), sig));
    // The signature has 512 bits in two halves of 32 bytes: 0, 100 and 255 fall in the first half,
    // 263 and 511 in the second. Bit 100, for example, is byte 12 with mask 1 << 4.
    for (int bit : {0, 100, 255, 256 + 7, 511}) {
        uint8_t bad[64];
        std::memcpy(bad, sig, 64);
        bad[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        EXPECT_FALSE(verifySignature(pub, msg, text.size(), bad)) << bit;
    }
    std::string changed = text;
    changed[0] = 'L';
    EXPECT_FALSE(verifySignature(pub, reinterpret_cast<const uint8_t*>(changed.data()), changed.size(), sig));
}

}  // namespace
}  // namespace kovrane::crypto
