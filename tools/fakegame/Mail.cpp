// Mail and the shared storage of the fake world, with the numbers a server keeps: every item and DN that moves
// leaves one place and arrives at another, and the client is told of each side.
//
// Mail: the mailbox holds seven mails from 하람, Rowan and Mira (two pages of five; four unread; item and DN
// attachments, one that came back, one that can only be returned, one that can only be discarded); its counts (MailListNotice 1) go out at the
// entry. MailRequest lists a page (2), opens a mail and marks it read (3), takes its attachment into the bag and the
// purse (6, code 44), returns it to the sender (7, code 65), deletes a mail without an untaken attachment (4, else
// code 43) or discards it with its attachment (4 with the byte 1), and sends a mail (5): the attached items and DN
// leave the character and the server says code 40; there is no postage. An unknown recipient is refused with code
// 37, 소금빵's full mailbox with 39, more DN than the purse holds with 13; nothing leaves then. Rowan answers every
// mail with one of his own (code 41).
// Shared storage: "/shared" opens it (SharedStorageNotice with the open byte) with four stacks and 12,000 DN.
// SharedStorageRequest puts (1), takes for a fee of 150 DN a cell (2; code 35 when the purse cannot pay it),
// deposits (3) and sorts (4); refusals as TradeNotice codes 32-34 (a bound item, a full cell, a full storage). With
// the wide protocol the storage has 150 of 300 cells open and BagExpandRequest 2 opens six more for 3,000 DN and
// then 1,000 DN more each time; without it the storage keeps its 150 cells.
// Logged as "event mail ..." and "event shared ...".

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <ctime>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint32_t moneyCap = 2100000000u;  // the most DN a purse or a storage may hold
constexpr uint32_t mailPage = 5;
constexpr uint32_t firstMailId = 7001;
// Characters a mail can go to; 소금빵's mailbox is full.
const char* const kKnownRecipients[] = {"Rowan", "하람", "Mira", "Sora", "별빛", "소금빵"};
const char* const fullMailbox = "소금빵";

constexpr int sharedDefaultCells = 150, sharedCellLimit = 300, sharedExpandCells = 6;
constexpr int64_t sharedFirstExpandPrice = 3000, sharedExpandPriceStep = 1000;
constexpr uint32_t sharedTakeFee = 150;
constexpr int32_t sharedStackMost = 1000;  // a storage cell holds at most this many

// --- mail ---

FakeMail* mailById(FakePostOffice& post, uint32_t id) {
    for (FakeMail& m : post.box)
        if (m.id == id) return &m;
    return nullptr;
}

// Sends the low 32 bits first, then the high ones. The value becomes unsigned before the shift, so
// no sign bits are dragged in.
void putTime(std::vector<uint8_t>& p, int64_t t) {
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(t)));
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32));
}

uint32_t unreadCount(const FakePostOffice& post) {
    return static_cast<uint32_t>(std::count_if(post.box.begin(), post.box.end(), [](const FakeMail& m) { return !m.read; }));
}

// Sent whenever the unread or total number may have changed: at the entry, after opening, after
// deleting and when a mail arrives.
void sendMailCounts(Peer& peer, const FakePostOffice& post, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{1};
    packetPutU32(p, unreadCount(post));
    packetPutU32(p, static_cast<uint32_t>(post.box.size()));
    peer.seal(msg::MailListNotice, p, out);
    logLine("event mail counts " + std::to_string(unreadCount(post)) + " of " + std::to_string(post.box.size()));
}

