#pragma once
// A game in the world with an open walk grid, the own character on a cell, a
// scripted link that records every request, and the driven clock.

#include "control/MotionRules.h"
#include "net/PacketReader.h"
#include "support/Harness.h"
#include "tests/control/walk_grid.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kovrane::test {

// One sent request as the server reads it.
struct Sent {
    uint8_t opcode = 0;
    std::vector<uint8_t> payload;
    uint32_t at = 0;
};

struct ControlFixture : ::testing::Test {
    DrivenClock clock;
    ScriptedLink link;
    std::unique_ptr<Game> g;

    ControlFixture() {
        clock.advanceMs(100000);
        startWorld();
    }

    // A new game in the control world: the own character on an open 64 x 64 map, nothing sent yet.
    void startWorld() {
        g = worldGame();
        link = ScriptedLink{};
        link.install(*g);
        g->world.map.walk = openMap(64, 64);
        g->ownId = 1;
        g->hp = g->maxHp = 100;
        putEntity(1, KindPlayer, 10, 10);
    }

    Entity& putEntity(int32_t id, uint8_t kind, float x, float y, uint32_t hp = 100) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.hp = e.maxHp = hp;
        e.cellX = x;
        e.cellY = y;
        e.drawnX = cellToWorldX(x, y);
        e.drawnY = cellToWorldY(x, y);
        e.path = {PathPoint{0, e.drawnX, e.drawnY, 0, ActStand}};
        return e;
    }
    // The own character's server position moves there (the next snapshot).
    void serverMovesOwn(float x, float y) {
        Entity& e = g->entities[1];
        e.cellX = x, e.cellY = y;
        e.path.push_back(PathPoint{0, cellToWorldX(x, y), cellToWorldY(x, y), 0, ActStand});
        if (e.path.size() > maxPathPoints) e.path.erase(e.path.begin());
    }

    // One frame of the control step, ms long, with the clocks moved first.
    void frame(float ms = 33) {
        clock.advanceMs(ms);
        g->now += ms / 1000;
        g->updateControl(ms / 1000);
    }
    void frames(int n, float ms = 33) {
        for (int i = 0; i < n; ++i) frame(ms);
    }

    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (size_t i = 0; i < link.sent.size(); ++i) {
            const Packet& p = link.sent[i];
            out.push_back({p[2], std::vector<uint8_t>(p.begin() + 3, p.end()), link.sentAt[i]});
        }
        return out;
    }
    std::vector<Sent> sentOf(uint8_t opcode) const {
        std::vector<Sent> out;
        for (const Sent& s : sent())
            if (s.opcode == opcode) out.push_back(s);
        return out;
    }
    std::vector<Sent> reports() const {
        std::vector<Sent> out;
        for (const Sent& s : sent())
            if (s.opcode == msg::WalkStepReport || s.opcode == msg::RunStepReport) out.push_back(s);
        return out;
    }
    // The cell a report ends on (cell2 of a run report).
    static Cell reportedCell(const Sent& s) {
        const size_t at = s.opcode == msg::RunStepReport ? 5 : 1;
        uint16_t x = 0, y = 0;
        std::memcpy(&x, &s.payload[at], 2);
        std::memcpy(&y, &s.payload[at + 2], 2);
        return {x, y};
    }

    void stepReply(uint8_t run, int16_t x1, int16_t y1, int16_t ax, int16_t ay) {
        MessageWriter w(msg::StepReply);
        w.u8(run).u16(static_cast<uint16_t>(x1)).u16(static_cast<uint16_t>(y1)).u16(static_cast<uint16_t>(ax)).u16(static_cast<uint16_t>(ay));
        g->onPacket(w.bytes);
    }
    // Answers every report not yet answered, in order, and the server's position follows.
    void answerAll() {
        for (const Cell& c : std::vector<Cell>(g->control.motion.pendingReports)) {
            stepReply(0, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
            serverMovesOwn(static_cast<float>(c.x), static_cast<float>(c.y));
        }
    }
};

}  // namespace kovrane::test
