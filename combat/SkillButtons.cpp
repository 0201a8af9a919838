// The touch HUD's skill buttons: the psionic's icon, the suggestion for an empty slot, the PP and
// E-BODY warnings and the cooldown sweep with the seconds left.

#include "combat/SkillButtons.h"
#include "core/Language.h"

#include "assets/Draw.h"
#include "core/Game.h"
#include "ui/Kit.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kovrane {

namespace {

constexpr float skillTurn = 2.0f * std::numbers::pi_v<float>;

// The shapes are drawn without a texture, so the texture coordinate stays at zero and only the
// vertex colour counts.
SDL_Vertex skillVertex(float x, float y, SDL_Color c) { return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{0, 0}}; }

// Does nothing without a renderer or vertices, so the empty lists of a finished sweep can be
// passed on as they are. With no texture SDL blends by the renderer's draw mode, so without
// setting it here the translucent veils could cover the icon completely.
void drawSkillShape(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    if (!renderer || vertices.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    renderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                   static_cast<int>(indices.size()));
}

// The warning and cooldown texts: kind 2, outlined in the HUD's dark outline, centred on x.
void drawSkillText(Assets& assets, const std::string& text, int32_t x, int32_t y, int32_t size, TextColor colour) {
    TextStyle style;
    style.fontKind = 2;
    style.size = size;
    style.color = colour;
    style.outlineWidth = 2;
    style.outlineColor = TextColor{5, 7, 10, 191};
    style.align = textAlignCentre;
    assets.drawStyledText(text, x, y, style);
}

}  // namespace

void pieSweepGeometry(Rect rect, float fraction, SDL_Color colour, std::vector<SDL_Vertex>& vertices,
                      std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    // Written as a negated comparison so that a NaN fraction gives an empty shape too.
    if (!(fraction > 0)) return;
    const float cx = rect.x + rect.w / 2.0f, cy = rect.y + rect.h / 2.0f;
    const float r = std::min(rect.w, rect.h) / 2.0f;
    // The step count follows the size of the sector so that the rim stays equally smooth: half a
    // turn gets 32 steps, and a sliver of 0.05 gets 3.
    int segments = static_cast<int>(64 * fraction);
    if (segments < 4) segments = 3;
    // Screen y grows downwards, so a growing angle runs clockwise and minus a quarter turn is 12
    // o'clock. A fraction of 0.25 starts at 180 degrees, which is 9 o'clock, and ends at 270,
    // which is 12. The fraction isn't capped here; above 1 the fan would overlap itself and darken
    // twice.
    const float start = (1 - fraction) * skillTurn - skillTurn / 4;
    const float span = fraction * skillTurn;
    vertices.push_back(skillVertex(cx, cy, colour));
    for (int i = 0; i <= segments; ++i) {
        const float a = start + span * static_cast<float>(i) / static_cast<float>(segments);
        vertices.push_back(skillVertex(cx + r * std::cos(a), cy + r * std::sin(a), colour));
    }
    // The rim points are vertices 1 to segments + 1, one more than the triangles, so i + 2 stays
    // inside the list.
    for (int i = 0; i < segments; ++i) indices.insert(indices.end(), {0, i + 1, i + 2});
}

void ringGeometry(Rect rect, float outset, float thickness, SDL_Color colour, std::vector<SDL_Vertex>& vertices,
                  std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    const float cx = rect.x + rect.w / 2.0f, cy = rect.y + rect.h / 2.0f;
    const float outer = std::min(rect.w, rect.h) / 2.0f + outset;
    // A thickness larger than the outer radius gives a full disc instead of an inner edge turned
    // inside out.
    const float inner = std::max(outer - thickness, 0.0f);
    // The first rim position is stored again at the end, so the last quad closes the ring without
    // wrapping its indices.
    for (int i = 0; i <= ringSegments; ++i) {
        const float a = skillTurn * static_cast<float>(i) / ringSegments;
        const float c = std::cos(a), s = std::sin(a);
        vertices.push_back(skillVertex(cx + outer * c, cy + outer * s, colour));
        vertices.push_back(skillVertex(cx + inner * c, cy + inner * s, colour));
    }
    for (int i = 0; i < ringSegments; ++i) {
        // Even vertices lie on the outer edge and odd ones on the inner. Each step joins two
        // neighbouring pairs with two triangles; the last uses up to 2 * 63 + 3 = 129 of the 130
        // vertices.
        const int o = 2 * i;
        indices.insert(indices.end(), {o, o + 1, o + 2, o + 1, o + 3, o + 2});
    }
}