// The page that starts at `start`; past the end, the last page.
void sendMailPage(Peer& peer, FakePostOffice& post, uint32_t start, std::vector<uint8_t>& out) {
    const uint32_t total = static_cast<uint32_t>(post.box.size());
    // With seven mails a start of 10 becomes (7 - 1) / 5 * 5 = 5, the page with the last two. An
    // empty box gives page 0 with no rows.
    if (start >= total) start = total > 0 ? (total - 1) / mailPage * mailPage : 0;
    // Remembered after the correction, because deleteMail and returnAttachment send this same page
    // again.
    post.pageStart = start;
    const uint32_t end = std::min(total, start + mailPage);
    std::vector<uint8_t> p{2};
    packetPutU32(p, start);
    packetPutU32(p, total);
    p.push_back(static_cast<uint8_t>(end - start));
    for (uint32_t i = start; i < end; ++i) {
        const FakeMail& m = post.box[i];
        packetPutU32(p, m.id);
        packetPutString(p, m.sender);
        putTime(p, m.time);
        p.push_back(m.read ? 1 : 0);
        // The row's last byte marks an attachment still waiting, so it drops to 0 once the
        // attachment is taken.
        p.push_back(m.attached() && !m.taken ? 1 : 0);
    }
    peer.seal(msg::MailListNotice, p, out);
    logLine("event mail page " + std::to_string(start) + " rows " + std::to_string(end - start) + " of " +
            std::to_string(total));
}

// The fields after the attachment byte are present only when that byte is 1. A mail that carries
// only DN still sends an item field, with the id -1 and the count 0.
void sendMailOpened(Peer& peer, const FakeMail& m, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{3};
    packetPutU32(p, m.id);
    packetPutString(p, m.sender);
    putTime(p, m.time);
    packetPutString(p, m.body);
    p.push_back(m.attached() ? 1 : 0);
    if (m.attached()) {
        tradePutItem(p, m.itemId, m.itemId >= 0 ? m.count : 0);
        packetPutU32(p, m.dn);
        p.push_back(m.taken ? 1 : 0);
        p.push_back(m.actions);
    }
    peer.seal(msg::MailListNotice, p, out);
}

// Uses up the next id but does not put the mail into the box; the caller fills in the rest and
// inserts it.
FakeMail makeMail(FakePostOffice& post, const std::string& sender, const std::string& body, int64_t time) {
    FakeMail m;
    m.id = post.nextId++;
    m.sender = sender;
    m.body = body;
    m.time = time;
    return m;
}

// Starts the box afresh, ids included: the seven mails get 7001 to 7007 from oldest to newest, and
// after the reversal 7007 stands first.
void fillMailbox(FakePostOffice& post) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    constexpr int64_t hour = 3600, day = 24 * hour;
    post.box.clear();
    post.nextId = firstMailId;
    post.pageStart = 0;
    // Oldest first here; the box lists the newest first.
    FakeMail m = makeMail(post, "하람", "길드에 온 걸 환영해요! 모르는 게 있으면 언제든 물어봐요.", now - 6 * day);
    post.box.push_back(m);
    m = makeMail(post, "Rowan", "어제 사냥 즐거웠어요. 다음에 또 같이 가요!", now - 4 * day);
    m.read = true;
    post.box.push_back(m);
    m = makeMail(post, "Mira", "상점 개업 기념으로 드려요. 받을 수는 없고 버리기만 할 수 있어요.", now - 3 * day);
    m.read = true;
    m.itemId = 940;
    m.count = 3;
    // The actions are bits: takeAttachment asks for 1 and returnAttachment for 2. This value has
    // neither, so the attachment can leave only with the discarded mail.
    m.actions = 8;
    post.box.push_back(m);
    m = makeMail(post, "Rowan", "반지는 이미 있어서 돌려보내요. 마음만 받을게요!", now - 2 * day);
    m.read = true;
    m.itemId = 930;
    m.count = 1;
    m.actions = 1 | 4;
    post.box.push_back(m);
    // Only to be returned: the mailbox offers one action, taking before returning, so a mail that can be taken
    // never shows the return button.
    m = makeMail(post, "하람", "지난번에 빌린 돈이에요. 고마웠어요.", now - day);
    m.dn = 1500;
    m.actions = 2;
    post.box.push_back(m);
    m = makeMail(post, "Rowan", "내일 저녁 요새전에 같이 가요. 물약 넉넉히 챙겨 와요!", now - 5 * hour);
    post.box.push_back(m);
    m = makeMail(post, "하람", "창고 정리하다 나온 물약이에요. 사냥할 때 써요!", now - 2 * hour);
    m.itemId = 902;
    m.count = 5;
    m.dn = 2000;
    m.actions = 1 | 2;
    post.box.push_back(m);
    std::reverse(post.box.begin(), post.box.end());
}

