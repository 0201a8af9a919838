// The UI kit of the test world:
//   <root>/ui_new/kit3/kit3.json            base pieces (the bar tip, the slot well)
//   <root>/ui_new/kitA2026/kit.json         the chosen kit's window pieces
//   <root>/ui_new/kitA2026/kit_hud.json     its HUD pieces and the gacha's (some left out with --gacha-kit-partial)
//   <root>/ui_new/kit2026/kit.json          the fallback kit (a few pieces)
//   <root>/ui_new/mobile/<name>.png         the older pictures
// Every picture is a frame of one colour around a fill of another, so the
// slicing shows on screen; the caps stay inside the frame plus a little of the
// fill, so every sliced middle is filled. The close buttons carry a cross and the
// arrows a triangle. Pictures another generator wrote are kept.

#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// What is drawn over a picture's fill.
enum class Mark { none, cross, arrow };
constexpr uint32_t kMarkLight = 0xFFFFFFFFu, kMarkDark = 0xFF141A22u;

struct KitPicture {
    const char* name;
    int w, h;
    uint32_t border, fill;  // ARGB
    const char* json;       // members after "file", may be empty
    Mark mark = Mark::none;
    int edge = 0;  // the frame's width in pixels; 0: a sixth of the shorter side
};

// Inside the mark: a cross of two bars, or a triangle pointing right, within the frame.
bool inMark(Mark mark, int x, int y, int w, int h, int edge) {
    const double u = (x + 0.5 - edge) / (w - 2.0 * edge), v = (y + 0.5 - edge) / (h - 2.0 * edge);
    if (u < 0.2 || u > 0.8 || v < 0.2 || v > 0.8) return false;
    if (mark == Mark::cross) return std::abs(u - v) < 0.1 || std::abs(u + v - 1) < 0.1;
    if (mark == Mark::arrow) return std::abs(v - 0.5) <= (0.8 - u) * 0.5 / 0.6 * 0.9;
    return false;
}

bool writeFramed(const std::string& path, int w, int h, int edge, uint32_t border, uint32_t fill,
                 Mark mark = Mark::none, uint32_t markColour = kMarkLight) {
    if (kovrane::platform::fileExists(path)) return true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = (x < edge || y < edge || x >= w - edge || y >= h - edge) ? border
                     : inMark(mark, x, y, w, h, edge)                          ? markColour
                                                                               : fill;
    }
    kovrane::platform::makeDirectories(path.substr(0, path.rfind('/')));
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Writes the pictures of a kit folder and its JSON file; false when a picture could not be written.
bool writeKitFile(const std::string& root, const std::string& folder, const std::string& file,
                  const std::vector<KitPicture>& list) {
    std::string json = "{\n  \"pieces\": {\n";
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        const KitPicture& p = list[i];
        std::string picture = std::string(p.name) + ".png";
        int edge = p.edge > 0 ? p.edge : std::max(1, std::min(p.w, p.h) / 6);
        uint32_t markColour = p.mark == Mark::arrow ? kMarkDark : kMarkLight;
        ok = writeFramed(root + "/" + folder + picture, p.w, p.h, edge, p.border, p.fill, p.mark, markColour) && ok;
        json += "    \"" + std::string(p.name) + "\": {\"file\": \"" + picture + "\"" + p.json + "}";
        json += i + 1 < list.size() ? ",\n" : "\n";
    }
    json += "  }\n}\n";
    std::string path = root + "/" + folder + file;
    return ok && kovrane::platform::writeFileAtomic(path, json);
}

constexpr uint32_t kGoldEdge = 0xFFE0A030u, kSteel = 0xFF3A4656u, kInk = 0xFF141A22u, kGlass = 0xC0202838u;
constexpr uint32_t kBlue = 0xFF3070C0u, kRed = 0xFFD0283Au, kGreen = 0xFF2EBE6Cu, kPale = 0xFFBEE6FFu;
// The toast's own dark violet, found nowhere else on screen.
constexpr uint32_t kToastEdge = 0xFF5A4A78u, kToastFill = 0xFF161022u;
// A face-up gacha card: a thin frame in its grade's colour round an opaque dark face, so the grade and the name
// (drawn in the same colour) read on it and nothing behind the card shows through.
constexpr int kCardW = 96, kCardH = 128, kCardEdge = 4;
constexpr uint32_t kCardFace = 0xFF1A1F2Cu;

