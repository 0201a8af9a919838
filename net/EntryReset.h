#pragma once
// What a world entry leaves behind of the stay before it. Each record's keep-list and map list are written beside
// the record (keepAcrossCharacters, leaveMap); these only run them, with the few loose values of the Game.

namespace kovrane {

class Game;

// A first entry (a character chosen, or the same one after a reconnect): every record that holds something of the
// character starts fresh but for what its keep-list names: the player's settings, the account's records and the
// program's caches. resumed: the entry brings back the character of the last stay after the link was lost.
void startCharacterStay(Game& g, bool resumed);

// Every entry, a change of map too: what belonged to the map left behind ends: the entities, the selection, the
// lock on a target, the intent with its path and step queue, the queued acts and casts, the boosts and runes.
void leaveOldMap(Game& g);

}  // namespace kovrane
