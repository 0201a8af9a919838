// Party and guild in the fake world, and the chat words that set them up.
//
// The party: "/party" makes one of three (the own character leads; Rowan stands in view, Sora is on map 2);
// PartyRequest invites a player in view (who accepts at once), leaves, removes, hands the lead over, answers an
// invitation and carries party chat. Every change goes out as the whole party list with its event.
// The guild: "/guild" makes the own character the leader of 서리 군단 (six members, four online, mark 5); "/noguild"
// leaves it and offers the creation dialog (GuildDialogNotice). GuildRequest creates a guild (its cost comes off the
// money and the status tells the client), invites, leaves, removes, appoints and revokes the vice leader, dissolves,
// saves the notice, sends the data and changes the mark; each answer is the event and the fresh guild data, and the
// guild tags of the characters in view where they change. Refusals are the event codes a real server sends.
// "/invite" (a party) and "/invite guild": Rowan invites the own character. "/tags": the players in view get their
// guild tags, Mira's without a mark. "/chatall": one line on every channel, one of them translated.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdlib>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint32_t rowanId = viewedPlayerId, miraId = hiddenPlayerId, soraId = 1003;
constexpr uint32_t frostGuildId = 301, moonGuildId = 302;
const char* const frostGuild = "서리 군단";
const char* const moonGuild = "달빛";
constexpr uint16_t frostMark = 5;
// Counts the own character too, so a leader can add three others. After "/party" has set up three
// members, one more invitation fits and the next gets event 6.
constexpr size_t partyLimit = 4;
constexpr int inviteRange = 8;  // cells
// Founding a guild: the level, the DN and the citizen grade it takes; the own character's grade.
constexpr int16_t createLevel = 10;
// createGuild tests against this cost, and the guild data and the creation offer carry it to the
// client as well, so the figure shown and the figure charged stay the same.
constexpr uint32_t createCost = 3000;
// The grade needed is kept in s.createGrade. "/noguild" sets 0, which the own grade 1 meets;
// "/noguild strict" sets 3, so createGuild refuses with event 32 and the number 3.
constexpr int8_t createGrade = 0, strictCreateGrade = 3, ownGrade = 1;
constexpr int16_t guildCapacity = 50;
constexpr uint32_t markCooldownTicks = 100;  // 10 s between two mark changes
// The mark table of the generated content offers these ids (tools/contentgen/marks.cpp).
bool markOffered(uint16_t mark) { return (mark >= 1 && mark <= 28) || mark == 30 || mark == 32; }
// Names a guild may not carry, and the names already taken.
const char* const forbiddenWords[] = {"GM", "운영자", "admin"};
// Spelled without the space that frostGuild has: guildNameFits refuses a space before this list is
// looked at, so only the closed-up form can ever match here.
const char* const takenNames[] = {"서리군단", "달빛"};
// The names the chat's whispers reach.
const char* const knownPlayers[] = {"Rowan", "Mira", "Sora", "하람"};

// at() throws when the own character is not in w.entities, so the world must hold it before a
// party or guild function runs.
std::string ownName(const FakeWorld& w) { return w.entities.at(ownId).name; }

// Both halves of the file answer through this one layout: code, name, number. What the name and
// the number mean depends on the code, for example the level needed with 30 or the seconds left
// with 44. The log prints the number as signed, so 0xFFFFFFFF would read -1.
void sendEvent(Peer& peer, uint16_t code, const std::string& name, uint32_t number, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU16(p, code);
    packetPutString(p, name);
    packetPutU32(p, number);
    peer.seal(msg::GuildTextNotice, p, out);
    logLine("event social event " + std::to_string(code) + (name.empty() ? "" : " " + name) + " " +
            std::to_string(static_cast<int32_t>(number)));
}

// --- party ---

FakePartyMember partyMemberOf(const FakeWorld& w, uint32_t id, bool leader) {
    // Sora has fixed values because she has no entity to read from. Any other id must be in
    // w.entities, or at() below throws; callers either look the entity up first or rely on Rowan
    // and the own character standing there.
    FakePartyMember m;
    m.id = id;
    m.leader = leader;
    if (id == soraId) {  // on another map, out of view
        m.name = "Sora";
        m.level = 18;
        m.hp = 140;
        m.maxHp = 160;
        m.mapId = 2;
        return m;
    }
    const FakeEntity& e = w.entities.at(id);
    m.name = e.name;
    // Entities are not asked for a level: the own one comes from the world, Rowan's is 30 and
    // another player's is 25.
    m.level = id == ownId ? static_cast<int16_t>(w.level) : id == rowanId ? 30 : 25;
    m.hp = static_cast<uint32_t>(e.hp);
    m.maxHp = static_cast<uint32_t>(e.maxHp);
    m.mapId = 1;
    return m;
}

