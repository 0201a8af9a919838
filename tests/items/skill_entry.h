#pragma once
// A learnt skill as the status window tests give it: fixed values, a level and bonus levels.

#include "items/StatusWindow.h"

#include <cstdint>

namespace kovrane::test {

inline SkillEntry learntSkill(int32_t id, int32_t level, int32_t bonus = 0) {
    SkillEntry s;
    s.id = id;
    s.level = level;
    s.values = {7, 12, 3, 0, 0, 0};
    s.bonusLevels = bonus;
    return s;
}

}  // namespace kovrane::test