// Every check comes before the first change, so the item and the DN move together or not at all. A
// mail without an attachment, one already taken or one without the take bit is only logged; a full
// purse or bag is also answered with a code.
void takeAttachment(Peer& peer, FakeWorld& w, FakeMail& m, std::vector<uint8_t>& out) {
    if (!m.attached() || m.taken || !(m.actions & 1)) {
        logLine("event mail take refused " + std::to_string(m.id));
        return;
    }
    // The purse may reach the cap exactly: holding 2,099,999,000, a mail with 1,000 DN is accepted
    // and one with 1,500 is refused.
    if (uint64_t{w.money} + m.dn > moneyCap) {
        logLine("event mail take refused money " + std::to_string(m.id));
        return sendTradeResult(peer, 4, 26, "", 0, out);
    }
    int land = -1;
    // The target cell is found inside the condition. A mail with DN alone skips the search, needs
    // no room in the bag and is logged with the cell -1.
    if (m.itemId >= 0 && (land = landingCell(w.bag, m.itemId, bagCellsOpen(w))) < 0) {
        logLine("event mail take refused bag full " + std::to_string(m.id));
        return sendTradeResult(peer, 4, 12, "", 0, out);
    }
    if (m.itemId >= 0) {
        auto& slot = w.bag[land];
        // Indexing the bag creates a missing cell with the count 0, and that zero tells a new
        // cell, which still needs its id, from a stack that only grows.
        if (slot.second == 0) slot.first = m.itemId;
        slot.second += m.count;
    }
    w.money += m.dn;
    m.taken = true;
    logLine("event mail take " + std::to_string(m.id) + " item " + std::to_string(m.itemId) + " " +
            std::to_string(m.itemId >= 0 ? m.count : 0) + " to " + std::to_string(land) + " dn " +
            std::to_string(m.dn) + " money " + std::to_string(w.money));
    // Form 5 names the mail whose attachment is gone. The bag and the purse follow only if they
    // changed, and the result message comes last.
    std::vector<uint8_t> p{5};
    packetPutU32(p, m.id);
    peer.seal(msg::MailListNotice, p, out);
    if (m.itemId >= 0) sendInventory(peer, w, out);
    if (m.dn > 0) sendOwnStatus(peer, w, out);
    sendTradeResult(peer, 4, 44, m.sender, 0, out);
}

// The attachment goes back to its sender; the mail stays, without it.
void returnAttachment(Peer& peer, FakePostOffice& post, FakeMail& m, std::vector<uint8_t>& out) {
    if (!m.attached() || m.taken || !(m.actions & 2)) {
        logLine("event mail return refused " + std::to_string(m.id));
        return;
    }
    // Logged before the fields are cleared, since the item and the DN are lost afterwards.
    logLine("event mail return " + std::to_string(m.id) + " to " + m.sender + " item " + std::to_string(m.itemId) +
            " dn " + std::to_string(m.dn));
    m.itemId = -1;
    m.count = 0;
    m.dn = 0;
    // The opened mail and the page both show the attachment, so both are sent again.
    sendMailOpened(peer, m, out);
    sendMailPage(peer, post, post.pageStart, out);
    sendTradeResult(peer, 4, 65, m.sender, 0, out);
}

void deleteMail(Peer& peer, FakePostOffice& post, uint32_t id, bool discard, std::vector<uint8_t>& out) {
    const auto it = std::find_if(post.box.begin(), post.box.end(), [&](const FakeMail& m) { return m.id == id; });
    if (it == post.box.end()) {
        logLine("event mail delete missing " + std::to_string(id));
        return;
    }
    // A plain delete must not destroy an untaken attachment. With discard the check is skipped and
    // the attachment disappears with the mail.
    if (!discard && it->attached() && !it->taken) {
        logLine("event mail delete refused " + std::to_string(id));
        return sendTradeResult(peer, 4, 43, "", 0, out);
    }
    logLine(std::string(discard ? "event mail discard " : "event mail delete ") + std::to_string(id));
    post.box.erase(it);
    sendMailCounts(peer, post, out);
    // The remembered start may now lie past the end: with six mails and the page at 5, deleting
    // one leaves five, and sendMailPage falls back to page 0.
    sendMailPage(peer, post, post.pageStart, out);
}

