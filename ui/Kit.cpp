/*
 * Builds the table of named pieces that all kit drawing looks up. UiKit::load runs loadKit3, which
 * empties the map and fills it layer by layer, so the order of the calls decides which definition
 * of a name wins. If the chosen kit turns out incomplete, the whole table is built again from the
 * fallback kit. Only the settled table gets its "_light" replacements, and only after those are
 * the kit's pictures queued for decoding. The lookups at the end read this table and need load to
 * have run first.
 */
#include "ui/Kit.h"

#include "assets/Assets.h"
#include "assets/Json.h"
#include "core/Log.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kovrane {

using nlohmann::json;

// loadKit3 builds its folder path from this name, so a change takes effect only when the table is
// built again.
std::string kitName = chosenKitDefault;

namespace {

const char* const mobileFolder = "ui_new/mobile/";
// addDefaults joins each of these with "_normal", "_pressed" and "_disabled" to form the piece
// names.
const char* const buttonStyles[] = {"btn_primary", "btn_secondary", "btn_danger"};

// Pieces that only a base file may define: an overlay's own version is not taken.
const char* const baseOnlyPieces[] = {"hud_icon_shop", "hud_sym_shop", "hud_icon_friends", "hud_target_bar_seg_on",
                                      "hud_target_bar_seg_off"};

bool baseOnly(const std::string& name) {
    for (const char* n : baseOnlyPieces)
        if (name == n) return true;
    return false;
}

// An integer of a kit file; anything else ends the piece like a JSON type error.
struct NotAnInteger {};
// Unsigned values are handled first because one above INT64_MAX would turn negative in a plain
// conversion; here it is held at INT64_MAX. A fraction, even 1.0, a string or a list throws, and
// readFile then drops the piece.
int64_t readInt64(const json& v) {
    if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX));
    if (!v.is_number_integer()) throw NotAnInteger{};
    return v.get<int64_t>();
}
// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int32_t readInt(const json& v) { return static_cast<int32_t>(std::clamp<int64_t>(readInt64(v), INT32_MIN, INT32_MAX)); }

// Up to four integers of a JSON list into caps; anything but integers throws a type error.
// A negative cap is 0; drawing holds the caps inside the picture once its size is known.
void readCaps(const json& list, std::array<int32_t, 4>& caps) {
    // Entries past the fourth are ignored, and a shorter list leaves the remaining caps as they
    // were.
    size_t n = std::min<size_t>(list.size(), 4);
    for (size_t i = 0; i < n; ++i) caps[i] = std::max(readInt(list[i]), 0);
}

}  // namespace

// An unknown word falls back to plain stretching, so a misspelt mode does not cost the piece.
int32_t sliceFromWord(const std::string& word) {
    if (word == "h3") return SliceH3;
    if (word == "v3") return SliceV3;
    if (word == "h5") return SliceH5;
    if (word == "9") return SliceNine;
    if (word == "clip") return SliceClip;
    return SliceStretch;
}

int32_t blendFromWord(const std::string& word) {
    if (word == "add") return 1;
    if (word == "mul") return 2;
    return 0;
}

// The value is appended to the kit's folder, so these tests keep it from climbing out of that
// folder or naming a root or a drive. The ".." test looks at the whole text, so a harmless name
// like "a..b.png" is refused as well.
bool isSafeKitFile(const std::string& file) {
    if (file.empty()) return false;
    if (file.find("..") != std::string::npos) return false;
    if (file[0] == '/' || file[0] == '\\') return false;
    return file.find(':') == std::string::npos;
}

// A name known only from the built-in table or the base file answers false, which is how callers
// choose their other look. A base name replaced by its "_light" piece answers true, since the copy
// carries fromKit along.
bool kitHasPiece(const UiKit& kit, const std::string& name) {
    const KitPiece* p = kit.find(name);
    return p && p->fromKit;
}

// Stores one copy of the same piece under each name. Both origin flags stay 0, so kitHasPiece does
// not count it. Caps beyond four are dropped and missing ones stay 0.
void UiKit::addDefault(std::initializer_list<const char*> names, const std::string& picture, int32_t slice,
                       std::initializer_list<int32_t> capList, std::array<uint8_t, 4> tint) {
    KitPiece piece;
    piece.file = mobileFolder + picture + ".png";
    piece.slice = slice;
    size_t i = 0;
    for (int32_t c : capList) {
        if (i >= piece.caps.size()) break;
        piece.caps[i++] = c;
    }
    piece.tint = tint;
    for (const char* name : names) pieces[name] = piece;
}

