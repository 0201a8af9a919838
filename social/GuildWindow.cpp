/*
 * Turns taps and key events for the guild window into changes of the social state and requests to
 * the server. Opening resets the selection, page and pending question, then asks for guild data.
 * Taps are tested against the rects of GuildRules in a fixed order and the first match ends the
 * handling. The text entry shares one field between two modes, so guildEntryMode decides both its
 * byte limit and the sub-command that is sent.
 */
#include "social/GuildRules.h"

#include "core/Game.h"
#include "social/GuildCreate.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <algorithm>

// The guild window's taps, its text entry and the requests it sends.
namespace kovrane {

void Game::openGuildWindow() {
    social.guildWindowOpen = true;
    social.guildSelected = -1;
    social.guildPage = 0;
    social.guildConfirm = 0;
    social.playerMenuTarget = 0;
    social.memberMenuIndex = -1;
    sendGuildRequest(guildBarePayload(11));  // fresh guild data
}

void Game::sendTextRequest(uint8_t opcode, uint8_t sub, const std::string& text) {
    send(makePacket(opcode, textRequestPayload(sub, text)));
}
void Game::sendGuildRequest(const std::vector<uint8_t>& payload) { send(makePacket(msg::GuildRequest, payload)); }

void Game::startGuildEntry() {
    // The limit follows the mode, so guildEntryMode must be set before this is called.
    social.guildNameField.byteLimit = guildEntryLimit(social.guildEntryMode);
    giveKeys(*this, TextEntry::guildName);
}
void Game::stopGuildEntry() { endEntry(*this, TextEntry::guildName); }

// While the window is open every tap is consumed, even one that hits nothing. The close button is
// tested before the guild check, so it also works without a guild.
bool Game::onGuildPageClick(Point p) {
    SocialState& s = social;
    if (!s.guildWindowOpen) return false;
    const int32_t w = ScreenMetrics::width;
    if (guildCloseRect(w).contains(p.x, p.y)) {
        s.guildWindowOpen = false;
        s.guildEntryMode = 0;
        endEntry(*this, TextEntry::guildName);
        s.guildConfirm = 0;
        return true;
    }
    if (s.guildId == 0) return true;
    // The pending question is copied before it is cleared, so a branch can still recognise its
    // second tap. Tapping leave, then a row, then leave again asks anew.
    const int32_t confirm = s.guildConfirm;
    s.guildConfirm = 0;  // any tap ends a waiting question unless it is its second tap
    const int32_t members = static_cast<int32_t>(s.guildMembers.size());
    const int32_t pages = guildPages(s.guildMembers.size());
    // The list may have shrunk since the last tap, so the page is brought back into range before
    // it is used for row indices.
    s.guildPage = std::clamp(s.guildPage, 0, pages - 1);

    if (s.guildRank == 2 && guildMarkIds(*this) && guildMarkButtonRect(w).contains(p.x, p.y)) {
        s.guildEntryMode = 0;
        stopGuildEntry();
        openMarkPicker(2);
        return true;
    }
    // After the notice was sent the editor is still shown without the keys; a tap on it gives them
    // back.
    if (s.guildEntryMode == 2 && guildNoticeEntryRect(w).contains(p.x, p.y)) {
        startGuildEntry();
        return true;
    }
    const bool noticeButton = guildShowsNoticeButton(s.guildRank);
    if (noticeButton && guildBottomButtonRect(w, 0).contains(p.x, p.y)) {
        // The first tap loads the current notice into the field for editing, the second sends the
        // edited text.
        if (s.guildEntryMode != 2) {
            s.guildNameField.text = s.guildNotice;
            s.guildNameField.composition.clear();
            s.guildEntryMode = 2;
            startGuildEntry();
        } else {
            // The editor stays until the server reports the notice saved.
            sendTextRequest(msg::GuildRequest, 10, s.guildNameField.text);
            stopGuildEntry();
        }
        return true;
    }
    // Without the notice button this one moves to place 0, so the index follows the rank.
    if (guildBottomButtonRect(w, noticeButton ? 1 : 0).contains(p.x, p.y)) {
        const int32_t wanted = guildLeaveConfirm(s.guildRank);
        // The wanted question comes from the present rank. If the rank changed between two taps,
        // the old answer no longer matches and the new question is asked.
        if (confirm != wanted) {
            s.guildConfirm = wanted;
        } else {
            sendGuildRequest(guildBarePayload(wanted == 2 ? 9 : 5));
            // Leaving closes the window at once, while after a dissolve request it stays open.
            if (wanted == 1) {
                s.guildWindowOpen = false;
                if (s.guildEntryMode == 2) s.guildEntryMode = 0;
                endEntry(*this, TextEntry::guildName);
            }
        }
        return true;
    }
    if (pages > 1 && guildPrevPageRect(w).contains(p.x, p.y)) {
        s.guildPage = std::max(s.guildPage - 1, 0);
        return true;
    }
    if (pages > 1 && guildNextPageRect(w).contains(p.x, p.y)) {
        s.guildPage = std::min(s.guildPage + 1, pages - 1);
        return true;
    }
    for (int32_t i = 0; i < guildRowsPerPage; ++i) {
        // The index counts over the whole list: on page 1 the first row is member 9. The loop ends
        // at the first row past the list.
        const int32_t k = s.guildPage * guildRowsPerPage + i;
        if (k >= members) break;
        if (guildMemberRowRect(w, i).contains(p.x, p.y)) {
            // A second tap on the selected row clears the selection.
            s.guildSelected = s.guildSelected == k ? -1 : k;
            return true;
        }
    }
    if (s.guildSelected >= 0 && s.guildSelected < members) {
        // A copy: a request must name the member even if the list changes under it.
        const GuildMember member = s.guildMembers[static_cast<size_t>(s.guildSelected)];
        const auto actions = guildMemberActions(s.guildRank, ownName, !s.guildViceLeader.empty(), member);
        // The order of the actions gives their places, so this must use the same list as the drawn
        // buttons.
        for (size_t place = 0; place < actions.size(); ++place) {
            if (!guildActionRect(w, static_cast<int32_t>(place)).contains(p.x, p.y)) continue;
            switch (actions[place]) {
            case GuildAction::remove:
                // Removal needs two taps in a row. Selecting another member in between clears the
                // question, so a confirmation cannot carry over to a different name.
                if (confirm == 3) {
                    sendTextRequest(msg::GuildRequest, 6, member.name);
                    s.guildSelected = -1;
                } else {
                    s.guildConfirm = 3;
                }
                break;
            case GuildAction::appoint: sendTextRequest(msg::GuildRequest, 7, member.name); break;
            // This request carries no name, unlike the other two.
            case GuildAction::revoke: sendGuildRequest(guildBarePayload(8)); break;
            }
            break;
        }
    }
    return true;
}

bool Game::onGuildTextEvent(const SDL_Event& event) {
    SocialState& s = social;
    TextField& entry = s.guildNameField;
    // Without focus the events are left to others, even while the editor is still open.
    if (s.guildEntryMode == 0 || !entry.focused) return false;
    switch (event.type) {
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
        // Whole pieces only: one that would pass the byte limit is dropped.
        entry.byteLimit = guildEntryLimit(s.guildEntryMode);
        entry.handleEvent(event);
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: entry.handleEvent(event); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // An empty guild name is not sent and the field keeps the keys; an empty notice does
            // go out.
            if (s.guildEntryMode == 1 && entry.text.empty()) break;
            // The mode stays: the server's answer ends it.
            sendTextRequest(msg::GuildRequest, s.guildEntryMode == 1 ? 1 : 10, entry.text);
            stopGuildEntry();
            break;
        case SDLK_ESCAPE:
            giveKeys(*this, TextEntry::none);
            // Escape drops a notice edit, but in mode 1 it only releases the keys and the mode
            // remains.
            if (s.guildEntryMode == 2) s.guildEntryMode = 0;
            break;
        default: break;
        }
        // Keys with no use here are consumed as well, so typing does not reach whatever handles
        // keys after this.
        return true;
    default: return false;
    }
}

}  // namespace kovrane
