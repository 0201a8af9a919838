// Default part keys: the parts a player figure shows where its appearance
// code has none, as its appearance options ask.

#include "world/Appearance.h"
#include "world/Guardian.h"

#include <algorithm>
#include <cstring>

namespace kovrane {

namespace {

// A character not in the list gets 6, the place of the blank, between '9' and '7'. The '\0' test
// is needed because strchr would find the terminator and give 9.
int32_t partOrder(char first) {
    static const char order[] = "045289 7A";
    const char* at = std::strchr(order, first);
    return first != '\0' && at ? static_cast<int32_t>(at - order) : 6;
}

bool hasKey(const std::vector<std::string>& keys, const char* key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

void insertPartKey(std::vector<std::string>& keys, const std::string& key) {
    if (key.empty()) return;
    for (std::string& k : keys) {
        if (k.size() == 3 && k[0] == key[0] && k[1] == '0') {
            k = key;
            return;
        }
    }
    const int32_t order = partOrder(key[0]);
    // Example: 205 has order 3, so in 000, 400, 800 it goes before 800, whose order is 4. If no
    // key comes later, it is appended.
    auto at = std::find_if(keys.begin(), keys.end(),
                           [&](const std::string& k) { return !k.empty() && partOrder(k[0]) > order; });
    keys.insert(at, key);
}

void addDefaultParts(std::vector<std::string>& keys, const EntityGear& options, const int32_t* ownParts,
                     bool noForce) {
    const bool forced = (options.flags & 0x40) && !noForce;
    const int32_t* p = options.parts;
    // Each of these defaults stands back when one particular key is already there, here 904; any
    // other 90 key is replaced by insertPartKey.
    if (!hasKey(keys, "904") && (p[0] >= 0 || forced)) insertPartKey(keys, "903");
    if (!hasKey(keys, "206") && (p[1] >= 0 || forced)) insertPartKey(keys, "205");
    if (!hasKey(keys, "406") && (p[3] >= 0 || forced)) insertPartKey(keys, "405");
    // With null ownParts this is false, so only the forced flag can then bring 50F.
    const bool ownAll = ownParts && std::all_of(ownParts, ownParts + 4, [](int32_t v) { return v >= 0; });
    if (!hasKey(keys, "503") && (forced || ownAll)) insertPartKey(keys, "50F");
    const bool all = std::all_of(p, p + 4, [](int32_t v) { return v >= 0; });
    // Unforced, the last step needs all four values set and p[2] equal to one of these two
    // numbers.
    if (!forced && !(all && (p[2] == 987 || p[2] == 1270))) return;
    for (std::string& k : keys) {
        if (k.size() == 3 && k[0] == '7') {
            k[2] = 'F';
            // Key 732 becomes 73F and A3F is added. The push may move the vector's storage, so k
            // and the loop must not be used afterwards; hence the return.
            keys.push_back(std::string{'A', k[1], 'F'});
            return;
        }
    }
}

}  // namespace kovrane
