/*
 * Runs the friend invite window: it asks the server for the data, sends an entered code, handles
 * the replies and prepares the text to share. openInvite only marks a request as pending, and the
 * window opens when onInvite receives the data. tickInvite must keep running, since it performs
 * the delayed retry, gives up on unanswered requests and refreshes an open window. These steps
 * share the flags and times in social.invite, while the typed code is in social.inviteCodeField.
 */
#include "social/FriendInvite.h"
#include "core/Language.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "ui/TextField.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace kovrane {

// The reads follow the wire order and cannot be rearranged. Each list is preceded by a one-byte
// count, so it holds at most 255 items.
FriendInvite readFriendInviteData(PacketReader& r) {
    FriendInvite f;
    f.myCode = r.readString();
    f.canEnter = r.readU8() != 0;
    f.enteredCode = r.readString();
    f.enterTickets = r.readI16();
    f.levelLimit = r.readI16();
    f.dayLimit = r.readI16();
    const uint8_t milestones = r.readU8();
    for (uint8_t i = 0; i < milestones; ++i) {
        InviteMilestone m;
        m.level = r.readI16();
        m.inviterTickets = r.readI16();
        m.inviteeTickets = r.readI16();
        f.milestones.push_back(m);
    }
    f.friendLimit = r.readI16();
    f.friendCount = r.readI16();
    const uint8_t friends = r.readU8();
    for (uint8_t i = 0; i < friends; ++i) {
        InvitedFriend one;
        one.name = r.readString();
        one.reachedBits = r.readU8();
        one.tickets = r.readI16();
        f.friends.push_back(std::move(one));
    }
    f.ticketsEarned = static_cast<int32_t>(r.readU32());
    // The 64-bit total arrives as two halves, low first. Separate statements fix the read order,
    // and the halves are widened before the shift by 32: low 5 and high 1 make 4294967301.
    const uint64_t low = r.readU32();
    const uint64_t high = r.readU32();
    f.ticketsOwned = static_cast<int64_t>(low | (high << 32));
    // Older servers end here; the share fields are optional.
    if (r.remaining() > 5) {
        f.shareUrl = r.readString();
        f.shareTemplateKo = r.readString();
        f.shareTemplateZh = r.readString();
    }
    return f;
}

// Pages count from 0. Subtracting one keeps an exactly full page from adding an empty one after
// it, and the early return keeps that subtraction from wrapping around for an empty list.
int32_t lastInviteFriendsPage(size_t friends) {
    if (friends == 0) return 0;
    return static_cast<int32_t>((friends - 1) / inviteFriendsPerPage);
}

// Bit 0 stands for the first milestone, so a value of 5 means the first and third are reached. The
// bits come from a single byte, and the limit of 8 also keeps the shift in range.
bool inviteMilestoneReached(int32_t reachedBits, size_t milestone) {
    return milestone < 8 && ((reachedBits >> milestone) & 1) != 0;
}