// The list with everybody's current HP: a member in view is the entity the snapshots show.
void sendPartyList(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    p.push_back(static_cast<uint8_t>(w.social.party.size()));
    for (FakePartyMember& m : w.social.party) {
        // HP is copied into the stored member as well as the message, so the list follows what
        // happened since the member joined. The mapId test keeps Sora's fixed 140 of 160, whatever
        // the entities hold.
        if (auto it = w.entities.find(m.id); it != w.entities.end() && m.mapId == 1) {
            m.hp = static_cast<uint32_t>(it->second.hp);
            m.maxHp = static_cast<uint32_t>(it->second.maxHp);
        }
        packetPutU32(p, m.id);
        packetPutString(p, m.name);
        packetPutU16(p, static_cast<uint16_t>(m.level));
        p.push_back(0);  // extra
        packetPutU32(p, m.hp);
        packetPutU32(p, m.maxHp);
        packetPutU32(p, m.mapId);
        p.push_back(m.leader ? 1 : 0);
    }
    peer.seal(msg::PartyListNotice, p, out);
    // The leader is marked with a star: after "/party" the own name carries it, followed by Rowan
    // and Sora without one.
    std::string line = "event party list";
    for (const FakePartyMember& m : w.social.party) line += " " + m.name + (m.leader ? "*" : "");
    logLine(line);
}

// The result points into s.party, so don't keep it across a push_back, an erase or an assignment
// of the list.
FakePartyMember* partyMember(FakeSocial& s, uint32_t id) {
    for (FakePartyMember& m : s.party)
        if (m.id == id) return &m;
    return nullptr;
}
FakePartyMember* partyMemberNamed(FakeSocial& s, const std::string& name) {
    for (FakePartyMember& m : s.party)
        if (m.name == name) return &m;
    return nullptr;
}
// False without a party too, which is why invitePartyMember tests for an empty party before it
// asks for the leader.
bool leadsParty(FakeSocial& s) {
    const FakePartyMember* own = partyMember(s, ownId);
    return own && own->leader;
}

