/*
 * Works on raw request payloads, before they are framed. blocksDuringItemOp only reads a payload
 * and says whether the request has to be held. toLegacyPacket drives a Narrower through the
 * payload field by field, in wire order, and gives 1 for a rewritten payload in out, 0 for an
 * opcode that has no rewrite here, and -1 when a value does not fit the narrow form. Both take
 * payloads that end early, so the length is checked before each read.
 */
#include "net/Messages.h"
#include "net/ServerLink.h"

// The two rules of ServerLink::send for item requests: the hold during a bulk item
// operation, and the 8-bit form for a server that has not announced the wide protocol.
namespace kovrane {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Leaves out 0 to 9, 34 to 38 and everything from 0xFF00 (65280) up.
bool isBagSlot(uint16_t slot) { return (slot >= 10 && slot <= 33) || (slot >= 39 && slot <= 65279); }

// Steps over a str field; false when the payload ends inside it.
bool skipString(const uint8_t* p, size_t n, size_t& at) {
    // The subtraction is unsigned, so at must not be past n on entry. at moves only when the whole
    // string is there, which keeps that true for the next call.
    if (n - at < 2) return false;
    size_t length = le16(p + at);
    if (n - at - 2 < length) return false;
    at += 2 + length;
    return true;
}

// Builds a narrow payload. A field the payload ends before stops the rewrite
// (what is built so far is sent); a value too wide for a byte fails it.
struct Narrower {
    // Reads p from at and appends to out. at never passes n, because each step checks has() first.
    // Once failed is set, further reads and copies refuse, and finish and stop both give -1.
    const uint8_t* p;
    size_t n;
    std::vector<uint8_t>& out;
    size_t at = 0;
    bool failed = false;

    bool has(size_t k) const { return n - at >= k; }
    bool copy(size_t k) {
        if (failed || !has(k)) return false;
        out.insert(out.end(), p + at, p + at + k);
        at += k;
        return true;
    }
    // Reads a u16; false when it is not there.
    bool read16(uint16_t& v) {
        if (failed || !has(2)) return false;
        v = le16(p + at);
        at += 2;
        return true;
    }
    void put(uint8_t b) { out.push_back(b); }
    // A u16 written as one byte when it is at most limit.
    bool narrow(uint16_t v, uint16_t limit) {
        // Sets failed, which tells a value that is too wide from a payload that merely ended; both
        // come back to the caller as false.
        if (v > limit) {
            failed = true;
            return false;
        }
        put(static_cast<uint8_t>(v));
        return true;
    }
    bool slot() {
        uint16_t v;
        // 254 and not 255: the sell and mail forms use 255 as the byte for 0xFFFF, so slot 255 has
        // to fail rather than turn into that mark.
        return read16(v) && narrow(v, 254);
    }
    bool subCommand(uint8_t& sub) {
        if (failed || !has(1)) return false;
        // Hands the byte to the caller for its choice of layout and also copies it to the output.
        sub = p[at];
        return copy(1);
    }
    int finish() {
        if (failed) return -1;
        // What was not rewritten goes out as it is. With nothing left this copies zero bytes and
        // still counts as success.
        copy(n - at);
        return 1;
    }
    // Stopped early: the rest is not copied.
    int stop() { return failed ? -1 : 1; }
};

}  // namespace

bool ServerLink::blocksDuringItemOp(uint8_t opcode, const uint8_t* p, size_t n) {
    switch (opcode) {
        case msg::UseItemRequest:
            return n >= 2 && le16(p) < 0xFF00;  // a take-off passes
        case msg::SellItemRequest:
            // A payload too short to hold the first field is held too. After 0xFFFF only
            // sub-commands 4 and 6 are held.
            if (n < 2 || le16(p) != 0xFFFF) return true;
            return n >= 3 && (p[2] == 4 || p[2] == 6);
        case msg::BankRequest:
        case msg::LegionStorageRequest:
        case msg::SharedStorageRequest:
            return n >= 1 && p[0] == 1;
        case msg::SavedPlaceRequest:
        case msg::ExchangeRequest:
            return n >= 1 && p[0] == 3;
        case msg::MoveItemRequest:
            // One bag slot at either end is enough: 5 to 12 is held, 5 to 36 passes.
            return (n >= 2 && isBagSlot(le16(p))) || (n >= 4 && isBagSlot(le16(p + 2)));
        case msg::DropItemRequest:
        case msg::UpgradeRequest:
        case msg::IdentifyItemsRequest:
        case msg::StoneCombineRequest:
            return true;
        case msg::RepairRequest: {
            if (n < 2) return false;
            size_t count = le16(p);
            // The count comes from the payload, so the loop also ends where the payload does.
            for (size_t i = 0, at = 2; i < count && n - at >= 2; ++i, at += 2)
                if (isBagSlot(le16(p + at))) return true;
            return false;
        }
        case msg::TradeRequest:
            return n >= 1 && (p[0] == 12 || p[0] == 21);
        case msg::MailRequest: {
            if (n < 1 || p[0] != 5) return false;
            // Held unless it plainly carries no attachment (slot 0xFFFF after the two strings).
            size_t at = 1;
            // A mail cut inside a string or before its slot is held, since the slot cannot be
            // read.
            if (!skipString(p, n, at) || !skipString(p, n, at) || n - at < 2) return true;
            return le16(p + at) != 0xFFFF;
        }
        default:
            return false;
    }
}

