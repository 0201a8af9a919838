/*
 * Runs each record's own keep or map rules when a character's stay or a map ends, and resets the
 * loose values held by Game itself.
 */
#include "net/EntryReset.h"

#include "core/FreshRecord.h"
#include "core/Game.h"

namespace kovrane {

namespace {

template <class Record>
void startOver(Record& r) {
    // The type of Record picks the keepAcrossCharacters overload.
    startFresh(r, [](Record& old, Record& fresh) { keepAcrossCharacters(old, fresh); });
}

}  // namespace

void startCharacterStay(Game& g, bool resumed) {
    // Social does not go through startOver because its keep rule also needs resumed.
    startFresh(g.social,
               [resumed](SocialState& old, SocialState& fresh) { keepAcrossCharacters(old, fresh, resumed); });
    startOver(g.items);
    startOver(g.combat);
    startOver(g.control);
    startOver(g.travel);
    startOver(g.improve);
    startOver(g.trade);
    startOver(g.hud);
    forgetCharacter(g.ui);
    g.pendingHp.clear();
    g.killedTargetId = 0;
    g.killedTargetUntil = -1;
}

void leaveOldMap(Game& g) {
    leaveMap(g.control);
    leaveMap(g.combat);
    leaveMap(g.improve);
    leaveMap(g.hud);
    g.entities.clear();
    g.pendingMonsterHp.clear();
    g.serverTick = 0;
    g.actionLockUntil = 0;
}

}  // namespace kovrane
