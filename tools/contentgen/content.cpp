// The start set of the content server's tree and the program's assets folder:
//   <root>/<start folders>/...       pictures in every folder the client brings at start
//   <root>/<data files>              the six data files (written only when missing)
//   <root>/world/MAP0001/...         pictures named by the server's start list
//   <root>/_server/startlist         the start list (/startlist)
//   <root>/_assets/                  the assets folder next to the program: fonts and loading/
// Files another generator already wrote are left as they are.

#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kStartFolders[] = {
    "Data", "ui", "ui/hpbar", "ui/number", "ui/cursor", "ui_new/mobile", "ui_new/fx", "ui_new/fx/aura_sun",
    "ui_new/fx/aura_moon", "ui_new/kit3", "ui_new/kit2026", "ui_new/kit2026/hud", "ui_new/kitA2026",
    "ui_new/kitA2026/hud", "ui_new/kitA2026/fx", "ui_new/kitA2026/light", "ui_new/kitA2026/map", "ui_new/guild",
    "ui_new/server", "ui_new/upgrade", "ui_new/daily", "ui_new/rune", "ui_cut", "psi_round", "psi", "items", "fx",
    "ui_res/nRes/Face800", "ui_res/nRes/skill"};

struct DataFile {
    const char* name;
    const char* text;
};
const DataFile kDataFiles[] = {
    {"items.json", "[]\n"},
    {"say_zh.json", "{}\n"},
    {"looks/looks.json", "[]\n"},
    {"looks/timing.json", "{}\n"},
    {"fx/mob_stride.json", "{}\n"},
    {"sounds/sounds.json", "{\"sfx\": [], \"timing\": {}}\n"},
    {"Data/psi.json", "[]\n"},
    // The published HUD layout: read, but every piece stays at its default.
    {"hud_layout_default.json", "// local world: the built-in layout\n{\"version\": 1, \"layouts\": {}}\n"},
};

SDL_Surface* surface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

void fill(SDL_Surface* s, int x, int y, int w, int h, uint32_t argb) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, argb);
}