// The character's own name counts too, which is what lets a mail to oneself through.
bool knownRecipient(const FakeWorld& w, const std::string& name) {
    if (name == w.entities.at(ownId).name) return true;
    return std::any_of(std::begin(kKnownRecipients), std::end(kKnownRecipients),
                       [&](const char* n) { return name == n; });
}

// Reads all the fields first, then checks the recipient, the full mailbox, the DN and the item in
// that order. The first failure decides the code, and up to there neither the bag nor the purse
// has been touched.
void sendMail(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakePostOffice& post = w.post;
    const std::string to = r.readString();
    const std::string body = r.readString();
    const int cell = tradeReadIdx(r, w.wideItems);
    const int32_t count = r.readU16();
    const uint32_t dn = r.readU32();
    // The highest index the link can carry means no item: 0xFFFF when wide, 0xFF when narrow. The
    // count is then ignored.
    const bool withItem = cell != (w.wideItems ? 0xFFFF : 0xFF);
    if (!knownRecipient(w, to)) {
        logLine("event mail send refused 37 " + to);
        return sendTradeResult(peer, 4, 37, to, 0, out);
    }
    if (to == fullMailbox) {
        logLine("event mail send refused 39 " + to);
        return sendTradeResult(peer, 4, 39, to, 0, out);
    }
    if (dn > w.money) {
        logLine("event mail send refused 13 " + std::to_string(dn));
        return sendTradeResult(peer, 4, 13, "", 0, out);
    }
    const auto it = withItem ? w.bag.find(cell) : w.bag.end();
    // The cell must exist, hold at least the count asked for and not be a bound item: from a stack
    // of 5, counts 1 to 5 pass. The order matters, since the iterator may be read only once it is
    // known to point at a cell.
    if (withItem && (it == w.bag.end() || count < 1 || count > it->second.second || boundItem(it->second.first))) {
        logLine("event mail send refused item " + std::to_string(cell) + " " + std::to_string(count));
        return sendTradeResult(peer, 4, 23, "", 0, out);
    }
    // Copied now because the next line may erase the cell and with it the iterator; the log and a
    // mail to oneself still need the id.
    const int32_t itemId = withItem ? it->second.first : -1;
    if (withItem && (it->second.second -= count) <= 0) w.bag.erase(it);
    w.money -= dn;
    logLine("event mail sent " + to + " body " + std::to_string(body.size()) + " item " + std::to_string(itemId) +
            " " + std::to_string(withItem ? count : 0) + " dn " + std::to_string(dn) + " money " +
            std::to_string(w.money));
    if (withItem) sendInventory(peer, w, out);
    if (dn > 0) sendOwnStatus(peer, w, out);
    sendTradeResult(peer, 4, 40, to, 0, out);

    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    FakeMail arrived;
    if (to == w.entities.at(ownId).name) {
        arrived = makeMail(post, to, body, now);  // a mail to oneself arrives with what it carried
        arrived.itemId = itemId;
        arrived.count = withItem ? count : 0;
        arrived.dn = dn;
        // Only the take bit is set, so such a mail cannot be returned.
        arrived.actions = 1;
    } else if (to == "Rowan") {
        arrived = makeMail(post, "Rowan", "우편 잘 받았어요! 고마워요.", now);
    } else {
        // For the other recipients the exchange ends with code 40, and nothing new enters the box.
        return;
    }
    // The newest mail goes to the front, so every other row moves down by one. Only the counts and
    // code 41 are sent; the new row shows when the client next gets a page.
    post.box.insert(post.box.begin(), arrived);
    logLine("event mail arrived " + std::to_string(arrived.id) + " from " + arrived.sender);
    sendMailCounts(peer, post, out);
    sendTradeResult(peer, 4, 41, arrived.sender, 0, out);
}

