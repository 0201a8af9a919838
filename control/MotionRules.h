#pragma once
// The pacing, reach and stick rules of the own movement as plain functions, so a
// test drives them with numbers and no Game.

#include "control/PathFinder.h"

#include <cstdint>
#include <vector>

namespace kovrane {

inline int32_t signOf(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
// One step from a cell towards another: each coordinate moves by the sign of its difference.
inline Cell stepTowards(Cell from, Cell to) { return {from.x + signOf(to.x - from.x), from.y + signOf(to.y - from.y)}; }
// Position in cells rounded to the nearest cell, halves away from zero.
inline Cell roundedCell(float x, float y) { return destinationCell({}, x, y); }

// Walking pace selects the walk report and the longer burst window; running the run report.
bool walkingPace(int32_t stepMs, int32_t stamina, int32_t maxStamina);

// At most three reports leave within one burst window: 670 ms walking, 940 ms running.
inline uint32_t burstWindowMs(bool walking) { return walking ? 670u : 940u; }
bool burstAllows(int32_t burstCount, uint32_t burstStart, uint32_t now, bool walking);

// Attacks follow each other no faster than max(200, interval) + 40 ms.
inline uint32_t attackCadenceMs(int32_t intervalMs) { return static_cast<uint32_t>((intervalMs > 200 ? intervalMs : 200) + 40); }
inline bool cadenceAllows(uint32_t lastAttackTicks, uint32_t now, int32_t intervalMs) {
    return now - lastAttackTicks >= attackCadenceMs(intervalMs);
}

// The reach of an intent code from cell f to the target's cell t, without the clear-line test.
bool reachRule(int32_t code, int32_t range, Cell f, Cell t);

// Run credit mode: cells per second and the budget's ceiling at a pace.
double runCreditRate(int32_t stepMs);
inline double runCreditCapacity(int32_t stepMs) { return runCreditRate(stepMs) * 2.2 - 3; }

// The cell steps a stick direction (screen axes, y down) points at, best first: 1..3 of them.
// A second choice that was last frame's step and lies within 6 degrees of the first wins.
int32_t stickDirectionOrder(float stickX, float stickY, Cell previous, Cell out[3]);

// The walk of a resync from the rounded position r to (x, y), 0 to 4 cells away on
// either axis: the cells to walk, or empty when the character should be put there at once.
std::vector<Cell> resyncWalk(const WalkMap& walk, const CellKeySet& occupied, Cell r, Cell to);

}  // namespace kovrane
