#pragma once
#include <atomic>
#include <map>
#include <string>

namespace kovrane {

struct Assets;

// The looks never take their HD pictures while this is on ("-nohd").
extern std::atomic<bool> noHdLooks;

// The looks registry: look id to folder.
struct Looks {
    std::map<int, std::string> folders;
    // Reads looks/looks.json once; a missing or bad file leaves the registry empty.
    void loadIndex(Assets& assets);
};

}  // namespace kovrane