// A player in view of the own character, within range cells (0: anywhere in view).
const FakeEntity* playerInView(const FakeWorld& w, uint32_t id) {
    // Entities of a kind other than 0 are turned down, and so is the own character, which
    // therefore can't invite itself to a party or a guild. Distance is not looked at here;
    // invitePartyMember measures it on its own.
    auto it = w.entities.find(id);
    if (it == w.entities.end() || it->second.kind != 0 || id == ownId) return nullptr;
    return &it->second;
}
// The larger of the two axis distances, so a diagonal step counts as one cell. From (10,10) to
// (17,4) it is max(7, 6) = 7, inside inviteRange.
int cellsBetween(const FakeEntity& a, const FakeEntity& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

void invitePartyMember(Peer& peer, FakeWorld& w, uint32_t id, std::vector<uint8_t>& out) {
    FakeSocial& s = w.social;
    const FakeEntity* target = playerInView(w, id);
    // Event 10 serves two refusals, told apart by the number: 0 when the player is not in view,
    // the range of 8 when the player is too far off.
    if (!target) return sendEvent(peer, 10, "", 0, out);
    if (cellsBetween(*target, w.entities.at(ownId)) > inviteRange) return sendEvent(peer, 10, "", inviteRange, out);
    if (partyMember(s, id)) return sendEvent(peer, 8, target->name, 0, out);
    // An empty party passes, since the first invitation is what founds it; with a party, only its
    // leader may invite.
    if (!s.party.empty() && !leadsParty(s)) return sendEvent(peer, 9, "", 0, out);
    if (s.party.size() >= partyLimit) return sendEvent(peer, 6, "", partyLimit, out);
    // The order on the wire is the invitation sent (11), the new list, then the joining (1), so
    // the client already has the member in its list when the joining is announced.
    sendEvent(peer, 11, target->name, 0, out);
    // The invited player accepts at once.
    if (s.party.empty()) s.party.push_back(partyMemberOf(w, ownId, true));
    // The own character went in first if the party was just founded, so a new party always has its
    // leader at the front and never consists of the invited player alone.
    s.party.push_back(partyMemberOf(w, id, false));
    sendPartyList(peer, w, out);
    sendEvent(peer, 1, target->name, 0, out);
}

void answerPartyRequest(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeSocial& s = w.social;
    const uint8_t sub = r.readU8();
    switch (sub) {
    case 1: invitePartyMember(peer, w, r.readU32(), out); return;
    case 2:
    case 3: {
        const uint32_t inviter = r.readU32();
        // Both accepting and refusing need an open party invitation (kind 1) from this same
        // inviter; otherwise the answer is event 13.
        if (s.invitationKind != 1 || s.inviterId != inviter) return sendEvent(peer, 13, "", 0, out);
        // Cleared before the two answers part, so an invitation can be answered once. A second
        // answer with the same inviter id finds kind 0 and gets event 13.
        s.invitationKind = 0;
        if (sub == 3) {
            logLine("event party invitation refused " + std::to_string(inviter));
            return;
        }
        // The inviter leads the party joined, and the new list replaces whatever s.party held
        // before.
        s.party = {partyMemberOf(w, inviter, true), partyMemberOf(w, ownId, false)};
        sendPartyList(peer, w, out);
        sendEvent(peer, 1, ownName(w), 0, out);
        return;
    }
    case 4:
        if (s.party.empty()) return sendEvent(peer, 16, "", 0, out);
        s.party.clear();
        sendPartyList(peer, w, out);  // the own party is none now; the others go on without the own character
        sendEvent(peer, 2, ownName(w), 0, out);
        return;
    case 5:
    case 6: {
        // Read before the checks, as the name is the request's only field after the sub code.
        // Members are addressed by name here, not by id as in an invitation.
        const std::string name = r.readString();
        if (!leadsParty(s)) return sendEvent(peer, 9, "", 0, out);
        FakePartyMember* m = partyMemberNamed(s, name);
        // A leader can neither remove itself nor hand the lead to itself. Both this and an unknown
        // name are only logged; the client gets no event.
        if (!m || m->id == ownId) {
            logLine("event party no member " + name);
            return;
        }
        if (sub == 5) {
            // Compares with the local name and not through m, because erasing shifts the elements
            // m points into. m must not be used after this line.
            std::erase_if(s.party, [&](const FakePartyMember& each) { return each.name == name; });
        } else {
            // Sets the flag on every member and not just on the new leader, so the old leader
            // loses it in the same pass and exactly the named one keeps it.
            for (FakePartyMember& each : s.party) each.leader = each.name == name;
        }
        sendPartyList(peer, w, out);
        sendEvent(peer, sub == 5 ? 3 : 5, name, 0, out);
        return;
    }
    case 7: {
        const std::string text = r.readString();
        if (s.party.empty()) return sendEvent(peer, 16, "", 0, out);
        // The own line comes back to the client as party chat, channel 1, under the own id and
        // name.
        peer.seal(msg::ChatNotice, chatNotice(ownId, ownName(w), text, 1), out);
        logLine("event chat 1 " + std::to_string(text.size()));
        return;
    }
    default: logLine("event party unknown " + std::to_string(sub)); return;
    }
}

// --- guild ---

FakeGuildMember* guildMemberNamed(FakeSocial& s, const std::string& name) {
    // Points into s.guildMembers and, like partyMember, goes stale once that list changes. Names
    // are the key here, since guild members carry no id.
    for (FakeGuildMember& m : s.guildMembers)
        if (m.name == name) return &m;
    return nullptr;
}
// Ranks are 2 for the leader, 1 for the vice leader and 0 for a plain member. The search stops at
// the first match, which is enough as sub 7 refuses to appoint a second vice leader.
std::string viceLeaderOf(const FakeSocial& s) {
    for (const FakeGuildMember& m : s.guildMembers)
        if (m.rank == 1) return m.name;
    return "";
}
std::string leaderOf(const FakeSocial& s) {
    for (const FakeGuildMember& m : s.guildMembers)
        if (m.rank == 2) return m.name;
    return "";
}
// 0 stands both for a plain member and for no guild at all, so a caller that has to tell them
// apart tests s.guildId first, as answerGuildRequest does.
uint8_t ownRank(const FakeWorld& w) {
    for (const FakeGuildMember& m : w.social.guildMembers)
        if (m.name == ownName(w)) return m.rank;
    return 0;
}

void sendGuildData(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    // The whole guild goes out each time, never a difference, so the same message also tells the
    // client it has no guild: after leaveGuildState the id is 0 and the member count is 0.
    const FakeSocial& s = w.social;
    std::vector<uint8_t> p;
    packetPutU32(p, s.guildId);
    packetPutString(p, s.guildName);
    p.push_back(s.guildId ? ownRank(w) : 0);
    packetPutString(p, leaderOf(s));
    packetPutString(p, viceLeaderOf(s));
    packetPutString(p, s.notice);
    packetPutU16(p, static_cast<uint16_t>(guildCapacity));
    // The count takes one byte; guildCapacity of 50 keeps it well within that.
    p.push_back(static_cast<uint8_t>(s.guildMembers.size()));
    for (const FakeGuildMember& m : s.guildMembers) {
        packetPutString(p, m.name);
        p.push_back(m.rank);
        packetPutU16(p, static_cast<uint16_t>(m.level));
        p.push_back(0);  // extra
        p.push_back(m.online ? 1 : 0);
    }
    packetPutU16(p, static_cast<uint16_t>(createLevel));
    packetPutU32(p, createCost);
    p.push_back(static_cast<uint8_t>(s.createGrade));
    packetPutU16(p, s.mark);
    peer.seal(msg::GuildMembersNotice, p, out);
    logLine("event guild data " + std::to_string(s.guildId) + " members " + std::to_string(s.guildMembers.size()) +
            " mark " + std::to_string(s.mark));
}

// One character's tag; withMark false leaves the mark off the message (the client takes 0).
void sendTag(Peer& peer, uint32_t id, uint32_t guild, const std::string& name, uint8_t rank, bool highlight,
             uint16_t mark, bool withMark, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU32(p, id);
    packetPutU32(p, guild);
    packetPutString(p, name);
    p.push_back(rank);
    p.push_back(highlight ? 1 : 0);
    // The mark is the last field, so leaving it out just makes the message shorter and moves
    // nothing that comes before it.
    if (withMark) packetPutU16(p, mark);
    peer.seal(msg::GuildTagsNotice, p, out);
    logLine("event guild tag " + std::to_string(id) + " " + std::to_string(guild) + " mark " +
            (withMark ? std::to_string(mark) : "none"));
}

// Rowan belongs to 서리 군단 unless it was dissolved; while the own character is in it too, his rank is the one of
// its member list and his name is green.
void sendTags(Peer& peer, FakeWorld& w, bool withMira, std::vector<uint8_t>& out) {
    FakeSocial& s = w.social;
    // Sent without a guild too: the id is then 0, which is how an old tag over the own character
    // is taken away.
    sendTag(peer, ownId, s.guildId, s.guildName, ownRank(w), false, s.mark, true, out);
    if (w.entities.count(rowanId)) {
        if (s.frostDissolved) {
            sendTag(peer, rowanId, 0, "", 0, false, 0, true, out);
        } else {
            // With "/guild" Rowan is vice leader, so his tag has rank 1, the highlight and the
            // current s.mark. Once the own character leaves, the same call gives him rank 2, no
            // highlight and frostMark.
            const bool together = s.guildId == frostGuildId;
            const FakeGuildMember* rowan = guildMemberNamed(s, "Rowan");
            if (together && !rowan)  // removed from it
                sendTag(peer, rowanId, 0, "", 0, false, 0, true, out);
            else
                sendTag(peer, rowanId, frostGuildId, frostGuild, together ? rowan->rank : 2, together,
                        together ? s.mark : frostMark, true, out);
        }
    }
    if (withMira && w.entities.count(miraId)) sendTag(peer, miraId, moonGuildId, moonGuild, 0, false, 0, false, out);
}

void leaveGuildState(FakeSocial& s) {
    // Only the membership is reset. frostDissolved, the pending invitation and the time of the
    // last mark change stay, so the wait between two mark changes also spans leaving one guild and
    // founding another.
    s.guildId = 0;
    s.guildName.clear();
    s.notice.clear();
    s.guildMembers.clear();
    s.mark = 0;
}

void makeFrostGuild(FakeWorld& w, bool ownLeads) {
    FakeSocial& s = w.social;
    s.guildId = frostGuildId;
    s.guildName = frostGuild;
    s.mark = frostMark;
    // Joining or setting up the guild brings it back after a dissolution, so sendTags gives Rowan
    // his tag again.
    s.frostDissolved = false;
    s.notice = "이번 주말 요새전에 나올 사람은 길드 채팅으로 알려 주세요";
    // Copied into the member list once; a later change of w.level does not reach it.
    const int16_t ownLevel = static_cast<int16_t>(w.level);
    if (ownLeads)
        s.guildMembers = {{ownName(w), 2, ownLevel, true}, {"Rowan", 1, 30, true}, {"Sora", 0, 18, true},
                          {"Mira", 0, 25, false},          {"하람", 0, 41, false}, {"별빛", 0, 9, true}};
    else
        s.guildMembers = {{"Rowan", 2, 30, true}, {"Sora", 1, 18, true}, {"Mira", 0, 25, false},
                          {ownName(w), 0, ownLevel, true}};
}

// The name rule of guild names: 2 to 10 Hangul syllables, Chinese characters, Latin letters or digits.
bool guildNameFits(const std::string& name) {
    // Characters are counted, not bytes. 달 is EB 8B AC: the lead byte gives 0x0B, the next makes
    // 0x2CB and the last 0xB2EC, a Hangul syllable, so 달빛 counts as 2 although it takes 6 bytes.
    // Four-byte sequences are refused.
    size_t count = 0;
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        uint32_t cp = 0;
        size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) cp = c & 0x1F, len = 2;
        else if ((c >> 4) == 14) cp = c & 0x0F, len = 3;
        else return false;
        // A sequence cut off at the end of the name is refused here, before the loop below would
        // read past it.
        if (i + len > name.size()) return false;
        for (size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        const bool fits = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x4E00 && cp <= 0x9FFF);
        if (!fits) return false;
        i += len;
        ++count;
    }
    return count >= 2 && count <= 10;
}