void answerMail(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakePostOffice& post = w.post;
    const uint8_t sub = r.readU8();
    // A mail to send has its own layout, so it branches off before the 32-bit value is read. For
    // the other forms that value is the page start (2) or a mail id.
    if (sub == 5) return sendMail(peer, w, r, out);
    const uint32_t value = r.readU32();
    if (sub == 2) return sendMailPage(peer, post, value, out);
    if (sub == 4) {
        // The discard byte is optional; a request without it is a plain delete.
        const bool discard = r.remaining() >= 1 && r.readU8() == 1;
        return deleteMail(peer, post, value, discard, out);
    }
    FakeMail* m = mailById(post, value);
    if (!m || (sub != 3 && sub != 6 && sub != 7)) {
        logLine("event mail unknown " + std::to_string(sub) + " " + std::to_string(value));
        return;
    }
    if (sub == 3) {
        // Set before the counts go out, so that they already leave this mail out of the unread
        // ones.
        m->read = true;
        logLine("event mail open " + std::to_string(m->id));
        sendMailOpened(peer, *m, out);
        sendMailCounts(peer, post, out);
    } else if (sub == 6) {
        takeAttachment(peer, w, *m, out);
    } else {
        returnAttachment(peer, post, *m, out);
    }
}

// --- shared storage ---

int sharedCellsOpen(const FakeWorld& w) { return w.wideItems ? w.post.sharedOpenCells : sharedDefaultCells; }

// Sends the whole storage each time, not the difference. Only the cells in use are listed, each
// with its index, so gaps between them are kept.
void sendShared(Peer& peer, const FakeWorld& w, bool open, std::vector<uint8_t>& out) {
    const FakePostOffice& post = w.post;
    const bool wide = w.wideItems;
    std::vector<uint8_t> p;
    p.push_back(open ? 1 : 0);
    packetPutU32(p, post.sharedDn);
    packetPutU32(p, post.sharedFee);
    tradePutIdx(p, wide, static_cast<int>(post.sharedCells.size()));
    for (const auto& [cell, item] : post.sharedCells) {
        tradePutIdx(p, wide, cell);
        tradePutItem(p, item.first, item.second);
    }
    if (wide) {
        const bool more = post.sharedOpenCells < sharedCellLimit;
        packetPutU16(p, static_cast<uint16_t>(post.sharedOpenCells));
        packetPutU16(p, sharedCellLimit);
        // With all 300 cells open the price is -1 and the last byte 0. Both 32-bit halves of -1
        // are then all ones.
        const int64_t price = more ? post.sharedExpandPrice : -1;
        packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(price)));
        packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(price) >> 32));
        p.push_back(more ? 1 : 0);
    }
    peer.seal(msg::SharedStorageNotice, p, out);
    logLine("event shared " + std::string(open ? "open" : "closed") + " dn " + std::to_string(post.sharedDn) +
            " cells " + std::to_string(post.sharedCells.size()) + " of " + std::to_string(sharedCellsOpen(w)));
}

void refuseShared(Peer& peer, const std::string& what, uint16_t code, uint32_t value, std::vector<uint8_t>& out) {
    logLine("event shared " + what + " refused " + std::to_string(code) + " " + std::to_string(value));
    sendTradeResult(peer, 4, code, "", value, out);
}

