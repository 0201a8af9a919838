/*
 * Turns the payloads of the psionic messages into records and carries them into the combat state.
 * onPsionicMessage picks the reader by opcode, then hands the finished record to an apply function
 * or to other Game members. Durations arrive in milliseconds and are stored as deadlines in
 * seconds of game time, so both apply functions need the current time. A cast notice ends as one
 * or two entries in combat.projectiles, unless an earlier branch deals with it.
 */
#include "combat/PsionicMessages.h"

#include "core/Game.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

constexpr int32_t endlessMs = 2147483647;
constexpr float hysteresis = 0.05f;  // a global cooldown ending at most this much later keeps its length

}  // namespace

CastNoticeMessage readCastNotice(PacketReader& r) {
    CastNoticeMessage m;
    m.psionic = r.readU8();
    m.caster = r.readI32();
    m.target = r.readI32();
    if (r.remaining() >= 16) {
        // The comma operator fixes the order of the four reads, which must follow the wire: target
        // pair first, then caster pair.
        m.at = r.readF32(), m.bt = r.readF32(), m.ac = r.readF32(), m.bc = r.readF32();
        m.hasPairs = std::isfinite(m.at) && std::isfinite(m.bt) && std::isfinite(m.ac) && std::isfinite(m.bc);
        // One bad value drops all four, so no NaN reaches the distance and position arithmetic.
        if (!m.hasPairs) m.at = m.bt = m.ac = m.bc = 0;
    }
    return m;
}

KnownPsionicsMessage readKnownPsionics(PacketReader& r) {
    KnownPsionicsMessage m;
    const uint8_t n = r.readU8();
    m.psionics.reserve(n);
    for (uint8_t i = 0; i < n; ++i) {
        Psionic p;
        p.id = r.readU8();
        p.targetType = r.readU8();
        p.kind = r.readU8();
        p.ppCost = r.readI16();
        p.cooldownMs = r.readI32();
        p.range = r.readU8();
        m.psionics.push_back(p);
    }
    m.combatXp = r.readI32();
    m.globalCooldownMs = r.readU32();
    // The parts from here on are optional and follow each other without tags, so each can only be
    // found by reading the ones before it. An order entry takes 3 bytes, an id and a 16-bit level.
    if (r.remaining() > 0) {
        const uint8_t count = r.readU8();
        for (uint8_t i = 0; i < count && r.remaining() >= 3; ++i) {
            SlotOrderEntry e;
            e.psionic = r.readU8();
            e.level = r.readI16();
            m.defaultOrder.push_back(e);
        }
    }
    // This block needs 9 bytes: 1 for the mode and 4 for each time. With 1 to 8 bytes left it is
    // skipped, the next byte is taken as the cooldown count, and no 9-byte row fits in what
    // remains.
    if (r.remaining() > 8) {
        m.hasMode = true;
        m.mode = r.readU8();
        m.sinceLastCastMs = r.readU32();
        m.eBodyLeftMs = r.readU32();
    }
    if (r.remaining() > 0) {
        const uint8_t count = r.readU8();
        for (uint8_t i = 0; i < count && r.remaining() >= 9; ++i) {
            CooldownRow row;
            row.psionic = r.readU8();
            row.lengthMs = r.readU32();
            row.leftMs = r.readU32();
            m.cooldowns.push_back(row);
        }
    }
    return m;
}

TeacherMessage readTeacherNotice(PacketReader& r) {
    TeacherMessage m;
    m.teacher = r.readI32();
    const uint8_t n = r.readU8();
    m.rows.reserve(n);
    for (uint8_t i = 0; i < n; ++i) {
        LearnablePsionic row;
        row.psionic = r.readU8();
        row.level = r.readI16();
        row.combatXp = r.readI32();
        row.price = r.readI32();
        row.ppCost = r.readI16();
        m.rows.push_back(row);
    }
    return m;
}

BuffMessage readBuffNotice(PacketReader& r) {
    BuffMessage m;
    m.entity = r.readI32();
    m.kind = r.readU8();
    m.durationMs = r.readI32();
    return m;
}

MonsterEffectMessage readMonsterEffect(PacketReader& r) {
    MonsterEffectMessage m;
    m.kind = r.readU8();
    m.monster = r.readI32();
    m.target = r.readI32();
    return m;
}