int ServerLink::toLegacyPacket(uint8_t opcode, const uint8_t* p, size_t n, std::vector<uint8_t>& out) {
    out.clear();
    Narrower w{p, n, out};
    uint8_t sub = 0;
    uint16_t v = 0;
    switch (opcode) {
        case msg::UseItemRequest:
            if (!w.read16(v)) return w.stop();
            // Two ranges share one byte without meeting: 0 to 95 stay as they are, and 0xFF00 to
            // 0xFF26 become 100 to 138. For 0xFF05 narrow writes 5 and the next line makes it 105.
            if (v < 0xFF00 ? !w.narrow(v, 95) : !w.narrow(static_cast<uint16_t>(v - 0xFF00), 38)) return -1;
            if (v >= 0xFF00) out.back() = static_cast<uint8_t>(out.back() + 100);
            return w.finish();
        case msg::SellItemRequest:
            if (!w.read16(v)) return w.stop();
            if (v != 0xFFFF) {
                if (!w.narrow(v, 95)) return -1;
                return w.finish();
            }
            w.put(255);
            // The slot is optional. has(2) is asked first, so slot() can fail here only for a
            // value above 254.
            if (w.subCommand(sub) && w.has(2) && !w.slot()) return -1;
            return w.finish();
        case msg::SavedPlaceRequest:
            if (!w.subCommand(sub)) return w.stop();
            if (sub == 3 && !w.slot()) return w.stop();
            return w.finish();
        case msg::MoveItemRequest:
            if (!w.slot() || !w.slot()) return w.stop();
            return w.finish();
        case msg::DropItemRequest:
            if (!w.slot()) return w.stop();
            return w.finish();
        case msg::RepairRequest:
        case msg::IdentifyItemsRequest:
            if (!w.read16(v) || !w.narrow(v, 255)) return w.stop();
            // Goes by the bytes present, not by the count just written. A single byte left over is
            // copied by finish.
            while (w.has(2))
                if (!w.slot()) return -1;
            return w.finish();
        case msg::UpgradeRequest:
            if (!w.slot()) return w.stop();
            // One byte goes unchanged, then up to two slots are narrowed if they are there.
            if (w.copy(1))
                for (int i = 0; i < 2 && w.has(2); ++i)
                    if (!w.slot()) return -1;
            return w.finish();
        case msg::LegionStorageRequest:
            if (!w.subCommand(sub)) return w.stop();
            if ((sub == 1 || sub == 2) && !w.slot()) return w.stop();
            return w.finish();
        case msg::TradeRequest:
            if (!w.subCommand(sub)) return w.stop();
            if (sub == 12 && !w.slot()) return w.stop();
            // The four bytes ahead of the slot stay as they are.
            if (sub == 21 && (!w.copy(4) || !w.slot())) return w.stop();
            return w.finish();
        case msg::SharedStorageRequest:
            if (!w.subCommand(sub)) return w.stop();
            if (sub == 1 && !w.slot()) return w.stop();
            if (sub == 2) {
                // Only the n entries are narrowed; the DN after them goes as it is.
                if (!w.read16(v) || !w.narrow(v, 255)) return w.stop();
                // Each entry shrinks from four bytes to three. Two entries with their count go
                // from 10 bytes to 7.
                for (uint16_t i = 0; i < v && w.has(4); ++i)
                    if (!w.slot() || !w.copy(2)) return w.stop();
            }
            return w.finish();
        case msg::MailRequest: {
            if (!w.subCommand(sub)) return w.stop();
            if (sub == 5) {
                // The strings are measured with a separate position, so a mail cut inside them
                // goes out as the sub-command alone, not with half a string.
                size_t at = w.at;
                if (!skipString(p, n, at) || !skipString(p, n, at)) return w.stop();
                w.copy(at - w.at);
                if (!w.read16(v)) return w.stop();
                if (v == 0xFFFF)
                    w.put(255);
                else if (!w.narrow(v, 254))
                    return -1;
            }
            return w.finish();
        }
        case msg::ExchangeRequest:
            if (!w.subCommand(sub)) return w.stop();
            if (sub == 3) {
                if (!w.read16(v)) return w.stop();
                if (v < 0xFF00) {
                    if (!w.narrow(v, 254)) return -1;
                } else {
                    w.put(v > 0xFF09 ? 109 : static_cast<uint8_t>(v - 0xFF00 + 100));
                }
            }
            return w.finish();
        default:
            // out is empty here and is not a payload to send.
            return 0;
    }
}

}  // namespace kovrane