// Lower case becomes upper case and 0 means the character is dropped. Bytes of 128 and above are
// dropped too, so the field holds single-byte characters only.
char inviteCodeChar(unsigned char c) {
    if (c == ' ' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<char>(c);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return 0;
}

bool inviteShareUrlAllowed(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
    if (!(http || https) || url.size() > 300) return false;
    // Nothing that could end a quoted address or start markup in whatever shows the text.
    for (unsigned char c : url)
        if (c <= 32 || c == 127 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\') return false;
    return true;
}

// An empty result means there is nothing to share, and shareInvite treats it as failure. A missing
// template falls back to the other language's, and the limit of 2000 bytes applies before the code
// and address are filled in.
std::string buildInviteShareText(const FriendInvite& invite, bool chinese) {
    if (invite.myCode.empty() || !inviteShareUrlAllowed(invite.shareUrl)) return {};
    const std::string& preferred = chinese ? invite.shareTemplateZh : invite.shareTemplateKo;
    const std::string& other = chinese ? invite.shareTemplateKo : invite.shareTemplateZh;
    const std::string& tpl = preferred.empty() ? other : preferred;
    if (tpl.empty() || tpl.size() > 2000) return {};
    // One left-to-right pass: inserted text is never scanned again, so a code holding "{url}" stays as it is.
    static const std::string codeKey = "{code}", urlKey = "{url}";
    std::string out;
    // The loop header has no step because each branch advances i itself. "Code {code}" with the
    // code AB12 becomes "Code AB12", and a brace that starts neither key is copied like any other
    // character.
    for (size_t i = 0; i < tpl.size();) {
        if (tpl.compare(i, codeKey.size(), codeKey) == 0) {
            out += invite.myCode;
            i += codeKey.size();
        } else if (tpl.compare(i, urlKey.size(), urlKey) == 0) {
            out += invite.shareUrl;
            i += urlKey.size();
        } else {
            out += tpl[i++];
        }
    }
    return out;
}

std::string inviteResultText(int32_t code, int32_t value, int32_t language, bool traditional) {
    const bool zh = language == 1;
    const char* text = nullptr;
    switch (code) {
    case 1: text = zh ? "抽取券 +%d" : "뽑기권 +%d"; break;
    case 2: text = zh ? "邀请码不存在" : "없는 코드"; break;
    case 3: text = zh ? "不能输入自己的邀请码" : "내 코드는 불가"; break;
    case 4: text = zh ? "同一设备不可" : "같은 기기 불가"; break;
    case 5: text = zh ? "无法识别设备" : "기기 확인 불가"; break;
    case 6: text = zh ? "已输入过" : "이미 입력함"; break;
    case 7: text = zh ? "已过输入期限" : "입력 기한 지남"; break;
    case 8: text = zh ? "对方好友已满" : "친구 자리 없음"; break;
    case 9: text = zh ? "请等待 %d 秒" : "기다림 %d초"; break;
    case 10: text = zh ? "好友邀请未开放" : "친구 초대 닫힘"; break;
    case 11: text = zh ? "今日名额已满 · 明天再试" : "오늘 한도 · 내일 다시"; break;
    case 13: text = zh ? "不能互相邀请" : "서로 초대 불가"; break;
    default: return zh ? (traditional ? "請稍後再試" : "请稍后再试") : "잠시 뒤 다시";
    }
    // Only the texts of codes 1 and 9 contain %d. A new text with a number must be added to this
    // test, or its %d would be shown as it stands.
    if (code != 1 && code != 9) return text;
    char buffer[96];  // a number is all that is added, so nothing is ever cut
    std::snprintf(buffer, sizeof buffer, text, value);
    return buffer;
}

namespace {

// Sub 1 asks for the window's data and passes no code; sub 2 carries the typed code after the sub
// byte.
void sendInviteRequest(Game& g, uint8_t sub, const std::string* code) {
    std::vector<uint8_t> payload{sub};
    if (code) packetPutString(payload, *code);
    g.send(makePacket(msg::FriendInviteRequest, payload));
}

std::string tryAgainText(const Game& g) { return g.textByLanguage("잠시 뒤 다시", "请稍后再试", "請稍後再試"); }

}  // namespace

// Acts as a toggle: an open window closes at once, while a closed one waits for the data to
// arrive. Resetting retries gives each opening its own single retry, and retryAt is -1 while none
// is planned.
void Game::openInvite() {
    if (screen != 3) return;
    FriendInvite& f = social.invite;
    if (f.open) {
        endInviteCodeEntry();
        return;
    }
    if (f.requested) return;  // one request at a time
    sendInviteRequest(*this, 1, nullptr);
    f.requested = true;
    f.requestedAt = now;
    f.retries = 0;
    f.retryAt = -1;
}

// Clearing open and requested together makes onInvite ignore a data reply that arrives after the
// closing.
void Game::endInviteCodeEntry() {
    FriendInvite& f = social.invite;
    f.open = f.requested = f.submitting = false;
    f.retryAt = -1;
    endEntry(*this, TextEntry::inviteCode);
}

// Leaves requested alone, so a refresh of an open window that gets no answer brings up no notice.
// Moving requestedAt restarts both the 3-second wait and the 50-second refresh interval in
// tickInvite.
void Game::refreshInvite() {
    sendInviteRequest(*this, 1, nullptr);
    social.invite.requestedAt = now;
}

// Refuses when no code may be entered, one is already on its way or the field is empty. The text
// stays in the field until the server accepts it, so a rejected code can be corrected.
bool Game::sendInviteCode() {
    FriendInvite& f = social.invite;
    const TextField& field = social.inviteCodeField;
    if (!f.canEnter || f.submitting || field.text.empty()) return false;
    sendInviteRequest(*this, 2, &field.text);
    f.submitting = true;
    f.submittedAt = now;
    return true;
}

void Game::submitInviteCode() {
    if (sendInviteCode()) endEntry(*this, TextEntry::inviteCode);
}

void Game::notifyInvite(const std::string& text) {
    notify(text, 3.0f);
    addChatNotice(text, 1);
    if (travel.menuWindow.open) setNoticeText(text, 2.5f);
}

std::string Game::inviteResultText(int32_t code, int32_t value) const {
    // The kovrane:: prefix is needed, because the plain name would find this two-argument member
    // instead of the free function.
    return kovrane::inviteResultText(code, value, language, traditional);
}

std::string Game::inviteShareText(bool chinese) const { return buildInviteShareText(social.invite, chinese); }

void Game::onInvite(PacketReader& r) {
    const uint8_t type = r.readU8();
    FriendInvite& current = social.invite;
    if (type == 2) {
        const uint16_t code = r.readU16();
        const int32_t value = static_cast<int32_t>(r.readU32());
        // Any result, good or bad, ends the wait, so another code can be sent straight away.
        current.submitting = false;
        current.resultText = inviteResultText(code, value);
        current.resultAt = now;
        current.resultOk = code == 1;
        addChatNotice((pickLanguage(language, "친구 초대: ", "邀请好友：")) + current.resultText, 1);
        if (code == 1) {
            social.inviteCodeField.text.clear();
            endEntry(*this, TextEntry::inviteCode);
            // The tickets the code brought are the server's to count: the open window asks for its numbers again
            // rather than showing the old ones until its next refresh.
            if (current.open) refreshInvite();
        }
        return;
    }
    if (type != 1) return;
    const uint8_t status = r.readU8();
    if (status != 1) {
        // Status 2 is retried once, a second later, and only while an opening is pending. A second
        // one falls through to the failure path below.
        if (status == 2 && current.requested && current.retries < 1) {
            ++current.retries;
            current.retryAt = now + 1.0f;
            return;
        }
        // Must be read before endInviteCodeEntry clears both flags, otherwise the player would
        // never be told. Code 12 has no text of its own and gets the general try-again message.
        const bool waiting = current.open || current.requested;
        endInviteCodeEntry();
        if (waiting) notifyInvite(inviteResultText(status == 0 ? 10 : 12, 0));
        return;
    }
    // Reading into a separate object means a message too short for its fields throws before the
    // current state is touched.
    FriendInvite fresh = readFriendInviteData(r);
    // An answer nobody waits for (a refresh that crossed the closing) changes nothing.
    if (!current.open && !current.requested) return;
    for (const InvitedFriend& one : fresh.friends) assets.protectName(one.name);
    const bool wasOpen = current.open;
    // The assignment below replaces the whole struct, so whatever the server does not send has to
    // be carried over here first. A new client-side field that should survive a refresh needs its
    // own line.
    fresh.requestedAt = current.requestedAt;
    fresh.friendsPage = wasOpen ? current.friendsPage : 0;
    fresh.submitting = current.submitting;
    fresh.submittedAt = current.submittedAt;
    fresh.resultText = std::move(current.resultText);
    fresh.resultAt = current.resultAt;
    fresh.resultOk = current.resultOk;
    fresh.open = true;
    // The friend list may have shrunk since the last reply: page 2 becomes 1 if that is now the
    // last.
    fresh.friendsPage = std::clamp(fresh.friendsPage, 0, lastInviteFriendsPage(fresh.friends.size()));
    current = std::move(fresh);
    // A refresh ends here. Only a first opening closes the other windows and clears the typed code
    // and old result, so a refresh does not disturb someone typing.
    if (wasOpen) return;
    closeBank();
    items.classicStatusWindow.open = items.inventoryWindow.open = false;
    travel.mapWindow.open = travel.menuWindow.open = false;
    hud.moreMenuOpen = false;
    current.resultText.clear();
    social.inviteCodeField.text.clear();
    social.inviteCodeField.composition.clear();
}

bool Game::onInviteTextEvent(const SDL_Event& event) {
    TextField& field = social.inviteCodeField;
    if (!social.invite.open || !field.focused) return false;
    switch (event.type) {
    case SDL_TEXTEDITING: field.composition = event.edit.text; return true;
    case SDL_TEXTINPUT:
        field.composition.clear();
        for (const char* p = event.text.text; *p; ++p) {
            // A line break in the incoming text submits the code, and whatever follows it in the
            // same event is dropped.
            if (*p == '\n' || *p == '\r') {
                submitInviteCode();
                return true;
            }
            const char c = inviteCodeChar(static_cast<unsigned char>(*p));
            if (c != 0 && field.text.size() < inviteCodeBytes) field.text += c;
        }
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            // Removing one byte removes one whole character, since inviteCodeChar lets only
            // single-byte characters in.
            if (!field.text.empty()) field.text.pop_back();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: submitInviteCode(); break;
        case SDLK_ESCAPE: giveKeys(*this, TextEntry::none); break;
        default: break;
        }
        // Every key press counts as handled while the field has focus, including keys that do
        // nothing here.
        return true;
    default: return false;
    }
}

void Game::tickInvite() {
    FriendInvite& f = social.invite;
    if (screen != 3) {
        // The check keeps endEntry from running on every tick spent on another screen.
        if (f.open || f.requested) {
            f.open = f.requested = f.submitting = false;
            f.retryAt = -1;
            endEntry(*this, TextEntry::inviteCode);
        }
        return;
    }
    // A planned retry comes before the timeout, which is not checked until the retry is sent. A
    // busy reply at 10 s leads to a new request at 11 s, and the wait is given up after 14 s.
    if (f.retryAt >= 0) {
        if (now >= f.retryAt) {
            f.retryAt = -1;
            refreshInvite();
        }
    } else if (f.requested && now - f.requestedAt > 3.0f) {
        f.requested = false;
        notifyInvite(tryAgainText(*this));
    }
    // refreshInvite moves requestedAt, so this fires once per interval and not on every tick after
    // the first 50 seconds.
    if (f.open && now - f.requestedAt > 50.0f) refreshInvite();
    // Without this, a lost reply would block sending for as long as the window stays open.
    if (f.submitting && now - f.submittedAt > 3.0f) f.submitting = false;
}

bool Game::copyInviteCode() {
    FriendInvite& f = social.invite;
    if (f.myCode.empty() || !copyToClipboard(f.myCode)) return false;
    showInviteCopied();
    return true;
}

bool Game::shareInvite() {
    const std::string text = inviteShareText(language == 1);
    if (text.empty()) return false;
    std::string scratch;
    const std::string shown = assets.toTraditional(text, scratch);
    // The platform hook shares nothing here, so the text always ends up copied.
    copyToClipboardQuiet(shown);
    if (!copyToClipboard(shown)) return false;
    showInviteCopied();
    return true;
}

// Uses the same result fields as a submitted code, so the copied message replaces whatever result
// was there.
void Game::showInviteCopied() {
    FriendInvite& f = social.invite;
    f.resultText = textByLanguage("복사됨", "已复制", "已複製");
    f.resultAt = now;
    f.resultOk = true;
}

}  // namespace kovrane
