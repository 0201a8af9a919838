/*
 * Answers where a content file is and reads it as JSON, from either the content module or a
 * replacement source. The file queries turn a refused name away first, then ask the replacement if
 * one is set. JSON reading goes through the same path lookup, and the number helpers check what
 * was read before it is narrowed to 32 bits.
 */
#include "world/ContentFiles.h"

#include "assets/Assets.h"
#include "core/Log.h"
#include "content/Content.h"
#include "content/OnDemand.h"
#include "platform/Files.h"
#include "world/WorldJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>

namespace kovrane::worldfiles {

namespace {
// Borrowed, not owned: the source must stay alive until another one or null is set.
const ContentSource* g_source = nullptr;
}

void useContentSource(const ContentSource* source) { g_source = source; }

bool exists(Assets& assets, const std::string& name) {
    if (!phone::isSafeContentName(name)) return false;
    return g_source ? g_source->exists(name) : assets.exists(name);
}

// With local content this is true without looking at the disk, so a true answer does not prove the
// file exists; loadJson then returns null if the path comes back empty.
bool available(Assets& assets, const std::string& name) {
    if (!phone::isSafeContentName(name)) return false;
    if (g_source) return g_source->available(name);
    if (!phone::remoteContentOn()) return true;
    return assets.available(name);
}

std::string resolvePath(Assets& assets, const std::string& name) {
    if (!phone::isSafeContentName(name)) return {};
    return g_source ? g_source->resolvePath(name) : assets.resolvePath(name);
}

bool remoteOn() { return g_source ? g_source->remote : phone::remoteContentOn(); }

void prefetchFiles(Assets& assets, const std::vector<std::string>& names) {
    // Without remote content nothing is asked for, so a source with remote = false may leave its
    // prefetchFiles empty.
    if (!remoteOn()) return;
    if (g_source) {
        g_source->prefetchFiles(names);
        return;
    }
    (void)assets;
    phone::prefetchFiles(names);
}

nlohmann::json loadJson(Assets& assets, const std::string& name) {
    std::string path = resolvePath(assets, name);
    if (path.empty()) return nullptr;
    // The last two arguments make bad JSON throw and allow comments in the files.
    return nlohmann::json::parse(platform::readWholeFile(path), nullptr, true, true);
}

// Both a missing file and a broken one come back as null. A broken file is read again at each
// call, but logged once.
nlohmann::json loadJsonOrMissing(Assets& assets, const std::string& name) {
    static std::set<std::string> logged;  // main thread only
    try {
        return loadJson(assets, name);
    } catch (const std::exception& e) {
        if (logged.insert(name).second)
            logf("[json] %s: %s (treated as missing)", cleanForLog(name).c_str(), cleanForLog(e.what()).c_str());
        return nullptr;
    }
}

bool isI32(const nlohmann::json& v) {
    // The unsigned test must come first: is_number_integer is also true for unsigned values, and
    // one above INT64_MAX would turn negative when read as int64_t.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX;
    }
    return false;
}

int32_t toI32(const nlohmann::json& v) {
    if (isI32(v)) return static_cast<int32_t>(v.get<int64_t>());
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The bounds lie one beyond the int32_t range because the cast cuts the fraction:
        // 2147483647.9 still gives 2147483647. NaN fails both comparisons and throws.
        if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
        throw std::out_of_range("number out of range: " + v.dump());
    }
    if (v.is_number()) throw std::out_of_range("number out of range: " + v.dump());
    throw std::invalid_argument(std::string("number expected, found ") + v.type_name());
}

float toF32(const nlohmann::json& v) {
    if (!v.is_number()) throw std::invalid_argument(std::string("number expected, found ") + v.type_name());
    double d = v.get<double>();
    // NaN passes both range tests below unnoticed, so it is handled first.
    if (std::isnan(d)) return 0;
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

}  // namespace kovrane::worldfiles
