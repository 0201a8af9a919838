// Writes a small storage folder for the local test world: fonts copied from
// Debian's font packages under the names the client asks for, and pictures.
//
//   kovrane_contentgen <storage folder>
//   kovrane_contentgen <storage folder> [--art-archives] [--gacha-kit-partial] [--reveal-variant] [--marks <variant>]
//     --art-archives        also _art/{plain,stored,deflated}/
//     --gacha-kit-partial   the gacha's kit without some of its pieces (the card back, the legend and myth frames ...)
//     --reveal-variant      the second fx/gacha_reveal.json
//     --marks <variant>     another guild mark table or sheet: cell-4x64, cell-3, cell-fraction, ids-empty,
//                           ids-repeat, ids-zero, sheet-short (default: valid)

#include "Marks.h"
#include "SoundTables.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

int writeWorldContent(const std::string& root);  // world.cpp: the map and the looks
int writeMinimapContent(const std::string& root);  // minimap.cpp: the map's minimap description and tiles
int writeStartContent(const std::string& root);  // content.cpp: the start set and the assets folder
int writePresentSettings(const std::string& root);  // present.cpp: ui_present.json
int writeKitContent(const std::string& root, bool partialGachaKit);  // kit.cpp: the UI kit files and the older UI pictures
int writeLoginContent(const std::string& root);  // login.cpp: the pre-game pictures and the server skin kit
int writeEffectContent(const std::string& root);  // effects.cpp: effect frames, catalogue and definitions
int writeCombatTextContent(const std::string& root);  // combat_texts.cpp: digits, stun star, suit frames
// Data pack and art archives (packs.cpp)
namespace contentgen { int writeDataPack(const std::string& root); int writeArtArchives(const std::string& root); }
// update.cpp: the signed update list and its data files; with a program, the list offers it as that build
int writeUpdateList(const std::string& root, int offerBuild, const std::string& offerProgram);
int writeCdnList(const std::string& root);  // cdn.cpp: HTTPS CDN: the picture CDN's list and its pin line (last)
int writeItemContent(const std::string& root);  // items.cpp: items.json and a few item pictures
int writePsionicContent(const std::string& root);  // psionics.cpp: Data/psi.json and the psionic icons
int writeUpgradeContent(const std::string& root);  // upgrade.cpp: the upgrade boards' pictures
int writeImproveContent(const std::string& root, bool revealVariant);  // improve.cpp: the reveal tuning, the rune pictures
int writeTravelContent(const std::string& root);  // travel.cpp: dialogues, the overview map, the map kit
int writeQuestContent(const std::string& root);  // quests.cpp: Data/quests.json
int writeDailyContent(const std::string& root);  // daily.cpp: the daily window's and button's pictures
namespace contentgen { int writeSoundFiles(const std::string& root); }  // sound_files.cpp: Ogg effects, MP3 tunes

