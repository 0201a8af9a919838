/*
 * Decides which material suits which target and which operation number a confirmation stands for,
 * from its arguments alone and with no state kept. The number from chooseUpgradeOperation is what
 * the last two functions test.
 */
#include "improve/UpgradeRules.h"

namespace kovrane {

bool remodelSuits(const ItemRecord& r) {
    int32_t lines = 0;
    for (int i = 0; i < 4; ++i) lines += r.options[i] != 0;
    return r.grade == 2 && lines == 2 && r.count == 1;
}

bool canUpgradeWith(const ItemInfo* info, const ItemRecord& r, int32_t material) {
    if (!info || r.isEmpty() || !idIn(info->wear, 1, 5) || info->sid == 669 || info->sid == 670) return false;
    if (material == 1144) return r.grade == 12 && r.count == 1 && idIn(r.itemId, 1053, 1092);
    if (material == 861) return remodelSuits(r);
    // Must stand before the weapon stone test, which would accept 1012 at any level.
    if ((material == 1012 || material == 1013) && info->level > 50) return false;
    if (isWeaponStone(material)) return info->wear == 1;
    if (material == 846 || material == 848 || material == 1013) return idIn(info->wear, 2, 5);
    return false;
}

int32_t chooseUpgradeOperation(int32_t mode, int32_t kind, const ItemInfo* t, int32_t m, int32_t enhanceCost,
                               bool* rule4) {
    if (rule4) *rule4 = false;
    // These kinds are operation numbers themselves, so they win before the target is looked at. A
    // null target gives wear -1 below, which matches no range.
    if ((mode > 0 && idIn(kind, 16, 23)) || kind == 37) return kind;
    const int32_t wear = t ? t->wear : -1;
    if (idIn(wear, 122, 125)) return 7;
    if (wear == 130) return m == 1051 ? 15 : 8;
    if (mode == -1 && m == 1144) {
        if (rule4) *rule4 = true;
        return 23;
    }
    if (mode == -1 && idIn(wear, 1, 5) && m == 861) return 40;
    // Among enhancement stones, 1012 and 1013 give 12, 845 and 846 give 2 and the rest 3. Without
    // a cost the result is 0.
    if (idIn(wear, 1, 5) && isEnhancementStone(m) && enhanceCost > 0)
        return (m == 1012 || m == 1013) ? 12 : (m == 845 || m == 846) ? 2 : 3;
    return 0;
}

bool upgradeKeepsMaterial(int32_t op, int32_t mode, bool rule4) {
    return op == 2 || op == 3 || op == 19 || op == 40 || (op == 23 && rule4) || mode == -2;
}

bool operationNeedsNoMaterial(int32_t op, int32_t count) {
    return op == 17 || op == 21 || op == 22 || (op == 37 && count >= 5);
}

}  // namespace kovrane
