#pragma once
// The world draw list and the world camera as plain data and functions: the
// order items are drawn in, where each lands on the screen, what is culled and
// how the renderer switches to the world view.

#include <cstdint>
#include <vector>

struct SDL_Texture;
struct SDL_Renderer;

namespace kovrane {

struct DrawItem {
    SDL_Texture* texture = nullptr;  // borrowed from the picture cache
    int32_t src[4] = {0, 0, 0, 0};   // x, y, w, h in the texture
    float x = 0, y = 0;              // world position (x right, y up)
    float pivotX = 0, pivotY = 0;    // pixels from the top-left corner to the position
    int32_t w = 0, h = 0;            // drawn size in pixels
    int32_t layer = 0;               // lower first: -2 ground, -1 map shadows, 0 objects and characters
    float key = 0;                   // inside a layer, larger first
    uint8_t alpha = 255;
    uint8_t additive = 0;
    float angle = 0;
};

inline constexpr int32_t groundLayer = -2;
inline constexpr int32_t mapShadowLayer = -1;
inline constexpr int32_t worldUnitPx = 64;

// Stable: layer ascending, then key descending; equal items keep their order.
void sortDrawItems(std::vector<DrawItem>& items);

// What the camera transform reads.
struct WorldCamera {
    float cameraX = 0, cameraY = 0;   // world units
    float shakeX = 0, shakeY = 0;     // pixels
    float hitFeelX = 0, hitFeelY = 0; // pixels
    float viewScale = 1;
    bool worldViewportSet = false;
    float viewW = 960, viewH = 640;   // logical view size
};

struct ScreenPoint {
    float x = 0, y = 0;
};
ScreenPoint worldToScreen(const WorldCamera& cam, float x, float y);

// Where one item is drawn: its destination rectangle, or culled.
struct DrawPlacement {
    bool culled = false;
    float left = 0, top = 0, width = 0, height = 0;
};
DrawPlacement placeDrawItem(const DrawItem& item, const WorldCamera& cam);

// Switching the renderer between the UI view and the world view.
struct ViewportInput {
    bool currentlySet = false;
    float viewScale = 1;
    float uiScale = 1;
    int32_t viewOffsetX = 0, viewOffsetY = 0;
    int32_t renderInset = 0;
    int32_t frameViewW = 960, frameViewH = 640;
};
struct ViewportChange {
    bool flagChanges = false;     // worldViewportSet takes the new value
    bool rendererChanges = false; // scale and viewport below are applied
    float rendererScale = 1;
    int32_t x = 0, y = 0, w = 0, h = 0;
};
ViewportChange worldViewportFor(bool on, const ViewportInput& in);
// Sets the renderer's scale and viewport (clip removed) when the change asks for it.
void applyWorldViewport(SDL_Renderer* renderer, const ViewportChange& change);

// Sorts the list and draws every item that is not culled through the picture
// wrappers; alpha and blending set for an item are put back after it.
void drawSortedItems(SDL_Renderer* renderer, std::vector<DrawItem>& items, const WorldCamera& cam);

}  // namespace kovrane
