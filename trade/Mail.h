#pragma once
// Mail: the pieces of MailListNotice (opcode 104) and the MailRequest (opcode 44) forms, as plain functions the handlers in trade/Mail.cpp and the tests share.

#include "net/Packet.h"
#include "net/PacketReader.h"
#include "trade/MailState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// Sub-type 2: one listed page.
struct MailPage {
    int32_t pageStart = 0;
    int32_t total = 0;
    std::vector<MailEntry> entries;
};

// Sub-type 3: one opened mail.
struct MailOpened {
    uint32_t id = 0;
    std::string sender;
    int64_t time = 0;
    std::string body;
    bool hasAttachment = false;
    ItemRecord attachment;
    int32_t attachedDn = 0;
    bool taken = false;
    int32_t actions = mailTake;  // the server may leave the byte off: take only
};

// Each reads the fields after the sub-type and throws PacketError when the message is short, so the
// caller applies a whole record or nothing.
MailPage readMailPage(PacketReader& r);
MailOpened readMailOpened(PacketReader& r);

inline constexpr int32_t mailsPerPage = 5;

Packet mailListPacket(uint32_t firstIndex);
// Sub-commands 3 open, 4 delete, 6 take the attachment, 7 return it: each with the mail id alone.
Packet mailIdPacket(uint8_t subCommand, uint32_t mailId);
Packet mailDiscardPacket(uint32_t mailId);
// attachCell below 0 sends no item (0xFFFF, count 0).
Packet mailSendPacket(const std::string& recipient, const std::string& body, int32_t attachCell,
                      int32_t attachCount, int32_t dn);

// Shuts the mailbox for a window the server opens over it; its entries let go of the keys with it (settleKeys).
void shutMailbox(Mailbox& m);

}  // namespace kovrane
