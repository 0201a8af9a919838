#include "assets/Assets.h"

namespace kovrane {

void Assets::start(SDL_Renderer* r, const std::string& folder) {
    renderer = r;
    baseFolder = folder;
}

void Assets::pump(double) {}

void Assets::dropTextures() {
    textureCount = 0;
    bytesInUse = 0;
}

}  // namespace kovrane
