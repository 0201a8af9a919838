// temporary until the combat services (buff groups) land
#include "control/AutoHuntPanel.h"
#include "core/Game.h"

namespace kovrane {

int32_t buffGroupOf(int32_t id) {
    switch (id) {
    case 1: case 6: case 11: case 12: case 16: case 19: case 20: case 30: return 1;
    case 13: case 14: case 15: return 2;
    default: return 0;
    }
}

}  // namespace kovrane