void createGuild(Peer& peer, FakeWorld& w, const std::string& name, std::vector<uint8_t>& out) {
    FakeSocial& s = w.social;
    // Every refusal comes before the money is touched, and the first one that applies is the one
    // reported. A forbidden word is looked for ahead of the name rule, so "GM!" gets event 41 and
    // not 33. The word search is case-sensitive.
    if (s.guildId) return sendEvent(peer, 29, s.guildName, 0, out);
    if (w.level < createLevel) return sendEvent(peer, 30, "", static_cast<uint32_t>(createLevel), out);
    if (ownGrade < s.createGrade) return sendEvent(peer, 32, "", static_cast<uint32_t>(s.createGrade), out);
    // Exactly 3000 is enough and leaves 0. This test also keeps the subtraction below from going
    // under zero.
    if (w.money < createCost) return sendEvent(peer, 31, "", createCost, out);
    for (const char* word : forbiddenWords)
        if (name.find(word) != std::string::npos) return sendEvent(peer, 41, word, 0, out);
    if (!guildNameFits(name)) return sendEvent(peer, 33, "", 0, out);
    for (const char* taken : takenNames)
        if (name == taken) return sendEvent(peer, 34, name, 0, out);
    w.money -= createCost;
    // Has to follow the subtraction, as this status is what shows the client its new money.
    sendOwnStatus(peer, w, out);
    logLine("event guild created " + name + " money " + std::to_string(w.money));
    s.guildId = s.nextGuildId++;
    s.guildName = name;
    s.notice.clear();
    s.mark = 0;
    s.guildMembers = {{ownName(w), 2, static_cast<int16_t>(w.level), true}};
    s.createOffered = false;
    // The event comes first, then the data with the founder as the only member, then the tag. Only
    // the own tag is sent, because founding a guild changes nobody else's.
    sendEvent(peer, 20, name, 0, out);
    sendGuildData(peer, w, out);
    sendTag(peer, ownId, s.guildId, s.guildName, 2, false, 0, true, out);
}

