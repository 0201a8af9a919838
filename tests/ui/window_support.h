#pragma once
// Shared by the window manager, click router and inventory click tests: a world game
// on a 1136-wide view with a scripted link, and framed requests to compare with.

#include "tests/support/DrawnGame.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kovrane::test {

// A whole request as it goes on the wire: u16 length, opcode, payload.
inline Packet frameOf(uint8_t opcode, std::initializer_list<uint8_t> payload) {
    return makePacket(opcode, std::vector<uint8_t>(payload));
}

struct WindowFixture : ::testing::Test {
    MetricsGuard guard;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;

    void SetUp() override {
        ScreenMetrics::width = 1136;  // the window frame's left offset is 0
        ScreenMetrics::height = 640;
        ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1.0f;
        link.install(*g);
    }
    bool click(int32_t x, int32_t y) { return g->onWindowClick(packClick(x, y)); }
    // One frame of the social panel in view coordinates, as the window pass draws it.
    void drawPanel(HeadlessSdl& sdl) {
        drawWindowsOn(*g, sdl.renderer);
        startWindowFrame(*g, sdl.renderer);
        g->drawGuildWindow();
    }
    // The tap box (not a blocker) with exactly that rect, or none.
    const TapBox* boxAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
    std::vector<Packet> sentSince(size_t n) const { return {link.sent.begin() + static_cast<long>(n), link.sent.end()}; }
};

}  // namespace kovrane::test