void UiKit::addDefaults() {
    addDefault({"win_frame", "panel", "dialog_plate", "dialog_defeat", "talk_box", "tooltip"}, "panel",
               SliceNineTiled, {116, 116, 116, 116});
    addDefault({"well", "well_header", "field", "field_focus", "field_num"}, "field", SliceNineTiled,
               {31, 31, 31, 31});
    addDefault({"title_plate", "name_tab"}, "title", SliceNineTiled, {39, 39, 39, 39});
    addDefault({"row", "row_sel", "band_blue", "pill_counter", "plate_wallet", "strip_price"}, "menu_plate",
               SliceNineTiled, {28, 28, 28, 28});
    addDefault({"tab_on"}, "tab_on", SliceNineTiled, {38, 38, 38, 38});
    addDefault({"tab_off"}, "tab_off", SliceNineTiled, {38, 38, 38, 38});
    for (const char* style : buttonStyles) {
        std::string s = style;
        // The joined string is a temporary that lives until this call ends; that is long enough,
        // because the map makes its own copy of the key.
        addDefault({(s + "_normal").c_str()}, "btn_normal", SliceNineTiled, {40, 40, 40, 40});
        addDefault({(s + "_pressed").c_str()}, "btn_pressed", SliceNineTiled, {40, 40, 40, 40});
        addDefault({(s + "_disabled").c_str()}, "btn_disabled", SliceNineTiled, {40, 40, 40, 40});
    }
    addDefault({"btn_round_normal", "btn_round_pressed", "skill_ring", "btn_round_disabled"}, "skill_slot",
               SliceStretch, {});
    addDefault({"btn_square_normal", "btn_square_pressed", "btn_square_disabled", "quick_slot", "slot_item",
                "slot_empty", "portrait_socket"},
               "item_slot", SliceStretch, {});
    addDefault({"slot_sel", "btn_square_selected"}, "slot_square", SliceStretch, {});
    addDefault({"btn_close"}, "btn_close", SliceStretch, {});
    addDefault({"stick_ring"}, "stick_base", SliceStretch, {});
    addDefault({"stick_knob"}, "stick_knob", SliceStretch, {});
    addDefault({"attack_base"}, "attack", SliceStretch, {});
    addDefault({"switch_on"}, "radio_on", SliceStretch, {});
    addDefault({"switch_off"}, "radio_off", SliceStretch, {});
    const char* const tracks[] = {"chan_thick", "chan_medium", "chan_thin", "chan_hair", "chan_target"};
    addDefault({tracks[0], tracks[1], tracks[2], tracks[3], tracks[4]}, "gauge_track", SliceH3, {61, 61});
    // The gauge fills share one picture, and the tint alone gives each its colour.
    addDefault({"fill_hp"}, "gauge_fill", SliceClip, {}, {210, 36, 58, 255});
    addDefault({"fill_pp"}, "gauge_fill", SliceClip, {}, {47, 123, 234, 255});
    addDefault({"fill_sp"}, "gauge_fill", SliceClip, {}, {45, 190, 108, 255});
    addDefault({"fill_exp"}, "gauge_fill", SliceClip, {}, {232, 181, 74, 255});
    addDefault({"fill_target"}, "gauge_fill", SliceClip, {}, {208, 32, 58, 255});
    addDefault({"fill_ghost"}, "gauge_fill", SliceClip, {}, {242, 227, 196, 255});
    // The tracks were stored just above, so this only adds an anchor to them. The inner area
    // starts at x = 61, right where the 61-pixel left cap ends.
    for (const char* t : tracks) pieces[t].anchors["inner"] = Rect{61, 28, 471, 40};
}