void changeMark(Peer& peer, FakeWorld& w, uint16_t mark, std::vector<uint8_t>& out) {
    FakeSocial& s = w.social;
    if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
    if (ownRank(w) != 2) return sendEvent(peer, 27, "", 0, out);
    // Tested before the wait, so an id that is not offered gets event 43 even while the wait runs,
    // and a refused change never starts a new wait.
    if (!markOffered(mark)) return sendEvent(peer, 43, "", 0, out);
    // Reports the seconds left, rounded up at ten ticks a second. Changed at tick 500 and asked
    // again at 537, 63 ticks remain and (63 + 9) / 10 gives 7; with a single tick left it is still
    // 1, never 0. markChanged lets the first change through, when no earlier tick has been
    // recorded.
    if (s.markChanged && w.tick - s.markChangedTick < markCooldownTicks)
        return sendEvent(peer, 44, "", (markCooldownTicks - (w.tick - s.markChangedTick) + 9) / 10, out);
    s.mark = mark;
    s.markChanged = true;
    s.markChangedTick = w.tick;
    sendEvent(peer, 42, "", mark, out);
    // sendTags and not just the own tag, because Rowan shows s.mark as well while he is in the
    // same guild.
    sendTags(peer, w, false, out);
    sendGuildData(peer, w, out);
}

