/*
 * Draws the windows once per frame. drawWindows clears the item tip, opens a PresentPass and walks
 * the table's rows in draw order; each row's mode decides whether its drawer is wrapped in a
 * WindowScope or opens one itself through drawInWindowScope. Both scope types pair their begin and
 * end calls by constructor and destructor. The item detail comes last, over the windows, since
 * their drawers supply its tip.
 */
#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Present.h"
#include "ui/WindowTable.h"

#include <algorithm>
#include <optional>

// The fixed order in which the open feature windows are drawn every frame.
namespace kovrane {

// At a width of 1280 this is 72; a view narrower than 1136 gives a negative offset.
int32_t windowFrameLeft() { return (ScreenMetrics::width - 1136) / 2; }

int32_t rightColumnX() {
    const int32_t w = ScreenMetrics::width;
    // The safe margin counts once it exceeds 33: a width of 1280 gives 808 without one and 791
    // with 50. Narrow views stop at 480.
    return std::max(480, std::min(w - ScreenMetrics::safeRight - 439, w - 472));
}

void Game::reportWindowDraw(const char* drawer) {
    if (ui.windowDrawHook) ui.windowDrawHook(drawer);
}

bool Game::reportWindowClick(const char* handler, bool taken) {
    if (ui.windowClickHook) ui.windowClickHook(handler);
    // Passes the handler's answer through unchanged, so a click can be reported within a return
    // statement.
    return taken;
}

namespace {

// One window's present scope: opened before its drawer, ended after it, also when the drawer throws.
struct WindowScope {
    Game& g;
    int32_t id;
    bool on;
    std::optional<PresentScope> present;
    WindowScope(Game& game, int32_t windowId, bool open = true) : g(game), id(windowId), on(open) {
        if (!on) return;
        if (g.ui.presentScopeHook) g.ui.presentScopeHook(id, true);
        present.emplace(g, static_cast<uint32_t>(id));
    }
    ~WindowScope() {
        // Ended by hand because a member would otherwise outlive this body, and the closing hook
        // has to come after the present scope.
        present.reset();
        if (on && g.ui.presentScopeHook) g.ui.presentScopeHook(id, false);
    }
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;
};

struct PresentPass {
    Game& g;
    explicit PresentPass(Game& game) : g(game) {
        if (g.ui.presentPassHook) g.ui.presentPassHook(0);
        g.presentPass(0);
    }
    ~PresentPass() {
        // The reverse of the constructor's order, so the hooks enclose both calls.
        g.presentPass(1);
        if (g.ui.presentPassHook) g.ui.presentPassHook(1);
    }
    PresentPass(const PresentPass&) = delete;
    PresentPass& operator=(const PresentPass&) = delete;
};

}  // namespace

void drawInWindowScope(Game& g, int32_t id, void (Game::*drawer)()) {
    WindowScope scope(g, id);
    (g.*drawer)();
}

// Later windows are drawn over earlier ones; the click router offers clicks to the late ones first.
void Game::drawWindows() {
    ui.itemTip.shown = false;
    ui.itemTip.anchorShown = false;
    ui.popupKeep.clear();
    PresentPass pass(*this);
    for (const WindowRow* row : windowDrawOrder()) {
        const bool open = row->isOpen(*this);
        switch (row->drawMode) {
        case WindowDraw::ifOpen:
            if (open) {
                WindowScope scope(*this, row->id);
                row->draw(*this);
            }
            break;
        case WindowDraw::always: {
            // The drawer runs for a closed window too, but the scope then does nothing.
            WindowScope scope(*this, row->id, open);
            row->draw(*this);
            break;
        }
        case WindowDraw::own:
            if (open) row->draw(*this);
            break;
        }
    }
    // Still inside the pass, which ends when the method returns.
    drawItemDetail();
}

}  // namespace kovrane
