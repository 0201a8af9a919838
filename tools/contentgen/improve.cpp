// The item improvement content of the test world:
//   <root>/fx/gacha_reveal.json        the reveal's tuning; with --reveal-variant a second one (quicker, the myth
//                                      without its attack-first pause, other card back and banner pieces)
//   <root>/ui_new/rune/*.png           the rune window's and the resonance ring's pictures
// The reveal's effect frames are effects.cpp's, its kit pieces kit.cpp's.

#include "Canvas.h"

#include <string>

namespace {

bool improveOk = true;

// A round-ish mark: a filled square with its corners cut, on a clear picture, with a lighter core unless the
// picture holds a label there.
void disc(const std::string& path, int size, uint32_t edge, uint32_t face, bool core = true) {
    Canvas c(size, size);
    c.fill(0, 0, size, size, 0x00000000u);
    const int cut = size / 5;
    c.fill(cut, 0, size - 2 * cut, size, edge);
    c.fill(0, cut, size, size - 2 * cut, edge);
    c.fill(cut, 3, size - 2 * cut, size - 6, face);
    c.fill(3, cut, size - 6, size - 2 * cut, face);
    if (core) c.fill(size / 2 - size / 8, size / 2 - size / 8, size / 4, size / 4, 0xFFFFFFFFu);
    improveOk = c.save(path) && improveOk;
}

void writeRunePictures(const std::string& root) {
    const std::string dir = root + "/ui_new/rune/";
    // The ring: a wide band round a clear middle.
    Canvas ring(256, 256);
    ring.fill(0, 0, 256, 256, 0x00000000u);
    ring.fill(16, 16, 224, 224, 0xFF3A2A58u);
    ring.fill(40, 40, 176, 176, 0x00000000u);
    improveOk = ring.save(dir + "ring.png") && improveOk;
    for (int i = 0; i < 6; ++i) {
        Canvas line(128, 12);
        line.fill(0, 0, 128, 12, 0x00000000u);
        line.fill(0, 4, 128, 4, 0xFF60C8FFu - static_cast<uint32_t>(i) * 0x00100000u);
        improveOk = line.save(dir + "line" + std::to_string(i) + ".png") && improveOk;
    }
    const struct {
        const char* name;
        uint32_t colour;
    } tones[] = {{"cyan", 0xFF40E0F0u}, {"red", 0xFFF04040u}, {"gold", 0xFFFFC040u}};
    for (const auto& t : tones) {
        disc(dir + "node_" + t.name + ".png", 24, 0xFF101820u, t.colour);
        disc(dir + "rune_" + t.name + ".png", 64, 0xFF101820u, t.colour);
    }
    disc(dir + "rune_empty.png", 64, 0xFF202830u, 0xFF404850u, false);  // every slot's frame: its label sits inside
    disc(dir + "slot_lock.png", 72, 0xFF202020u, 0xFF606060u);
    const struct {
        const char* key;
        uint32_t colour;
    } types[] = {{"atk", 0xFFE6463Cu}, {"def", 0xFF4682F0u}, {"sup", 0xFF46C864u}};
    // A rune's face darkens less with each grade, so the grades differ on screen.
    for (const auto& t : types) {
        disc(dir + "slot_" + t.key + ".png", 72, t.colour, 0xFF182028u);
        for (int grade = 1; grade <= 6; ++grade)
            disc(dir + "rune_" + t.key + "_" + std::to_string(grade) + ".png", 64, 0xFF101820u,
                 (t.colour & 0xFF000000u) | (((t.colour & 0x00FEFEFEu) >> 1) + static_cast<uint32_t>(grade) * 0x00080808u));
    }
}

// The tuning as the reveal's defaults have it, with the generated effects: glow 13, hero burst 216, myth pillar
// 1000 and burst 217.
const char* const kReveal = R"({
  "dimMs": 250, "flyMs": 380, "flyStaggerMs": 70, "flipMs": 360, "openAllGapMs": 220, "dimAlpha": 200,
  "glow": {"eff": 13, "fps": 12, "scale": [0, 0.75, 1.05, 1.45], "alpha": [0, 80, 170, 235],
           "pulseHz": [0, 0.8, 1.6, 2.4], "pulseDepth": [0, 0.1, 0.18, 0.28]},
  "gradeColors": [[0, 0, 0], [255, 255, 255], [255, 70, 60], [255, 196, 70]],
  "hero": {"burstEff": 216, "burstFps": 20, "burstScale": 1.6, "burstMs": 700, "shakeMs": 350, "shakePx": 9},
  "myth": {"darkMs": 500, "darkAlpha": 240, "pillarEff": 1000, "pillarFps": 24, "pillarScale": 1.9,
           "burstEff": 217, "burstFps": 18, "burstScale": 2.6, "attackFirst": true},
  "sounds": {"flyIn": "NewCharWindow", "flip": "SelectCharChange", "hero": "EFFTRANS00002"},
  "kit": {"cardBack": "gacha_card_back", "glow": "gacha_glow", "burst": "gacha_burst", "pillar": "gacha_pillar",
          "frame": ["", "gacha_frame_1", "gacha_frame_2", "gacha_frame_3"], "frameFit": [0, 1.0, 1.067, 1.033],
          "singleMaxUpscale": 1.6},
  "grades6": {
    "glow": {"scale": [0, 0.75, 0.85, 0.95, 1.05, 1.3, 1.45], "alpha": [0, 80, 110, 140, 170, 215, 235],
             "pulseHz": [0, 0.8, 1.0, 1.3, 1.6, 2.0, 2.4], "pulseDepth": [0, 0.1, 0.12, 0.15, 0.18, 0.24, 0.28]},
    "gradeColors": [[0, 0, 0], [255, 255, 255], [90, 220, 110], [80, 150, 255], [255, 70, 60], [190, 90, 255],
                    [255, 196, 70]],
    "frame": ["", "gacha_frame_1", "gacha_frame_5", "gacha_frame_6", "gacha_frame_2", "gacha_frame_4", "gacha_frame_3"],
    "frameFit": [0, 1.0, 1.0, 1.0, 1.067, 1.05, 1.033],
    "banner": ["", "", "", "", "", "banner_legend", "banner_myth"],
    "big": {"chargeMs": 1300, "chargeMythMs": 1900, "fakeAt": 0.55, "dropMs": 450, "flashMs": 450, "flashAlpha": 235,
            "shakeMs": 500, "shakePx": 14, "ringMs": 800, "raysTurnSec": 14, "silhouetteMs": 450, "lightUpMs": 400,
            "titleMs": 800, "optionGapMs": 160, "holdMs": 12000, "sparks": 28,
            "legendBolt": "legend_bolt", "legendBurst": "legend_burst", "legendRing": "legend_ring",
            "mythRays": "myth_rays", "mythSparkles": "myth_sparkles",
            "sounds": {"charge": "EFFTRANS00000", "crack": "EFFTRANS00002", "impact": "EFFTRANS00002",
                       "show": "EFFTRANS00003", "stamp": "SelectCharChange", "tick": "buttonsound"}}
  },
  "standIn": {"cardBack": "win_panel", "frame": "hud_more_panel", "cardBackTint": [70, 80, 110]}
}
)";

