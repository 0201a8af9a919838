/*
 * Builds triangle fans for round pictures and clockwise sweeps, and draws pictures, item tiles and
 * HUD buttons. The two vertex builders need no renderer; the Game methods check the picture first,
 * then hand the fan to renderGeometry. Psi icons and full item tiles end in drawRoundPicture,
 * while other items go through drawIcon. Whether an item is a full tile is read from a table that
 * a pixel callback fills, so the answer may arrive some draws later. Colour and alpha modulation
 * belong to the texture, so a method that sets them puts 255 back before it returns.
 */
#include "hud/HudWidgets.h"

#include "assets/Draw.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/ItemTiles.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kovrane {

namespace {

constexpr SDL_Color whiteVertex{255, 255, 255, 255};

SDL_Color unpackColour(uint32_t c) {
    const TextColor t = unpackTextColor(c);
    return SDL_Color{t.r, t.g, t.b, t.a};
}

// Part of the texture a unit square's coordinates map into: the centred square, or the whole picture.
struct TexWindow {
    float u0 = 0, v0 = 0, uw = 1, vh = 1;
};
// Texture window of the largest centred square: a 200 x 100 picture gives s = 100, u0 = 0.25, v0 =
// 0, uw = 0.5 and vh = 1. Sizes below 1 count as 1, which keeps the divisions defined.
TexWindow centredSquare(int32_t pictureW, int32_t pictureH) {
    const float w = static_cast<float>(std::max(pictureW, 1)), h = static_cast<float>(std::max(pictureH, 1));
    const float s = std::min(w, h);
    return TexWindow{(w - s) / (2 * w), (h - s) / (2 * h), s / w, s / h};
}

SDL_Vertex vertex(float x, float y, float u, float v, SDL_Color colour) {
    return SDL_Vertex{SDL_FPoint{x, y}, colour, SDL_FPoint{u, v}};
}

bool hasTexture(const Picture* picture) { return picture && picture->texture; }

}  // namespace

namespace hud {

std::vector<SDL_Vertex> roundPictureVertices(Rect rect, int32_t pictureW, int32_t pictureH, SDL_Color colour) {
    std::vector<SDL_Vertex> out;
    if (rect.w <= 0 || rect.h <= 0) return out;
    const float cx = rect.x + rect.w / 2.0f, cy = rect.y + rect.h / 2.0f;
    const float m = std::min(rect.w, rect.h) / 2.0f;
    const TexWindow t = centredSquare(pictureW, pictureH);
    // Step i lies i x 7.5 degrees round the circle. The same cosine and sine give the place and,
    // mapped from -1..1 to 0..1, the spot in the texture window, so the picture is not stretched.
    auto point = [&](int i) {
        const double a = i * 2 * std::numbers::pi / roundPictureTriangles;
        const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        return vertex(cx + c * m, cy + s * m, (c * 0.5f + 0.5f) * t.uw + t.u0, (s * 0.5f + 0.5f) * t.vh + t.v0,
                      colour);
    };
    out.reserve(3 * roundPictureTriangles);
    const SDL_Vertex centre = vertex(cx, cy, 0.5f, 0.5f, colour);
    // Neighbouring triangles share the point i + 1, and point(48) comes round to the start, which
    // closes the circle.
    for (int i = 0; i < roundPictureTriangles; ++i) {
        out.push_back(centre);
        out.push_back(point(i));
        out.push_back(point(i + 1));
    }
    return out;
}

std::vector<SDL_Vertex> sweepVertices(Rect rect, int32_t pictureW, int32_t pictureH, float fraction, bool round) {
    std::vector<SDL_Vertex> out;
    // NaN has to go first: clamp would let it through, and it would then reach the conversion to
    // int below.
    if (std::isnan(fraction)) return out;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0 || rect.w < 1 || rect.h < 1) return out;
    const float cx = rect.x + rect.w / 2.0f, cy = rect.y + rect.h / 2.0f;
    const float rx = round ? std::min(rect.w, rect.h) / 2.0f : rect.w / 2.0f;
    const float ry = round ? rx : rect.h / 2.0f;
    const TexWindow t = round ? centredSquare(pictureW, pictureH) : TexWindow{};
    // A quarter gives ceil(16) = 16 triangles; 0.01 gives ceil(0.64) = 1, raised to 2. The angle
    // step divides by n, so it must not be 0.
    const int n = std::max(static_cast<int>(std::ceil(sweepMaxTriangles * fraction)), 2);
    const double sweep = 2 * std::numbers::pi * fraction;
    // Angle 0 points up and grows clockwise; off the circle the point runs along the rect's border.
    auto point = [&](int i) {
        const double a = sweep * i / n;
        const double s = std::sin(a), c = std::cos(a);
        // Stretches the unit direction until its longer component is 1. At 45 degrees both are
        // 0.707, k is 1.414 and the point lands on the corner. The larger of the two is at least
        // 0.707, so the division is defined.
        const double k = round ? 1.0 : 1.0 / std::max(std::fabs(c), std::fabs(s));
        const float sx = static_cast<float>(s * k), cy2 = static_cast<float>(-c * k);
        return vertex(cx + sx * rx, cy + cy2 * ry, (sx * 0.5f + 0.5f) * t.uw + t.u0,
                      (cy2 * 0.5f + 0.5f) * t.vh + t.v0, whiteVertex);
    };
    out.reserve(3 * n);
    const SDL_Vertex centre = vertex(cx, cy, 0.5f * t.uw + t.u0, 0.5f * t.vh + t.v0, whiteVertex);
    for (int i = 0; i < n; ++i) {
        out.push_back(centre);
        out.push_back(point(i));
        out.push_back(point(i + 1));
    }
    return out;
}

}  // namespace hud

