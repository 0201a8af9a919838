/*
 * Checks the incremental Sha256 against known digests, over a long message fed in pieces, and
 * against libsodium at many lengths and split points. Bytes go in through update() and the digest
 * is compared as lower-case hex.
 */
#include "core/Sha256.h"
#include "net/Packet.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace kovrane {
namespace {

std::string hashOf(const std::string& message) {
    Sha256 sha;
    sha.update(message.data(), message.size());
    return sha256Hex(sha);
}

TEST(Sha256, FipsExamples) {
    struct Case {
        std::string message, digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const Case& c : cases) EXPECT_EQ(hashOf(c.message), c.digest) << c.message;
}

// A piece of 1000 bytes is 15 blocks of 64 and 40 bytes over, so most calls start with a partly
// filled block.
TEST(Sha256, OneMillionAInPieces) {
    Sha256 sha;
    std::string piece(1000, 'a');
    for (int i = 0; i < 1000; ++i) sha.update(piece.data(), piece.size());
    EXPECT_EQ(sha256Hex(sha), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Every length around the padding edges (55, 56, 63, 64 ...), fed whole and split at
// every point, against libsodium's SHA-256.
TEST(Sha256, MatchesReferenceForEveryLengthAndSplit) {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    std::string data;
    for (int i = 0; i < 200; ++i) data.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    for (size_t len = 0; len <= data.size(); ++len) {
        uint8_t expected[32];
        crypto_hash_sha256(expected, reinterpret_cast<const uint8_t*>(data.data()), len);
        const std::string want = toHex(expected, 32);
        // Split 0 makes the first update empty. From length 130 on, steps of 17 keep the number of
        // hashes down.
        for (size_t split = 0; split <= len; split += (len < 130 ? 1 : 17)) {
            Sha256 sha;
            sha.update(data.data(), split);
            sha.update(data.data() + split, len - split);
            ASSERT_EQ(sha256Hex(sha), want) << "length " << len << " split " << split;
        }
    }
}

}  // namespace
}  // namespace kovrane
