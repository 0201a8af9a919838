#include "items/ItemGrade.h"

namespace kovrane {

namespace {
constexpr uint32_t packed(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; }
}  // namespace

uint32_t itemGradeColor(int32_t grade) {
    switch (grade) {
    case 1:
    case 8:
    case 10:
        return packed(255, 90, 255);
    case 2:
    case 11:
    case 15:
        return packed(120, 120, 255);
    case 3:
    case 12:
        return packed(255, 255, 0);
    case 4:
        return packed(255, 255, 180);
    case 5:
        return packed(171, 255, 110);
    case 9:
        return packed(0, 255, 246);
    case 14:
        return packed(181, 106, 255);
    default:
        return packed(255, 255, 255);
    }
}

}  // namespace kovrane
