// The own character's values and bag as the server holds them, logged now and then, so that a long
// run (the play-through) can be read from the log alone.

#include "FakeGame.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fakegame {

std::string vitalsLine(const FakeWorld& w) {
    auto own = w.entities.find(ownId);
    const int32_t hp = own == w.entities.end() ? 0 : own->second.hp;
    const int32_t maxHp = own == w.entities.end() ? 0 : own->second.maxHp;
    std::string line = "event vitals hp " + std::to_string(hp) + "/" + std::to_string(maxHp) + " pp " +
                       std::to_string(w.pp) + "/" + std::to_string(w.maxPp) + " sp " + std::to_string(w.stamina) +
                       "/" + std::to_string(w.maxStamina) + " bag";
    std::map<int32_t, int32_t> counts;  // item id -> count over every cell
    for (const auto& [cell, item] : w.bag) counts[item.first] += item.second;
    for (const auto& [id, count] : counts) line += " " + std::to_string(id) + ":" + std::to_string(count);
    return line;
}

void logVitals(const FakeWorld& w) {
    if (w.entered) logLine(vitalsLine(w));
}

void vitalsStep(const Session& s, const Options& o) {
    if (o.vitalsEvery <= 0) return;
    const auto every = static_cast<uint32_t>(std::max(1L, std::lround(o.vitalsEvery * 10)));
    if (s.world.tick % every == 0) logVitals(s.world);
}

}  // namespace fakegame
