#include "combat/CombatState.h"
#include "core/FreshRecord.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to CombatState must be named below when it
// outlives a character before this count is raised.
static_assert(fieldCount<CombatState>() == 68, "CombatState changed: decide what the new field is, then recount");

void keepAcrossCharacters(CombatState& old, CombatState& fresh) {
    fresh.effectCatalog = std::move(old.effectCatalog);
    fresh.psiFxTable = std::move(old.psiFxTable);
    fresh.psiText = std::move(old.psiText);
    fresh.psiTextLoaded = old.psiTextLoaded;
    // Reloaded from psi_slots.txt and psi_auto.txt when psiPrefsOwner is not the character in the world.
    fresh.psiSlots = old.psiSlots;
    fresh.psiPrefsOwner = std::move(old.psiPrefsOwner);
    fresh.psiSeen = std::move(old.psiSeen);
    fresh.psiSlotsFromFile = old.psiSlotsFromFile;
    fresh.attackPsionicId = old.attackPsionicId;
    fresh.psiAuto = old.psiAuto;
    fresh.lastAutoBuffTime = old.lastAutoBuffTime;
    fresh.auraState = old.auraState;
    fresh.auraScale = old.auraScale;
    fresh.auraFrame = old.auraFrame;
    fresh.auraSlotsNeeded = old.auraSlotsNeeded;
    fresh.auraJobCount = old.auraJobCount;
    fresh.auraSlots = std::move(old.auraSlots);
    fresh.auraJobs = std::move(old.auraJobs);
    fresh.auraSheetA = old.auraSheetA;
    fresh.auraSheetB = old.auraSheetB;
    fresh.auraBlend = old.auraBlend;
    fresh.auraHidden = std::move(old.auraHidden);
    fresh.auraStats = old.auraStats;
    fresh.randomState = old.randomState;
}

void leaveMap(CombatState& c) { c.pendingCast = PendingCast{}; }

}  // namespace kovrane
