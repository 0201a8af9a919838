/*
 * Carries on the player's conversation with support and keeps listening after the window closes.
 * Requests leave through sendSupportRequest; tickSupport paces the polls, gives up on unanswered
 * requests and releases a queued send; onSupportMessages merges the answers and tells the player
 * of new ones. Mode 1 is a poll and mode 2 sends the player's text. The state they share is
 * social.supportChat, with the typed line in social.supportInput.
 */
#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "social/SupportChat.h"
#include "ui/TextEntries.h"

#include <SDL.h>

// The in-game support conversation: one request at a time, polled while the window is open and,
// more slowly, for two hours after it closed so the player hears of an answer.
namespace kovrane {

namespace {

// Empty text is blank too, since nothing is found in it. Only these four ASCII bytes count: a
// full-width space passes as text.
bool supportTextBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::string Game::supportErrorText(int32_t code) const {
    const SupportTexts t = supportErrorTexts(code);
    return textByLanguage(t.korean, t.simplified, t.traditional);
}

void Game::dropSupportFocus() { endEntry(*this, TextEntry::support); }

// A poll asked for while another request is pending is dropped, as tickSupport comes round again;
// a send is remembered in sendQueued instead. The text is read from sendingText, so that must be
// set before a mode 2 call.
void Game::sendSupportRequest(int32_t mode) {
    SupportChat& c = social.supportChat;
    if (c.pending) {
        if (mode == 2) c.sendQueued = true;
        return;
    }
    // A closed window asks from the id it closed at, not from the newest one held; the merge skips
    // records it already has.
    const int32_t lastId = c.open ? c.lastId : c.lastIdAtClose;
    send(makePacket(msg::SupportChatRequest, supportChatPayload(mode, c.token, lastId, c.sendingText)));
    c.pending = true;
    c.requestMode = mode;
    c.requestTime = now;
}

void Game::onSupportMessages(PacketReader& r) {
    SupportChat& c = social.supportChat;
    // A request made at 100 is given up just after 108, yet its reply at 109 is still taken. At
    // 111 it is dropped, unless a newer request is pending by then.
    if (!c.pending && now - c.requestTime > supportReplyWindow) return;
    const int32_t answered = c.requestMode;
    // The request ends before the payload is read, so a reply that throws cannot leave pending
    // set, and the next poll still waits its interval.
    c.pending = false;
    c.nextPoll = now + (c.open ? supportOpenPoll : supportClosedPoll);
    const uint8_t sub = r.readU8();
    if (sub == 1) {
        const SupportConversation reply = readSupportConversation(r);  // throws before anything is applied
        mergeSupportConversation(c, reply);
        c.loaded = true;
        c.cannotConnect = false;
        c.notOpenYet = false;
        c.agentOnline = (reply.flags & 1) != 0;
        c.ended = (reply.flags & 2) != 0;
        if (answered == 2) {
            c.sending = false;
            // Without bit 4 the entry keeps its text, so the player can send it again.
            if (reply.flags & 4) {
                // The player may have typed on since pressing send: only the sent text is cleared.
                if (social.supportInput.text == c.sendingText) {
                    social.supportInput.text.clear();
                    social.supportInput.composition.clear();
                }
                c.sendingText.clear();
            }
        }
        if (c.open) {
            c.lastIdAtClose = c.lastId;
        } else {
            const int32_t answer = newestAgentAnswer(c);
            // notifiedId keeps one answer from being announced at every poll. Closed at id 40,
            // answer 43 notifies once; the next notice needs an agent id above 43.
            if (answer > c.notifiedId) {
                c.notifiedId = answer;
                c.unread = true;
                const std::string text = textByLanguage("고객센터에서 답장이 왔어요 (설정 → 고객센터)",
                                                        "客服回复了您的消息（设置 → 联系客服）",
                                                        "客服回覆了您的訊息（設定 → 聯繫客服）");
                notify(text, 4);
                addChatNotice(text, 1);
            }
        }
    } else if (sub == 2) {
        const uint8_t failedMode = r.readU8();
        const uint8_t code = r.readU8();
        if (code == 1) c.notOpenYet = true;
        if (code == 2) c.cannotConnect = true;
        // Only a failed send shows a status; a failed poll stays silent. The typed text is left in
        // the entry.
        if (failedMode == 2) {
            c.sending = false;
            c.sendQueued = false;
            if (c.open) {
                c.statusText = supportErrorText(code);
                c.statusTime = now;
            }
        }
        // This replaces the interval set at the top, so it must come after it.
        if (code == 3 || code == 9) c.nextPoll = now + supportRetryPoll;
    }
}

void Game::tickSupport() {
    SupportChat& c = social.supportChat;
    TextField& input = social.supportInput;
    if (screen != 3) {
        // Resets only when something is left to reset, not at every tick. The fresh requestTime of
        // -100 also makes a reply still on its way too late to be taken.
        if (c.open || c.loaded || c.pending || !c.token.empty() || !input.text.empty()) {
            dropSupportFocus();
            c = SupportChat{};
            input.text.clear();
            input.composition.clear();
        }
        return;
    }
    // The system put its keyboard away.
    if (hasKeys(*this, TextEntry::support) && !SDL_IsTextInputActive()) giveKeys(*this, TextEntry::none);
    if (c.pending) {
        if (now - c.requestTime <= supportGiveUp) return;
        c.pending = false;
        if (c.requestMode == 2 && c.sending) {
            c.sending = false;
            c.sendQueued = false;
            c.statusText = supportErrorText(0);
            c.statusTime = now;
        }
        c.nextPoll = now + (c.open ? supportRetryPoll : supportClosedPoll);
    }
    // Also reached right after a time-out, so a text queued behind a lost poll goes out in the
    // same tick.
    if (c.sendQueued) {
        c.sendQueued = false;
        sendSupportRequest(2);
        return;
    }
    if (c.open) {
        if (now >= c.nextPoll) sendSupportRequest(1);
        return;
    }
    if (!c.token.empty() && !c.notOpenYet && now - c.lastActivity < supportQuietAfter && now >= c.nextPoll)
        sendSupportRequest(1);
}

void Game::openSupportWindow() {
    SupportChat& c = social.supportChat;
    if (c.open) return;
    if (items.bankWindow.open) closeBank();
    items.classicStatusWindow.open = false;
    items.inventoryWindow.open = false;
    travel.mapWindow.open = false;
    travel.menuWindow.open = false;
    hud.moreMenuOpen = false;
    if (social.invite.open) endInviteCodeEntry();
    // Enter over the window goes to its entry: the chat line closes, keeping its text.
    endEntry(*this, TextEntry::chat);
    c.open = true;
    c.unread = false;
    c.lastActivity = now;
    c.statusText.clear();
    c.scrollOffset = 0;
    c.contentHeight = 0;
    c.lastIdAtClose = c.lastId;
    // Zero makes the poll due at once: the tickSupport call below sends it unless a request is
    // already pending.
    c.nextPoll = 0;
    social.supportInput.byteLimit = supportInputBytes;
    const KitPiece* green = ui.kit.find("sv_lamp_green");
    const KitPiece* off = ui.kit.find("sv_lamp_off");
    c.lampPictures = green && off && assets.exists(green->file) && assets.exists(off->file);
    tickSupport();
}

void Game::closeSupportWindow() {
    SupportChat& c = social.supportChat;
    if (c.open) {
        // Agent ids above this one count as unread from now on, and lastActivity restarts the two
        // hours of slower polling.
        c.lastIdAtClose = c.lastId;
        c.lastActivity = now;
        c.nextPoll = now + supportClosedPoll;
    }
    c.open = false;
    c.statusText.clear();
    dropSupportFocus();
}

void Game::sendSupportMessage() {
    SupportChat& c = social.supportChat;
    if (!c.open || c.sending || c.sendQueued) return;
    if (supportTextBlank(social.supportInput.text)) {
        c.statusText = supportErrorText(5);
        c.statusTime = now;
        return;
    }
    // A copy is kept because the send may wait behind a pending poll while the player edits the
    // entry.
    c.sendingText = social.supportInput.text;
    c.sending = true;
    c.lastActivity = now;
    sendSupportRequest(2);
    dropSupportFocus();
}

}  // namespace kovrane
