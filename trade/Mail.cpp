/*
 * Keeps the mailbox state in step with the server. The readers take one record off the packet, and
 * onMailList copies it into trade.mail, which the mailbox window draws. The packet builders only
 * return bytes; composeMailTo and sendMail send them. Opening a mail is thus a round trip: a
 * request goes out, and the reading view changes when its notice comes back. The two compose
 * entries share the keyboard, and only the focused one gets SDL text events.
 */
#include "trade/Mail.h"

#include "core/Game.h"
#include "net/Messages.h"

#include <SDL.h>

// Mail: the mailbox state from MailListNotice, the requests, the way into the mailbox and the typing
// into the compose view's two entries.
namespace kovrane {

namespace {

// The low word comes first: low 5 and high 1 give 4294967301. The words are read in separate
// statements because the operands of | have no fixed evaluation order.
int64_t readMailTime(PacketReader& r) {
    const uint32_t low = r.readU32();
    const uint32_t high = r.readU32();
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// Neither entry keeps the keys.
void endMailEntries(Game& g) {
    endEntry(g, TextEntry::mailRecipient);
    endEntry(g, TextEntry::mailBody);
}

}  // namespace

MailPage readMailPage(PacketReader& r) {
    MailPage p;
    p.pageStart = r.readI32();
    p.total = r.readI32();
    const uint8_t n = r.readU8();
    // n is at most 255, so i reaches it and the loop ends before i could wrap.
    for (uint8_t i = 0; i < n; ++i) {
        MailEntry e;
        e.id = r.readU32();
        e.sender = r.readString();
        e.time = readMailTime(r);
        e.read = r.readU8() != 0;
        e.hasAttachment = r.readU8() != 0;
        p.entries.push_back(std::move(e));
    }
    return p;
}

MailOpened readMailOpened(PacketReader& r) {
    MailOpened m;
    m.id = r.readU32();
    m.sender = r.readString();
    m.time = readMailTime(r);
    m.body = r.readString();
    m.hasAttachment = r.readU8() != 0;
    // A mail without an attachment ends here on the wire. The attachment fields and actions keep
    // their defaults.
    if (!m.hasAttachment) return m;
    m.attachment = readItemRecord(r);
    m.attachedDn = r.readI32();
    m.taken = r.readU8() != 0;
    if (r.remaining() >= 1) m.actions = r.readU8();
    return m;
}

// The list request has the same layout as the id requests, so the first entry's index travels in
// the id's place: 5 asks for the second page.
Packet mailListPacket(uint32_t firstIndex) { return mailIdPacket(2, firstIndex); }

Packet mailIdPacket(uint8_t subCommand, uint32_t mailId) {
    std::vector<uint8_t> p;
    putU8(p, subCommand);
    putU32(p, mailId);
    return makePacket(msg::MailRequest, p);
}

// The trailing 1 is all that sets this apart from the plain delete, mailIdPacket(4, id).
Packet mailDiscardPacket(uint32_t mailId) {
    std::vector<uint8_t> p;
    putU8(p, 4);
    putU32(p, mailId);
    putU8(p, 1);
    return makePacket(msg::MailRequest, p);
}

Packet mailSendPacket(const std::string& recipient, const std::string& body, int32_t attachCell,
                      int32_t attachCount, int32_t dn) {
    std::vector<uint8_t> p;
    putU8(p, 5);
    packetPutString(p, recipient);
    packetPutString(p, body);
    // Cell 0 is a real bag cell, so only a negative value means no item. The DN is sent either
    // way.
    const bool item = attachCell >= 0;
    putU16(p, item ? static_cast<uint16_t>(attachCell) : 0xFFFF);
    putU16(p, item ? static_cast<uint16_t>(attachCount) : 0);
    putU32(p, static_cast<uint32_t>(dn));
    return makePacket(msg::MailRequest, p);
}

void Game::onMailList(PacketReader& r) {
    Mailbox& m = trade.mail;
    const uint8_t sub = r.readU8();
    if (sub == 1) {
        // Both numbers are read before either is stored, so a short message changes neither.
        const int32_t unread = r.readI32();
        const int32_t total = r.readI32();
        m.unread = unread;
        m.total = total;
    } else if (sub == 2) {
        // Read whole first: a short page leaves the last whole page in place.
        MailPage page = readMailPage(r);
        for (const MailEntry& e : page.entries) assets.protectName(e.sender);
        m.pageStart = page.pageStart;
        m.total = page.total;
        m.entries = std::move(page.entries);
    } else if (sub == 3) {
        MailOpened o = readMailOpened(r);
        assets.protectName(o.sender);
        m.selectedId = o.id;
        m.sender = std::move(o.sender);
        m.time = o.time;
        m.body = std::move(o.body);
        m.hasAttachment = o.hasAttachment;
        m.attachment = o.attachment;
        m.attachedDn = o.attachedDn;
        m.taken = o.taken;
        m.actions = o.actions;
        // A discard half confirmed on the previous mail must not count for this one.
        m.discardConfirm = false;
        m.composing = false;  // the reading view replaces the compose view, entries and all
        endMailEntries(*this);
        // The listed copy is marked here, so its row turns read without a new page from the
        // server.
        for (MailEntry& e : m.entries)
            if (e.id == o.id) e.read = true;
    } else if (sub == 5) {
        // The player may have moved on to another mail by now, so the open mail is marked only if
        // the ids match. The listed row loses its attachment mark either way.
        const uint32_t id = r.readU32();
        if (id == m.selectedId) m.taken = true;
        for (MailEntry& e : m.entries)
            if (e.id == id) e.hasAttachment = false;
    }
}

void shutMailbox(Mailbox& m) { m.open = false; }

// Opens the mailbox on its list with an empty draft. The page already held stays in place until
// the reply to the request for index 0 arrives.
void Game::composeMailTo() {
    Mailbox& m = trade.mail;
    m.open = true;
    m.selectedId = 0;
    m.composing = false;
    m.attachCell = -1;
    m.attachCount = 1;
    m.composeDn = 0;
    m.recipientField.text.clear();
    m.bodyField.text.clear();
    endMailEntries(*this);
    send(mailListPacket(0));
    social.playerMenuTarget = 0;
    items.inventoryWindow.open = false;
}

void Game::sendMail() {
    Mailbox& m = trade.mail;
    if (m.recipientField.text.empty()) return;
    // The packet must be built before the lines below reset the attachment and DN.
    send(mailSendPacket(m.recipientField.text, m.bodyField.text, m.attachCell, m.attachCount, m.composeDn));
    // Attachment and DN go at once, so a second tap cannot send them twice; the body stays until the
    // server says the mail went (code 40), so a refused send loses no text.
    m.attachCell = -1;
    m.attachCount = 1;
    m.composeDn = 0;
    endMailEntries(*this);
}

// The recipient stays filled in, ready for another mail to the same player.
void Game::onMailSent() { trade.mail.bodyField.text.clear(); }

bool Game::onMailTextInput(const SDL_Event& event) {
    Mailbox& m = trade.mail;
    if (!m.open) return false;
    TextField* field = m.recipientField.focused ? &m.recipientField : m.bodyField.focused ? &m.bodyField : nullptr;
    if (!field) return false;
    switch (event.type) {
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
        field->handleEvent(event);
        return true;
    // Typed characters arrive as SDL_TEXTINPUT, so a key press matters here only for leaving the
    // entry or erasing. Other keys do nothing but still return true. Return only ends the typing
    // and sends nothing.
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
            giveKeys(*this, TextEntry::none);
        } else if (key == SDLK_BACKSPACE) {
            field->handleEvent(event);
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace kovrane
