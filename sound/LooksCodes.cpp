#include "assets/Json.h"
#include "core/Entity.h"
#include "sound/Audio.h"
#include "sound/SoundTable.h"
#include "world/LookQueries.h"

#include <nlohmann/json.hpp>

namespace kovrane {

int32_t looksCodeOf(const Looks&, const Entity& e) {
    if (!Audio::looksRead) {
        // Read once per process, also when the file is missing.
        Audio::looksRead = true;
        readLooksCodes(loadJson("looks/looks.json"), Audio::looksCodes);
    }
    auto it = Audio::looksCodes.find(static_cast<int32_t>(e.lookId));
    return it == Audio::looksCodes.end() ? -1 : it->second;
}

}  // namespace kovrane
