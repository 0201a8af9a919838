/*
 * Reads a JSON layout into the placement store, from the updated copy if it is usable and from the
 * asset copy otherwise. fromJson clears the store, checks the root, the layouts and the version,
 * then passes each profile's object to readProfile, which has readPiece judge the entries one by
 * one. Errors come in two grades: a wrong type throws and ends in fail, which clears whatever
 * earlier profiles had written, while an out-of-range value costs that piece alone its placement.
 */
#include "hud/HudLayoutFile.h"

#include "content/UpdatedData.h"
#include "core/Game.h"
#include "hud/HudLayout.h"
#include "platform/Files.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kovrane {

using nlohmann::json;

namespace {

constexpr const char* layoutFileName = "hud_layout_default.json";

// A member of the wrong type fails the whole file, like a syntax error.
struct BadMember {
    std::string reason;
};

// A number member, or fallback when it is missing.
double number(const json& object, const char* key, double fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // A member that is present but null is a wrong type as well, not a missing one.
    if (!it->is_number())
        throw BadMember{std::string("\"") + key + "\" must be a number, not " + it->type_name()};
    return it->get<double>();
}

// The "version" member as a whole number in decimal ("0" when missing); a number with a fraction keeps
// it, so 1.5 is never taken for 1.
std::string versionText(const json& root) {
    auto it = root.find("version");
    if (it == root.end()) return "0";
    if (!it->is_number()) throw BadMember{std::string("\"version\" must be a number, not ") + it->type_name()};
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // 1.0 becomes "1" and is accepted, while 1.5 falls through to dump and is refused as
        // "1.5". The 1e15 bound keeps the cast to long long in range.
        if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e15)
            return std::to_string(static_cast<long long>(v));
    }
    return it->dump();
}

HudAnchor anchor(double v) {
    // NaN has to go first: clamp would let it through, and casting it to an integer is undefined.
    // Otherwise 1.9 gives 1, -3 gives 0 and 7 gives 2.
    if (std::isnan(v)) return 0;
    return static_cast<HudAnchor>(std::clamp(std::trunc(v), 0.0, 2.0));
}

