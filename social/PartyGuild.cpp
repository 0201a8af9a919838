/*
 * Applies the server's party and guild messages to the social state, answers invitations and runs
 * their countdown. onPartyGuildEvent reads a message's fields in wire order into locals, hands
 * names to assets.protectName and then stores them. State that depends on a list, such as a
 * selected row, the chat channel or an open text entry, is corrected in the same step. An
 * invitation lives from its notice until answerInvitation replies or tickSocial lets it run out;
 * invitationKind 0 means that none is waiting.
 */
#include "social/PartyGuild.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "social/PartyGuildTexts.h"
#include "ui/Scopes.h"

#include <utility>

namespace kovrane {

// The first byte depends on the kind: a party answer is 2 to accept and 3 to refuse, a guild
// answer 3 and 4. The same 3 thus has opposite meanings, and only the packet's opcode tells them
// apart. Any kind other than 1 is answered as a guild invitation.
Packet invitationAnswer(int32_t kind, uint32_t inviterId, bool accept) {
    const bool party = kind == 1;
    std::vector<uint8_t> p;
    putU8(p, static_cast<uint8_t>((party ? 2 : 3) + (accept ? 0 : 1)));
    putU32(p, inviterId);
    return makePacket(party ? msg::PartyRequest : msg::GuildRequest, p);
}

Packet guildMarkRequest(int32_t mark) {
    std::vector<uint8_t> p;
    putU8(p, 12);
    putU16(p, static_cast<uint16_t>(mark));
    return makePacket(msg::GuildRequest, p);
}

// The dialog sits in the 1136-wide design area; the division rounds toward zero, also for narrow views.
Rect invitationDialogRect(int32_t viewWidth) {
    const int32_t left = (viewWidth - 1136) / 2;
    return Rect{left + 358, 190, 420, 214};
}

// Both buttons lie 30 units inside the dialog's edges, with 20 units between them.
Rect invitationButtonRect(int32_t viewWidth, int32_t button) {
    const int32_t left = (viewWidth - 1136) / 2;
    return Rect{left + (button == 0 ? 388 : 578), 332, 170, 54};
}

namespace {

// Each message is read whole into one of these before anything changes, so a message cut short leaves
// the state as it was.
struct GuildMembersMessage {
    uint32_t guildId = 0;
    std::string name, leader, viceLeader, notice;
    int32_t rank = 0, capacity = 0, mark = 0;
    std::vector<GuildMember> members;
    // Tells whether the message carried the creation terms, so that zeros are not mistaken for
    // terms.
    bool createTerms = false;
    int32_t createLevel = 0, createGrade = 0;
    uint32_t createCost = 0;
};

std::vector<PartyMember> readPartyList(PacketReader& r) {
    // The count is one byte, so a list has at most 255 rows. The fields must be read in exactly
    // this order, as the format has no markers between them.
    std::vector<PartyMember> rows(r.readU8());
    for (PartyMember& m : rows) {
        m.id = r.readU32();
        m.name = r.readString();
        m.level = r.readI16();
        m.extra = r.readU8();
        m.hp = r.readU32();
        m.maxHp = r.readU32();
        m.mapId = r.readU32();
        // Only the lowest bit marks the leader; the other bits are ignored.
        m.leader = (r.readU8() & 1) != 0;
    }
    return rows;
}

GuildMembersMessage readGuildMembers(PacketReader& r) {
    GuildMembersMessage m;
    m.guildId = r.readU32();
    m.name = r.readString();
    m.rank = r.readU8();
    m.leader = r.readString();
    m.viceLeader = r.readString();
    m.notice = r.readString();
    m.capacity = r.readI16();
    m.members.resize(r.readU8());
    for (GuildMember& g : m.members) {
        g.name = r.readString();
        g.rank = r.readU8();
        g.level = r.readI16();
        g.extra = r.readU8();
        g.online = r.readU8() != 0;
    }
    // Optional tails: the creation terms need 7 bytes; the mark 2 more (or only 2 without the terms).
    if (r.remaining() > 6) {
        m.createTerms = true;
        m.createLevel = r.readI16();
        m.createCost = r.readU32();
        // The byte is signed: 255 is read as -1.
        m.createGrade = static_cast<int8_t>(r.readU8());
    }
    m.mark = r.remaining() >= 2 ? r.readU16() : 0;
    return m;
}

}  // namespace

std::string Game::partyEventText(uint16_t code, const std::string& name, uint32_t number) const {
    // The namespace is needed because inside the class the member's own name hides the free
    // function.
    return kovrane::partyEventText(language, code, name, number);
}

void Game::onPartyGuildEvent(uint8_t opcode, PacketReader& r) {
    SocialState& s = social;
    switch (opcode) {
    case msg::PartyListNotice: {
        std::vector<PartyMember> rows = readPartyList(r);
        for (const PartyMember& m : rows) assets.protectName(m.name);
        s.party = std::move(rows);
        // The menu holds an index into the old list, so it closes when that index no longer
        // exists.
        if (s.party.empty() || s.memberMenuIndex >= static_cast<int32_t>(s.party.size())) s.memberMenuIndex = -1;
        // Channel 1 needs a party; without one the chat goes back to channel 0.
        if (s.party.empty() && s.chatChannel == 1) s.chatChannel = 0;
        break;
    }
    case msg::InvitationNotice: {
        const int32_t kind = r.readU8();
        const uint32_t inviter = r.readU32();
        std::string inviterName = r.readString();
        std::string guild = r.readString();
        assets.protectName(inviterName);
        assets.protectName(guild);
        // A new invitation replaces one still waiting, and its time starts again from 30.
        s.invitationKind = kind;
        s.inviterId = inviter;
        s.inviterName = std::move(inviterName);
        s.invitationGuild = std::move(guild);
        s.invitationSeconds = 30;
        break;
    }
    case msg::GuildMembersNotice: {
        GuildMembersMessage m = readGuildMembers(r);
        for (const std::string* n : {&m.name, &m.leader, &m.viceLeader}) assets.protectName(*n);
        for (const GuildMember& g : m.members) assets.protectName(g.name);
        s.guildId = m.guildId;
        s.guildName = std::move(m.name);
        s.guildRank = m.rank;
        s.guildLeader = std::move(m.leader);
        s.guildViceLeader = std::move(m.viceLeader);
        s.guildNotice = std::move(m.notice);
        s.guildCapacity = m.capacity;
        s.guildMembers = std::move(m.members);
        // Without the terms in the message, the values known from earlier stay in place.
        if (m.createTerms) {
            s.guildCreateLevel = m.createLevel;
            s.guildCreateCost = m.createCost;
            s.guildCreateGrade = m.createGrade;
        }
        s.guildMark = m.mark;
        // Drops a selection that points past the end of the new member list.
        if (s.guildSelected >= static_cast<int32_t>(s.guildMembers.size())) s.guildSelected = -1;
        // A guild id of 0 stands for no guild: channel 2 can no longer be used, and the text entry
        // of mode 2 is ended. Mode 1 is left alone here.
        if (s.guildId == 0) {
            if (s.chatChannel == 2) s.chatChannel = 0;
            if (s.guildEntryMode == 2) {
                s.guildEntryMode = 0;
                endEntry(*this, TextEntry::guildName);
            }
        }
        break;
    }
    case msg::GuildTagsNotice: {
        const int32_t id = r.readI32();
        GuildTag tag;
        tag.guildId = r.readU32();
        tag.guildName = r.readString();
        tag.rank = r.readU8();
        tag.highlight = (r.readU8() & 1) != 0;
        // The mark is an optional tail; a message without it gives 0.
        tag.mark = r.remaining() >= 2 ? r.readU16() : 0;
        assets.protectName(tag.guildName);
        // Adds the entry or replaces the one already kept for this id.
        s.guildTags[id] = std::move(tag);
        break;
    }
    case msg::GuildTextNotice: {
        const uint16_t code = r.readU16();
        const std::string name = r.readString();
        const uint32_t number = r.readU32();
        assets.protectName(name);
        const std::string text = partyEventText(code, name, number);
        // A code without a text shows nothing, but the state changes further down still take
        // place.
        if (!text.empty()) {
            // notify adds the chat line too; the repeat filter keeps it to one.
            notify(text, 3.0f);
            addChatNotice(text, 1);
            // Codes 36 and 42 lie between these ranges and are left out, because they are handled
            // below as the end of an entry or of the picker. A refusal is also set as the notice
            // text while one of the guild windows is open.
            const bool refusal = (code >= 27 && code <= 35) || (code >= 37 && code <= 41) || (code >= 43 && code <= 45);
            if (refusal && (s.guildWindowOpen || s.guildCreateOpen != 0 || s.markPickerMode != 0))
                setNoticeText(text, 2.5f);
        }
        if (code == 36 && s.guildEntryMode == 2) {
            s.guildEntryMode = 0;
            endEntry(*this, TextEntry::guildName);
        } else if (code == 20) {
            // Code 20 ends the creation: the window and its name entry close, and a mark chosen
            // beforehand is requested only now. It is cleared after sending, so it goes out once.
            s.guildCreateOpen = 0;
            s.guildEntryMode = 0;
            endEntry(*this, TextEntry::guildName);
            if (s.guildCreateMark != 0) send(guildMarkRequest(s.guildCreateMark));
            s.guildCreateMark = 0;
        } else if (code == 42 && s.markPickerMode == 2) {
            // Only mode 2 is closed by this code; a picker open in another mode stays.
            s.markPickerMode = 0;
        }
        break;
    }
    case msg::GuildDialogNotice: {
        const uint32_t open = r.readU32();
        const uint32_t cost = r.readU32();
        const int32_t level = r.readI16();
        const int32_t grade = static_cast<int8_t>(r.readU8());
        // The cost, level and grade are stored even when the message closes the dialog.
        s.guildCreateOpen = open;
        s.guildCreateCost = cost;
        s.guildCreateLevel = level;
        s.guildCreateGrade = grade;
        // Opening starts from an empty form: the name, its unfinished composition and the chosen
        // mark are cleared, and the other windows make way.
        if (open != 0) {
            closeNpcTalk();
            s.guildWindowOpen = false;
            s.guildNameField.text.clear();
            s.guildNameField.composition.clear();
            endEntry(*this, TextEntry::guildName);
            s.guildEntryMode = 0;
            s.guildCreateMark = 0;
            s.markPickerMode = 0;
        } else if (s.guildEntryMode == 1) {
            // On closing, only the entry of mode 1 is ended; one in mode 2 goes on.
            s.guildEntryMode = 0;
            endEntry(*this, TextEntry::guildName);
        }
        break;
    }
    default:
        break;  // 91 carries nothing the client reads
    }
}

bool Game::answerInvitation(Point p) {
    if (social.invitationKind == 0) return false;
    // Opened before the width is read, in the same order as in drawInvitationDialog, so both work
    // out the same rects.
    UiScaleScope units;
    const int32_t width = ScreenMetrics::width;
    if (!invitationDialogRect(width).contains(p.x, p.y)) return false;
    for (int32_t button = 0; button < 2; ++button) {
        if (!invitationButtonRect(width, button).contains(p.x, p.y)) continue;
        // The answer is built before the kind is cleared, since it needs it. Clearing it at once
        // closes the dialog, so a second tap cannot answer again.
        send(invitationAnswer(social.invitationKind, social.inviterId, button == 0));
        social.invitationKind = 0;
        break;
    }
    return true;  // the dialog takes every tap inside it
}

void Game::tickSocial(float dt) {
    if (social.invitationKind != 0) {
        // Time runs only while an invitation is waiting.
        social.invitationSeconds -= dt;
        if (social.invitationSeconds <= 0) social.invitationKind = 0;  // expired: nothing is sent
    }
    // Closes the player menu when its target is no longer among the known entities.
    if (social.playerMenuTarget != 0 && !entities.count(static_cast<int32_t>(social.playerMenuTarget)))
        social.playerMenuTarget = 0;
    // Keeps the mark table and its sheet asked for while in the world, so marks are ready when shown.
    if (screen == 3 && loadGuildMarks() && !social.guildMarks.ids.empty()) guildMarkReady(social.guildMarks.ids.front());
}

}  // namespace kovrane
