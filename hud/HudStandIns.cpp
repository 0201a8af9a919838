#include "assets/Draw.h"
#include "core/Game.h"
#include "hud/HudWindows.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"

#include <SDL.h>

// Least stand-ins of the HUD services that world control calls: the centre notices and the chat
// input's tap. The HUD's own code replaces them.
namespace kovrane {

// The server's centre texts, newest lowest, each for centreNoticeSeconds from its first frame.
void Game::drawCentreNotices() {
    auto& list = hud.centreNotices;
    for (CentreNotice& n : list)
        if (n.start < 0) n.start = now;
    std::erase_if(list, [this](const CentreNotice& n) { return now - n.start >= hud::centreNoticeSeconds; });
    const int32_t x = ScreenMetrics::width / 2;
    int32_t y = ScreenMetrics::height / 4;
    for (const CentreNotice& n : list) {
        drawOutlinedText(n.text, x, y, 0xFF50E6FFu, 22);
        y += 30;
    }
}

bool Game::tapChatInput(Point) { return false; }  // the chat strip comes with the HUD

}  // namespace kovrane