// The range check comes before the casts to float in readPiece, since a double beyond FLT_MAX has
// no defined float value.
bool finiteFloat(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

// Unlike number, this does not throw on a wrong type: "gone": 1 simply counts as false.
bool isTrue(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// One piece's object; false when the piece keeps its default.
bool readPiece(const json& object, int32_t piece, HudPlacement& out) {
    // Checked before the numbers are read, so a removed piece may carry members of any type
    // without failing the file.
    if (isTrue(object, "gone")) {
        out = HudPlacement{};
        out.gone = true;
        return true;
    }
    // The chat log ignores a position unless the entry asks for it with freePosition; gone, tested
    // above, still removes it.
    if (piece == static_cast<int32_t>(HudPiece::chatlog) && !isTrue(object, "freePosition"))
        return false;
    const double ax = number(object, "ax", 0), ay = number(object, "ay", 0);
    const double x = number(object, "x", 0), y = number(object, "y", 0), s = number(object, "s", 1);
    // All five numbers have been read by now, so a wrong type has already failed the file. From
    // here on a bad value drops just this piece: an x of 2999 passes, 3000 does not.
    if (!finiteFloat(x) || !finiteFloat(y) || !finiteFloat(s)) return false;
    if (std::fabs(x) >= 3000 || std::fabs(y) >= 3000) return false;
    out = HudPlacement{};
    out.moved = true;
    out.ax = anchor(ax);
    out.ay = anchor(ay);
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    // Size is pulled into range, not refused: 0.2 becomes 0.7 and 3 becomes 1.5.
    out.s = std::clamp(static_cast<float>(s), 0.7f, 1.5f);
    return true;
}

void readProfile(const json& layout, int32_t profile, bool touch) {
    for (auto it = layout.begin(); it != layout.end(); ++it) {  // ascending name order
        const json& value = it.value();
        const int32_t piece = HudLayout::pieceIndex(it.key());
        if (piece < 0 || !value.is_object()) continue;
        HudPlacement placed;
        if (readPiece(value, piece, placed)) HudLayout::placement(profile, piece) = placed;
    }
    // Older layouts place the bag beside the menu without naming it.
    const auto bag = static_cast<int32_t>(HudPiece::bag);
    // Taken after the loop, when the menu's own entry has been read, and copied by value because
    // the bag's record is written below.
    const HudPlacement menu = HudLayout::placement(profile, static_cast<int32_t>(HudPiece::menu));
    // The mere presence of a "bag" key turns this off, even when its entry was refused and the bag
    // stays at its default.
    if (touch && !layout.contains("bag") && menu.moved && !menu.gone) {
        HudPlacement copy = menu;
        // The distance grows with the menu's size: x 20 at s 1.5 puts the bag at 230, with the
        // same anchors, y and size.
        copy.x = menu.x + 140.0f * menu.s;
        HudLayout::placement(profile, bag) = copy;
    }
}

void resetPlacements() {
    for (int32_t p = 0; p < hudProfileCount; ++p)
        for (int32_t i = 0; i < hudPieceCount; ++i) HudLayout::placement(p, i) = HudPlacement{};
}

bool fail(std::string* error, std::string reason) {
    resetPlacements();
    if (error) *error = std::move(reason);
    return false;
}

// Counts over the three profiles together, including a bag placement derived from the menu.
int32_t changedPieces() {
    int32_t n = 0;
    for (int32_t p = 0; p < hudProfileCount; ++p)
        for (int32_t i = 0; i < hudPieceCount; ++i) {
            const HudPlacement& placed = HudLayout::placement(p, i);
            if (placed.moved || placed.gone) ++n;
        }
    return n;
}

}  // namespace

bool HudLayout::fromJson(std::string_view text, std::string* error) {
    // Clearing first keeps a second load from mixing with the one before, and makes an empty text
    // mean the neutral layout.
    resetPlacements();
    if (text.empty()) return true;
    try {
        // The flags let parse throw on a syntax error and skip comments; the catch below relies on
        // the throw.
        const json root = json::parse(text, nullptr, true, true);
        if (!root.is_object()) return fail(error, "no layouts");
        auto layouts = root.find("layouts");
        if (layouts == root.end() || !layouts->is_object()) return fail(error, "no layouts");
        const std::string version = versionText(root);
        // A missing version reads as "0" and is refused here.
        if (version != "1") return fail(error, "version " + version);
        for (int32_t p = 0; p < hudProfileCount; ++p) {
            auto layout = layouts->find(hudProfileIds[p]);
            if (layout == layouts->end() || !layout->is_object()) continue;
            // The pc profile, 2, is not a touch layout and gets no derived bag placement.
            readProfile(*layout, p, p != 2);
        }
        return true;
    } catch (const json::exception& e) {
        return fail(error, e.what());
    } catch (const BadMember& bad) {
        return fail(error, bad.reason);
    }
}

void hud::loadPublishedLayout(const std::string& updatedPath,
                              const std::function<std::string()>& resolveAsset) {
    if (!updatedPath.empty()) {
        const long long size = platform::fileSize(updatedPath);
        std::string reason;
        // The size is checked before reading, so an oversized copy is not loaded into memory.
        if (size >= 1 && size <= publishedLayoutMaxBytes) {
            const std::string text = platform::readWholeFile(updatedPath);
            if (!text.empty() && HudLayout::fromJson(text, &reason)) {
                SDL_Log("[hudlayout] the published layout: read (%d pieces moved)", changedPieces());
                return;
            }
        }
        SDL_Log("[hudlayout] the published layout is not used (%s): the app's own", reason.c_str());
    }
    const std::string path = resolveAsset ? resolveAsset() : std::string();
    // With no path the text is empty, and fromJson still runs on it, so the store ends up neutral
    // whatever it held before.
    const std::string text = path.empty() ? std::string() : platform::readWholeFile(path);
    HudLayout::fromJson(text);  // a broken asset copy leaves the layout neutral, unreported
}

// The asset path is resolved inside the callback, so that work is done only when the updated copy
// is not used.
void Game::loadPublishedHudLayout() {
    hud::loadPublishedLayout(phone::updatedDataFile(layoutFileName),
                             [this] { return assets.resolvePath(layoutFileName); });
}

}  // namespace kovrane
