/*
 * Turns two parsed JSON documents into lookup tables for the sounds. Each entry is checked by
 * itself, so a bad one costs only itself. Both readers add to the containers they are given and do
 * not clear them first; readSoundTable also gathers its complaints into one line of text.
 */
#include "sound/SoundTable.h"

#include "assets/Json.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace kovrane {

namespace {

// An integer, unsigned, float (truncated) or bool within i32.
bool timingNumber(const nlohmann::json& v, int32_t& out) {
    // Every kind of number goes through a double so that one range test serves them all. Unsigned
    // is asked first because the library counts unsigned values as integers too.
    double d;
    if (v.is_boolean()) d = v.get<bool>() ? 1 : 0;
    else if (v.is_number_unsigned()) d = static_cast<double>(v.get<uint64_t>());
    else if (v.is_number_integer()) d = static_cast<double>(v.get<int64_t>());
    else if (v.is_number_float()) d = v.get<double>();
    else return false;
    // Casting a double outside the range is undefined, so it is tested first: 2147483647.9 passes
    // and is cut to 2147483647, 2147483648 fails. The negated form also turns away NaN, for which
    // both comparisons are false.
    if (!(d > std::numeric_limits<int32_t>::min() - 1.0 && d < std::numeric_limits<int32_t>::max() + 1.0))
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

}  // namespace

std::string readSoundTable(const nlohmann::json& doc, std::unordered_set<std::string>& known,
                           std::unordered_map<int32_t, std::pair<int32_t, int32_t>>& timing) {
    if (doc.is_null()) return {};
    if (!doc.is_object()) return std::string("not an object but ") + doc.type_name() + ": no sound table";
    std::string faults;
    auto note = [&](const std::string& what) { faults += (faults.empty() ? "" : "; ") + what; };
    if (auto sfx = doc.find("sfx"); sfx != doc.end() && !sfx->is_array()) {
        note("\"sfx\" is not a list");
    } else if (sfx != doc.end()) {
        size_t bad = 0;
        for (const auto& name : *sfx) {
            if (name.is_string()) known.insert(name.get<std::string>());
            else ++bad;
        }
        if (bad) note(std::to_string(bad) + " \"sfx\" entries that are no names skipped");
    }
    if (auto rows = doc.find("timing"); rows != doc.end() && !rows->is_object()) {
        note("\"timing\" is not an object");
    } else if (rows != doc.end()) {
        size_t bad = 0;
        for (auto it = rows->begin(); it != rows->end(); ++it) {
            const nlohmann::json& row = it.value();
            int32_t first, second;
            // The order matters: the row must be known as a list of two before its elements are
            // read.
            if (!row.is_array() || row.size() != 2 || !timingNumber(row[0], first) || !timingNumber(row[1], second)) {
                ++bad;
                continue;
            }
            // Like the C library's decimal reading: a key that is no number gives 0.
            const long id = std::strtol(it.key().c_str(), nullptr, 10);
            // Keys that read as the same number, such as "7" and "07", share a row, and the one
            // met later wins.
            timing[static_cast<int32_t>(id)] = {first, second};
        }
        if (bad) note(std::to_string(bad) + " \"timing\" rows that are not two numbers skipped");
    }
    return faults;
}

void readLooksCodes(const nlohmann::json& doc, std::unordered_map<int32_t, int32_t>& codes) {
    for (const nlohmann::json* entry : jsonElements(doc)) {
        if (!entry->is_object()) continue;
        auto code = entry->find("code");
        if (code == entry->end() || !code->is_string()) continue;
        const std::string& text = code->get_ref<const std::string&>();
        // Only the first three characters count, so "10512" gives 105 and "042" gives 42.
        if (text.size() < 3) continue;
        int32_t value = 0;
        bool digits = true;
        for (int i = 0; i < 3; ++i) {
            if (text[i] < '0' || text[i] > '9') digits = false;
            value = value * 10 + (text[i] - '0');
        }
        // The value summed up from other characters is meaningless and is dropped here.
        if (!digits) continue;
        codes[jsonInt(*entry, "id", -1)] = value;
    }
}

}  // namespace kovrane
