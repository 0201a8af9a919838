/*
 * Feeds hand-made byte streams to cutFrames and checks its return value, the queued messages, the
 * bytes left in the buffer and the client's receive counter. The server cipher seals the frames
 * that the client cipher opens, so a stream must hold them in the order they were sealed. Each
 * frame starts with a two-byte little-endian length.
 */
#include "net/Crypto.h"
#include "net/Messages.h"
#include "net/ServerLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

// The receive thread's frame cutting as a plain function over buffer, cipher and queue.
namespace kovrane {
namespace {

using Bytes = std::vector<uint8_t>;

struct CutFramesTest : ::testing::Test {
    LinkCipher server, client;
    std::deque<Bytes> queue;

    void SetUp() override {
        ASSERT_TRUE(crypto::init());
        server.established = client.established = 1;
        for (int i = 0; i < 32; ++i) server.sendKey[i] = client.receiveKey[i] = static_cast<uint8_t>(0x30 + i);
    }
    Bytes sealed(uint8_t opcode, uint8_t value) {
        Packet p = server.seal(makePacket(opcode, Bytes{value}));
        return Bytes(p.begin(), p.end());
    }
    static Bytes join(std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    bool cut(Bytes& buffer, size_t maxQueued = ServerLink::maxQueued) {
        return cutFrames(buffer, client, queue, ServerLink::sealedFrameLimit, maxQueued);
    }
};

TEST_F(CutFramesTest, WholeFramesAreOpenedAndAPartialOneWaits) {
    Bytes a = sealed(msg::EventNotice, 1), b = sealed(msg::EventNotice, 2), c = sealed(msg::EventNotice, 3);
    // Five bytes of c are its length and three bytes of body, too few to open, so they must stay
    // in the buffer and not count.
    Bytes buffer = join({a, b, Bytes(c.begin(), c.begin() + 5)});
    ASSERT_TRUE(cut(buffer));
    EXPECT_EQ(queue, (std::deque<Bytes>{{msg::EventNotice, 1}, {msg::EventNotice, 2}}));
    EXPECT_EQ(buffer, Bytes(c.begin(), c.begin() + 5));
    EXPECT_EQ(client.receiveCounter, 2u);

    buffer.insert(buffer.end(), c.begin() + 5, c.end());
    ASSERT_TRUE(cut(buffer));
    EXPECT_EQ(queue.back(), (Bytes{msg::EventNotice, 3}));
    EXPECT_TRUE(buffer.empty());
}

TEST_F(CutFramesTest, AFatalFrameEndsTheCutAndKeepsTheCounter) {
    Bytes good = sealed(msg::EventNotice, 1), bad = sealed(msg::EventNotice, 2), after = sealed(msg::EventNotice, 3);
    // Index 6 lies past the two length bytes, so the frame is still cut at the right place and
    // only its opening fails.
    bad[6] ^= 0x01;
    struct Case {
        const char* what;
        Bytes stream;
        size_t queued;
        // A frame with a bad tag is taken out of the buffer, so only the one after it stays. A bad
        // length is left where it stands, with what follows: 4 or 2 bytes.
        size_t left;  // bytes the buffer keeps
    } cases[] = {
        {"a bad tag", join({good, bad, after}), 1, after.size()},
        {"length 0", join({good, Bytes{0, 0, 9, 9}}), 1, 4},
        {"a length past the sealed limit", join({good, Bytes{0xFF, 0xFF}}), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue.clear();
        // Every case begins with the same good frame, the first one sealed, so the client has to
        // count from 0 again.
        client.receiveCounter = 0;
        Bytes buffer = c.stream;
        // With a limit of 60000, the length 0xFF 0xFF, 65535, is too long.
        EXPECT_FALSE(cutFrames(buffer, client, queue, 60000, ServerLink::maxQueued));
        EXPECT_EQ(queue.size(), c.queued);
        EXPECT_EQ(client.receiveCounter, c.queued);
        EXPECT_EQ(buffer.size(), c.left);
    }
}

TEST_F(CutFramesTest, PlainFramesBeforeTheHandshakeAndAQueueTooFarBehind) {
    client.established = 0;
    // 2, 0 announces two bytes, the event notice and 7; 1, 0 announces the busy notice alone.
    Bytes buffer{2, 0, msg::EventNotice, 7, 1, 0, msg::ServerBusyNotice};
    ASSERT_TRUE(cut(buffer));
    EXPECT_EQ(queue, (std::deque<Bytes>{{msg::EventNotice, 7}, {msg::ServerBusyNotice}}));

    client.established = 1;
    queue.clear();
    buffer = join({sealed(msg::EventNotice, 1), sealed(msg::EventNotice, 2), sealed(msg::EventNotice, 3)});
    EXPECT_FALSE(cut(buffer, 2)) << "the third message is one more than the queue may hold";
    // The message that breaks the limit of 2 is already in the queue when the cut fails, hence 3.
    EXPECT_EQ(queue.size(), 3u);
}

}  // namespace
}  // namespace kovrane
