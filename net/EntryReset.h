#pragma once
// What a world entry leaves behind of the stay before it.

namespace kovrane {

class Game;

// A first entry (a character chosen, or the same one after a reconnect): everything that belonged to the character
// of the last stay starts over, as on a fresh start of the program, so the server's messages fill it for this one.
// The player's own settings, the account's records and the program's caches stay.
void startCharacterStay(Game& g);

// Every entry, a change of map too: nothing chosen in the world left behind is aimed at any more. The selection,
// the target lock, the intent with its path and step queue, and the queued attacks and casts end.
void leaveOldMap(Game& g);

}  // namespace kovrane
