#pragma once
// The link fuzz target's input layout and its fixed link keys, shared by the
// target (link_fuzz.cpp) and the seed corpus writer (make_corpus.cpp).

#include "net/LinkCrypto.h"

#include <cstddef>
#include <cstdint>

namespace kovrane {
class Game;
}

namespace kovrane::fuzz {

// Byte 0 of every input: how the rest is read and where the client stands.
//   bits 0-1  mode: 0 wire, 1 sealed, 2 reader, 3 sealed
//   bit 2     the link speaks the wide protocol
//   bits 3-4  screen: 0 login, 1 character select, 2 server select, 3 world
//   bit 5     Chinese texts
//   bit 6     the link counts as down
//   bit 7     a reconnect runs, to resume the character named resumeName
enum Mode : uint8_t {
    // The rest is the received byte stream of an established link: cut into frames
    // and opened with the fixed keys, each opened message dispatched.
    modeWire = 0,
    // The rest is a stream of plain frames (u16 length, opcode, payload) as the server
    // writes them; each is sealed with the real sealer and the sealed stream then takes
    // the wire road, so any plaintext reaches the dispatcher.
    modeSealed = 1,
    // The rest is a script of PacketReader reads: each byte picks one read, over the
    // bytes after the script's end mark.
    modeReader = 2,
};
inline constexpr uint8_t flagWide = 0x04;
inline constexpr int screenShift = 3;
inline constexpr uint8_t flagChinese = 0x20;
inline constexpr uint8_t flagLinkDown = 0x40;
inline constexpr uint8_t flagReconnect = 0x80;
inline constexpr const char* resumeName = "가람";
// The screen bits to Game::screen: login, character select, server select, world.
inline constexpr int32_t screenOfBits[4] = {0, 1, 4, 3};

// Ends the read script of modeReader; the bytes after it are the payload.
inline constexpr uint8_t readerScriptEnd = 0xFF;

inline uint8_t header(Mode mode, bool wide, int screenBits, bool chinese = false, bool reconnect = false) {
    return static_cast<uint8_t>(mode | (wide ? flagWide : 0) | (screenBits << screenShift) | (chinese ? flagChinese : 0) |
                                (reconnect ? flagReconnect : 0));
}

// Both ends of one link after a handshake made from fixed secrets: the client's
// cipher, and the server's sending side (its send key is the client's receive key).
struct FixedLink {
    LinkCipher client;
    LinkCipher server;
};
// Runs the real handshake (makeLinkHello and finishLinkHandshake) with fixed
// secrets; needs crypto::init(). Leaves the system random source in place.
FixedLink fixedLink();

// Hooks a headless Game's link to a double: nothing more is received, whatever the client sends
// must be one well-formed frame (anything else aborts), and connected says whether the link is up
// (the client closing it puts it down).
void attachLinkDouble(Game& g, bool& connected);

}  // namespace kovrane::fuzz
