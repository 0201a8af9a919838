/*
 * Offers the picture calls of Assets as a set of callbacks, which the world frame hands to the
 * map's drawing.
 */
#include "assets/Assets.h"
#include "world/World.h"

namespace kovrane {

namespace {
// A picture without a texture reads as none, so callers need only one test.
std::optional<WorldPicture> seen(const Picture* p) {
    if (!p || !p->texture) return std::nullopt;
    return WorldPicture{p->texture, p->width, p->height};
}
}  // namespace

// The callbacks hold a reference to assets, which must outlive them.
WorldPictures worldPicturesOf(Assets& assets) {
    WorldPictures w;
    w.textureNoWait = [&assets](const std::string& n) { return seen(assets.textureNoWait(n)); };
    w.textureNotUrgent = [&assets](const std::string& n) { return seen(assets.textureNotUrgent(n)); };
    w.isKnownMissing = [&assets](const std::string& n) { return assets.isKnownMissing(n); };
    w.queueDecode = [&assets](const std::string& n) { assets.queueDecode(n, false); };
    w.prefetchObjectPicture = [&assets](const std::string& n) { assets.prefetchObjectPicture(n); };
    return w;
}

}  // namespace kovrane
