#pragma once
// A world with the own character at the origin, the camera on it, entities placed by
// hand at drawn world positions, and a scripted link that records requests.

#include "tests/control/walk_grid.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kovrane::test {

struct ControlWorld : ::testing::Test {
    MetricsGuard guard;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    static constexpr int32_t own = 1;

    void SetUp() override {
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        link.install(*g);
        g->ownId = own;
        put(own, KindPlayer, 0, 0);
        g->hp = g->maxHp = 100;
        g->now = 100;
        // Open ground around the origin, so walking has a map to plan on.
        g->world.map.walk = openMap(64, 64);
    }
    Entity& put(int32_t id, uint8_t kind, float x, float y, uint32_t hp = 100) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.drawnX = x;
        e.drawnY = y;
        e.hp = hp;
        e.maxHp = 100;
        return e;
    }
    // The view point of an entity's feet, moved by (dx, dy).
    Point feetOf(int32_t id, float dx = 0, float dy = 0) const {
        const Entity& e = g->entities.at(id);
        const ScreenPoint p = g->worldToScreen(e.drawnX, e.drawnY);
        return {static_cast<int32_t>(std::lround(p.x + dx)), static_cast<int32_t>(std::lround(p.y + dy))};
    }
    // PK state of one character as the server would send it (flags: 2 PK on, 4 war zone).
    void pkState(int32_t id, uint8_t flags, int8_t levelClass = 0) {
        g->onPacket(MessageWriter(msg::PkStateNotice).u32(static_cast<uint32_t>(id)).u8(static_cast<uint8_t>(levelClass)).u8(flags).bytes);
    }
    int chatLinesWith(const std::string& text) const {
        return static_cast<int>(std::count_if(g->social.chatLog.begin(), g->social.chatLog.end(),
                                              [&](const ChatLine& l) { return l.text.find(text) != std::string::npos; }));
    }
    std::vector<Packet> sentWith(uint8_t opcode) const {
        std::vector<Packet> out;
        for (const Packet& p : link.sent)
            if (p.size() >= 3 && p[2] == opcode) out.push_back(p);
        return out;
    }
};

}  // namespace kovrane::test
