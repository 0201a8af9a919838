/*
 * Decodes the status sheet notice straight into the live sheet in wire order, so values read
 * before a cut stay applied. A fixed block and the skill list come first; the blocks after them
 * are read only while enough bytes remain. The handler marks the sheet as received even when
 * reading throws after the fixed block, then passes the error on.
 */
#include "items/CharacterValues.h"

#include "core/Game.h"
#include "net/PacketReader.h"

namespace kovrane {

namespace {
constexpr uint8_t superAbilityMarker = 0xA3;
}

void readStatusSheet(PacketReader& r, StatusSheet& s, bool& fixedPartRead) {
    s.keptByte = r.readU8();
    s.defence = r.readU32();
    s.hit = r.readI16();
    s.evade = r.readI16();
    s.critPercent = r.readI16();
    s.psionicAttack = r.readI16();
    s.keptValue = r.readI16();
    s.psionicResist = r.readI16();
    s.finalDamage = r.readI16();
    s.combatExp = r.readU32();
    s.citizenPoints = r.readU32();
    // The grade travels as one byte and needs the signed cast: 0xFB becomes -5, where a plain
    // widening would give 251.
    s.citizenGrade = static_cast<int8_t>(r.readU8());
    s.keptPoints = r.readI16();
    s.skillPoints = r.readI16();
    s.statCap = r.readI16();
    s.skillLevelCap = r.readU8();
    fixedPartRead = true;

    const uint8_t skillCount = r.readU8();
    s.skills.clear();
    for (uint8_t i = 0; i < skillCount; ++i) {
        SkillEntry e;
        e.id = r.readU8();
        e.level = r.readU8();
        for (int32_t& v : e.values) v = r.readI16();
        s.skills.push_back(e);
    }

    const bool offered = r.remaining() > 0 && r.readU8() != 0;
    s.level100Open = offered;
    if (!offered) s.level100Pick = -1;

    // Bonus levels arrive as a second run in the order of the skill list; entries the message does
    // not reach keep the 0 they were built with.
    for (SkillEntry& e : s.skills)
        if (r.remaining() > 0) e.bonusLevels = r.readU8();

    s.psionicAttackOverride = s.pkCount = -1;
    if (r.remaining() >= 4) {
        s.psionicAttackOverride = r.readI16();
        s.pkCount = r.readI16();
    }

    s.bonuses.fill(0);
    if (r.remaining() > 0) {
        const uint8_t n = r.readU8();
        for (uint8_t i = 0; i < n && r.remaining() >= 2; ++i) {
            const int16_t v = r.readI16();
            // Values past the eighth are read and dropped, so the block that follows still starts
            // at its own first byte.
            if (i < s.bonuses.size()) s.bonuses[i] = v;
        }
    }

    s.superCount = s.superPoints = 0;
    if (r.remaining() < 2 || r.readU8() != superAbilityMarker) return;
    const uint8_t n = r.readU8();
    for (uint8_t i = 0; i < n && r.remaining() >= 6; ++i) {
        SuperAbility a;
        a.kind = r.readU8();
        a.level = r.readU8();
        a.value = r.readI16();
        a.nextValue = r.readI16();
        if (i < s.superAbilities.size()) {
            s.superAbilities[i] = a;
            s.superCount = i + 1;
        }
    }
    if (r.remaining() >= 4) {
        s.superPoints = r.readI16();
        s.superMinLevel = r.readI16();
    }
}

void Game::onCharacterStatus(PacketReader& r) {
    bool fixedPartRead = false;
    try {
        readStatusSheet(r, items.statusSheet, fixedPartRead);
    } catch (const PacketError&) {
        if (fixedPartRead) items.statusSheetReceived = true;
        throw;
    }
    items.statusSheetReceived = true;
}

}  // namespace kovrane