void applyKnownPsionics(CombatState& c, const KnownPsionicsMessage& m, float now) {
    c.psionics = m.psionics;
    c.combatXp = m.combatXp;
    const float g = static_cast<float>(m.globalCooldownMs) / 1000.0f;
    // The message gives only the time left, so the full length is taken only when a new cooldown
    // starts. With 1.5 s begun at 10.0, the end is 11.5. A notice at 10.5 with 1000 ms left gives
    // 11.5 again, not past 11.55, so the length stays 1.5 instead of shrinking to 1.0.
    if (g > 0 && now + g > c.globalCooldownReadyAt + hysteresis) c.globalCooldownLength = g;
    c.globalCooldownReadyAt = now + g;
    c.defaultSlotOrder = m.defaultOrder;
    // Without this part the earlier mode and its two times stay as they were.
    if (m.hasMode) {
        c.cooldownMode = m.mode;
        c.lastCastAt = now - static_cast<float>(m.sinceLastCastMs) / 1000.0f;
        c.eBodyReadyAt = now + static_cast<float>(m.eBodyLeftMs) / 1000.0f;
    }
    // The rows replace the whole map, so a psionic missing from the notice has no running cooldown
    // afterwards.
    c.psiCooldowns.clear();
    for (const CooldownRow& row : m.cooldowns)
        c.psiCooldowns[row.psionic] = {static_cast<float>(row.lengthMs) / 1000.0f,
                                       now + static_cast<float>(row.leftMs) / 1000.0f};
    // Stable, so entries of equal level keep the server's order. quickSlotPsionicOrDefault hands
    // them out by position.
    std::stable_sort(c.defaultSlotOrder.begin(), c.defaultSlotOrder.end(),
                     [](const SlotOrderEntry& a, const SlotOrderEntry& b) { return a.level < b.level; });
}

void applyBuff(CombatState& c, const BuffMessage& m, int32_t ownId, float now) {
    auto& onEntity = c.buffs[m.entity];
    if (m.durationMs <= 0) {
        // Removal leaves lastBuffOfGroup alone, so the group still remembers the buff after it
        // ends.
        onEntity.erase(m.kind);
        return;
    }
    const float end = m.durationMs == endlessMs ? endlessBuff : now + static_cast<float>(m.durationMs) / 1000.0f;
    auto it = onEntity.find(m.kind);
    // A renewed buff keeps its first start: begun at 10 and renewed at 15 for 20 s, it becomes 10
    // to 35.
    const float start = it != onEntity.end() ? it->second.start : now;
    onEntity[m.kind] = {start, end};
    // Only timed buffs on the own character are remembered for their group.
    if (m.entity == ownId && end != endlessBuff)
        if (const int32_t group = buffGroupOf(m.kind); group != 0) c.lastBuffOfGroup[group] = m.kind;
}

int32_t castDirection(const CastNoticeMessage& m) {
    if (!m.hasPairs || m.caster == m.target) return -1;
    const float da = m.at - m.ac, db = m.bt - m.bc;
    // These are the world offsets of pairWorldX and pairWorldY, except that e has the opposite
    // sign, so e > 0 means a target at smaller world y.
    const float dx = (da - db) / 2.0f, e = (da + db) / 4.0f;
    int32_t d = e > 0 ? 0 : 4;
    // Handles a vertical or zero offset before the division by dx below.
    if (std::fabs(dx) < 0.0001f) return std::fabs(e) < 0.0001f ? -1 : d;
    const float ratio = std::fabs(e) / std::fabs(dx);
    if (ratio < 0.3f) return dx > 0 ? 6 : 2;
    // Ratios from 0.3 to 2 count as diagonal. Pair differences of 2 and 0 give dx 1 and e 0.5, a
    // ratio of 0.5 and so direction 7; differences of 2 and 2 give dx 0 and direction 0.
    if (ratio <= 2) return e > 0 ? (dx > 0 ? 7 : 1) : (dx > 0 ? 5 : 3);
    return d;
}