void drawPieSweep(SDL_Renderer* renderer, Rect rect, float fraction, SDL_Color colour) {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    pieSweepGeometry(rect, fraction, colour, vertices, indices);
    drawSkillShape(renderer, vertices, indices);
}

void drawRing(SDL_Renderer* renderer, Rect rect, float outset, float thickness, SDL_Color colour) {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    ringGeometry(rect, outset, thickness, colour, vertices, indices);
    drawSkillShape(renderer, vertices, indices);
}

// Draws in layers: the plain ring picture goes under the icon, while the kit's ring goes over it,
// so its piece can cover the icon's edge. The texts and veils come last.
void Game::drawSkillRing(int32_t slot, Rect rect) {
    const bool kitRing = kitHasPiece(ui.kit, "hud_skill_ring");
    if (!kitRing) drawMobilePicture("skill_ring", rect);
    bool suggestion = false;
    const int32_t p = quickSlotPsionicOrDefault(slot, suggestion);
    Rect icon;
    if (kitRing) {
        icon = skinInnerRect("hud_skill_ring", rect, 0.76f);
    } else {
        // Two thirds of the button's width, centred: a 90 wide button gets a 60 wide icon, 15 in
        // from the left.
        const int32_t d = 2 * rect.w / 3;
        icon = Rect{rect.x + (rect.w - d) / 2, rect.y + (rect.h - d) / 2, d, d};
    }
    if (p >= 0) drawPsiIcon(p, icon, suggestion);
    if (kitRing) drawSkinPiece("hud_skill_ring", rect, 255, 0xFFFFFFFFu);
    if (p < 0) return;
    if (!suggestion) {
        drawCooldownOverlay(p, icon, rect);
        return;
    }
    // An empty slot suggests the server's psionic: from which level, or that it can be learnt.
    int32_t level = 0;
    // With no entry for the psionic the level stays 0, and the text then offers learning; if there
    // are several, the last one counts.
    for (const SlotOrderEntry& e : combat.defaultSlotOrder)
        if (e.psionic == p) level = e.level;
    const bool early = items.level < level;
    const std::string text = early ? "Lv " + std::to_string(level) : (pickLanguage(language, "배우기", "学习"));
    drawSkillText(assets, text, rect.x + rect.w / 2, rect.y + rect.h / 2 - 11, 15,
                  early ? TextColor{255, 255, 255, 255} : unpackTextColor(textGold));
}

// Lays the states over the icon one after another, so several can show at once. The cooldown comes
// last and stays readable above the other veils. An unknown psionic draws nothing.
void Game::drawCooldownOverlay(int32_t psionic, Rect icon, Rect button) {
    const Psionic* p = findPsionic(psionic);
    if (!p) return;
    const int32_t centreX = button.x + button.w / 2;
    const TextColor warning = unpackTextColor(textRed);
    if (items.pp < p->ppCost) {
        drawPieSweep(renderer, icon, 1.0f, SDL_Color{10, 10, 30, 150});
        drawSkillText(assets, std::to_string(p->ppCost), centreX, button.y + button.h - 20, 13, warning);
    }
    if (p->kind == 20 || p->kind == 21) {
        // The alpha swings between 110 and 230 about every 1.6 seconds, as 4 * now passes a full
        // turn in that time.
        const int alpha = static_cast<int>(170 + 60 * std::sin(4 * now));
        drawRing(renderer, icon, 1, 3, SDL_Color{255, 170, 40, static_cast<uint8_t>(std::clamp(alpha, 0, 255))});
        if (combat.combatXp <= 0) {
            drawPieSweep(renderer, icon, 1.0f, SDL_Color{10, 10, 30, 150});
            drawSkillText(assets, "XP 0", centreX, button.y + button.h - 20, 13, warning);
        }
    }
    float length = 0;
    // The call also fills in length, the full cooldown that the remaining time is measured
    // against.
    const float left = combat.cooldownLeft(*p, now, length);
    if (left > 0) {
        // The floor of 0.05 keeps a zero length from dividing, and the cap keeps the sector within
        // one turn. With 3 of 12 seconds left the fraction is 0.25, so the dark part covers 9 to
        // 12 o'clock and shrinks towards 12.
        drawPieSweep(renderer, icon, std::min(left / std::max(length, 0.05f), 1.0f), SDL_Color{0, 0, 0, 165});
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(left));
        drawSkillText(assets, text, centreX, icon.y + icon.h / 2 - 11, 16, TextColor{255, 255, 255, 255});
    }
}

}  // namespace kovrane