// The variant: everything quicker, the myth without its attack-first pause, the second card back and the banners
// swapped, the hero burst at 217 and the glow at 216.
const char* const kRevealVariant = R"({
  "dimMs": 100, "flyMs": 200, "flyStaggerMs": 30, "flipMs": 150, "openAllGapMs": 100, "dimAlpha": 150,
  "glow": {"eff": 216, "fps": 16},
  "hero": {"burstEff": 217, "burstFps": 24, "burstScale": 1.2, "burstMs": 400, "shakeMs": 200, "shakePx": 5},
  "myth": {"darkMs": 300, "darkAlpha": 200, "pillarEff": 1000, "pillarFps": 30, "pillarScale": 1.5,
           "burstEff": 216, "burstFps": 20, "burstScale": 2.0, "attackFirst": false},
  "kit": {"cardBack": "gacha_card_back_b", "singleMaxUpscale": 1.2},
  "grades6": {
    "banner": ["", "", "", "", "", "banner_myth", "banner_legend"],
    "big": {"chargeMs": 600, "chargeMythMs": 900, "dropMs": 200, "flashMs": 200, "flashAlpha": 180, "holdMs": 4000,
            "sparks": 12}
  }
}
)";

}  // namespace

int writeImproveContent(const std::string& root, bool revealVariant) {
    improveOk = true;
    writeRunePictures(root);
    kovrane::platform::makeDirectories(root + "/fx");
    improveOk = kovrane::platform::writeFileAtomic(root + "/fx/gacha_reveal.json", revealVariant ? kRevealVariant : kReveal) &&
                improveOk;
    if (!improveOk) std::fprintf(stderr, "the improvement content could not be written completely under %s\n", root.c_str());
    return improveOk ? 0 : 1;
}
