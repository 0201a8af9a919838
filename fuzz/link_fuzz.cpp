// libFuzzer target: arbitrary bytes through the receive side of the game link,
// the frame cutting and sealed-frame opening, PacketReader and the message
// dispatcher into a headless Game. Input layout: fuzz/LinkFuzz.h.
//
// Every input gets a fresh Game, a fresh link at counter 0, the same driven clock
// start and the same random bytes, so a crash found replays from its input alone.

#include "fuzz/LinkFuzz.h"

#include "assets/GameData.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "core/Log.h"
#include "net/Crypto.h"
#include "net/PacketReader.h"
#include "net/ServerLink.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace kovrane;

namespace {

fuzz::FixedLink g_link;
clock::Driven g_clock;
uint64_t g_randomState = 0;
size_t g_inputs = 0;
std::string g_folder;

[[noreturn]] void fail(const char* what, int line) {
    std::fprintf(stderr, "link_fuzz:%d: %s\n", line, what);
    std::abort();
}
#define FUZZ_CHECK(c) \
    do {                \
        if (!(c)) fail(#c, __LINE__); \
    } while (0)

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

void removeFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

// The same bytes for every input, different within one.
bool fixedRandom(void* out, size_t n) {
    auto* p = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) {
        g_randomState = g_randomState * 6364136223846793005ull + 1442695040888963407ull;
        p[i] = static_cast<uint8_t>(g_randomState >> 56);
    }
    return true;
}

// The link as the Game sees it: it may be closed by a message.
struct LinkDouble {
    bool connected = true;
};

std::unique_ptr<Game> makeGame(uint8_t head, LinkDouble& link) {
    auto g = std::make_unique<Game>();
    g->screen = fuzz::screenOfBits[(head >> fuzz::screenShift) & 3];
    if (g->screen == 3) g->world.worldGate.alpha = 0;
    g->language = (head & fuzz::flagChinese) ? 1 : 0;
    g->net.link.wideProtocol = (head & fuzz::flagWide) != 0;
    link.connected = (head & fuzz::flagLinkDown) == 0;
    if (head & fuzz::flagReconnect) {
        g->net.connectPhase[0] = true;
        g->net.resumeCharacter = fuzz::resumeName;
    }
    fuzz::attachLinkDouble(*g, link.connected);
    return g;
}

void dispatch(Game& g, const std::vector<uint8_t>& message) {
    g.net.lastPacketTicks = clock::ticks();
    g.onPacket(message);
    g_clock.advanceMs(16);
}

// The receive side of an established link through the link's own frame cutting,
// the stream handed over in pieces of growing size as TCP may split it. Every
// queued message must be its frame opened, one counter step each; what stays in the
// buffer is a frame not yet whole, unless a frame ended the link. Returns the
// opened messages in order.
std::vector<std::vector<uint8_t>> receive(LinkCipher& cipher, const uint8_t* buf, size_t size) {
    std::deque<std::vector<uint8_t>> queue;
    std::vector<uint8_t> buffer;
    bool ok = true;
    for (size_t at = 0, piece = 1; at < size && ok; piece = piece * 2 + 1) {
        const size_t n = std::min(piece, size - at);
        buffer.insert(buffer.end(), buf + at, buf + at + n);
        at += n;
        const uint64_t counter = cipher.receiveCounter;
        const size_t queued = queue.size();
        ok = cutFrames(buffer, cipher, queue, ServerLink::sealedFrameLimit, ServerLink::maxQueued);
        // A refused frame moves the counter no further than the frames before it.
        FUZZ_CHECK(cipher.receiveCounter == counter + (queue.size() - queued));
    }
    // The frames as their lengths cut the stream.
    size_t at = 0;
    for (const auto& m : queue) {
        FUZZ_CHECK(size - at >= 2);
        const uint32_t length = le16(buf + at);
        FUZZ_CHECK(length > linkTagSize && length <= ServerLink::sealedFrameLimit && size - at - 2 >= length);
        FUZZ_CHECK(m.size() + linkTagSize == length);
        at += 2 + length;
    }
    if (ok) {
        FUZZ_CHECK(buffer.size() == size - at && std::equal(buffer.begin(), buffer.end(), buf + at));
        if (size - at >= 2) {
            const uint32_t length = le16(buf + at);
            FUZZ_CHECK(length != 0 && length <= ServerLink::sealedFrameLimit && size - at - 2 < length);
        }
    }
    return {std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end())};
}

