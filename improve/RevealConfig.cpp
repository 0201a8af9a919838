/*
 * Lays a JSON document over a RevealConfig that already holds its defaults, so a missing or
 * wrongly typed key leaves the present value alone. One reader is carried through the whole walk,
 * and its stoppedAt text works as a latch: the first bad element of a colour or glow array fills
 * it, and later reads then do nothing. The order of the calls is therefore part of the result,
 * both for what an error cuts off and because the six-grade tables are read after the three-grade
 * ones and overwrite them.
 */
#include "improve/RevealConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kovrane {
namespace {

using nlohmann::json;

// Walks the file in its fixed key order. Once an array element is bad, every
// later read is a no-op, so the keys after it keep their defaults.
struct RevealReader {
    // Path of the element that ended the reading, such as gradeColors[2]. It is empty while the
    // reading goes on and is what readRevealConfig returns.
    std::string stoppedAt;

    bool stopped() const { return !stoppedAt.empty(); }

    static const json* member(const json& obj, const char* key) {
        // A parent that is no object, such as the null value used for an absent section, simply
        // has no members. The pointer returned below points into the document, so it is good as
        // long as the document is.
        if (!obj.is_object()) return nullptr;
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    // A JSON number; true and false are not numbers for keys.
    static const json* number(const json& obj, const char* key) {
        const json* v = member(obj, key);
        return v && v->is_number() ? v : nullptr;
    }
    // Inside colour and glow arrays true and false count as 1 and 0.
    bool arrayNumber(const json& v, const std::string& where, double& out) {
        if (v.is_number()) {
            out = v.get<double>();
            return true;
        }
        if (v.is_boolean()) {
            out = v.get<bool>() ? 1 : 0;
            return true;
        }
        // Null, strings, arrays and objects end up here. out stays unset, so a caller must test
        // the result before it uses the number.
        stoppedAt = where;
        return false;
    }

    void readSeconds(const json& obj, const char* key, float& target) {
        if (stopped()) return;
        // Milliseconds in, seconds out: 380 gives 0.38, a negative time gives 0 and anything above
        // 20000 gives 20.
        if (const json* v = number(obj, key)) target = static_cast<float>(std::clamp(v->get<double>() / 1000.0, 0.0, 20.0));
    }
    void readFloat(const json& obj, const char* key, float& target) {
        if (stopped()) return;
        if (const json* v = number(obj, key)) target = static_cast<float>(v->get<double>());
    }
    void readClamped(const json& obj, const char* key, float& target, float lo, float hi) {
        if (stopped()) return;
        if (const json* v = number(obj, key)) target = static_cast<float>(std::clamp(v->get<double>(), double(lo), double(hi)));
    }
    // Truncated toward zero, then clamped (in double, so a huge value cannot overflow).
    void readInt(const json& obj, const char* key, int32_t& target, int32_t lo, int32_t hi) {
        if (stopped()) return;
        // For a range of 0 to 255, 300 gives 255 and -0.9 gives 0.
        if (const json* v = number(obj, key))
            target = static_cast<int32_t>(std::clamp(std::trunc(v->get<double>()), double(lo), double(hi)));
    }
    void readText(const json& obj, const char* key, std::string& target) {
        if (stopped()) return;
        const json* v = member(obj, key);
        // An empty string is a string too and replaces the default.
        if (v && v->is_string()) target = v->get<std::string>();
    }
    void readBool(const json& obj, const char* key, bool& target) {
        if (stopped()) return;
        const json* v = member(obj, key);
        if (v && v->is_boolean()) target = v->get<bool>();
    }
    // Exactly three numbers; any other length is skipped.
    void readColorValue(const json& v, const std::string& where, uint32_t& target) {
        // A wrong length is passed over without setting stoppedAt, so the reading goes on; a wrong
        // element inside an array of three ends it.
        if (stopped() || !v.is_array() || v.size() != 3) return;
        // The channels are collected first and target is written last, so a bad third element
        // cannot leave a half-changed colour.
        double c[3];
        for (size_t i = 0; i < 3; ++i)
            if (!arrayNumber(v[i], where + "[" + std::to_string(i) + "]", c[i])) return;
        auto byte = [](double x) { return static_cast<uint8_t>(std::clamp(std::trunc(x), 0.0, 255.0)); };
        target = packTextColor(byte(c[0]), byte(c[1]), byte(c[2]));
    }
    void readColor(const json& obj, const char* key, const std::string& where, uint32_t& target) {
        // Needs no stopped() test of its own, because readColorValue makes it before it touches
        // target.
        if (const json* v = member(obj, key)) readColorValue(*v, where, target);
    }

    // Array elements 1..last (element 0 is never read) map to grades; the
    // reading stops at the first missing element.
    template <typename Fn>
    void forElements(const json& obj, const char* key, const int* grades, size_t last, Fn fn) {
        if (stopped()) return;
        const json* arr = member(obj, key);
        if (!arr || !arr->is_array()) return;
        // The stop is tested again for each element, so the one that sets it is the last one
        // passed to fn. A shorter array is fine: two elements set just the grade of element 1.
        for (size_t i = 1; i <= last && i < arr->size() && !stopped(); ++i) fn((*arr)[i], grades[i], i);
    }

    void readGradeColors(const json& obj, const char* key, const std::string& path, const int* grades, size_t last,
                         std::array<uint32_t, 7>& target) {
        forElements(obj, key, grades, last, [&](const json& e, int g, size_t i) {
            readColorValue(e, path + "[" + std::to_string(i) + "]", target[g]);
        });
    }
    void readGradeNumbers(const json& obj, const char* key, const std::string& path, const int* grades, size_t last,
                          RevealGradeFloats& target, double lo, double hi) {
        // The path for a stop is built from section, key and index, which gives texts like
        // grades6.glow.alpha[2]. Colours leave the key out, as their callers already pass it as
        // part of the path.
        forElements(obj, key, grades, last, [&](const json& e, int g, size_t i) {
            double x;
            if (arrayNumber(e, path + "." + key + "[" + std::to_string(i) + "]", x))
                target[g] = static_cast<float>(std::clamp(x, lo, hi));
        });
    }
    void readGradeGlow(const json& glow, const std::string& path, const int* grades, size_t last, RevealGlow& target) {
        // Practically no limit, yet 1e30 still fits a float, so the cast after the clamp stays in
        // range.
        constexpr double any = 1e30;
        // The tables are read in this order: a bad element in alpha leaves scale changed, while
        // pulseHz and pulseDepth keep what they had.
        readGradeNumbers(glow, "scale", path, grades, last, target.scale, -any, any);
        readGradeNumbers(glow, "alpha", path, grades, last, target.alpha, 0, 255);
        readGradeNumbers(glow, "pulseHz", path, grades, last, target.pulseHz, -any, any);
        readGradeNumbers(glow, "pulseDepth", path, grades, last, target.pulseDepth, -any, any);
    }
    // Frame fits: an element that is not a number is skipped.
    void readFrameFits(const json& obj, const int* grades, size_t last, RevealGradeFloats& target) {
        forElements(obj, "frameFit", grades, last, [&](const json& e, int g, size_t) {
            // Skipping does not stop the reading, so the elements after it still count. A fit of
            // 1.5 becomes 1.3.
            if (e.is_number()) target[g] = static_cast<float>(std::clamp(e.get<double>(), 0.8, 1.3));
        });
    }
    // Piece names: an element that is not a string is skipped.
    void readNames(const json& obj, const char* key, const int* grades, size_t last, RevealGradeNames& target) {
        forElements(obj, key, grades, last, [&](const json& e, int g, size_t) {
            if (e.is_string()) target[g] = e.get<std::string>();
        });
    }
};

// Element i of a three-grade array sets effective grade threeGrades[i]; of a six-grade one, grade i.
constexpr int threeGrades[] = {0, 1, 4, 6};
constexpr int sixGrades[] = {0, 1, 2, 3, 4, 5, 6};

}  // namespace

std::string readRevealConfig(const json& doc, RevealConfig& c) {
    // An empty result means that no element stopped the reading, not that something was read.
    if (!doc.is_object()) return {};
    RevealReader r;
    r.readSeconds(doc, "dimMs", c.dim);
    r.readSeconds(doc, "flyMs", c.fly);
    r.readSeconds(doc, "flyStaggerMs", c.flyStagger);
    r.readSeconds(doc, "flipMs", c.flip);
    r.readSeconds(doc, "openAllGapMs", c.openAllGap);
    r.readInt(doc, "dimAlpha", c.dimAlpha, 0, 255);

    // The lambda returns a reference, so the null value has to outlive the call, which static
    // ensures. Reads from it find no keys and change nothing.
    static const json none;
    auto obj = [&](const json& parent, const char* key) -> const json& {
        const json* v = RevealReader::member(parent, key);
        return v && v->is_object() ? *v : none;
    };

    const json& glow = obj(doc, "glow");
    r.readInt(glow, "eff", c.glowEff, 0, 99999);
    r.readFloat(glow, "fps", c.glowFps);
    // With threeGrades an alpha array of 0, 90, 150, 220 sets grade 1 to 90, grade 4 to 150 and
    // grade 6 to 220; grades 2, 3 and 5 keep their values.
    r.readGradeGlow(glow, "glow", threeGrades, 3, c.glow);
    r.readGradeColors(doc, "gradeColors", "gradeColors", threeGrades, 3, c.gradeColors);

    const json& hero = obj(doc, "hero");
    r.readInt(hero, "burstEff", c.heroBurstEff, 0, 99999);
    r.readFloat(hero, "burstFps", c.heroBurstFps);
    r.readFloat(hero, "burstScale", c.heroBurstScale);
    r.readSeconds(hero, "burstMs", c.heroBurst);
    r.readSeconds(hero, "shakeMs", c.heroShake);
    r.readInt(hero, "shakePx", c.heroShakePx, 0, 60);

    const json& myth = obj(doc, "myth");
    r.readSeconds(myth, "darkMs", c.mythDark);
    r.readInt(myth, "darkAlpha", c.mythDarkAlpha, 0, 255);
    r.readInt(myth, "pillarEff", c.mythPillarEff, 0, 99999);
    r.readFloat(myth, "pillarFps", c.mythPillarFps);
    r.readFloat(myth, "pillarScale", c.mythPillarScale);
    r.readInt(myth, "burstEff", c.mythBurstEff, 0, 99999);
    r.readFloat(myth, "burstFps", c.mythBurstFps);
    r.readFloat(myth, "burstScale", c.mythBurstScale);
    r.readBool(myth, "attackFirst", c.attackFirst);

    const json& sounds = obj(doc, "sounds");
    r.readText(sounds, "flyIn", c.soundFlyIn);
    r.readText(sounds, "flip", c.soundFlip);
    r.readText(sounds, "hero", c.soundHero);

    const json& kit = obj(doc, "kit");
    r.readText(kit, "cardBack", c.kitCardBack);
    r.readText(kit, "glow", c.kitGlow);
    r.readText(kit, "burst", c.kitBurst);
    r.readText(kit, "pillar", c.kitPillar);
    r.readNames(kit, "frame", threeGrades, 3, c.framePiece);
    r.readFrameFits(kit, threeGrades, 3, c.frameFit);
    r.readFloat(kit, "singleMaxUpscale", c.singleMaxUpscale);
    // Clamped even when the key is absent.
    c.singleMaxUpscale = std::clamp(c.singleMaxUpscale, 0.5f, 4.0f);

    // This section must come after the three-grade arrays, since both write the same tables and
    // the later value wins. A frame given in kit for grade 4 is replaced by element 4 of the frame
    // array here.
    const json& six = obj(doc, "grades6");
    r.readGradeGlow(obj(six, "glow"), "grades6.glow", sixGrades, 6, c.glow);
    r.readGradeColors(six, "gradeColors", "grades6.gradeColors", sixGrades, 6, c.gradeColors);
    r.readNames(six, "frame", sixGrades, 6, c.framePiece);
    r.readFrameFits(six, sixGrades, 6, c.frameFit);
    r.readNames(six, "banner", sixGrades, 6, c.bannerPiece);

    // big sits inside grades6 and its sounds inside big, so without grades6 the timings and sounds
    // of the single show stay at their defaults.
    const json& big = obj(six, "big");
    r.readSeconds(big, "chargeMs", c.charge);
    r.readSeconds(big, "chargeMythMs", c.chargeMyth);
    // A share of the charge, not a time. 0 switches the colour change of the myth show off, and
    // the upper limit keeps that change before the end of the charge.
    r.readClamped(big, "fakeAt", c.fakeAt, 0.0f, 0.95f);
    r.readSeconds(big, "dropMs", c.drop);
    r.readSeconds(big, "flashMs", c.flash);
    r.readInt(big, "flashAlpha", c.flashAlpha, 0, 255);
    r.readSeconds(big, "shakeMs", c.bigShake);
    r.readInt(big, "shakePx", c.bigShakePx, 0, 60);
    r.readSeconds(big, "ringMs", c.ring);
    r.readFloat(big, "raysTurnSec", c.raysTurnSec);
    r.readSeconds(big, "silhouetteMs", c.silhouette);
    r.readSeconds(big, "lightUpMs", c.lightUp);
    r.readSeconds(big, "titleMs", c.title);
    r.readSeconds(big, "optionGapMs", c.optionGap);
    r.readSeconds(big, "holdMs", c.hold);
    r.readInt(big, "sparks", c.sparks, 0, 80);
    r.readText(big, "legendBolt", c.legendBolt);
    r.readText(big, "legendBurst", c.legendBurst);
    r.readText(big, "legendRing", c.legendRing);
    r.readText(big, "mythRays", c.mythRays);
    r.readText(big, "mythSparkles", c.mythSparkles);
    const json& bigSounds = obj(big, "sounds");
    r.readText(bigSounds, "charge", c.soundCharge);
    r.readText(bigSounds, "crack", c.soundCrack);
    r.readText(bigSounds, "impact", c.soundImpact);
    r.readText(bigSounds, "show", c.soundShow);
    r.readText(bigSounds, "stamp", c.soundStamp);
    r.readText(bigSounds, "tick", c.soundTick);

    // Read last, so a stop anywhere above leaves these three at their defaults.
    const json& standIn = obj(doc, "standIn");
    r.readText(standIn, "cardBack", c.standInCardBack);
    r.readText(standIn, "frame", c.standInFrame);
    r.readColor(standIn, "cardBackTint", "standIn.cardBackTint", c.standInCardBackTint);
    return r.stoppedAt;
}

}  // namespace kovrane