namespace {

struct FontCopy {
    const char* name;    // what the client opens under fonts/
    const char* source;  // the Debian file it is copied from
};

const char* const kNanum = "/usr/share/fonts/truetype/nanum/";
const char* const kNoto = "/usr/share/fonts/opentype/noto/";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";

const FontCopy kFonts[] = {
    {"NotoSansKR-Medium.ttf", "NanumGothicBold.ttf"},
    {"NotoSansSC-Regular.ttf", "NotoSansCJK-Regular.ttc"},
    {"NotoSansSC-Medium.ttf", "NotoSansCJK-Regular.ttc"},
    {"NotoSansSC-Bold.ttf", "NotoSansCJK-Bold.ttc"},
    {"NotoSansSC-Black.ttf", "NotoSansCJK-Bold.ttc"},
    {"Pretendard-Regular.otf", "NanumGothic.ttf"},
    {"Pretendard-SemiBold.otf", "NanumGothicBold.ttf"},
    {"Pretendard-Bold.otf", "NanumGothicBold.ttf"},
    {"Pretendard-Black.otf", "NanumSquareB.ttf"},
    {"BlackHanSans-Regular.ttf", "NanumSquareB.ttf"},
    {"Oxanium-Bold.ttf", "DejaVuSans-Bold.ttf"},
};

std::string sourcePath(const char* file) {
    for (const char* folder : {kNanum, kNoto, kDejaVu}) {
        std::string p = std::string(folder) + file;
        if (kovrane::platform::fileExists(p)) return p;
    }
    return {};
}

// A picture of w x h with a colour band per quarter, so pixel checks can find its edges.
bool writePicture(const std::string& path, int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = (x < w / 4) ? 0xFFFFFFFFu : argb;
    }
    std::string folder = path.substr(0, path.rfind('/'));
    kovrane::platform::makeDirectories(folder);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <storage folder>\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    bool artArchives = false, partialGachaKit = false, revealVariant = false;
    std::string marks = "valid";
    int offerBuild = 0;
    std::string offerProgram;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--art-archives")
            artArchives = true;
        else if (a == "--gacha-kit-partial")
            partialGachaKit = true;
        else if (a == "--reveal-variant")
            revealVariant = true;
        else if (a == "--marks" && i + 1 < argc && contentgen::isGuildMarkVariant(argv[i + 1]))
            marks = argv[++i];
        else if (a == "--offer-build" && i + 1 < argc) {
            // BUILD:PROGRAM, e.g. 47:build/torvanex
            std::string v = argv[++i];
            size_t colon = v.find(':');
            offerBuild = colon == std::string::npos ? 0 : std::atoi(v.substr(0, colon).c_str());
            offerProgram = colon == std::string::npos ? "" : v.substr(colon + 1);
            if (offerBuild < 47 || offerProgram.empty()) {
                std::fprintf(stderr, "--offer-build wants BUILD:PROGRAM with a build above 46\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown switch %s\n", a.c_str());
            return 2;
        }
    }
    if (!kovrane::platform::makeDirectories(root + "/fonts")) {
        std::fprintf(stderr, "cannot make %s/fonts\n", root.c_str());
        return 1;
    }
    int missing = 0;
    for (const FontCopy& f : kFonts) {
        std::string from = sourcePath(f.source);
        std::string to = root + "/fonts/" + f.name;
        if (from.empty()) {
            std::fprintf(stderr, "font source %s not installed (fonts-nanum, fonts-noto-cjk, fonts-dejavu-core)\n",
                         f.source);
            ++missing;
            continue;
        }
        kovrane::platform::deleteFile(to);
        if (!kovrane::platform::copyFileIfMissing(from, to)) ++missing;
    }
    bool ok = writePicture(root + "/ui_new/mobile/panel.png", 64, 64, 0xFF203050u) &&
              writePicture(root + "/ui_new/mobile/btn_normal.png", 96, 40, 0xFF3070C0u);
    if (!ok) {
        std::fprintf(stderr, "pictures could not be written: %s\n", SDL_GetError());
        return 1;
    }
    if (writeWorldContent(root) != 0) return 1;
    if (writeEffectContent(root) != 0) return 1;
    if (writeMinimapContent(root) != 0) return 1;
    if (writeCombatTextContent(root) != 0) return 1;
    if (writeKitContent(root, partialGachaKit) != 0) return 1;
    if (writeLoginContent(root) != 0) return 1;
    if (writeUpgradeContent(root) != 0) return 1;
    if (writeImproveContent(root, revealVariant) != 0) return 1;
    if (writePresentSettings(root) != 0) return 1;
    if (contentgen::writeGuildMarkContent(root, marks) != 0) return 1;
    if (writeItemContent(root) != 0) return 1;  // items: before the start set writes its empty items.json
    if (writePsionicContent(root) != 0) return 1;  // likewise before its empty Data/psi.json
    if (writeTravelContent(root) != 0) return 1;
    if (writeQuestContent(root) != 0) return 1;
    if (writeDailyContent(root) != 0) return 1;
    if (contentgen::writeSoundFiles(root) != 0) return 1;  // brought on demand, as the sound loader asks
    if (writeStartContent(root) != 0) return 1;
    if (contentgen::writeSoundTables(root) != 0) return 1;  // names every effect file written so far
    // The local world has no on-demand fetching yet: a first start brings the map, its minimap, the looks and the effects too.
    {
        namespace fs = std::filesystem;
        std::vector<std::string> names;
        for (const char* folder : {"world", "world_hd", "looks", "effects", "minimap"})
            for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / folder))
                if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), root).generic_string());
        std::sort(names.begin(), names.end());
        std::ofstream list(root + "/_server/startlist", std::ios::app);
        for (const std::string& n : names) list << n << "\n";
        if (!list) {
            std::fprintf(stderr, "cannot write the start list\n");
            return 1;
        }
    }
    // Data pack and art archives: made from every content file written above. The
    // archives copy the whole tree three times, so only when asked (--art-archives).
    if (contentgen::writeDataPack(root) != 0) return 1;
    if (artArchives && contentgen::writeArtArchives(root) != 0) return 1;
    // HTTPS CDN: the picture list describes every file above, so it comes last.
    if (writeUpdateList(root, offerBuild, offerProgram) != 0) return 1;
    if (writeCdnList(root) != 0) return 1;
    std::printf("content written to %s (%d fonts missing)\n", root.c_str(), missing);
    return missing == 0 ? 0 : 1;
}