void runWire(Game& g, const uint8_t* data, size_t size) {
    LinkCipher cipher = g_link.client;
    for (const auto& m : receive(cipher, data, size)) dispatch(g, m);
}

// Plain frames sealed by the server side, then received: every frame must open to
// exactly its plaintext, in order, before it is dispatched.
void runSealed(Game& g, const uint8_t* data, size_t size) {
    LinkCipher server = g_link.server;
    std::vector<uint8_t> wire, sealed;
    std::vector<std::vector<uint8_t>> plains;
    size_t at = 0;
    while (size - at >= 2) {
        size_t length = le16(data + at);
        at += 2;
        length = std::min(length, size - at);  // a cut last frame keeps what is there
        if (length == 0) continue;
        if (length > maxFrameLength) break;    // the server frames no more than this
        Packet plain(length + 2);
        plain[0] = static_cast<uint8_t>(length);
        plain[1] = static_cast<uint8_t>(length >> 8);
        std::memcpy(plain.data() + 2, data + at, length);
        at += length;
        server.seal(plain.data(), plain.size(), sealed);
        FUZZ_CHECK(sealed.size() == plain.size() + linkTagSize);
        FUZZ_CHECK(le16(sealed.data()) == plain.size() + 14);
        wire.insert(wire.end(), sealed.begin(), sealed.end());
        plains.emplace_back(plain.begin() + 2, plain.end());
    }
    LinkCipher client = g_link.client;
    std::vector<std::vector<uint8_t>> opened = receive(client, wire.data(), wire.size());
    FUZZ_CHECK(opened == plains);
    for (const auto& m : opened) dispatch(g, m);
}

// A script of reads over a payload, each checked against the bytes it read.
void runReader(const uint8_t* data, size_t size) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, fuzz::readerScriptEnd, size));
    const size_t scriptSize = end ? static_cast<size_t>(end - data) : size;
    // A buffer of exactly the payload's size, so a read past it is caught.
    const size_t payloadSize = end ? size - scriptSize - 1 : 0;
    std::unique_ptr<uint8_t[]> payload(new uint8_t[payloadSize + 1]);
    if (payloadSize) std::memcpy(payload.get(), end + 1, payloadSize);
    const uint8_t* p = payload.get();
    PacketReader r(p, payloadSize);

    for (size_t i = 0; i < scriptSize; ++i) {
        const uint8_t op = data[i];
        const size_t at = r.pos;
        const size_t left = r.remaining();
        size_t need = 0;  // bytes a single read takes
        // Each value is read into a local before the payload bytes it is checked against are looked
        // at: within one comparison the compiler may read either side first, and on a short payload
        // those bytes lie past the buffer until the reader has refused them.
        try {
            switch (op % 14) {
            case 0: { need = 1; const uint8_t v = r.readU8(); FUZZ_CHECK(v == p[at]); break; }
            case 1: { need = 2; const uint16_t v = r.readU16(); FUZZ_CHECK(v == le16(p + at)); break; }
            case 2: { need = 4; const uint32_t v = r.readU32(); FUZZ_CHECK(v == le32(p + at)); break; }
            case 3: {
                need = 8;
                const uint64_t v = r.readU64();
                FUZZ_CHECK(v == (le32(p + at) | static_cast<uint64_t>(le32(p + at + 4)) << 32));
                break;
            }
            case 4: { need = 2; const int16_t v = r.readI16(); FUZZ_CHECK(v == static_cast<int16_t>(le16(p + at))); break; }
            case 5: { need = 4; const int32_t v = r.readI32(); FUZZ_CHECK(v == static_cast<int32_t>(le32(p + at))); break; }
            case 6: {
                need = 4;
                float f = r.readF32();
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                FUZZ_CHECK(bits == le32(p + at));
                break;
            }
            case 7: {
                need = 2;
                std::string s = r.readString();
                size_t n = le16(p + at);
                FUZZ_CHECK(s.size() == n && std::memcmp(s.data(), p + at + 2, n) == 0);
                need = 2 + n;
                break;
            }
            case 8: { need = 2; const auto v = r.readByteOrU16(true); FUZZ_CHECK(v == le16(p + at)); break; }
            case 9: { need = 1; const auto v = r.readByteOrU16(false); FUZZ_CHECK(v == p[at]); break; }
            case 10: {
                need = op >> 4;
                uint8_t out[16];
                r.readBytes(out, need);
                FUZZ_CHECK(std::memcmp(out, p + at, need) == 0);
                break;
            }
            case 11: {
                need = 17;
                ItemRecord rec = readItemRecord(r);
                FUZZ_CHECK(rec.itemId == static_cast<int32_t>(le32(p + at)));
                FUZZ_CHECK(rec.count == static_cast<int16_t>(le16(p + at + 4)));
                FUZZ_CHECK(rec.grade == p[at + 10] && rec.options[5] == p[at + 16]);
                FUZZ_CHECK(rec.state == 0 && rec.state2 == 0);
                break;
            }
            case 12: {
                need = 31;
                EntityRecord rec = readEntityRecord(r);
                need = 31 + rec.name.size();
                FUZZ_CHECK(rec.id == le32(p + at) && rec.kind == p[at + 4]);
                FUZZ_CHECK(rec.name.size() == le16(p + at + 29));
                break;
            }
            default: {
                need = 42;
                ItemTableRow row = readItemTableRow(r);
                FUZZ_CHECK(row.words[0] == static_cast<int16_t>(le16(p + at)));
                FUZZ_CHECK(row.price == le32(p + at + 24) && row.bytes[13] == p[at + 41]);
                break;
            }
            }
            FUZZ_CHECK(need <= left && r.pos == at + need);
        } catch (const PacketError&) {
            // Refused only when the bytes were too few. A string or record may stop
            // part-way; a single value reads nothing.
            const int kind = op % 14;
            if (kind == 7) FUZZ_CHECK(left < 2 || left - 2 < le16(p + at));
            else if (kind == 12) FUZZ_CHECK(left < 31 || left - 31 < le16(p + at + 29));
            else FUZZ_CHECK(left < need);
            if (kind < 11 && kind != 7) FUZZ_CHECK(r.pos == at);
        }
        FUZZ_CHECK(r.pos <= r.size && r.remaining() == r.size - r.pos);
    }
}

