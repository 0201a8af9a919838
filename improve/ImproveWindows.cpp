#include "core/Game.h"
#include "net/Messages.h"

// Least stand-ins of the item improvement windows (gacha): the place those windows will be built.
namespace kovrane {

// Called every frame; it decides itself whether to draw.
void Game::drawGachaWindow() {
    reportWindowDraw("gacha");
}
bool Game::onGachaWindowClick(uint64_t) {
    reportWindowClick("gacha");
    return true;
}

// The first catalogue entry of that id; the catalogue comes with the gacha's reply.
const TransformKind* Game::findTransformKind(int32_t id) const {
    for (const TransformKind& k : improve.gacha.catalogue)
        if (k.id == id) return &k;
    return nullptr;
}

}  // namespace kovrane
