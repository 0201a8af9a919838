#pragma once
// Placeholder of the status sheet record until the character-values work lands with the real one
// (and its message handler); the status window reads it. Delete at merge.

#include <array>
#include <cstdint>
#include <vector>

namespace kovrane {

struct SkillEntry {
    int32_t id = 0;
    int32_t level = 0;
    std::array<int32_t, 6> values{};
    int32_t bonusLevels = 0;
};

struct SuperAbility {
    int32_t kind = 0;
    int32_t level = 0;
    int32_t value = 0;
    int32_t nextValue = 0;
};

struct StatusSheet {
    int32_t keptByte = 0;
    int64_t defence = 0;
    int32_t hit = 0, evade = 0, critPercent = 0, psionicAttack = 0, keptValue = 0, psionicResist = 0, finalDamage = 0;
    int64_t combatExp = 0, citizenPoints = 0;
    int32_t citizenGrade = 0;
    int32_t keptPoints = 0, skillPoints = 0, statCap = 0, skillLevelCap = 0;
    std::vector<SkillEntry> skills;
    bool level100Open = false;
    int32_t level100Pick = -1;
    int32_t psionicAttackOverride = -1;
    int32_t pkCount = -1;
    std::array<int32_t, 8> bonuses{};
    std::array<SuperAbility, 3> superAbilities{};
    int32_t superCount = 0, superPoints = 0, superMinLevel = 0;
};

}  // namespace kovrane