// Moves all of the count or nothing. A cell that is missing or holds too little is only logged,
// while the refusals below also send a code.
void sharedPut(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    auto& cells = w.post.sharedCells;
    const int cell = tradeReadIdx(r, w.wideItems);
    const int32_t count = r.readU16();
    const auto it = w.bag.find(cell);
    if (it == w.bag.end() || count < 1 || count > it->second.second) {
        logLine("event shared put refused " + std::to_string(cell) + " " + std::to_string(count));
        return;
    }
    const int32_t id = it->second.first;
    if (boundItem(id)) return refuseShared(peer, "put", 32, 0, out);
    const int land = landingCell(cells, id, sharedCellsOpen(w));
    if (land < 0) return refuseShared(peer, "put", 34, 0, out);
    auto& slot = cells[land];
    // The count is never split: onto a stack of 980, 20 more fit and 30 are refused with code 33.
    if (slot.second + count > sharedStackMost) {
        // The lookup above may have just created this cell. Left in place, it would be listed as a
        // stack of 0.
        if (slot.second == 0) cells.erase(land);
        return refuseShared(peer, "put", 33, 0, out);
    }
    if (slot.second == 0) slot.first = id;
    slot.second += count;
    if ((it->second.second -= count) <= 0) w.bag.erase(it);
    logLine("event shared put " + std::to_string(cell) + " " + std::to_string(id) + " " + std::to_string(count) +
            " to " + std::to_string(land));
    sendShared(peer, w, true, out);
    sendInventory(peer, w, out);
}

// Items (each cell for the fee) and DN out of the storage, all or nothing.
void sharedTake(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakePostOffice& post = w.post;
    const int n = tradeReadIdx(r, w.wideItems);
    std::vector<std::pair<int, int32_t>> moves;
    for (int i = 0; i < n; ++i) {
        const int cell = tradeReadIdx(r, w.wideItems);
        const int32_t count = r.readU16();
        moves.emplace_back(cell, count);
    }
    const uint32_t dn = r.readU32();
    // The fee is per move, whatever the count: three moves cost 450 DN, and taking DN alone costs
    // nothing.
    const uint64_t fee = uint64_t{post.sharedFee} * moves.size();
    if (dn > post.sharedDn) {
        logLine("event shared take refused dn " + std::to_string(dn));
        return;
    }
    // The fee must already be in the purse; DN taken out in the same request does not help. With
    // 100 DN in the purse, one cell and 5,000 DN are refused with code 35.
    if (w.money < fee) return refuseShared(peer, "take", 35, static_cast<uint32_t>(fee), out);
    // The check before this one keeps the subtraction from going below zero.
    if (uint64_t{w.money} - fee + dn > moneyCap) return refuseShared(peer, "take", 26, 0, out);
    // The moves are played out on copies, so a refusal at the third move also drops the first two.
    // Each move sees the effect of those before it: naming a cell twice works only while enough is
    // left in it.
    auto cells = post.sharedCells;
    auto bag = w.bag;
    for (const auto& [cell, count] : moves) {
        const auto it = cells.find(cell);
        if (it == cells.end() || count < 1 || count > it->second.second) {
            logLine("event shared take refused " + std::to_string(cell) + " " + std::to_string(count));
            return;
        }
        const int land = landingCell(bag, it->second.first, bagCellsOpen(w));
        if (land < 0) return refuseShared(peer, "take", 12, 0, out);
        auto& slot = bag[land];
        if (slot.second == 0) slot.first = it->second.first;
        slot.second += count;
        if ((it->second.second -= count) <= 0) cells.erase(it);
    }
    // From here on nothing can refuse, and items, DN and fee change together.
    post.sharedCells = std::move(cells);
    w.bag = std::move(bag);
    post.sharedDn -= dn;
    w.money = static_cast<uint32_t>(uint64_t{w.money} - fee + dn);
    logLine("event shared take " + std::to_string(moves.size()) + " fee " + std::to_string(fee) + " dn " +
            std::to_string(dn) + " money " + std::to_string(w.money) + " stored " + std::to_string(post.sharedDn));
    sendShared(peer, w, true, out);
    if (!moves.empty()) sendInventory(peer, w, out);
    sendOwnStatus(peer, w, out);
}

void sharedDeposit(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakePostOffice& post = w.post;
    const uint32_t amount = r.readU32();
    // An amount of 0 gets the same code as one larger than the purse.
    if (amount == 0 || amount > w.money) return refuseShared(peer, "deposit", 13, 0, out);
    if (uint64_t{post.sharedDn} + amount > moneyCap) return refuseShared(peer, "deposit", 26, 0, out);
    w.money -= amount;
    post.sharedDn += amount;
    logLine("event shared deposit " + std::to_string(amount) + " money " + std::to_string(w.money) + " stored " +
            std::to_string(post.sharedDn));
    sendShared(peer, w, true, out);
    sendOwnStatus(peer, w, out);
}