namespace {

// The caster's pose, sound and effect of one cast.
void applyCastNotice(Game& g, const CastNoticeMessage& m) {
    const int32_t p = m.psionic, c = m.caster, t = m.target;
    auto caster = g.entities.find(c);
    const bool casterInView = caster != g.entities.end();
    bool weaponStrike = false;
    // For 60, 61 and 63 a player, or a caster out of view, gets a weapon strike instead of the
    // psionic sound.
    if (p != 60 && p != 61 && p != 63)
        g.playPsiSound(p, c, t);
    else if (casterInView && caster->second.kind != KindPlayer)
        g.playPsiSound(p, c, t);
    else
        weaponStrike = true;

    // The best known position wins: the drawn caster, else the caster pair, else the own position.
    Vec2 source{g.ownX, g.ownY};
    if (casterInView)
        source = {caster->second.drawnX, caster->second.drawnY};
    else if (m.hasPairs)
        source = {pairWorldX(m.ac, m.bc), pairWorldY(m.ac, m.bc)};
    auto target = g.entities.find(t);
    Vec2 destination = source;
    if (c != t && target != g.entities.end())
        destination = {target->second.drawnX, target->second.drawnY};
    else if (m.hasPairs)
        destination = {pairWorldX(m.at, m.bt), pairWorldY(m.at, m.bt)};

    if (p >= 23 && p <= 26) {
        g.startSuitEffect(p, c, t, source, destination);
        return;
    }
    const int32_t direction = castDirection(m);
    if (weaponStrike) {
        g.psionicWeaponStrike(p, c, t, direction);
        return;
    }
    if (p == 9) {
        if (c == g.ownId && !g.findPsionic(9)) return;
        if (!m.hasPairs) return;
        // Pairs this close mean no visible move, so no pose or effect is played. The own character
        // still gets its action lock, and the max keeps a longer running lock from being cut
        // short.
        if (std::hypot(m.at - m.ac, m.bt - m.bc) < 0.3f) {
            if (c == g.ownId) {
                const int32_t lock = g.castLockMs(9);
                g.combat.lastCastLockMs = lock;
                g.actionLockUntil = std::max(g.actionLockUntil, g.now + static_cast<float>(lock) / 1000.0f);
            }
            return;
        }
        g.startCastPose(c, direction, p);
    } else if (m.hasPairs) {
        g.startCastPose(c, direction, p);
    }
    if (!g.castExtras(p, c, t, direction)) return;
    const PsiFx* def = g.psiFx(p);
    if (!def) return;
    prefetchPsiFx(g.assets, def);

    PlayingEffect r;
    r.definition = p;
    r.effect = def->effect;
    r.sourceId = c;
    r.targetId = t;
    r.sourceX = source.x;
    r.sourceY = source.y;
    // A self-cast whose pairs lie apart plays twice: where the caster stood and where it aimed.
    const bool split = m.hasPairs && c == t && p != 9 && std::hypot(m.at - m.ac, m.bt - m.bc) > 0.5f;
    if (c == t && !split) destination = source;
    r.targetX = destination.x;
    r.targetY = destination.y;
    r.variant = directionIndex(def->dirs, source.x, source.y, destination.x, destination.y);
    // No usable direction falls back to the caster's facing. The max guards the modulo against a
    // zero direction count.
    if (r.variant < 0) r.variant = casterInView ? caster->second.direction % std::max(def->dirs, 1) : 0;
    r.age = (casterInView && (p == 7 || p == 23 || p == 35)) || p == 9 ? 0.0f : -0.37f;
    if (PsiFx::phase(def, "fly") || PsiFx::phase(def, "fly_pos")) {
        const Vec2 a = diamondDelta(source.x, source.y), b = diamondDelta(destination.x, destination.y);
        // Flight time grows with distance but is at least 0.12: a distance of 7 gives 0.5, while 1
        // would give 0.07 and is raised.
        r.travel = std::max(std::hypot(b.x - a.x, b.y - a.y) / 14.0f, 0.12f);
    } else if (PsiFx::phase(def, "drop")) {
        r.drop = 1;
        r.travel = PsiFx::phaseLength(def, "drop");
    }
    if (split) {
        // Copied before r loses its target id, this one stays at the source while r plays at the
        // destination.
        PlayingEffect here = r;
        here.targetId = 0;
        here.targetX = source.x;
        here.targetY = source.y;
        g.combat.projectiles.push_back(here);
        r.targetId = 0;
    } else if (p == 9) {
        r.targetId = 0;
    }
    g.combat.projectiles.push_back(r);
}

}  // namespace

void Game::onPsionicMessage(uint8_t opcode, PacketReader& r) {
    switch (opcode) {
        case 58: applyCastNotice(*this, readCastNotice(r)); break;
        case 66: {
            const KnownPsionicsMessage m = readKnownPsionics(r);
            applyKnownPsionics(combat, m, now);
            for (const Psionic& p : combat.psionics) prefetchPsiFx(assets, psiFx(p.id));
            // Must follow applyKnownPsionics, since it checks the saved slots against the new
            // list.
            loadPsiPrefs();
            break;
        }
        case 67: {
            TeacherMessage m = readTeacherNotice(r);
            // Taken before the rows are moved out, because the count is still needed below.
            const auto count = static_cast<int32_t>(m.rows.size());
            combat.teacherId = m.teacher;
            combat.learnList = std::move(m.rows);
            combat.learnListShown = count > 0 ? 1 : 0;
            // Keeps the selection inside a shorter list: row 6 of a list now 4 long becomes 3, and
            // an empty list gives -1.
            combat.selectedLearnRow = std::min(combat.selectedLearnRow, count - 1);
            if (count > 0) {
                closeNpcTalk();
                combat.psiWindowOpen = 0;
            }
            break;
        }
        case 68: {
            const BuffMessage m = readBuffNotice(r);
            if (m.durationMs > 0 && m.kind == 19) prefetchPsiFx(assets, psiFx(19));
            applyBuff(combat, m, ownId, now);
            if (m.durationMs > 0) prefetchPsiFx(assets, psiFx(m.kind));
            break;
        }
        case 114: {
            const MonsterEffectMessage m = readMonsterEffect(r);
            playMonsterEffect(m.monster, m.target, m.kind);
            break;
        }
        default: break;
    }
}

}  // namespace kovrane
