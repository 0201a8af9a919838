#include "assets/Picture.h"

#include <SDL.h>

namespace kovrane {

std::atomic<bool> worldHdHalf{false};

int64_t pictureBytes(const Picture& p) {
    if (!p.texture) return 0;
    if (p.trimmed) return 4ll * p.keptW * p.keptH;
    int32_t d = p.downscale > 1 ? p.downscale : 1;
    return 4ll * (p.width / d) * (p.height / d);
}

SurfaceInfo* surfaceInfo(SDL_Surface* surface) {
    return surface ? static_cast<SurfaceInfo*>(surface->userdata) : nullptr;
}

void freePictureSurface(SDL_Surface* surface) {
    if (!surface) return;
    delete static_cast<SurfaceInfo*>(surface->userdata);
    surface->userdata = nullptr;
    SDL_FreeSurface(surface);
}

bool isUiPicture(std::string_view name) {
    static constexpr std::string_view prefixes[] = {"ui/",  "ui_new/",    "ui_cut/", "ui_res/",
                                                    "ui_windows/", "psi/", "psi_round/", "minimap/"};
    for (std::string_view p : prefixes)
        if (name.starts_with(p)) return true;
    return false;
}

}  // namespace kovrane
