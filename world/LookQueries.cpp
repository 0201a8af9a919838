#include "world/LookQueries.h"

namespace kovrane {

// Look definitions are not read yet: no look has a code or an extra action, and a
// walking monster's animation runs on real time.
int32_t looksCodeOf(const Looks&, const Entity&) { return -1; }
bool lookHasAction(Looks&, uint32_t, const char*) { return false; }
float mobStride(Looks&, uint32_t, float, float dt) { return dt; }

}  // namespace kovrane