// Caps of 8 leave a filled middle on the 24-pixel pictures (whose frame is 4 wide) and
// are the whole frame of the 48-pixel ones.
const char* const kNine = R"(, "slice": "9", "caps": [8, 8, 8, 8], "screen": [48, 24])";
const char* const kBar = R"(, "slice": "h3", "caps": [10, 10], "anchors": {"inner": [10, 4, 44, 8]})";

}  // namespace

int writeKitContent(const std::string& root, bool partialGachaKit) {
    const std::vector<KitPicture> base = {
        {"glow_bar_tip", 16, 16, 0x80FFFFFFu, 0xFFFFFFFFu, R"(, "blend": "add")"},
        {"slot_well", 24, 24, kInk, 0xFF0A0E14u, ""},
    };
    const std::vector<KitPicture> window = {
        {"win_panel", 48, 48, kGoldEdge, kSteel, kNine},
        {"win_panel_frame", 48, 48, kGoldEdge, 0x00000000u, kNine},
        {"win_title", 64, 24, kGoldEdge, kInk, R"(, "slice": "h3", "caps": [12, 12])"},
        {"win_close", 24, 24, kGoldEdge, kRed, "", Mark::cross},
        {"win_btn_gold", 64, 24, kGoldEdge, 0xFFF0C060u, kNine},
        {"win_btn_gold_off", 64, 24, kSteel, 0xFF807050u, kNine},
        {"win_btn_off", 64, 24, kSteel, 0xFF505860u, kNine},
        {"win_tab_on", 48, 24, kGoldEdge, kSteel, kNine},
        {"win_tab_off", 48, 24, kSteel, kInk, kNine},
        {"win_radio_on", 24, 24, kGoldEdge, kGoldEdge, ""},
        {"win_radio_off", 24, 24, kSteel, kInk, ""},
        {"win_check_on", 24, 24, kGoldEdge, kGreen, ""},
        {"win_check_off", 24, 24, kSteel, kInk, ""},
        {"win_toggle_on", 48, 24, kGoldEdge, kGreen, R"(, "screen": [56, 28])"},
        {"win_toggle_off", 48, 24, kSteel, kInk, R"(, "screen": [56, 28])"},
        {"win_arrow", 24, 24, kGoldEdge, kPale, "", Mark::arrow},
        {"win_arrow_off", 24, 24, kSteel, 0xFF606870u, "", Mark::arrow},
        {"win_input", 64, 24, kSteel, kInk, kNine},
        {"win_input_focus", 64, 24, kGoldEdge, kInk, kNine},
        {"win_progress_track", 64, 16, kSteel, kInk, kBar},
        {"win_progress_fill", 16, 8, 0xFFFFC040u, 0xFFFFC040u, R"(, "slice": "clip")"},
        {"win_slider_track", 64, 16, kSteel, kInk, kBar},
        {"win_slider_fill", 16, 8, kBlue, kBlue, R"(, "slice": "clip")"},
        {"win_slider_knob", 24, 24, kGoldEdge, kPale, ""},
        {"win_scroll_track", 12, 48, kSteel, kInk, R"(, "slice": "v3", "caps": [6, 6])"},
        {"win_scroll_thumb", 12, 48, kGoldEdge, kPale, R"(, "slice": "v3", "caps": [6, 6])"},
        {"win_row", 64, 24, kSteel, kInk, kNine},
        {"win_row_sel", 64, 24, kGoldEdge, kSteel, kNine},
        {"win_page_pill", 48, 24, kSteel, kInk, kNine},
        {"win_toast", 48, 24, kToastEdge, kToastFill, kNine},  // behind a notice shown over a window
        {"win_slot_sel", 32, 32, kGoldEdge, 0x00000000u, ""},
        {"win_dura_track", 64, 16, kSteel, kInk, kBar},
        {"win_dura_low", 16, 8, kRed, kRed, R"(, "slice": "clip")"},
        {"win_dura_worn", 16, 8, 0xFFE0A030u, 0xFFE0A030u, R"(, "slice": "clip")"},
        {"win_dura_good", 16, 8, kGreen, kGreen, R"(, "slice": "clip")"},
        {"glow_select", 32, 32, kGoldEdge, 0x00000000u, R"(, "blend": "add")"},
        {"fx_shadow", 48, 48, 0x00000000u, 0x80000000u, kNine},
        {"fx_shadow_round", 48, 48, 0x00000000u, 0x80000000u, ""},
        {"fx_sweep", 32, 32, 0x00FFFFFFu, 0x60FFFFFFu, R"(, "blend": "add")"},
        {"fx_vignette", 64, 48, 0xA0000000u, 0x00000000u, ""},
        {"btn_close", 24, 24, kGoldEdge, kRed, "", Mark::cross},
    };
    std::vector<KitPicture> hud = {
        {"hud_more_item", 64, 24, kSteel, 0xFF2A3442u, kNine},
        {"hud_more_panel", 48, 48, kSteel, kGlass, kNine},
        {"hud_menu_btn", 32, 32, kSteel, kInk, ""},
        {"hud_menu_btn_on", 32, 32, kGoldEdge, kSteel, ""},
        {"hud_chat_bar", 64, 24, kSteel, kInk, kNine},
        {"hud_bar_hp", 64, 16, kSteel, kInk, kBar},
        {"hud_bar_hp_fill", 16, 8, kRed, kRed, R"(, "slice": "clip")"},
        {"hud_bar_pp", 64, 16, kSteel, kInk, kBar},
        {"hud_bar_pp_fill", 16, 8, kBlue, kBlue, R"(, "slice": "clip")"},
        {"hud_bar_sp", 64, 16, kSteel, kInk, kBar},
        {"hud_bar_sp_fill", 16, 8, kGreen, kGreen, R"(, "slice": "clip")"},
        {"hud_exp_line", 64, 16, kSteel, kInk, kBar},
        {"hud_exp_line_fill", 16, 8, 0xFFE8B54Au, 0xFFE8B54Au, R"(, "slice": "clip")"},
        {"hud_skill_ring", 48, 48, kGoldEdge, 0x00000000u, R"(, "anchors": {"inner": [8, 8, 32, 32]})"},
        {"hud_potion_slot", 32, 32, kSteel, kInk, ""},
        {"hud_sym_lock", 20, 20, kGoldEdge, 0xFF805A20u, ""},  // the protected cells' lock
    };
    // The gacha's pieces; the partial kit leaves out the card back, the legend and myth frames, the myth banner and
    // two of the big show's pieces, so their fallbacks draw.
    std::vector<KitPicture> gacha = {
        {"gacha_ticket", 32, 24, kGoldEdge, 0xFFF0C060u, ""},
        {"gacha_glow", 48, 48, 0x00FFFFFFu, 0xC0FFF0C0u, R"(, "blend": "add")"},
        {"gacha_burst", 64, 64, 0x00FFFFFFu, 0xE0FF8040u, R"(, "blend": "add")"},
        {"gacha_pillar", 32, 96, 0x00FFFFFFu, 0xE0C080FFu, R"(, "blend": "add")"},
        {"gacha_frame_1", kCardW, kCardH, 0xFFEBEBEBu, kCardFace, "", Mark::none, kCardEdge},
        {"gacha_frame_2", kCardW, kCardH, 0xFFFF6054u, kCardFace, "", Mark::none, kCardEdge},
        {"gacha_frame_5", kCardW, kCardH, 0xFF6EE178u, kCardFace, "", Mark::none, kCardEdge},
        {"gacha_frame_6", kCardW, kCardH, 0xFF6EAAFFu, kCardFace, "", Mark::none, kCardEdge},
        {"banner_legend", 96, 24, kGoldEdge, 0xFFC878FFu, ""},
        {"legend_bolt", 24, 64, 0x00FFFFFFu, 0xE0E0C0FFu, R"(, "blend": "add")"},
        {"legend_ring", 64, 64, 0xE0C878FFu, 0x00000000u, R"(, "blend": "add")"},
        {"myth_sparkles", 32, 32, 0x00FFFFFFu, 0xE0FFE080u, R"(, "blend": "add")"},
        {"gacha_card_back_b", 48, 64, kSteel, 0xFF5A3C8Cu, ""},
    };
    if (!partialGachaKit) {
        gacha.push_back({"gacha_card_back", 48, 64, kGoldEdge, 0xFF3C2A5Au, ""});
        gacha.push_back({"gacha_frame_3", kCardW, kCardH, 0xFFFFC446u, kCardFace, "", Mark::none, kCardEdge});
        gacha.push_back({"gacha_frame_4", kCardW, kCardH, 0xFFC878FFu, kCardFace, "", Mark::none, kCardEdge});
        gacha.push_back({"banner_myth", 96, 24, kGoldEdge, 0xFFFFC446u, ""});
        gacha.push_back({"legend_burst", 64, 64, 0x00FFFFFFu, 0xE0FFC0FFu, R"(, "blend": "add")"});
        gacha.push_back({"myth_rays", 64, 64, 0x00FFFFFFu, 0xC0FFE080u, R"(, "blend": "add")"});
    }
    hud.insert(hud.end(), gacha.begin(), gacha.end());
    const std::vector<KitPicture> fallback = {
        {"win_panel", 48, 48, kSteel, kInk, kNine},
        {"hud_more_item", 64, 24, kSteel, 0xFF2A3442u, kNine},
    };
    struct Mobile {
        const char* name;
        int w, h;
        uint32_t border, fill;
        Mark mark = Mark::none;
    };
    const Mobile mobile[] = {
        {"field", 96, 48, kSteel, kInk},          {"title", 120, 48, kGoldEdge, kInk},
        {"menu_plate", 96, 48, kSteel, kInk},     {"tab_on", 96, 48, kGoldEdge, kSteel},
        {"tab_off", 96, 48, kSteel, kInk},        {"btn_pressed", 96, 48, kGoldEdge, 0xFF205090u},
        {"btn_disabled", 96, 48, kSteel, 0xFF404850u}, {"skill_slot", 64, 64, kGoldEdge, kInk},
        {"item_slot", 64, 64, kSteel, kInk},      {"slot_square", 64, 64, kGoldEdge, 0x00000000u},
        {"btn_close", 48, 48, kGoldEdge, kRed, Mark::cross},   {"stick_base", 128, 128, kSteel, kGlass},
        {"stick_knob", 64, 64, kGoldEdge, kPale}, {"attack", 128, 128, kGoldEdge, kRed},
        {"radio_on", 32, 32, kSteel, kGoldEdge},  {"radio_off", 32, 32, kSteel, kInk},
        {"gauge_track", 593, 96, kSteel, kInk},   {"gauge_fill", 64, 40, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"arrow_right", 32, 32, kInk, kGoldEdge, Mark::arrow},
    };
    bool ok = writeKitFile(root, "ui_new/kit3/", "kit3.json", base) &&
              writeKitFile(root, "ui_new/kitA2026/", "kit.json", window) &&
              writeKitFile(root, "ui_new/kitA2026/", "kit_hud.json", hud) &&
              writeKitFile(root, "ui_new/kit2026/", "kit.json", fallback);
    for (const Mobile& m : mobile)
        ok = writeFramed(root + "/ui_new/mobile/" + m.name + ".png", m.w, m.h, std::max(2, m.h / 8), m.border,
                         m.fill, m.mark, m.mark == Mark::arrow ? kMarkDark : kMarkLight) &&
             ok;
    if (!ok) std::fprintf(stderr, "kit pictures could not be written: %s\n", SDL_GetError());
    return ok ? 0 : 1;
}
