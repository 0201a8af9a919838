// The pictures of the pre-game screens: the hangar backdrop (and the older login backdrop), the
// composed-face set and the server screen's skin kit ui_new/server/kit_server.json. The run
// frames the loading overlay's runner shows are the player parts' (world.cpp).

#include "Canvas.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

namespace {

bool loginOk = true;

// A hangar: a dark upper wall over a lighter floor, with a lit band between them.
void writeBackdrops(const std::string& root) {
    Canvas hangar(640, 400);
    hangar.fill(0, 0, 640, 260, 0xFF1C2A3Cu);
    hangar.fill(0, 260, 640, 12, 0xFF6A8CB0u);
    hangar.fill(0, 272, 640, 128, 0xFF3A4452u);
    loginOk = hangar.save(root + "/ui_new/mobile/bg_hangar.png", false, true) && loginOk;
    Canvas old(800, 600);
    old.fill(0, 0, 800, 600, 0xFF28323Cu);
    loginOk = old.save(root + "/ui/scene_login.png", false, true) && loginOk;
}

// f104..f155: face shapes, eyes, hair, mouths and noses of both genders, each on a transparent
// 158 x 176 canvas in its place, its colour moving with the number so a choice shows.
void writeFaces(const std::string& root) {
    for (int base : {104, 130}) {
        for (int n = base; n < base + 26; ++n) {
            const int k = n - base;
            const uint32_t shade = static_cast<uint32_t>((k * 37) % 96);
            Canvas p(158, 176);
            p.fill(0, 0, 158, 176, 0x00000000u);
            if (k < 6) {  // eyes
                p.fill(44, 78, 20, 10, 0xFF203040u + shade);
                p.fill(94, 78, 20, 10, 0xFF203040u + shade);
            } else if (k < 12) {  // hair
                p.fill(24, 8, 110, 40, 0xFF402010u + (shade << 8));
            } else if (k < 17) {  // face shape
                p.fill(30, 30, 98, 130, 0xFFE0B090u - (shade << 16));
            } else if (k < 21) {  // mouth
                p.fill(60, 130, 38, 8, 0xFFB03040u + shade);
            } else {  // nose
                p.fill(72, 96, 14, 22, 0xFFC89070u + shade);
            }
            char name[64];
            std::snprintf(name, sizeof name, "/ui_res/nRes/Face800/f%03d.png", n);
            loginOk = p.save(root + name, false, true) && loginOk;
        }
    }
}

void writeServerKit(const std::string& root) {
    struct Piece {
        const char* name;
        int w, h;
        uint32_t border, body;
        const char* json;
    };
    const char* const nine = R"(, "slice": "9", "caps": [8, 8, 8, 8])";
    const Piece pieces[] = {
        {"sv_panel", 48, 48, 0xFFE0A030u, 0xF0141A22u, R"(, "slice": "9", "caps": [8, 8, 8, 8], "anchors": {"title": [80, 18, 297, 30]})"},
        {"sv_row_normal", 48, 48, 0xFF3A4656u, 0xFF1E2630u, R"(, "slice": "9", "caps": [8, 8, 8, 8], "anchors": {"lamp": [12, 14, 20, 20], "name": [44, 8, 200, 32]})"},
        {"sv_row_selected", 48, 48, 0xFFE0A030u, 0xFF24344Au, nine},
        {"sv_row_down", 48, 48, 0xFF505050u, 0xFF202020u, nine},
        {"sv_lamp_green", 16, 16, 0xFF1A6030u, 0xFF46FF78u, ""},
        {"sv_lamp_yellow", 16, 16, 0xFF605010u, 0xFFFFD040u, ""},
        {"sv_lamp_red", 16, 16, 0xFF601818u, 0xFFFF4040u, ""},
        {"sv_tag", 48, 24, 0xFFE0A030u, 0xFF3070C0u, R"(, "slice": "9", "caps": [6, 6, 6, 6], "anchors": {"face": [6, 4, 36, 16]})"},
        {"sv_btn_start", 48, 48, 0xFFE0A030u, 0xFF3070C0u, R"(, "slice": "9", "caps": [8, 8, 8, 8], "anchors": {"face": [8, 8, 32, 32]})"},
        {"sv_btn_start_pressed", 48, 48, 0xFFE0A030u, 0xFF205090u, nine},
        {"sv_btn_back", 48, 48, 0xFF3A4656u, 0xFF2A3442u, R"(, "slice": "9", "caps": [8, 8, 8, 8], "anchors": {"face": [8, 8, 32, 32]})"},
        {"sv_btn_back_pressed", 48, 48, 0xFF3A4656u, 0xFF1A2432u, nine},
        {"sv_chip", 48, 24, 0xFF3A4656u, 0xFF2A3442u, R"(, "slice": "9", "caps": [6, 6, 6, 6], "anchors": {"face": [6, 4, 36, 16]})"},
    };
    std::string json = "{\n  \"pieces\": {\n";
    bool first = true;
    for (const Piece& piece : pieces) {
        Canvas p(piece.w, piece.h);
        const int edge = piece.w >= 48 ? 4 : 2;
        p.fill(0, 0, piece.w, piece.h, piece.border);
        p.fill(edge, edge, piece.w - 2 * edge, piece.h - 2 * edge, piece.body);
        loginOk = p.save(root + "/ui_new/server/" + piece.name + ".png", false, true) && loginOk;
        json += std::string(first ? "" : ",\n") + "    \"" + piece.name + "\": {\"file\": \"" + piece.name + ".png\"" +
                piece.json + "}";
        first = false;
    }
    json += "\n  }\n}\n";
    const std::string path = root + "/ui_new/server/kit_server.json";
    if (!kovrane::platform::fileExists(path) && !kovrane::platform::writeFileAtomic(path, json)) loginOk = false;
}

}  // namespace

int writeLoginContent(const std::string& root) {
    writeBackdrops(root);
    writeFaces(root);
    writeServerKit(root);
    return loginOk ? 0 : 1;
}
