#pragma once
// The mailbox as the server lists it: the page of five, the mail being read and the mail being written.

#include "net/Records.h"
#include "ui/TextField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct MailEntry {
    uint32_t id = 0;
    std::string sender;
    int64_t time = 0;
    bool read = false;
    bool hasAttachment = false;
};

// What the server allows with a shown mail's attachment.
enum MailAction : int32_t { mailTake = 1, mailReturn = 2, mailCameBack = 4, mailDiscard = 8 };

inline TextField mailField(int byteLimit) {
    TextField f;
    f.byteLimit = byteLimit;
    return f;
}

struct Mailbox {
    bool open = false;
    int32_t unread = 0;
    int32_t total = 0;
    int32_t pageStart = 0;
    std::vector<MailEntry> entries;  // the listed page, in the server's order
    uint32_t selectedId = 0;         // the mail in the reading view; 0 none
    std::string sender;
    std::string body;
    int64_t time = 0;
    bool hasAttachment = false;
    bool taken = false;
    ItemRecord attachment;  // id -1 when only DN is attached
    int32_t attachedDn = 0;
    int32_t actions = mailTake;
    bool discardConfirm = false;
    bool composing = false;
    int32_t attachCell = -1;  // bag cell going with the mail being written; -1 none
    int32_t attachCount = 1;
    int32_t composeDn = 0;
    // The compose view's two entries.
    TextField recipientField = mailField(36);
    TextField bodyField = mailField(1000);
};

}  // namespace kovrane
