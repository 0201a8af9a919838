#pragma once
// A player's guardian companion: its folder from the appearance options, its
// frame names, and the description record read once per folder.

#include "improve/EntityGear.h"

#include <cstdint>
#include <map>
#include <string>

namespace kovrane {

struct Assets;

struct GuardianLook {
    float pivotX = 0, pivotY = 0;
    float fps = 10;
    int32_t perDir = 12;
    int32_t frames = 96;
    bool loaded = false;
};

// "looks/_guardian/G%03d_%02d" or "effects/Effect/eff%03d" (901..909).
std::string guardianFolder(const EntityGear& options);
// A frame file name; empty when the folder has no such layer (effects have no light).
std::string guardianFramePath(const std::string& folder, bool light, const std::string& action, int32_t frame);
// The folder's record from the table, read on first use; null while the description is missing or unusable.
const GuardianLook* guardianLookIn(std::map<std::string, GuardianLook>& table, Assets& assets,
                                   const std::string& folder);

}  // namespace kovrane
