#pragma once
// The own character's status sheet (skills, ratings, bonuses, super-abilities) as the status sheet notice
// sends it, and its reader.

#include <array>
#include <cstdint>
#include <vector>

namespace kovrane {

struct PacketReader;

struct SkillEntry {
    int32_t id = 0;  // 20..23 the level-100 skills
    int32_t level = 0;
    std::array<int32_t, 6> values{};
    int32_t bonusLevels = 0;  // from equipment
};

struct SuperAbility {
    int32_t kind = 0;       // 1..7
    int32_t level = 0;      // 0 not learned
    int32_t value = 0;
    int32_t nextValue = 0;  // below 1 at the top level
};

struct StatusSheet {
    int32_t keptByte = 0;
    int64_t defence = 0;
    int32_t hit = 0, evade = 0, critPercent = 0, psionicAttack = 0, keptValue = 0, psionicResist = 0;
    int32_t finalDamage = 0;
    int64_t combatExp = 0, citizenPoints = 0;
    int32_t citizenGrade = 0;  // -5..5
    int32_t keptPoints = 0, skillPoints = 0, statCap = 0, skillLevelCap = 0;
    std::vector<SkillEntry> skills;
    int32_t selectedSkillRow = -1;  // the status window's own
    bool level100Open = false;
    int32_t level100Pick = -1;      // the status window's own; cleared when no choice is offered
    int32_t psionicAttackOverride = -1, pkCount = -1;
    std::array<int32_t, 8> bonuses{};
    std::array<SuperAbility, 3> superAbilities{};
    int32_t superCount = 0, superPoints = 0, superMinLevel = 0;
};

// Reads the status sheet notice into the sheet field by field. fixedPartRead turns true once the 35 fixed
// bytes are in; a message cut later throws "packet too short" with what came before it applied.
void readStatusSheet(PacketReader& r, StatusSheet& sheet, bool& fixedPartRead);

}  // namespace kovrane
