/*
 * Maps an item grade to its packed text colour through one switch; grades with the same colour
 * share a case group, and a grade not listed, 0 included, comes out white.
 */
#include "items/ItemGrade.h"

#include "assets/Text.h"

namespace kovrane {

uint32_t itemGradeColor(int32_t grade) {
    switch (grade) {
    case 1:
    case 8:
    case 10:
        return packTextColor(255, 90, 255);
    case 2:
    case 11:
    case 15:
        return packTextColor(120, 120, 255);
    case 3:
    case 12:
        return packTextColor(255, 255, 0);
    case 4:
        return packTextColor(255, 255, 180);
    case 5:
        return packTextColor(171, 255, 110);
    case 9:
        return packTextColor(0, 255, 246);
    case 14:
        return packTextColor(181, 106, 255);
    default:
        return packTextColor(255, 255, 255);
    }
}

}  // namespace kovrane