void answerGuildRequest(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeSocial& s = w.social;
    const uint8_t sub = r.readU8();
    // Taken before anything changes: the checks below judge the rank the own character had when
    // the request came in.
    const uint8_t rank = ownRank(w);
    switch (sub) {
    case 1: createGuild(peer, w, r.readString(), out); return;
    case 2: {
        const uint32_t id = r.readU32();
        if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
        // Inviting takes the vice leader or the leader; rank 0 is refused with event 27.
        if (rank == 0) return sendEvent(peer, 27, "", 0, out);
        const FakeEntity* target = playerInView(w, id);
        if (!target) return sendEvent(peer, 10, "", 0, out);
        if (guildMemberNamed(s, target->name)) return sendEvent(peer, 29, s.guildName, 0, out);
        // Players of other guilds can't be invited, and the event names the guild they belong to.
        // Rowan becomes free once 서리 군단 is dissolved; Mira stays with 달빛.
        if (id == rowanId && !s.frostDissolved) return sendEvent(peer, 29, frostGuild, 0, out);
        if (id == miraId) return sendEvent(peer, 29, moonGuild, 0, out);
        if (s.guildMembers.size() >= static_cast<size_t>(guildCapacity))
            return sendEvent(peer, 28, "", static_cast<uint32_t>(guildCapacity), out);
        // The player joins at once as a plain member with a fixed level of 20.
        s.guildMembers.push_back({target->name, 0, 20, true});
        sendEvent(peer, 21, target->name, 0, out);
        sendGuildData(peer, w, out);
        return;
    }
    case 3:
    case 4: {
        const uint32_t inviter = r.readU32();
        // Kind 1 is a party invitation and belongs to answerPartyRequest; "/invite guild" stores
        // kind 2.
        if (s.invitationKind == 0 || s.invitationKind == 1 || s.inviterId != inviter)
            return sendEvent(peer, 13, "", 0, out);
        // Used up even if the acceptance then fails because the own character already has a guild;
        // Rowan has to invite again.
        s.invitationKind = 0;
        if (sub == 4) {
            logLine("event guild invitation refused " + std::to_string(inviter));
            return;
        }
        if (s.guildId) return sendEvent(peer, 29, s.guildName, 0, out);
        makeFrostGuild(w, false);
        sendEvent(peer, 21, ownName(w), 0, out);
        sendGuildData(peer, w, out);
        sendTags(peer, w, false, out);
        return;
    }
    case 5:
        if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
        // The leader can't walk out: event 35 is the answer, and the way out of the guild is to
        // dissolve it with sub 9.
        if (rank == 2) return sendEvent(peer, 35, "", 0, out);
        leaveGuildState(s);
        sendEvent(peer, 22, ownName(w), 0, out);
        sendGuildData(peer, w, out);
        sendTags(peer, w, false, out);
        return;
    case 6:
    case 7: {
        const std::string name = r.readString();
        if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
        if ((sub == 6 && rank == 0) || (sub == 7 && rank != 2)) return sendEvent(peer, 27, "", 0, out);
        FakeGuildMember* m = guildMemberNamed(s, name);
        if (!m) return sendEvent(peer, 39, name, 0, out);
        // For sub 6 this lets the vice leader remove plain members only, and the leader everybody
        // else. For sub 7 it stops the leader from appointing itself, as 2 >= 2.
        if (m->rank >= rank) return sendEvent(peer, 27, "", 0, out);  // the own character and those above it
        if (sub == 6) {
            std::erase_if(s.guildMembers, [&](const FakeGuildMember& each) { return each.name == name; });
            sendEvent(peer, 23, name, 0, out);
        } else {
            const std::string vice = viceLeaderOf(s);
            // One vice leader at a time. The event names the present one, who has to be revoked
            // with sub 8 first, even when the same member is appointed again.
            if (!vice.empty()) return sendEvent(peer, 38, vice, 0, out);
            m->rank = 1;
            sendEvent(peer, 25, name, 0, out);
        }
        sendGuildData(peer, w, out);
        return;
    }
    case 8: {
        if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
        if (rank != 2) return sendEvent(peer, 27, "", 0, out);
        const std::string vice = viceLeaderOf(s);
        if (vice.empty()) return sendEvent(peer, 39, "", 0, out);
        guildMemberNamed(s, vice)->rank = 0;
        sendEvent(peer, 26, vice, 0, out);
        sendGuildData(peer, w, out);
        return;
    }
    case 9: {
        if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
        if (rank != 2) return sendEvent(peer, 27, "", 0, out);
        // A copy, since leaveGuildState clears s.guildName and the event still needs it. The test
        // on the next line has to come before that call too, because it zeroes guildId.
        const std::string name = s.guildName;
        if (s.guildId == frostGuildId) s.frostDissolved = true;
        leaveGuildState(s);
        sendEvent(peer, 24, name, 0, out);
        sendGuildData(peer, w, out);
        sendTags(peer, w, false, out);
        return;
    }
    case 10: {
        const std::string notice = r.readString();
        if (!s.guildId) return sendEvent(peer, 37, "", 0, out);
        if (rank == 0) return sendEvent(peer, 27, "", 0, out);
        s.notice = notice;
        sendEvent(peer, 36, "", 0, out);
        sendGuildData(peer, w, out);
        return;
    }
    case 11: sendGuildData(peer, w, out); return;
    case 12: changeMark(peer, w, r.readU16(), out); return;
    default: logLine("event guild unknown " + std::to_string(sub)); return;
    }
}

