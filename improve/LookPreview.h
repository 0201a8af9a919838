#pragma once
// The size and place of a transformation's figure standing in a box.

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

// The figure's scale: tall looks fit 80 % of the box's height, wide ones 95 % of its width, never above largest.
float lookPreviewScale(float scale, float largest, int32_t lookTop, Rect box);

struct PreviewPlace {
    float x = 0, y = 0, w = 0, h = 0;
};
// A layer of size w x h with its pivot, placed so the pivot stands 8 units above the box's bottom centre.
PreviewPlace lookPreviewPlace(Rect box, float s, float pivotX, float pivotY, int32_t w, int32_t h);

}  // namespace kovrane