// What no message may leave behind, whatever its bytes.
void checkState(const Game& g) {
    FUZZ_CHECK(g.items.warehouse.size() == static_cast<size_t>(warehouseCells));
    FUZZ_CHECK(g.items.bagRows >= 4 && g.items.bagRows <= 100);
    FUZZ_CHECK(g.items.bagRowLimit >= 4 && g.items.bagRowLimit <= 100);
    FUZZ_CHECK(g.items.stepMs >= 150 && g.items.stepMs <= 1000);
    FUZZ_CHECK(g.hud.boosts.size() <= 8);
    FUZZ_CHECK(g.items.selectedBagCell == -1 || (g.items.selectedBagCell >= 0 && g.items.selectedBagCell < bagCells) ||
               (g.items.selectedBagCell >= slotSelectionBase && g.items.selectedBagCell < slotSelectionBase + 39));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Preferences the handlers write (last_login.txt) go to a folder of our own. client.log
    // goes to the working folder, as in the program: run the target from a folder of its own.
    // (Changing folder here would move libFuzzer's relative corpus and artifact paths.)
    char folder[] = "/tmp/kovrane-link-fuzz-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("link_fuzz: preferences folder");
        std::abort();
    }
    g_folder = folder;
    std::atexit(removeFolder);
    setenv("KOVRANE_PREFS", folder, 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!crypto::init()) {
        std::fprintf(stderr, "link_fuzz: libsodium did not start\n");
        std::abort();
    }
    g_link = fuzz::fixedLink();
    setRandomSource(fixedRandom);
    clock::drive(&g_clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    g_randomState = 0x6b6f7672616e65ull;
    g_clock.nanos = 1000ull * 1000000000ull;  // 1000 s after start
    if (++g_inputs % 4096 == 0) rotateLog();

    const uint8_t head = data[0];
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (head & 3) {
    case fuzz::modeWire: {
        LinkDouble link;
        auto g = makeGame(head, link);
        runWire(*g, rest, restSize);
        checkState(*g);
        break;
    }
    case fuzz::modeReader:
        runReader(rest, restSize);
        break;
    default: {
        LinkDouble link;
        auto g = makeGame(head, link);
        runSealed(*g, rest, restSize);
        checkState(*g);
        break;
    }
    }
    return 0;
}

// A fresh Game per input frees and takes the same large blocks over and over: a
// smaller quarantine keeps that from paging while still catching a use after free.
// Undefined behaviour counts as a crash. The environment's options win over these.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
