#pragma once
// The world windows' text entries, and the key rules built on them: an entry with the focus keeps every key it
// is given, and a shown window that takes text (typed into an entry or tapped on a keypad) keeps the world's keys.

#include "core/Game.h"

#include <SDL.h>

#include <array>
#include <type_traits>

namespace kovrane {

// Each window's entry with whether its window is shown, so that its handler takes its keys.
template <typename G>
auto windowTextEntries(G& g) {
    using Field = std::conditional_t<std::is_const_v<G>, const TextField, TextField>;
    struct Entry {
        Field* field;
        bool shown;
    };
    return std::array<Entry, 9>{{
        {&g.trade.mail.recipientField, g.trade.mail.open},
        {&g.trade.mail.bodyField, g.trade.mail.open},
        {&g.social.boardTitleField, g.social.board.open},
        {&g.social.boardBodyField, g.social.board.open},
        {&g.social.guildNameField, g.social.guildEntryMode != 0},
        {&g.travel.placeNameField, g.travel.savedPlacesOpen},
        {&g.trade.exchange.search, g.trade.exchange.open},
        {&g.social.inviteCodeField, g.social.invite.open != 0},
        {&g.social.supportInput, g.social.supportChat.open != 0},
    }};
}

// A shown window's entry has the focus.
bool windowEntryFocused(const Game& g);
// The player types: the chat line is open or a shown window's entry has the focus.
bool typingInWorld(const Game& g);
// A shown window takes text: one of the entries' windows, the guild creation dialog or a money keypad.
bool textWindowShown(const Game& g);
// The keys that still act while such a window is shown: the window keys of the shortcut table (Ctrl with a
// key, F12, Escape) and Enter.
bool actsOverTextWindow(const SDL_Keysym& key);
// A window's entry takes the keys: the chat line closes unsent and unfocused, its text kept for the next opening,
// so that no key reaches it unseen and the back key goes to the entry.
void takeKeysFromChatInput(Game& g);
// The chat line closes unsent (the back key, folding the chat): as above, and the text input stops.
void shutChatInput(Game& g);

}  // namespace kovrane