void Game::drawRoundPicture(Picture* picture, Rect rect, uint32_t colour) {
    if (!hasTexture(picture) || rect.w <= 0 || rect.h <= 0) return;
    if (picture->trimmed) {
        // Its transparent border is gone: drawn whole, in the asked colour.
        const SDL_Color c = unpackColour(colour);
        // Here the colour travels as texture modulation, because the picture is drawn as a plain
        // rect without vertices of its own.
        SDL_SetTextureColorMod(picture->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(picture->texture, c.a);
        drawPictureRect(renderer, picture->texture, nullptr, SDL_Rect{rect.x, rect.y, rect.w, rect.h});
        // The texture is shared by whoever draws this picture next; without the reset they would
        // inherit this tint and alpha.
        SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture->texture, 255);
        return;
    }
    // The colour sits in the vertices on this path, so the texture's modulation is left alone.
    const std::vector<SDL_Vertex> fan =
        hud::roundPictureVertices(rect, picture->width, picture->height, unpackColour(colour));
    SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_BLEND);
    renderGeometry(renderer, picture->texture, fan.data(), static_cast<int>(fan.size()), nullptr, 0);
}

void Game::drawPictureSweep(Picture* picture, Rect rect, float fraction, bool round) {
    // A trimmed picture gets no sweep at all, unlike in drawRoundPicture, which draws it whole.
    if (!hasTexture(picture) || picture->trimmed) return;
    const std::vector<SDL_Vertex> sector = hud::sweepVertices(rect, picture->width, picture->height, fraction, round);
    if (sector.empty()) return;
    SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_BLEND);
    renderGeometry(renderer, picture->texture, sector.data(), static_cast<int>(sector.size()), nullptr, 0);
}

void Game::drawPsiIcon(int32_t id, Rect rect, bool dimmed) {
    const std::string number = std::to_string(id);
    Picture* picture = assets.textureNotUrgent("psi_round/psi" + number + ".png");
    // Falls back to the item picture while the round one has no texture. If neither has one,
    // drawRoundPicture returns without drawing.
    if (!hasTexture(picture)) picture = itemPicture("psi/psi" + number + ".png");
    drawRoundPicture(picture, rect, dimmed ? packTextColor(70, 70, 70) : hud::white);
}

void Game::drawPsiIconInset(int32_t id, Rect rect, bool dimmed) {
    // The side is two thirds of the width on both axes, so the icon stays square in a taller rect:
    // a width of 60 gives 40, set in by 10 on the left.
    const int32_t d = (2 * rect.w) / 3;
    drawPsiIcon(id, Rect{rect.x + (rect.w - d) / 2, rect.y + (rect.h - d) / 2, d, d}, dimmed);
}

