#pragma once
// The path finder as it was before its open list and node index were rebuilt for
// speed, kept as the reference the faster one must match step for step: same path,
// same result, same node count. It also says how the search ended and how often the
// rarer branches (an open node made cheaper, a closed node's improvement passed on)
// ran, so a test can show its inputs reach them.

#include "control/PathFinder.h"

#include <cstdint>
#include <vector>

namespace kovrane::reference {

struct OldSearchTrace {
    enum class End { none, reached, exhausted, gaveUp, nodeCap };
    End end = End::none;
    int32_t nodes = 0;
    int32_t openLowered = 0;         // open nodes given a cheaper g
    int32_t openLoweredFirst = 0;    // ... of those, ones whose f was the largest so far in the open list
    int32_t closedPropagated = 0;    // closed nodes whose improvement was passed on
    int32_t propagatedLinks = 0;     // successors made cheaper by passing it on
};

// The old findPath, unchanged in what it computes (it also counts into
// pathFinderMaxNodes and pathFinderMs).
bool oldFindPath(const WalkMap& walk, const CellKeySet& occupied, int32_t fromX, int32_t fromY, int32_t toX,
                 int32_t toY, std::vector<Cell>& path, OldSearchTrace* trace = nullptr);

}  // namespace kovrane::reference