void sendCreationOffer(Peer& peer, FakeSocial& s, bool open, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p;
    packetPutU32(p, open ? 1 : 0);
    packetPutU32(p, createCost);
    packetPutU16(p, static_cast<uint16_t>(createLevel));
    p.push_back(static_cast<uint8_t>(s.createGrade));
    peer.seal(msg::GuildDialogNotice, p, out);
    // Remembers whether the dialog is on offer; createGuild sets it back to false once a guild is
    // founded.
    s.createOffered = open;
    logLine(std::string("event guild offer ") + (open ? "open" : "closed") + " grade " + std::to_string(s.createGrade));
}

void sendInvitation(Peer& peer, FakeSocial& s, uint8_t kind, std::vector<uint8_t>& out) {
    // The kind and the inviter are stored for the answer to be checked against. There is room for
    // one invitation, so a new one replaces any still unanswered, party or guild alike.
    s.invitationKind = kind;
    s.inviterId = rowanId;
    std::vector<uint8_t> p;
    p.push_back(kind);
    packetPutU32(p, rowanId);
    packetPutString(p, "Rowan");
    packetPutString(p, kind == 1 ? "" : frostGuild);
    peer.seal(msg::InvitationNotice, p, out);
    logLine("event invitation " + std::to_string(kind) + " from " + std::to_string(rowanId));
}

void sendEveryChannel(Peer& peer, std::vector<uint8_t>& out) {
    // The one line with a source text, so it alone takes the translated form of chatNotice. The
    // lines below run through channels 1 to 7 in order.
    peer.seal(msg::ChatNotice,
              chatNotice(rowanId, "Rowan", "안녕하세요! 오늘 같이 사냥해요", 0, "Hello! Let's hunt together today"),
              out);
    peer.seal(msg::ChatNotice, chatNotice(soraId, "소라|索拉", "2번 지도에서 기다릴게요", 1), out);
    peer.seal(msg::ChatNotice, chatNotice(rowanId, "Rowan", "길드 공지 확인해 주세요", 2), out);
    peer.seal(msg::ChatNotice, chatNotice(1004, "하람|哈兰", "레벨 40 전사, 버디 구해요!", 3), out);
    peer.seal(msg::ChatNotice, chatNotice(rowanId, "Rowan", "잠깐 얘기할 수 있어요?", 4), out);
    peer.seal(msg::ChatNotice, chatNotice(ownId, "Rowan", "네, 말씀하세요", 5), out);
    peer.seal(msg::ChatNotice, chatNotice(0, "", "30분 뒤에 서버 점검이 있어요", 6), out);
    peer.seal(msg::ChatNotice, chatNotice(0, "", "요새 전쟁 신청이 시작됐어요", 7), out);
    logLine("event chat all 8");
}

}  // namespace