// A document that is not an object, or has no "pieces" object, stores nothing and leaves the table
// as it was. Each entry is read into a separate piece and stored only once all of it has been
// read, so a bad entry never leaves a half-changed one behind. The overlay flag marks the origin
// that kitHasPiece later tests.
int32_t UiKit::readFile(const std::string& folder, const std::string& file, bool overlay) {
    json doc = loadJson(folder + file);
    if (!doc.is_object()) return 0;
    auto list = doc.find("pieces");
    if (list == doc.end() || !list->is_object()) return 0;
    int32_t stored = 0;
    for (auto it = list->begin(); it != list->end(); ++it) {
        const std::string& name = it.key();
        const json& v = it.value();
        if (!v.is_object()) continue;
        auto f = v.find("file");
        if (f == v.end() || !f->is_string()) continue;
        if (overlay && baseOnly(name)) continue;
        const std::string& path = f->get_ref<const std::string&>();
        if (!isSafeKitFile(path)) continue;
        // Starts from defaults, not from the earlier layer: a field left out here does not inherit
        // the value the name had before.
        KitPiece piece;
        piece.fromBase = overlay ? 0 : 1;
        piece.fromKit = overlay ? 1 : 0;
        piece.file = folder + path;
        try {
            if (auto s = v.find("slice"); s != v.end()) piece.slice = sliceFromWord(s->get<std::string>());
            // "insets" is read only when there is no "caps" key at all; a "caps" that is not a
            // list still hides it and leaves the caps at 0.
            if (auto c = v.find("caps"); c != v.end()) {
                if (c->is_array()) readCaps(*c, piece.caps);
            } else if (auto in = v.find("insets"); in != v.end() && in->is_array()) {
                readCaps(*in, piece.caps);
            }
            if (auto s = v.find("screen"); s != v.end() && s->is_array() && s->size() == 2)
                piece.screen = {readInt((*s)[0]), readInt((*s)[1])};
            if (auto t = v.find("tint"); t != v.end() && t->is_array() && t->size() == 3) {
                // Channels are clamped, so 300 becomes 255 and -5 becomes 0. A list of any length
                // but three leaves the piece white.
                for (size_t i = 0; i < 3; ++i)
                    piece.tint[i] = static_cast<uint8_t>(std::clamp<int64_t>(readInt64((*t)[i]), 0, 255));
                piece.tint[3] = 255;
            }
            if (auto b = v.find("blend"); b != v.end()) piece.blend = blendFromWord(b->get<std::string>());
            if (auto a = v.find("anchors"); a != v.end() && a->is_object()) {
                for (auto an = a->begin(); an != a->end(); ++an) {
                    const json& r = an.value();
                    // An anchor without exactly four values is skipped alone, but a value that is
                    // not an integer inside one throws and costs the whole piece.
                    if (!r.is_array() || r.size() != 4) continue;
                    piece.anchors[an.key()] = Rect{readInt(r[0]), readInt(r[1]), readInt(r[2]), readInt(r[3])};
                }
            }
        } catch (const NotAnInteger&) {
            continue;
        } catch (const json::type_error&) {
            continue;  // the earlier definition of the name stays
        }
        pieces[name] = std::move(piece);
        ++stored;
    }
    if (overlay) logf("kit2026: %d pieces from %s%s", stored, cleanForLog(folder).c_str(), cleanForLog(file).c_str());
    return stored;
}

void UiKit::loadKit3() {
    // Clearing matters on the second run: otherwise pieces of the rejected kit would survive under
    // names the fallback does not define.
    pieces.clear();
    addDefaults();
    readFile("ui_new/kit3/", "kit3.json", false);
    std::string folder = "ui_new/" + kitName + "/";
    readFile(folder, "kit.json", true);
    // Read after kit.json, so it wins where both define a name.
    readFile(folder, "kit_hud.json", true);
}

void UiKit::load(Assets& a, SDL_Renderer* r) {
    assets = &a;
    renderer = r;
    loadKit3();
    // The fallback kit itself is not checked, so there is at most one rebuild.
    if (kitName != fallbackKit) {
        int32_t counted = 0, missing = 0;
        std::string firstMissing;
        for (const auto& [name, piece] : pieces) {
            if (!piece.fromKit) continue;
            ++counted;
            if (!assets->exists(piece.file)) {
                if (missing == 0) firstMissing = piece.file;
                ++missing;
            }
        }
        // A single missing picture rejects the whole kit, so the screen does not mix pieces of two
        // kits. A count of 0 covers absent or unreadable kit files.
        if (counted == 0 || missing > 0) {
            SDL_Log("[kit] %s is not whole here (%d pieces, %d pictures missing, first %s): kit2026 instead",
                    cleanForLog(kitName).c_str(), counted, missing, cleanForLog(firstMissing).c_str());
            // Must change before the reload, which takes its folder from this name.
            kitName = fallbackKit;
            loadKit3();
        }
    }
    // A kit's "_light" pieces stand in for their base pieces, except the window panels.
    std::vector<std::pair<std::string, std::string>> light;
    const std::string suffix = "_light";
    for (const auto& [name, piece] : pieces) {
        // The length test comes first because a shorter name would make the subtraction wrap and
        // compare throw. Seven is the six letters of the suffix plus at least one of the base, as
        // in "x_light".
        if (!piece.fromKit || name.size() < 7 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string base = name.substr(0, name.size() - suffix.size());
        if (base == "win_panel_glass" || base == "win_panel") continue;
        light.emplace_back(base, name);
    }
    // Done after the walk, since it can add names to the map. The copy is whole, with slicing,
    // tint and anchors, and the piece also stays under its "_light" name.
    for (const auto& [base, name] : light) pieces[base] = pieces[name];
    for (const auto& [name, piece] : pieces)
        if (piece.fromKit) assets->queueDecode(piece.file, false);
}

// The pointer refers into the map, so it must not be kept across a reload, which clears the
// entries.
const KitPiece* UiKit::find(const std::string& name) const {
    auto it = pieces.find(name);
    return it == pieces.end() ? nullptr : &it->second;
}

std::vector<std::string> UiKit::pieceNames() const {
    std::vector<std::string> names;
    names.reserve(pieces.size());
    for (const auto& entry : pieces) names.push_back(entry.first);
    return names;
}

// Null for an unknown name, and for every name before load has set assets.
Picture* UiKit::texture(const std::string& name) const {
    const KitPiece* p = find(name);
    if (!p || !assets) return nullptr;
    return assets->texture(p->file, false);
}

}  // namespace kovrane
