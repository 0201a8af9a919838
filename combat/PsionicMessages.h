#pragma once
// The five psionic messages as plain records: each is read whole from its payload before anything of it
// is applied, so a message cut short in a required field changes nothing.

#include "combat/CombatState.h"

#include <cstdint>
#include <vector>

namespace kovrane {

struct PacketReader;

// PsionicCastNotice (58). The pairs are the wire's diamond pairs of target and caster; non-finite pairs
// count as absent.
struct CastNoticeMessage {
    int32_t psionic = 0;
    int32_t caster = 0, target = 0;
    bool hasPairs = false;
    float at = 0, bt = 0;  // target pair
    float ac = 0, bc = 0;  // caster pair
};

struct CooldownRow {
    int32_t psionic = 0;
    uint32_t lengthMs = 0, leftMs = 0;
};

// KnownPsionicsNotice (66).
struct KnownPsionicsMessage {
    std::vector<Psionic> psionics;
    int32_t combatXp = 0;
    uint32_t globalCooldownMs = 0;
    std::vector<SlotOrderEntry> defaultOrder;
    bool hasMode = false;
    uint8_t mode = 0;
    uint32_t sinceLastCastMs = 0, eBodyLeftMs = 0;
    std::vector<CooldownRow> cooldowns;
};

// PsionicTeacherNotice (67).
struct TeacherMessage {
    int32_t teacher = 0;
    std::vector<LearnablePsionic> rows;
};

// BuffNotice (68).
struct BuffMessage {
    int32_t entity = 0;
    int32_t kind = 0;
    int32_t durationMs = 0;  // <= 0 removes; 2147483647 never ends
};

// MonsterEffectNotice (114).
struct MonsterEffectMessage {
    int32_t kind = 0;
    int32_t monster = 0, target = 0;
};

// Each throws PacketError("packet too short") when a required field is cut short; optional tails cut
// short end the reading quietly with what was read.
CastNoticeMessage readCastNotice(PacketReader& r);
KnownPsionicsMessage readKnownPsionics(PacketReader& r);
TeacherMessage readTeacherNotice(PacketReader& r);
BuffMessage readBuffNotice(PacketReader& r);
MonsterEffectMessage readMonsterEffect(PacketReader& r);

// The state changes of the known list and of a buff, at game time now.
void applyKnownPsionics(CombatState& c, const KnownPsionicsMessage& m, float now);
void applyBuff(CombatState& c, const BuffMessage& m, int32_t ownId, float now);

// The world position a diamond pair names.
inline float pairWorldX(float a, float b) { return (a - b) / 2.0f; }
inline float pairWorldY(float a, float b) { return -(a + b) / 4.0f; }
// The direction 0..7 from the caster pair to the target pair; -1 for none.
int32_t castDirection(const CastNoticeMessage& m);

}  // namespace kovrane
