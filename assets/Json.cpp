/*
 * Loads JSON documents and reads rows and fields from them, answering unexpected shapes with an
 * empty list or the caller's default. A document from loadJson goes through jsonRows or
 * jsonElements, and the resulting rows go to the field readers. Rows are pointers into the
 * document, so it must outlive them and stay unmodified.
 */
#include "assets/Json.h"

#include "content/Content.h"
#include "core/Log.h"
#include "platform/Files.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kovrane {

using nlohmann::json;

json loadJson(const std::string& name) {
    std::string path = phone::localFile(name);
    if (path.empty()) return nullptr;
    try {
        // The last two arguments make parse throw on bad input, which the catch below turns into
        // null, and skip comments.
        return json::parse(platform::readWholeFile(path), nullptr, true, true);
    } catch (const json::exception& e) {
        logf("json %s: %s", cleanForLog(name).c_str(), cleanForLog(e.what()).c_str());
        return nullptr;
    }
}

std::vector<const json*> jsonElements(const json& value) {
    std::vector<const json*> out;
    if (!value.is_array() && !value.is_object()) return out;
    out.reserve(value.size());
    for (const json& v : value) out.push_back(&v);
    return out;
}

std::vector<const json*> jsonRows(const json& doc, const char* member) {
    if (!doc.is_object()) return {};
    auto it = doc.find(member);
    if (it == doc.end()) return {};
    return jsonElements(*it);
}

// A key whose value is null counts as present here, though jsonInt and jsonString give their
// fallback for it.
bool jsonHas(const json& row, const char* key) { return row.is_object() && row.contains(key); }

int32_t jsonInt(const json& row, const char* key, int32_t fallback) {
    if (!row.is_object()) return fallback;
    auto it = row.find(key);
    if (it == row.end()) return fallback;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // cases are needed.
    switch (it->type()) {
    case json::value_t::number_integer: {
        int64_t v = it->get<int64_t>();
        return v >= lo && v <= hi ? static_cast<int32_t>(v) : fallback;
    }
    case json::value_t::number_unsigned: {
        uint64_t v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(hi) ? static_cast<int32_t>(v) : fallback;
    }
    case json::value_t::number_float: {
        // Truncated towards zero before the range check: -3.7 gives -3, and 2147483647.9 still
        // fits.
        double v = std::trunc(it->get<double>());
        return std::isfinite(v) && v >= lo && v <= hi ? static_cast<int32_t>(v) : fallback;
    }
    case json::value_t::boolean:
        return it->get<bool>() ? 1 : 0;
    default:
        return fallback;
    }
}

std::string jsonString(const json& row, const char* key, const std::string& fallback) {
    if (!row.is_object()) return fallback;
    auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

}  // namespace kovrane
