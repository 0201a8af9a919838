// temporary until World frame with its pass order, target ring and floating texts lands
#include "core/Game.h"
#include "ui/Metrics.h"

namespace kovrane {

ScreenPoint Game::worldToScreen(float x, float y) const {
    WorldCamera cam;
    cam.cameraX = cameraX;
    cam.cameraY = cameraY;
    cam.viewScale = viewScale();
    cam.worldViewportSet = worldViewportSet;
    cam.viewW = static_cast<float>(ScreenMetrics::width);
    cam.viewH = static_cast<float>(ScreenMetrics::height);
    return kovrane::worldToScreen(cam, x, y);
}

}  // namespace kovrane
