#include "core/Game.h"

namespace kovrane {

// The simulation half of a frame. Messages, link checks and the feature ticks
// join here as their subsystems are built.
void Game::update(float dt) {
    now += dt;
    if (inBackground) return;

    if (noticeSeconds > 0) {
        noticeSeconds -= dt;
        if (noticeSeconds <= 0) noticeText.clear();
    }

    if (!shotPath.empty() && now > shotAt) {
        render();
        saveScreenshot();
        quitRequested = true;
    }
}

}  // namespace kovrane
