// The effects of the local world:
//   <root>/effects/effects.json                     the catalogue (one frame list per effect)
//   <root>/effects/Effect/eff%03d/f%03d.png         small glowing frames, a ring that grows frame by frame
//   <root>/effects/Effect/eff%03d/pivot.json        one folder with a pivot of its own
//   <root>/fx/psi_fx.json                           the definitions the fake world's casts and attacks start
// The gacha reveal's four effects (13, 216, 217, 1000) are among the folders.

#include "Canvas.h"

#include <cstdio>
#include <string>

namespace {

bool effectsOk = true;

bool writeEffectText(const std::string& path, const std::string& text) {
    kovrane::platform::makeDirectories(path.substr(0, path.rfind('/')));
    return kovrane::platform::writeFileAtomic(path, text);
}

// Frame f of a folder: a square of the folder's colour that grows with f, brighter at its core.
void writeFrames(const std::string& root, int folder, int frames, int size, uint32_t argb) {
    char dir[64];
    std::snprintf(dir, sizeof dir, "/effects/Effect/eff%03d/", folder);
    for (int f = 0; f < frames; ++f) {
        Canvas c(size, size);
        c.fill(0, 0, size, size, 0x00000000u);
        const int r = size / 2 * (f + 2) / (frames + 1);
        c.fill(size / 2 - r, size / 2 - r, 2 * r, 2 * r, argb);
        c.fill(size / 2 - r / 3, size / 2 - r / 3, 2 * (r / 3) + 1, 2 * (r / 3) + 1, 0xFFFFFFFFu);
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.png", f);
        effectsOk = c.save(root + dir + name) && effectsOk;
    }
}

}  // namespace

int writeEffectContent(const std::string& root) {
    effectsOk = true;
    struct Folder {
        int number, frames, size;
        uint32_t argb;
    } folders[] = {
        {30, 6, 48, 0xFF40A0FFu},   // the bolt's flight and landing
        {12, 8, 64, 0xFF60FF90u},   // the shield's loop
        {5, 6, 96, 0xFFFF8030u},    // the blast
        {7, 4, 48, 0xFFFFE040u},    // the jump
        {300, 4, 40, 0xFFFFFFA0u},  // the weapon hit
        {601, 4, 56, 0xFFC0C0FFu},  // the swings
        {303, 5, 64, 0xFFFF60E0u},  // the event sparkle of the shield cast
        {13, 8, 96, 0xFFFFE0A0u},    // the gacha reveal's card glow
        {216, 6, 128, 0xFFFF5040u},  // the hero card's burst
        {217, 8, 160, 0xFFFFC440u},  // the myth card's burst
        {1000, 10, 128, 0xFFB070FFu},  // the myth card's pillar (and the event transformation)
    };
    std::string catalogue = "[\n";
    for (const Folder& f : folders) {
        writeFrames(root, f.number, f.frames, f.size, f.argb);
        char entry[160];
        std::string seq;
        for (int i = 0; i < f.frames; ++i) seq += (i ? ", " : "") + std::to_string(i);
        std::snprintf(entry, sizeof entry, "  {\"name\": \"eff%03d\", \"ani\": {\"slots\": [{\"slot\": 0, \"fps\": 12, \"seq\": [[%s]]}]}}",
                      f.number, seq.c_str());
        catalogue += std::string(&f == folders ? "" : ",\n") + entry;
    }
    catalogue += "\n]\n";
    effectsOk = writeEffectText(root + "/effects/effects.json", catalogue) && effectsOk;
    // The shield stands on the figure's feet.
    effectsOk = writeEffectText(root + "/effects/Effect/eff012/pivot.json", "{\"pivotX\": 0.5, \"pivotY\": 0.1}\n") &&
                effectsOk;
    effectsOk = writeEffectText(root + "/fx/psi_fx.json", R"({
  "30":  {"acts": {"src_up": [0, 1], "fly": [2, 3], "dst_up": [3, 4, 5], "dst_down": [5]}, "fps": {"fly": 12, "dst_up": 10}},
  "12":  {"acts": {"src_up": [0, 1, 2], "loop_start": [0, 1, 2, 3], "loop": [4, 5, 6, 7], "loop_down": [7, 6]},
          "fps": {"loop": 8, "loop_down": 4}, "plain": ["loop_down"]},
  "5":   {"acts": {"pos_up": [0, 1, 2, 3, 4, 5], "pos_down": [5, 4]}, "fps": {"pos_up": 10}},
  "7":   {"acts": {"src_down": [0, 1, 2, 3], "dst_up": [3, 2, 1, 0]}},
  "300": {"acts": {"dst_up": [0, 1, 2, 3]}, "fps": {"dst_up": 14}},
  "601": {"acts": {"src_up": [0, 1, 2, 3]}},
  "602": {"use": "601"}, "611": {"use": "601"}, "612": {"use": "601"},
  "303": {"acts": {"dst_up": [0, 1, 2, 3, 4]}, "fps": {"dst_up": 8}},
  "100": {"acts": {"fly": [0, 1], "dst_up": [2, 3]}},
  "101": {"use": "100"}, "121": {"use": "100"}
}
)") && effectsOk;
    if (!effectsOk) std::fprintf(stderr, "the test world's effects could not be written completely under %s\n", root.c_str());
    return effectsOk ? 0 : 1;
}