std::vector<uint8_t> chatNotice(uint32_t sender, const std::string& name, const std::string& text, uint8_t channel,
                                const std::string& source) {
    std::vector<uint8_t> p;
    packetPutU32(p, sender);
    packetPutString(p, name);
    packetPutString(p, text);
    p.push_back(channel);
    // Without a source the message ends at the channel byte; no form byte is written for a plain
    // line.
    if (!source.empty()) {
        p.push_back(1);  // form 1: the source text follows
        packetPutString(p, source);
    }
    return p;
}

// True means the line has been dealt with here; false leaves it to the caller. Commands are
// compared as whole lines and before the channel checks, so "/party" works on the party channel
// while there is no party yet.
bool answerSocialChat(Peer& peer, Session& session, const std::string& text, uint8_t channel,
                      const std::string& receiver, std::vector<uint8_t>& out) {
    FakeWorld& w = session.world;
    FakeSocial& s = w.social;
    if (text == "/party") {
        s.party = {partyMemberOf(w, ownId, true), partyMemberOf(w, rowanId, false), partyMemberOf(w, soraId, false)};
        sendPartyList(peer, w, out);
        return true;
    }
    if (text == "/invite" || text == "/invite guild") {
        sendInvitation(peer, s, text == "/invite" ? 1 : 2, out);
        return true;
    }
    if (text == "/guild") {
        makeFrostGuild(w, true);
        sendGuildData(peer, w, out);
        sendTags(peer, w, false, out);
        return true;
    }
    if (text == "/noguild" || text == "/noguild strict" || text == "/noguild off") {
        // Only closes the dialog: the guild and the grade needed stay as they are.
        if (text == "/noguild off") {
            sendCreationOffer(peer, s, false, out);
            return true;
        }
        // Read before leaveGuildState zeroes the id. The tags are sent again only if there was a
        // guild to lose.
        const bool hadGuild = s.guildId != 0;
        leaveGuildState(s);
        s.createGrade = text == "/noguild strict" ? strictCreateGrade : createGrade;
        sendGuildData(peer, w, out);
        if (hadGuild) sendTags(peer, w, false, out);
        sendCreationOffer(peer, s, true, out);
        return true;
    }
    if (text == "/chatall") {
        sendEveryChannel(peer, out);
        return true;
    }
    if (text == "/tags") {
        // Comes ahead of sendTags, which skips Mira when w.entities does not hold her.
        showHiddenPlayer(w);
        sendTags(peer, w, true, out);
        return true;
    }
    // Lines on a channel the own character cannot use, and whispers: the server's answers.
    if (channel == 1 && s.party.empty()) {
        sendEvent(peer, 16, "", 0, out);
        return true;
    }
    if (channel == 2 && !s.guildId) {
        sendEvent(peer, 37, "", 0, out);
        return true;
    }
    if (channel == 4) {
        // The receiver must match a known name exactly; anyone else gets event 17 with the name
        // that was typed.
        if (std::find(std::begin(knownPlayers), std::end(knownPlayers), receiver) == std::end(knownPlayers)) {
            sendEvent(peer, 17, receiver, 0, out);
            return true;
        }
        // A whisper is requested on channel 4 and echoed on channel 5, with the own id as sender
        // but the receiver's name in the name field.
        peer.seal(msg::ChatNotice, chatNotice(ownId, receiver, text, 5), out);
        logLine("event chat 5 " + std::to_string(text.size()) + " to " + receiver);
        return true;
    }
    return false;
}

uint8_t ownGuildRank(const FakeWorld& w) { return ownRank(w); }

bool answerSocialRequest(Peer& peer, Session& session, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out) {
    // Before the character has entered the world these requests are left unanswered here. Past
    // this line the result is true even for a refusal or an unknown sub code, since the request
    // has been handled.
    if ((opcode != msg::PartyRequest && opcode != msg::GuildRequest) || !session.world.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    if (opcode == msg::PartyRequest) answerPartyRequest(peer, session.world, r, out);
    else answerGuildRequest(peer, session.world, r, out);
    return true;
}

}  // namespace fakegame
