/*
 * Dispatches a gacha reply on its sub-type byte: state replies are merged into improve.gacha, draw
 * and synthesis results start a reveal, and refusals and simulation numbers become texts. Parsing
 * is left to GachaReply and wording to GachaTexts; the members here join them to the game's clock,
 * language, sound and picture loading. The reveal tuning is read on first use and kept in
 * improve.revealTuning.
 */
#include "assets/Json.h"
#include "core/Game.h"
#include "core/Log.h"
#include "improve/GachaReply.h"
#include "improve/GachaTexts.h"
#include "net/PacketReader.h"

#include <nlohmann/json.hpp>

// The gacha's reply handler, its reveal tuning and the texts it shares.
namespace kovrane {

const RevealConfig& Game::revealConfig() {
    if (!improve.revealTuningRead) {
        // Marked first: a failed read is not tried again this run.
        improve.revealTuningRead = true;
        const std::string stoppedAt = readRevealConfig(loadJson("fx/gacha_reveal.json"), improve.revealTuning);
        if (!stoppedAt.empty())
            logLine("[gacha] fx/gacha_reveal.json: bad value at " + stoppedAt +
                    "; the keys from there on keep their defaults");
    }
    return improve.revealTuning;
}

// Uses the grade count of the last state reply: grade 2 becomes 4 in a three-grade catalogue and
// stays 2 in a six-grade one.
int32_t Game::effectiveGrade(int32_t grade) const { return effectiveTransformGrade(grade, improve.gacha.gradeCount); }

uint32_t Game::gradeColour(int32_t grade) const { return transformGradeColour(effectiveGrade(grade)); }

std::string Game::transformStatText(const std::vector<StatBonus>& stats) const {
    return statLines(stats, language == 1, "  ");
}

void Game::onGachaReply(PacketReader& r) {
    GachaState& g = improve.gacha;
    const uint8_t sub = r.readU8();
    switch (sub) {
    case 1:
    case 6:
        if (applyGachaStateReply(g, r, sub).keepLookFromCutBodyRows)
            logLine("[gacha] state reply: body rows end on one byte, read as the keep-look byte");
        break;
    case 2:
    case 3:
    case 7: {
        int32_t outcome = -1;
        // The cards are read in full before the reveal starts, so a cut reply throws while the old
        // reveal and selection are still in place.
        std::vector<RevealCard> cards = readGachaCards(g, r, sub, outcome);
        startGachaReveal(g, std::move(cards), sub, outcome, now);
        const RevealConfig& cfg = revealConfig();
        playUiSound(cfg.soundFlyIn);
        for (const RevealCard& card : g.revealCards) {
            const TransformKind* kind = findTransformKind(card.id);
            // An id outside the catalogue keeps its card; there is just no look to prefetch for
            // it.
            if (!kind) continue;
            const TransformLookSpec spec = transformLookSpec(*kind);
            if (spec.overlay)
                world.looks.prefetchLookLayers(assets, spec.look);
            else
                world.looks.prefetchLook(assets, spec.look);
        }
        const auto frames = [this](int32_t effect) { return combat.effectCatalog.effectEntry(effect); };
        for (const std::string& name : revealEffectPictures(cfg, frames)) assets.queueDecode(name, false);
        break;
    }
    case 4: {
        const int32_t code = r.readU16();
        const uint32_t value = r.readU32();
        g.message = gachaRefusalText(code, value, language == 1);
        g.messageTime = now;
        // An open window draws g.message itself, so the notice is for a closed one.
        if (!g.open) notify(g.message, 2.5f);
        break;
    }
    case 5: {
        const uint32_t number = r.readU32();
        const uint8_t n = r.readU8();
        // Each value takes five bytes, one skipped and a u32. Checking them up front means a cut
        // list shows no notice at all.
        if (static_cast<size_t>(n) * 5 > r.remaining()) throw PacketError("packet too short");
        std::vector<uint32_t> values;
        for (uint8_t i = 0; i < n; ++i) {
            r.skip(1);
            values.push_back(r.readU32());
        }
        notify(gachaSimulationText(number, values), 2.5f);
        break;
    }
    default:
        break;
    }
}

}  // namespace kovrane
