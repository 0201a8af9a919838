#pragma once
// Tuning of the gacha reveal: timings, sizes, colours, kit pieces, effect numbers
// and sounds, built-in defaults overridden by fx/gacha_reveal.json.

#include "assets/Text.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

// Per-grade tables are indexed by the effective grade 1..6; entry 0 stays unused.
using RevealGradeFloats = std::array<float, 7>;
using RevealGradeNames = std::array<std::string, 7>;

struct RevealGlow {
    RevealGradeFloats scale{0, 0.75f, 0.85f, 0.95f, 1.05f, 1.3f, 1.45f};
    RevealGradeFloats alpha{0, 80, 110, 140, 170, 215, 235};
    RevealGradeFloats pulseHz{0, 0.8f, 1.0f, 1.3f, 1.6f, 2.0f, 2.4f};
    RevealGradeFloats pulseDepth{0, 0.1f, 0.12f, 0.15f, 0.18f, 0.24f, 0.28f};
};

// Times are seconds (the file gives the ...Ms keys in milliseconds).
struct RevealConfig {
    float dim = 0.25f, fly = 0.38f, flyStagger = 0.07f, flip = 0.36f, openAllGap = 0.22f;
    int32_t dimAlpha = 200;

    int32_t glowEff = 13;
    float glowFps = 12;
    RevealGlow glow;
    std::array<uint32_t, 7> gradeColors{0xFF000000u,                packTextColor(255, 255, 255),
                                        packTextColor(90, 220, 110), packTextColor(80, 150, 255),
                                        packTextColor(255, 70, 60),  packTextColor(190, 90, 255),
                                        packTextColor(255, 196, 70)};

    int32_t heroBurstEff = 216;
    float heroBurstFps = 20, heroBurstScale = 1.6f, heroBurst = 0.7f, heroShake = 0.35f;
    int32_t heroShakePx = 9;

    float mythDark = 0.5f;
    int32_t mythDarkAlpha = 240, mythPillarEff = 1000;
    float mythPillarFps = 24, mythPillarScale = 1.9f;
    int32_t mythBurstEff = 217;
    float mythBurstFps = 18, mythBurstScale = 2.6f;
    bool attackFirst = true;

    std::string soundFlyIn = "NewCharWindow", soundFlip = "SelectCharChange", soundHero = "EFFTRANS00002";

    std::string kitCardBack = "gacha_card_back", kitGlow = "gacha_glow", kitBurst = "gacha_burst",
                kitPillar = "gacha_pillar";
    RevealGradeNames framePiece{"", "gacha_frame_1", "gacha_frame_5", "gacha_frame_6",
                                "gacha_frame_2", "gacha_frame_4", "gacha_frame_3"};
    RevealGradeFloats frameFit{0, 1.0f, 1.0f, 1.0f, 1.067f, 1.05f, 1.033f};
    RevealGradeNames bannerPiece{"", "", "", "", "", "banner_legend", "banner_myth"};
    float singleMaxUpscale = 1.6f;

    // The single show of effective grades 5 and 6.
    float charge = 1.3f, chargeMyth = 1.9f, fakeAt = 0.55f, drop = 0.45f, flash = 0.45f;
    int32_t flashAlpha = 235;
    float bigShake = 0.5f;
    int32_t bigShakePx = 14;
    float ring = 0.8f, raysTurnSec = 14, silhouette = 0.45f, lightUp = 0.4f, title = 0.8f, optionGap = 0.16f,
          hold = 12;
    int32_t sparks = 28;
    std::string legendBolt = "legend_bolt", legendBurst = "legend_burst", legendRing = "legend_ring",
                mythRays = "myth_rays", mythSparkles = "myth_sparkles";
    std::string soundCharge = "EFFTRANS00000", soundCrack = "EFFTRANS00002", soundImpact = "EFFTRANS00002",
                soundShow = "EFFTRANS00003", soundStamp = "SelectCharChange", soundTick = "buttonsound";

    std::string standInCardBack = "win_panel", standInFrame = "hud_more_panel";
    uint32_t standInCardBackTint = packTextColor(70, 80, 110);
};

// Overrides cfg with the keys of doc (anything but an object changes nothing).
// A colour or glow array element that is neither a number nor true/false ends the
// reading there; the result names that element ("grades6.glow.alpha[2]"), else it is empty.
std::string readRevealConfig(const nlohmann::json& doc, RevealConfig& cfg);

}  // namespace kovrane
