#pragma once
// The game's text entries and the one owner of the keys: which entry takes what is typed (none, the chat line or
// one field) is one value, moved only by giveKeys, which also starts and stops the text input. The key rules built
// on it: an entry with the keys keeps every key it is given, and a shown window that takes text (typed into an
// entry or tapped on a keypad) keeps the world's keys.

#include <SDL.h>

#include <array>
#include <cstdint>

namespace kovrane {

class Game;
struct TextField;

enum class TextEntry : uint8_t {
    none,
    chat,
    // The world windows' entries
    mailRecipient,
    mailBody,
    boardTitle,
    boardBody,
    guildName,
    placeName,
    exchangeSearch,
    inviteCode,
    support,
    // The pre-game screens'
    account,
    password,
    characterName,
};

// Every entry that may take the keys.
inline constexpr std::array<TextEntry, 13> textEntries{
    TextEntry::chat,          TextEntry::mailRecipient,  TextEntry::mailBody,   TextEntry::boardTitle,
    TextEntry::boardBody,     TextEntry::guildName,      TextEntry::placeName,  TextEntry::exchangeSearch,
    TextEntry::inviteCode,    TextEntry::support,        TextEntry::account,    TextEntry::password,
    TextEntry::characterName,
};
// The world windows' entries.
inline constexpr std::array<TextEntry, 9> windowTextEntries{
    TextEntry::mailRecipient,  TextEntry::mailBody,   TextEntry::boardTitle,
    TextEntry::boardBody,      TextEntry::guildName,  TextEntry::placeName,
    TextEntry::exchangeSearch, TextEntry::inviteCode, TextEntry::support,
};

const char* textEntryName(TextEntry e);
TextField* entryField(Game& g, TextEntry e);
const TextField* entryField(const Game& g, TextEntry e);
// The entry is on screen, so it may have the keys.
bool entryShown(const Game& g, TextEntry e);
// A world window's entry: its window is shown (it keeps the world's keys whether or not the entry has them).
bool entryWindowShown(const Game& g, TextEntry e);

// Which entry has the keys.
TextEntry keysHolder(const Game& g);
bool hasKeys(const Game& g, TextEntry e);
// The one way the keys move. The entry given them (none when it is not on screen) becomes the only one marked
// focused, and text input runs while it exists: started with the entry's IME rectangle, stopped for none. The chat
// line is open exactly while it has the keys; taken from it, it closes unsent and keeps its text.
void giveKeys(Game& g, TextEntry to);
// The entry ends: when it has the keys they go to none.
void endEntry(Game& g, TextEntry e);
// An entry that left the screen (its window shut, the screen changed) or whose record was replaced whole lets go of
// the keys, and no other entry keeps a mark. Run after every event, message and frame.
void settleKeys(Game& g);
// A tap that reaches the world: on a touch screen the keyboard goes down and the entry ends (the chat line keeps its
// text for the next opening); a mouse player's keys stay where they were, so typing goes on while walking.
void worldTapTakesKeys(Game& g);

// A shown window's entry has the keys.
bool windowEntryFocused(const Game& g);
// The player types: an entry of the world has the keys.
bool typingInWorld(const Game& g);
// A shown window takes text: one of the entries' windows, the guild creation dialog or a money keypad.
bool textWindowShown(const Game& g);
// The keys that still act while such a window is shown: the window keys of the shortcut table (Ctrl with a
// key, F12, Escape) and Enter.
bool actsOverTextWindow(const SDL_Keysym& key);

}  // namespace kovrane
