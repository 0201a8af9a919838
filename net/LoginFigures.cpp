// The pictures of the pre-game screens: the backdrop, the standing character figure and the
// composed face. The figure and the face are also drawn by the equipment windows and the HUD.

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "core/Game.h"
#include "net/LoginFigures.h"
#include "ui/Fill.h"
#include "world/Appearance.h"
#include "world/Guardian.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

// The result is in drawing order, the first number lowest. The offsets leave six numbers each for
// looks[3] and looks[2], five for looks[1] and looks[4] and four for looks[5]; a larger value
// would pick another part's picture. Looks {1, 2, 0, 3, 1, 0} give 144, 152, 147, 133, 136.
std::array<int32_t, 5> faceNumbers(const std::array<int32_t, 6>& looks) {
    const int32_t base = looks[0] == 1 ? 130 : 104;
    return {looks[1] + base + 12, looks[4] + base + 21, looks[5] + base + 17, looks[3] + base, looks[2] + base + 6};
}

// Pads to three digits: 7 gives f007.png.
std::string facePicture(int32_t number) {
    char name[48];
    std::snprintf(name, sizeof name, "ui_res/nRes/Face800/f%03d.png", number);
    return name;
}

uint32_t newCharacterAppearance(int32_t cls, int32_t gender, int32_t hairChoice) {
    static const int32_t hair[2][6] = {{1, 0, 1, 0, 3, 1}, {0, 2, 3, 2, 2, 1}};
    const int32_t g = gender == 1 ? 1 : 0;
    // Hair takes bits 25 and 26, right below the gender bit 27, so the table must keep to values 0
    // to 3. Class 2, gender 1 and choice 2 pick hair 3 and give 0x0F2F100F.
    const uint32_t value = static_cast<uint32_t>(std::clamp(hair[g][std::clamp(hairChoice, 0, 5)], 0, 5));
    uint32_t code = 15u | 0u << 4 | 0u << 8 | 1u << 12 | 15u << 16 | 1u << 24;
    code |= (static_cast<uint32_t>(std::clamp(cls, 0, 3)) & 3u) << 20;
    code |= value << 25;
    if (g == 1) code |= 1u << 27;
    return code;
}

void Game::drawLoginBackdrop(int32_t width, int32_t height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (Picture* bg = mobileImage("bg_hangar"); bg && bg->texture && bg->width > 0 && bg->height > 0) {
        // The larger ratio fills the screen and lets the picture run over the edges, centred. An
        // 800 x 600 picture on 1600 x 1000 is scaled by 2 to 1600 x 1200 and starts at y = -100.
        const float s = std::max(w / bg->width, h / bg->height);
        const float dw = bg->width * s, dh = bg->height * s;
        drawPicture(renderer, bg->texture, nullptr, SDL_FRect{(w - dw) / 2, (h - dh) / 2, dw, dh}, 0);
        return;
    }
    if (Picture* old = assets.textureNotUrgent("ui/scene_login.png"); old && old->texture) {
        // The old backdrop is drawn as if it were 800 x 600.
        const float s = std::max(w / 800, h / 600);
        const float dw = 800 * s, dh = 600 * s;
        drawPicture(renderer, old->texture, nullptr, SDL_FRect{(w - dw) / 2, (h - dh) / 2, dw, dh}, 0);
    }
    // Reached only without the first backdrop, so this fill lies over the old picture or, if that
    // is not loaded either, over the bare screen.
    fillRectBlended(renderer, Rect{0, 0, width, height}, 0u | 205u << 24);
}

void Game::drawAvatarPreview(uint32_t appearance, int32_t x, int32_t y, float scale, const int32_t* partValues,
                             bool noForce) {
    Looks& looks = world.looks;
    DrawItem suit[2];
    // When there are such layers they are the whole figure, and the part layers below are not
    // drawn.
    if (const int32_t n = looks.ebodyLayers(assets, appearance, now, suit); n > 0) {
        const float s = scale * 0.62f;
        for (int32_t i = 0; i < n; ++i) {
            const DrawItem& it = suit[i];
            if (!it.texture) continue;
            const SDL_Rect src{it.src[0], it.src[1], it.src[2], it.src[3]};
            if (it.additive) SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_ADD);
            // The pivot lands on (x, y). At scale 2, s is 1.24, so a pivotX of 50 puts the left
            // edge 62 to the left of x.
            drawPicture(renderer, it.texture, &src,
                        SDL_FRect{x - s * it.pivotX, y - s * it.pivotY, s * it.w, s * it.h}, 0);
            // The blend mode belongs to the texture, not to this one draw, so it is put back for
            // the next user.
            if (it.additive) SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_BLEND);
        }
        return;
    }
    std::vector<DrawItem> parts;
    avatarPartLayers(appearance, scale, partValues, noForce, parts);
    for (const DrawItem& it : parts) {
        const SDL_Rect src{it.src[0], it.src[1], it.src[2], it.src[3]};
        drawPicture(renderer, it.texture, &src, SDL_FRect{x - scale * it.pivotX, y - scale * it.pivotY, scale * it.w, scale * it.h}, 0);
    }
}

void Game::avatarPartLayers(uint32_t appearance, float scale, const int32_t* partValues, bool noForce,
                            std::vector<DrawItem>& out) {
    int32_t folder = 0;
    std::vector<std::string> keys = playerPartKeys(appearance, folder);
    // Null means the parts come from the appearance alone; otherwise four values must be readable.
    if (partValues) {
        EntityGear options;
        std::copy(partValues, partValues + 4, options.parts);
        addDefaultParts(keys, options, partValues, noForce);
    }
    const int32_t frame = static_cast<int32_t>(now * 5);
    for (const std::string& key : keys) {
        // Keyed by appearance and part, so figures with different looks do not share a held frame.
        // The entry is created on first use.
        HeldFrame& held = net.previewHeldFrames[std::to_string(appearance) + "/" + key];
        DrawItem it;
        if (world.looks.partFrameTexture(assets, folder, key, "idle", 0, frame, it, scale > 2, &held) && it.texture)
            out.push_back(it);
    }
}

void Game::loadFace(const std::array<int32_t, 6>& looks, Rect rect) {
    // The smaller ratio keeps the whole 158 x 176 canvas inside rect, centred. All parts are drawn
    // over this same canvas, which keeps them lined up; a part without a texture is skipped and
    // the others still show.
    const float s = std::min(rect.w / 158.0f, rect.h / 176.0f);
    const float w = 158 * s, h = 176 * s;
    const SDL_FRect canvas{rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
    for (int32_t number : faceNumbers(looks)) {
        Picture* p = assets.textureNotUrgent(facePicture(number));
        if (p && p->texture) drawPicture(renderer, p->texture, nullptr, canvas, 0);
    }
}

void Game::drawFace(const std::array<int32_t, 6>& looks, Rect rect) {
    // Same order as loadFace, but each part goes through drawRoundPicture with the full rect.
    for (int32_t number : faceNumbers(looks))
        if (Picture* p = assets.textureNotUrgent(facePicture(number)); p && p->texture) drawRoundPicture(p, rect);
}

}  // namespace kovrane
