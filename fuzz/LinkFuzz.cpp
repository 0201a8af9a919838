#include "fuzz/LinkFuzz.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "net/Crypto.h"
#include "platform/Random.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kovrane::fuzz {

FixedLink fixedLink() {
    // Client secret 01 02 .. 20; server secrets 41.. and 81.. (test material only).
    setRandomSource([](void* out, size_t n) {
        for (size_t i = 0; i < n; ++i) static_cast<uint8_t*>(out)[i] = static_cast<uint8_t>(i + 1);
        return true;
    });
    LinkKeyPair state;
    makeLinkHello(state);
    setRandomSource({});

    uint8_t secret1[32], secret2[32];
    for (int i = 0; i < 32; ++i) {
        secret1[i] = static_cast<uint8_t>(0x41 + i);
        secret2[i] = static_cast<uint8_t>(0x81 + i);
    }
    // One leading byte and two 32-byte public keys: 1 + 32 + 32 = 65, the second key at 33.
    uint8_t reply[65];
    reply[0] = 1;
    crypto::x25519Public(reply + 1, secret1);
    crypto::x25519Public(reply + 33, secret2);

    FixedLink link;
    uint8_t k2[32];
    if (!finishLinkHandshake(state, reply, sizeof reply, link.client, k2))
        throw std::runtime_error("the fixed link handshake failed");
    // The server sends with the key the client receives with; its counter starts at 0 too.
    link.server.established = 1;
    std::memcpy(link.server.sendKey, link.client.receiveKey, 32);
    return link;
}

void attachLinkDouble(Game& g, bool& connected) {
    g.net.linkHooks.poll = [](std::vector<uint8_t>&) { return false; };
    g.net.linkHooks.send = [](const Packet& p) {
        // The little-endian length leaves out its own two bytes, so a 3-byte frame starts 01 00.
        // Testing the size first keeps p[0] and p[1] in range.
        if (p.size() < 3 || (p[0] | p[1] << 8) != static_cast<int>(p.size()) - 2) {
            std::fprintf(stderr, "the client sent a frame whose length is not its own\n");
            std::abort();
        }
    };
    // Held by reference: the caller's flag must outlive these hooks.
    g.net.linkHooks.isConnected = [&connected] { return connected; };
    g.net.linkHooks.close = [&connected] { connected = false; };
    // Reports the current time, so the link never appears silent.
    g.net.linkHooks.lastReceiveTicks = [] { return clock::ticks(); };
}

}  // namespace kovrane::fuzz