void Game::drawItemTile(const ItemRecord& r, Rect rect) {
    if (r.itemId < 0 || r.count <= 0) return;
    const ItemInfo* info = data.findItem(r.itemId);
    if (!info || info->pic < 0) return;
    const std::string name = itemPictureName(info->pic);
    Picture* picture = itemPicture(name);
    if (!hasTexture(picture)) return;

    const int32_t cls = info->cls;
    // Greying applies to classes 1, 2, 4 and 8 when durability is used up. Classes 1 and 2 are
    // also greyed at charge 0, but only if the item's info has a charge above 0; class 4 with
    // durability left stays bright whatever its charge.
    const bool wears = cls == 1 || cls == 2 || cls == 4 || cls == 8;
    const bool charged = (cls == 1 || cls == 2) && info->charge > 0;
    const bool greyed = wears && (r.durability <= 0 || (charged && r.charge <= 0));

    hud::TileClass tile = hud::tileClass(info->pic);
    if (tile == hud::TileClass::unknown) {
        // The recoloured copy is only asked for its pixels: the callback may run on a decoder thread.
        const std::string hd = itemHdPictureName(name);
        // Captures nothing, so it holds no reference to this call's locals when it runs later; the
        // picture number arrives as an argument.
        static const Recolour classify = [](uint8_t* pixels, int w, int h, int pitch, int pictureNumber) {
            hud::storeTileClass(pictureNumber, hud::isFullTile(pixels, w, h, pitch));
        };
        assets.tintedTexture(assets.exists(hd) ? hd : name, "tilecheck", classify, info->pic);
        // Read again in case the callback has already run. If the class is still unknown, this
        // draw uses the icon path and the next one asks again.
        tile = hud::tileClass(info->pic);
    }
    if (tile == hud::TileClass::tile) {
        drawRoundPicture(picture, rect, greyed ? packTextColor(90, 90, 90, 200) : hud::white);
        return;
    }
    // An icon that is no full tile takes 86 percent of the width: 50 gives 43, set in by 3.
    const int32_t a = rect.w * 86 / 100;
    // The drawIcon call passes no colour, so the greying is put on the texture before it and taken
    // off after it.
    if (greyed) {
        SDL_SetTextureColorMod(picture->texture, 90, 90, 90);
        SDL_SetTextureAlphaMod(picture->texture, 165);
    }
    drawIcon(name, rect.x + (rect.w - a) / 2, rect.y + (rect.h - a) / 2, a, a);
    if (greyed) {
        SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture->texture, 255);
    }
}

void Game::drawHudButton(const std::string& piece, const std::string& icon, Rect rect, const std::string& label,
                         bool selected, int32_t textSize, bool dimmed) {
    // Lives until the method returns, so it spans the early returns below as well.
    PressScope press(*this, rect, 0);
    const KitPiece* iconPiece = icon.empty() ? nullptr : ui.kit.find(icon);
    const bool tileIcon = iconPiece && iconPiece->fromKit && iconPiece->file.find("/tile_") != std::string::npos;
    drawShadow(rect, !tileIcon, 255);

    // A kit tile brings its own face, so no button piece is drawn under it. Its label hangs from
    // the rect's bottom edge at size 12, whatever textSize says, and the label "···" is left out.
    if (tileIcon) {
        drawSkinPiece(icon, rect, 255, hud::white);
        if (selected && !drawSkinPiece("hud_menu_sel", rect)) drawMobilePicture("slot_square", rect);
        if (label != "···") drawOutlinedText(label, rect.x + rect.w / 2, rect.y + rect.h, selected ? hud::gold : hud::white, 12);
        return;
    }

    // The face falls back in order: the "_on" piece when selected, the plain piece, then a mobile
    // picture.
    bool face = selected && drawSkinPiece(piece + "_on", rect);
    if (!face) face = drawSkinPiece(piece, rect);
    if (!face) drawMobilePicture(selected && piece != "hud_menu_btn" ? "radio_on" : "skill_slot", rect);

    if (!icon.empty()) {
        // The icon takes nine sixteenths of the width: 64 gives 36, set in by 14. Once it is drawn
        // the method returns, so the label appears only when there is no icon or its piece could
        // not be drawn.
        const int32_t v = rect.w * 9 / 16;
        const Rect square{rect.x + (rect.w - v) / 2, rect.y + (rect.h - v) / 2, v, v};
        const uint32_t tint = selected && !kitHasPiece(ui.kit, "win_panel_glass") ? packTextColor(255, 230, 160) : hud::white;
        if (drawSkinPiece(icon, square, dimmed ? 115 : 255, tint)) return;
    }
    // Selected wins over dimmed. The text is raised by two thirds of its size, 10 units for size
    // 15.
    const uint32_t colour = selected ? hud::gold : dimmed ? hud::grey : hud::lightBlue;
    assets.drawText(label, rect.x + rect.w / 2, rect.y + rect.h / 2 - (2 * textSize) / 3, colour, textSize, true, true);
}

}  // namespace kovrane
