/*
 * Keeps track of which text field receives typing. ui.keys names the holder, and giveKeys changes
 * it together with the focus marks, the chat flag and SDL's text input, so that these agree.
 * Readers go through keysHolder, which checks with entryShown that the holder's field is still on
 * screen. settleKeys brings the stored state back in line after a window closed or a record was
 * replaced.
 */
#include "ui/TextEntries.h"

#include "core/Game.h"
#include "hud/HudChat.h"
#include "social/SupportWindow.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <SDL.h>

namespace kovrane {

// giveKeys is the one caller of set, which ties each change of a mark to a change of ui.keys.
struct KeysMarkWriter {
    static void set(KeysMark& mark, bool on) { mark.on = on; }
};

namespace {

// One table serves both entryField overloads: with a const Game the deduced pointer is const too.
// Every return must have the same pointer type, which is why the null at the end is cast.
template <typename G>
auto* fieldOf(G& g, TextEntry e) {
    switch (e) {
    case TextEntry::chat: return &g.social.chatInput;
    case TextEntry::mailRecipient: return &g.trade.mail.recipientField;
    case TextEntry::mailBody: return &g.trade.mail.bodyField;
    case TextEntry::boardTitle: return &g.social.boardTitleField;
    case TextEntry::boardBody: return &g.social.boardBodyField;
    case TextEntry::guildName: return &g.social.guildNameField;
    case TextEntry::placeName: return &g.travel.placeNameField;
    case TextEntry::exchangeSearch: return &g.trade.exchange.search;
    case TextEntry::inviteCode: return &g.social.inviteCodeField;
    case TextEntry::support: return &g.social.supportInput;
    case TextEntry::account: return &g.net.loginFields[0];
    case TextEntry::password: return &g.net.loginFields[1];
    case TextEntry::characterName: return &g.net.loginFields[3];
    case TextEntry::none: break;
    }
    // none ends up here, so callers that dereference the result must pass a real entry.
    return static_cast<decltype(&g.social.chatInput)>(nullptr);
}

// Where the input method shows its candidates, in window pixels; false where the entry names no place.
bool imeRect(const Game& g, TextEntry e, SDL_Rect& out) {
    Rect r;
    if (e == TextEntry::chat) {
        int32_t unitsWidth = 0;
        {
            // The block ends the scope right after the width is read, so the metrics are back to
            // their former values before chatImeRect is called.
            UiScaleScope units;
            unitsWidth = ScreenMetrics::width;
        }
        r = hud::chatImeRect(ScreenMetrics::uiScale, unitsWidth, g.uiScale, g.viewOffsetX, g.viewOffsetY);
    } else if (e == TextEntry::support) {
        r = supportImeRect(supportInputRect(), g.uiScale, g.viewOffsetX, g.viewOffsetY);
    } else {
        return false;
    }
    out = SDL_Rect{r.x, r.y, r.w, r.h};
    return true;
}

// Chat carries two marks, its field's and chatInputActive, and both have to match the holder.
bool marksFollow(const Game& g, TextEntry holder) {
    for (TextEntry e : textEntries)
        if (static_cast<bool>(entryField(g, e)->focused) != (e == holder)) return false;
    return static_cast<bool>(g.social.chatInputActive) == (holder == TextEntry::chat);
}

}  // namespace

const char* textEntryName(TextEntry e) {
    switch (e) {
    case TextEntry::none: return "none";
    case TextEntry::chat: return "chat";
    case TextEntry::mailRecipient: return "mail recipient";
    case TextEntry::mailBody: return "mail body";
    case TextEntry::boardTitle: return "posts board title";
    case TextEntry::boardBody: return "posts board body";
    case TextEntry::guildName: return "guild entry";
    case TextEntry::placeName: return "saved place name";
    case TextEntry::exchangeSearch: return "exchange search";
    case TextEntry::inviteCode: return "friend invitation code";
    case TextEntry::support: return "support";
    case TextEntry::account: return "account";
    case TextEntry::password: return "password";
    case TextEntry::characterName: return "new character name";
    }
    return "?";
}

TextField* entryField(Game& g, TextEntry e) { return fieldOf(g, e); }
const TextField* entryField(const Game& g, TextEntry e) { return fieldOf(g, e); }

// Asks only whether the window is open, not whether its field can be typed in. Mail that is open
// but not composing is true here and false in entryShown.
bool entryWindowShown(const Game& g, TextEntry e) {
    switch (e) {
    case TextEntry::mailRecipient:
    case TextEntry::mailBody: return g.trade.mail.open;
    case TextEntry::boardTitle:
    case TextEntry::boardBody: return g.social.board.open;
    case TextEntry::guildName: return g.social.guildEntryMode != 0;
    case TextEntry::placeName: return g.travel.savedPlacesOpen;
    case TextEntry::exchangeSearch: return g.trade.exchange.open;
    case TextEntry::inviteCode: return g.social.invite.open;
    case TextEntry::support: return g.social.supportChat.open;
    default: return false;
    }
}

// The test for holding the keys. The default covers entries whose window shows the field whenever
// it is open, such as the guild name or the exchange search.
bool entryShown(const Game& g, TextEntry e) {
    switch (e) {
    case TextEntry::none: return false;
    case TextEntry::chat: return g.screen == 3;
    case TextEntry::account:
    case TextEntry::password: return g.screen == 0;
    case TextEntry::characterName: return g.screen == 2;
    case TextEntry::mailRecipient:
    case TextEntry::mailBody: return g.screen == 3 && g.trade.mail.open && g.trade.mail.composing;
    case TextEntry::boardTitle:
    case TextEntry::boardBody: return g.screen == 3 && g.social.board.open && g.social.board.writing;
    case TextEntry::inviteCode: return g.screen == 3 && g.social.invite.open && g.social.invite.canEnter;
    default: return g.screen == 3 && entryWindowShown(g, e);
    }
}

// ui.keys can still name an entry whose window has just closed; such a holder reads as none even
// before settleKeys runs.
TextEntry keysHolder(const Game& g) { return entryShown(g, g.ui.keys) ? g.ui.keys : TextEntry::none; }
// Without the first test, asking for none would be true whenever nobody is typing.
bool hasKeys(const Game& g, TextEntry e) { return e != TextEntry::none && keysHolder(g) == e; }

void giveKeys(Game& g, TextEntry to) {
    // Giving the keys to a field that is not on screen takes them from everyone instead.
    if (!entryShown(g, to)) to = TextEntry::none;
    g.ui.keys = to;
    for (TextEntry e : textEntries) {
        TextField& f = *entryField(g, e);
        // Unfinished input method text is dropped from all fields but the new holder, so giving
        // the keys to the same entry again keeps its composition.
        if (e != to) f.composition.clear();
        KeysMarkWriter::set(f.focused, e == to);
    }
    KeysMarkWriter::set(g.social.chatInputActive, to == TextEntry::chat);
    if (to == TextEntry::none) {
        SDL_StopTextInput();
        return;
    }
    SDL_Rect r;
    // Set before text input starts, so the candidates open in the right place. Entries without a
    // place of their own leave the earlier rect standing.
    if (imeRect(g, to, r)) SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void endEntry(Game& g, TextEntry e) {
    // A window that closes may end its own entry only; keys that have since moved to another field
    // stay there.
    if (e != TextEntry::none && g.ui.keys == e) giveKeys(g, TextEntry::none);
}

void settleKeys(Game& g) {
    TextEntry holder = keysHolder(g);
    // A record replaced whole (a new character's) dropped the holder's mark: its entry has ended.
    const bool marked = holder == TextEntry::chat ? static_cast<bool>(g.social.chatInputActive)
                                                  : holder == TextEntry::none || entryField(g, holder)->focused;
    if (!marked) holder = TextEntry::none;
    // giveKeys restarts SDL text input, so it is called only when the holder or a mark is out of
    // step. Calling this with everything settled changes nothing.
    if (holder != g.ui.keys || !marksFollow(g, holder)) giveKeys(g, holder);
}

void worldTapTakesKeys(Game& g) {
    // In touch layouts a tap on the world ends typing; in the PC layout the field keeps the keys.
    if (!pcLayout) giveKeys(g, TextEntry::none);
}

bool windowEntryFocused(const Game& g) {
    for (TextEntry e : windowTextEntries)
        if (hasKeys(g, e)) return true;
    return false;
}

bool typingInWorld(const Game& g) { return hasKeys(g, TextEntry::chat) || windowEntryFocused(g); }

bool textWindowShown(const Game& g) {
    for (TextEntry e : windowTextEntries)
        if (entryWindowShown(g, e)) return true;
    // The keypads and guild creation are checked by their own flags, and a keypad needs both its
    // window open and its mode set.
    const bool bankKeypad = g.items.bankWindow.open && g.items.bankMode != 0;
    const bool legionKeypad = g.trade.legionStorage.open && g.trade.legionStorage.dnDialog != 0;
    return g.social.guildCreateOpen != 0 || bankKeypad || legionKeypad;
}

// True for the keys that keep their own action while a text window is up: any combination with
// either Ctrl key, F12, Escape and both Enter keys.
bool actsOverTextWindow(const SDL_Keysym& key) {
    if (key.mod & KMOD_CTRL) return true;
    switch (key.sym) {
    case SDLK_F12:
    case SDLK_ESCAPE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return true;
    default:
        return false;
    }
}

}  // namespace kovrane
