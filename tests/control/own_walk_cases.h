#pragma once

#include "core/Game.h"

#include <cstddef>

// The ways the own figure can be walking or not, for the swing and strike tests: the stick queues no steps,
// so it leaves no walk time either.
namespace kovrane::test {

struct OwnWalkCase {
    const char* what;
    bool moved, stepping;
    size_t steps;
    bool attacks;  // the figure switches to its attack action
};

inline constexpr OwnWalkCase kOwnWalkCases[] = {
    {"standing", false, false, 0, true},
    {"walking with the stick", true, false, 0, false},
    {"a step under way", true, true, 1, false},
    {"steps queued, none begun", false, false, 2, false},
};

inline void setOwnWalk(Game& g, const OwnWalkCase& c) {
    PlayerMotion& m = g.control.motion;
    m.initialised = 1;
    m.moved = c.moved;
    m.stepping = c.stepping;
    m.stepTo = {1, 0};
    m.steps.assign(c.steps, Cell{1, 0});
}

}  // namespace kovrane::test