bool save(SDL_Surface* s, const std::string& path, bool jpg = false) {
    if (!s) return false;
    kovrane::platform::makeDirectories(fs::path(path).parent_path().string());
    bool ok = (jpg ? IMG_SaveJPG(s, path.c_str(), 85) : IMG_SavePNG(s, path.c_str())) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A picture with a frame and a body of its own colour, so pixel checks can find its parts.
bool framed(const std::string& path, int w, int h, int border, uint32_t frame, uint32_t body) {
    if (kovrane::platform::fileExists(path)) return true;
    SDL_Surface* s = surface(w, h);
    if (!s) return false;
    fill(s, 0, 0, w, h, frame);
    fill(s, border, border, w - 2 * border, h - 2 * border, body);
    return save(s, path);
}

bool writeText(const std::string& path, const std::string& text) {
    if (kovrane::platform::fileExists(path)) return true;
    kovrane::platform::makeDirectories(fs::path(path).parent_path().string());
    return kovrane::platform::writeFileAtomic(path, text);
}

bool writeLoadingKit(const std::string& folder) {
    bool ok = true;
    std::string bg = folder + "/loading_bg.jpg";
    if (!kovrane::platform::fileExists(bg)) {
        SDL_Surface* s = surface(1280, 720);
        if (!s) return false;
        for (int y = 0; y < 720; y += 8) {
            uint32_t shade = static_cast<uint32_t>(20 + y * 60 / 720);
            fill(s, 0, y, 1280, 8, 0xFF000000u | shade << 16 | (shade + 10) << 8 | (shade + 40));
        }
        ok = save(s, bg, true) && ok;
    }
    ok = framed(folder + "/bar_track.png", 400, 64, 8, 0xFF1A2233u, 0xFF0B0F18u) && ok;
    ok = framed(folder + "/bar_fill.png", 240, 48, 6, 0xFFFFE08Au, 0xFFE0A030u) && ok;
    ok = framed(folder + "/kit_glass.png", 200, 200, 20, 0x80101828u, 0x60101828u) && ok;
    ok = framed(folder + "/kit_panel.png", 200, 200, 10, 0xFFB08A40u, 0x00000000u) && ok;
    ok = framed(folder + "/kit_btn.png", 120, 96, 6, 0xFF6080A0u, 0xFF203048u) && ok;
    ok = framed(folder + "/kit_btn_gold.png", 120, 96, 6, 0xFFFFF0B0u, 0xFFE8B848u) && ok;
    for (auto [name, frames, colour] : {std::tuple{"runner_me", 8, 0xFF40C0FFu}, std::tuple{"runner_mob", 6, 0xFFFF6040u}}) {
        std::string path = folder + "/" + name + ".png";
        if (kovrane::platform::fileExists(path)) continue;
        SDL_Surface* s = surface(64 * frames, 64);
        if (!s) return false;
        fill(s, 0, 0, 64 * frames, 64, 0x00000000u);
        for (int f = 0; f < frames; ++f) fill(s, f * 64 + 20, 8 + (f % 2) * 4, 24, 48, colour);
        ok = save(s, path) && ok;
    }
    ok = writeText(folder + "/runners.txt", "runner_me 8 12 64 64 32 60 2\nrunner_mob 6 10 64 64 32 60 2\n") && ok;
    return ok;
}

// The pointer pictures c0 .. c113 with their hot spots in cursors.json: an arrow whose colour
// tells the kind (default, pick-up, talk, attack, pointing, other) and whose blue channel is
// the picture's number, so a check under X can tell which one the server shows.
bool writeCursors(const std::string& folder) {
    bool ok = true;
    std::string json = "{\"items\": [\n";
    for (int n = 0; n < 114; ++n) {
        uint32_t rg = 0x808000u;                           // other
        if (n < 12) rg = 0xF0F000u;                        // default 0..11
        else if (n >= 25 && n < 30) rg = 0xF08C00u;        // pick-up 25..29
        else if (n == 75) rg = 0x3CC800u;                  // talk
        else if (n >= 76 && n < 82) rg = 0xE63200u;        // attack 76..81
        else if (n >= 91 && n < 98) rg = 0x5078u << 8;     // pointing 91..97
        const bool attack = n >= 76 && n < 82;
        const int hot = attack ? 11 : 1;
        json += std::string("  {\"hx\": ") + std::to_string(hot) + ", \"hy\": " + std::to_string(hot) + "}" +
                (n + 1 < 114 ? ",\n" : "\n");
        const std::string path = folder + "/c" + std::to_string(n) + ".png";
        if (kovrane::platform::fileExists(path)) continue;
        SDL_Surface* s = surface(24, 24);
        if (!s) return false;
        fill(s, 0, 0, 24, 24, 0x00000000u);
        const uint32_t body = 0xFF000000u | rg << 8 | static_cast<uint32_t>(n);
        if (attack) {  // a cross round the hot spot
            fill(s, 10, 1, 4, 22, 0xFF000000u);
            fill(s, 1, 10, 22, 4, 0xFF000000u);
            fill(s, 11, 2, 2, 20, body);
            fill(s, 2, 11, 20, 2, body);
        } else {  // an arrow from the top-left corner
            for (int y = 0; y < 20; ++y) fill(s, 0, y, 2 + y * 2 / 3, 1, 0xFF000000u);
            for (int y = 2; y < 18; ++y) fill(s, 1, y, y * 2 / 3 - 1, 1, body);
        }
        ok = save(s, path) && ok;
    }
    return writeText(folder + "/cursors.json", json + "]}\n") && ok;
}

}  // namespace

int writeStartContent(const std::string& root) {
    bool ok = true;
    int index = 0;
    for (const char* folder : kStartFolders) {
        ++index;
        for (int i = 0; i < 4; ++i) {
            uint32_t colour = 0xFF000000u | static_cast<uint32_t>((index * 37 + i * 91) & 0xFF) << 16 |
                              static_cast<uint32_t>((index * 11) & 0xFF) << 8 | 0x80u;
            ok = framed(root + "/" + folder + "/gen_" + std::to_string(i) + ".png", 24 + 8 * i, 24, 2, 0xFFFFFFFFu,
                        colour) && ok;
        }
    }
    for (const DataFile& d : kDataFiles) ok = writeText(root + "/" + d.name, d.text) && ok;
    ok = writeCursors(root + "/ui/cursor") && ok;
    for (int i = 0; i < 4; ++i)
        ok = framed(root + "/world/MAP0001/tile_" + std::to_string(i) + ".png", 64, 32, 1, 0xFF303030u, 0xFF406040u) && ok;
    ok = writeText(root + "/_server/startlist",
                   "# pictures a first start brings before the world opens\n"
                   "world/MAP0001/tile_0.png\nworld/MAP0001/tile_1.png\nworld/MAP0001/tile_2.png\n"
                   "world/MAP0001/tile_3.png\n") && ok;

    // The assets folder next to the program: the fonts main() copied, and the loading pictures.
    std::string assets = root + "/_assets";
    kovrane::platform::makeDirectories(assets + "/fonts");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root + "/fonts", ec)) {
        std::string to = assets + "/fonts/" + entry.path().filename().string();
        kovrane::platform::deleteFile(to);
        ok = kovrane::platform::copyFileIfMissing(entry.path().string(), to) && ok;
    }
    ok = writeLoadingKit(assets + "/loading") && ok;
    if (!ok) std::fprintf(stderr, "start content could not be written completely under %s: %s\n", root.c_str(),
                          SDL_GetError());
    return ok ? 0 : 1;
}
