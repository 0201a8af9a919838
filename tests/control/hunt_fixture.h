#pragma once
// A run of auto-hunt on the control fixture's open ground: the own character at (10, 10), the
// centre there, map 1, and decisions taken one at a time on the driven game clock.

#include "control_fixture.h"

namespace kovrane::test {

struct HuntFixture : ControlFixture {
    HuntFixture() {
        g->world.map.mapId = 1;
        g->now = 100;
        g->control.autoHuntSettings.loaded = true;  // the defaults, never a file another test left
        PlayerMotion& m = g->control.motion;
        m.initialised = 1;
        m.x = m.y = 10;
    }
    AutoHunt& hunt() { return g->control.autoHunt; }
    AutoHuntRun& run() { return g->control.autoHuntRun; }
    AutoHuntSettings& settings() { return g->control.autoHuntSettings; }
    // A run as the start leaves it: the records fresh, the centre on the own cell.
    void startRun() {
        run() = {};
        g->resetIntent();
        AutoHunt& h = hunt();
        h.running = true;
        h.serverState = -1;
        h.startMapId = 1;
        h.centreX = h.centreY = 10;
        h.startTime = g->now;
        g->options.toggles[4] = 1;
    }
    // One decision now (the think timer runs out at once), after the clock moved by seconds.
    void think(float seconds = 0) {
        g->now += seconds;
        hunt().thinkTimer = 0;
        g->tickAutoHunt(0);
    }
    Entity& monster(int32_t id, float x, float y, const std::string& name = "mob") {
        Entity& e = putEntity(id, KindMonster, x, y);
        e.name = name;
        return e;
    }
    Entity& item(int32_t id, float x, float y, const std::string& name) {
        Entity& e = putEntity(id, KindItem, x, y, 1);
        e.name = name;
        return e;
    }
    // The eight cells around (x, y) no longer walkable.
    void wallAround(int32_t x, int32_t y) {
        WalkMap& w = g->world.map.walk;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                const uint64_t i = static_cast<uint64_t>(y + dy) * w.width + (x + dx);
                w.bits[i >> 3] &= static_cast<uint8_t>(~(1u << (i & 7)));
            }
    }
    bool ignored(int32_t id) const { return g->control.autoHunt.ignoreUntil.count(id) > 0; }
    float ignoredFor(int32_t id) const { return g->control.autoHunt.ignoreUntil.at(id) - g->now; }
};

}  // namespace kovrane::test
