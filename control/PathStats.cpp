/*
 * Defines the two counters behind the pathStats references, both starting at zero.
 */
#include "control/PathStats.h"

namespace kovrane {
double pathFinderMs = 0;
int pathFinderMaxNodes = 0;
}  // namespace kovrane
