#include "world/LookQueries.h"

#include "assets/Assets.h"
#include "world/Looks.h"

namespace kovrane {

// These callers hold no cache of their own: they read through the one cache of the run.
bool lookHasAction(Looks& looks, uint32_t lookId, const char* action) {
    if (!currentAssets) return false;
    const LookDef* def = looks.loadLook(*currentAssets, static_cast<int32_t>(lookId));
    return def && def->actions.count(action) > 0;
}

float mobStride(Looks& looks, uint32_t lookId, float stride, float dt) {
    if (!currentAssets) return dt;
    return looks.mobStride(*currentAssets, static_cast<int32_t>(lookId), stride, dt);
}

}  // namespace kovrane