// Orders the stacks by item id and packs them from cell 0. Stacks of the same id are not merged.
// The storage as filled at the entry, with cells 0, 1, 4 and 7 in use, becomes 845, 901, 911, 926
// in cells 0 to 3.
void sharedSort(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    auto& cells = w.post.sharedCells;
    std::vector<std::pair<int32_t, int32_t>> stacks;
    for (const auto& [cell, item] : cells) stacks.push_back(item);
    std::stable_sort(stacks.begin(), stacks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    cells.clear();
    for (size_t i = 0; i < stacks.size(); ++i) cells[static_cast<int>(i)] = stacks[i];
    logLine("event shared sort " + std::to_string(stacks.size()));
    sendShared(peer, w, true, out);
}

// Six more cells, paid from the purse.
void sharedExpand(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakePostOffice& post = w.post;
    // The open check is repeated here because this request arrives through answerMailRequest and
    // does not pass answerShared.
    if (!post.sharedOpen || !w.wideItems || post.sharedOpenCells >= sharedCellLimit) {
        logLine("event shared expand refused");
        return;
    }
    if (w.money < post.sharedExpandPrice) return refuseShared(peer, "expand", 13, 0, out);
    w.money -= static_cast<uint32_t>(post.sharedExpandPrice);
    post.sharedOpenCells = std::min(post.sharedOpenCells + sharedExpandCells, sharedCellLimit);
    // Raised only after the old price was paid. From 150 cells it takes 25 steps to reach 300, at
    // 3,000 DN for the first and 27,000 for the last.
    post.sharedExpandPrice += sharedExpandPriceStep;
    logLine("event shared expand " + std::to_string(post.sharedOpenCells) + " money " + std::to_string(w.money));
    sendShared(peer, w, true, out);
    sendOwnStatus(peer, w, out);
}

void answerShared(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakePostOffice& post = w.post;
    const uint8_t sub = r.readU8();
    // While the storage is closed every form is only logged, so its contents cannot change.
    if (!post.sharedOpen) {
        logLine("event shared closed " + std::to_string(sub));
        return;
    }
    switch (sub) {
    case 0:
        // Closing sends nothing back; the next "/shared" opens the storage again.
        post.sharedOpen = false;
        logLine("event shared close");
        return;
    case 1: sharedPut(peer, w, r, out); return;
    case 2: sharedTake(peer, w, r, out); return;
    case 3: sharedDeposit(peer, w, r, out); return;
    case 4: sharedSort(peer, w, out); return;
    default: logLine("event shared unknown " + std::to_string(sub)); return;
    }
}

}  // namespace

// Each entry sets the mailbox and the storage back to the same start, so nothing from an earlier
// visit remains. The box must be filled before the counts are sent.
void enterMail(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakePostOffice& post = s.world.post;
    fillMailbox(post);
    post.sharedOpen = false;
    post.sharedDn = 12000;
    post.sharedFee = sharedTakeFee;
    post.sharedCells = {{0, {911, 40}}, {1, {901, 20}}, {4, {926, 1}}, {7, {845, 5}}};
    post.sharedOpenCells = sharedDefaultCells;
    post.sharedExpandPrice = sharedFirstExpandPrice;
    sendMailCounts(peer, post, out);
}

bool answerMailChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    if (text != "/shared") return false;
    // Set before sending, so that the requests that follow are accepted. Any other text returns
    // false and changes nothing.
    s.world.post.sharedOpen = true;
    sendShared(peer, s.world, true, out);
    return true;
}

bool answerMailRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    // Before the character has entered, no request is taken here.
    if (!w.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
    case msg::MailRequest: answerMail(peer, w, r, out); return true;
    case msg::SharedStorageRequest: answerShared(peer, w, r, out); return true;
    case msg::BagExpandRequest:
        if (payload.size() != 1 || payload[0] != 2) return false;  // another grid's expansion
        sharedExpand(peer, w, out);
        return true;
    default: return false;
    }
}

}  // namespace fakegame
