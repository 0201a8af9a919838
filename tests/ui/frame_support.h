/*
 * Lets a test play the server and the player for a game without a network or a real window. A test
 * builds payloads with the writer, queues them on the scripted link and installs that link in the
 * game, whose updates then read the queue and leave their requests in a list to compare. The event
 * makers fill in SDL events to hand to the game. Metrics and the jitter table are global, so two
 * guards put them back when they go out of scope.
 */
#pragma once
// Shared by the frame, entity, event and UI tests: a scripted link double,
// SDL event makers and a guard that restores the global screen metrics.

#include "core/Game.h"
#include "core/Clock.h"
#include "core/Jitter.h"
#include "net/Messages.h"
#include "net/Records.h"
#include "platform/Random.h"
#include "ui/Metrics.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kovrane::test {

// Queues server messages for Game::update and records every request it sends.
struct ScriptedLink {
    std::deque<std::vector<uint8_t>> inbox;
    std::vector<Packet> sent;
    std::vector<uint32_t> sentAt;  // clock ticks of each send
    bool connected = true;
    // Set by the test alone; taking a message from the inbox does not move it, so a silent server
    // can be played at will.
    uint32_t lastReceive = 0;
    int closes = 0;

    // The hooks capture this object's address, so it must stay in place and live for as long as
    // the game may call them.
    void install(Game& g) {
        g.net.linkHooks.poll = [this](std::vector<uint8_t>& m) {
            if (inbox.empty()) return false;
            m = std::move(inbox.front());
            inbox.pop_front();
            return true;
        };
        g.net.linkHooks.send = [this](const Packet& p) {
            sent.push_back(p);
            // Pushed together with the packet, so sentAt[i] belongs to sent[i].
            sentAt.push_back(kovrane::clock::ticks());
        };
        g.net.linkHooks.isConnected = [this] { return connected; };
        g.net.linkHooks.close = [this] {
            connected = false;
            ++closes;
        };
        g.net.linkHooks.lastReceiveTicks = [this] { return lastReceive; };
    }
    // Opcode of each sent frame (third byte).
    std::vector<uint8_t> opcodes() const {
        std::vector<uint8_t> ops;
        // A frame too short to have a third byte is listed as 0, which keeps the indices in step
        // with sent.
        for (const Packet& p : sent) ops.push_back(p.size() >= 3 ? p[2] : 0);
        return ops;
    }
};

// Payload builders for server messages (opcode first).
struct MessageWriter {
    std::vector<uint8_t> bytes;
    explicit MessageWriter(uint8_t opcode) { bytes.push_back(opcode); }
    MessageWriter& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Numbers go out with the low byte first: 300 = 0x012C becomes 0x2C, 0x01.
    MessageWriter& u16(uint16_t v) {
        bytes.push_back(v & 0xFF);
        bytes.push_back(v >> 8);
        return *this;
    }
    MessageWriter& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back((v >> (8 * i)) & 0xFF);
        return *this;
    }
    MessageWriter& f32(float f) {
        uint32_t v;
        // Copies the bits, not the value: 1.0f goes out as 0x3F800000, that is 00 00 80 3F.
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    MessageWriter& str(const std::string& s) {
        // The length counts bytes, not characters, and no terminating zero follows the text.
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The order and widths are the wire format, so a change here must go with the reader. A record
    // takes 31 bytes plus its name.
    MessageWriter& record(const EntityRecord& r) {
        u32(r.id).u8(r.kind).u32(static_cast<uint32_t>(r.look)).f32(r.x).f32(r.y).u8(r.direction).u8(r.action);
        return u32(r.hp).u32(r.maxHp).u16(r.extra).str(r.name);
    }
};

// The maximum stays 100 whatever hp is, and the look, direction and name keep their defaults.
inline EntityRecord entityAt(uint32_t id, uint8_t kind, float u, float v, uint8_t action = 0, uint32_t hp = 100) {
    EntityRecord r;
    r.id = id;
    r.kind = kind;
    r.x = u;
    r.y = v;
    r.action = action;
    r.hp = hp;
    r.maxHp = 100;
    return r;
}

// SDL marks mouse events that it made from touches with SDL_TOUCH_MOUSEID in which; the default 0
// is an ordinary mouse.
inline SDL_Event mouseButton(bool down, int x, int y, uint32_t which = 0, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
inline SDL_Event windowResized(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}
inline SDL_Event mouseMotion(int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
inline SDL_Event finger(uint32_t type, int64_t id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
inline SDL_Event keyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
inline SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying one byte less than the array holds leaves the last zero of the cleared event in
    // place, so a long text is cut but still terminated.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}
inline SDL_Event textEditing(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    return e;
}
inline SDL_Event simpleEvent(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Puts the global screen metrics back as a test found them.
struct MetricsGuard {
    // The values are taken at construction, so the guard must be declared before anything that
    // changes the metrics.
    int32_t width = ScreenMetrics::width, height = ScreenMetrics::height;
    int32_t left = ScreenMetrics::safeLeft, right = ScreenMetrics::safeRight;
    float scale = ScreenMetrics::uiScale;
    uint8_t pc = pcLayout;
    ~MetricsGuard() {
        ScreenMetrics::width = width;
        ScreenMetrics::height = height;
        ScreenMetrics::safeLeft = left;
        ScreenMetrics::safeRight = right;
        ScreenMetrics::uiScale = scale;
        // The scope state goes back to none open, not to a saved value.
        ScreenMetrics::unitsActive = 0;
        ScreenMetrics::scopeHead = nullptr;
        pcLayout = pc;
        pressNesting = 0;
    }
};

// Makes the run's jitter table from chosen bytes, and the system's again at the end.
struct ScopedJitter {
    explicit ScopedJitter(std::vector<uint8_t> bytes) {
        // The source keeps its own copy of the bytes, as it is called again whenever the table is
        // remade during the test.
        setRandomSource([bytes](void* out, size_t n) {
            // Bytes beyond those given read as zero, so a short list still fills a request of any
            // length.
            std::memset(out, 0, n);
            std::memcpy(out, bytes.data(), std::min(n, bytes.size()));
            return true;
        });
        remakeJitterTable();
    }
    ~ScopedJitter() {
        // The empty source must be set before the table is remade, or the new table would again
        // come from the test's bytes.
        setRandomSource({});
        remakeJitterTable();
    }
};
// Bytes giving no shift and factors 255: offsets (2 % 5) - 2 = 0, factors 248 + 7.
inline std::vector<uint8_t> noJitterBytes() { return {2, 2, 7, 7, 7}; }

// No link is installed, so a test that exchanges messages adds a ScriptedLink itself.
inline std::unique_ptr<Game> worldGame() {
    auto g = std::make_unique<Game>();
    g->screen = 3;
    g->world.worldGate.alpha = 0;
    return g;
}

}  // namespace kovrane::test
