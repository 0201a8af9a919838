#pragma once

namespace kovrane {
// What the path finder spent since the frame loop last read it: ms in findPath and
// the largest node count of one search. The frame loop prints and resets both.
extern double pathFinderMs;
extern int pathFinderMaxNodes;

// The names the frame loop reads them by.
namespace pathStats {
inline double& frameMs = pathFinderMs;
inline int& frameNodes = pathFinderMaxNodes;
}  // namespace pathStats
}  // namespace kovrane
