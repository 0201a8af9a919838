#pragma once
// The aura layer's rule tables and arithmetic as plain functions: the two kinds, their glow stamps,
// the frame and picture window of an entity, the layer hash and the sheet size.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct DrawItem;

struct AuraStamp {
    float dx, dy;
    uint8_t alpha;
};

struct AuraKindInfo {
    std::vector<std::string> sheetPictures;  // 8 frames
    std::vector<std::string> plainPictures;  // 8 frames
    float secondsPerFrame;
    float scrollSpeed;  // pixels per second
    uint8_t itemAlpha[3];
    float plainAnchor, plainReference;
    std::vector<AuraStamp> stamps;
};
// 0 sun, 1 moon.
const AuraKindInfo& auraKind(int32_t kind);

// The world box a cell shows and where the entity stands in it.
inline constexpr int32_t auraCellW = 144, auraCellH = 200;
inline constexpr float auraAnchorX = 72, auraAnchorY = 170;

// Ids come as u32 and can be large: every result is within its range.
int32_t auraFrameIndex(float time, float secondsPerFrame, uint32_t id);
int32_t auraWindowX(uint32_t id, int32_t pictureWidth);                               // 0..width-145
int32_t auraWindowY(float time, float speed, uint32_t id, int32_t pictureHeight);  // 0..height-201

uint64_t auraLayerHash(int32_t kind, const DrawItem* layers, int32_t count);

struct AuraSheetSize {
    int32_t rows = 0, slots = 0, width = 0, height = 0, cellW = 0, cellH = 0;
    double megabytes = 0;  // both sheets
};
AuraSheetSize auraSheetSize(int32_t slotsWanted, float scale);

}  // namespace kovrane
