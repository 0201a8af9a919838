/*
 * Turns the exchange's packets into fields of one shared ExchangeState and builds the requests
 * going the other way. The readers take their fields strictly in wire order, so moving a read
 * shifts everything after it. List paging is a loop over that state: takeExchangeListPage releases
 * a queued page and marks it pending, exchangeListRequest encodes it with the current filters, and
 * readExchangeMarketPage clears the pending mark and settles which half of the server page is
 * shown.
 */
#include "trade/ExchangeProtocol.h"

#include "net/Messages.h"

#include <algorithm>

namespace kovrane {

namespace {

int64_t readExchangeHalves(PacketReader& r) {
    // The halves are read in separate statements because the operands of a single expression could
    // be evaluated in either order. The low half comes first: words 5 and 1 give 4294967301.
    const uint64_t low = r.readU32();
    const uint64_t high = r.readU32();
    return static_cast<int64_t>(low | high << 32);
}

void putExchangeHalves(std::vector<uint8_t>& p, int64_t id) {
    const auto bits = static_cast<uint64_t>(id);
    putU32(p, static_cast<uint32_t>(bits));
    putU32(p, static_cast<uint32_t>(bits >> 32));
}

// The rows after the price: seconds left, tax rate, fortress, item.
void readExchangeListingTail(PacketReader& r, ExchangeListing& row) {
    row.price = static_cast<int32_t>(r.readU32());
    row.secondsLeft = static_cast<int32_t>(r.readU32());
    row.taxRate = r.readU8();
    row.fortressId = r.readI16();
    row.item = readExchangeItem(r);
}

}  // namespace

ExchangeLevelRange exchangeLevelRange(int32_t levelFilter) {
    // Filters 0 and 5 share the upper bound, but 0 starts at level 0 and 5 at 121.
    static constexpr ExchangeLevelRange ranges[] = {{0, 500}, {1, 30}, {31, 60}, {61, 90}, {91, 120}, {121, 500}};
    if (levelFilter < 0 || levelFilter >= 6) return ranges[0];
    return ranges[levelFilter];
}

ItemRecord readExchangeItem(PacketReader& r) { return readItemRecord(r); }

bool readExchangeStateFields(PacketReader& r, ExchangeState& ex) {
    const bool openFlag = r.readU8() != 0;
    ex.placeFortressId = r.readI16();
    ex.placeLegion = r.readString();
    ex.taxRate = r.readU8();
    ex.listingCount = r.readU8();
    ex.listingMax = r.readU8();
    ex.listingDuration = static_cast<int32_t>(r.readU32());
    r.skip(1);
    ex.settlementCount = r.readU8();
    r.skip(4);

    // Older servers stop here; their places are towns without limits.
    ex.inTown = true;
    // These are set before the optional block so that a short message doesn't leave the limits of
    // an earlier one standing.
    ex.unitPriceAllowed = false;
    ex.dailyLimit = 0;
    ex.dailyLeft = -1;
    ex.requiredLevel = 0;
    // 11 is the size of the whole block, 1 + 4 + 4 + 1 + 1 bytes, so it is read entirely or not at
    // all.
    if (r.remaining() >= 11) {
        ex.inTown = r.readU8() != 0;
        ex.dailyLimit = static_cast<int32_t>(r.readU32());
        ex.dailyLeft = static_cast<int32_t>(r.readU32());
        ex.unitPriceAllowed = r.readU8() != 0;
        ex.requiredLevel = r.readU8();
    }
    ex.placeIsTown = ex.inTown;
    if (r.remaining() >= 1) ex.placeIsTown = r.readU8() != 0;
    ex.accumulatedTax = -1;
    if (r.remaining() >= 6) {
        // Clamping at 0 keeps -1 free to mean that no tax figure came. In that case settleMinutes
        // keeps its previous value.
        ex.accumulatedTax = std::max<int32_t>(r.readI32(), 0);
        ex.settleMinutes = std::max<int32_t>(r.readI16(), 0);
    }
    return openFlag;
}

void readExchangeMarketPage(PacketReader& r, ExchangeState& ex, float now) {
    ex.totalResults = static_cast<int32_t>(r.readU32());
    ex.serverPage = r.readI16();
    ex.requestPending = false;
    const int32_t n = r.readU8();
    // The selected id has to be saved before the rows are cleared, since selectedRow is only an
    // index into them. Id 0 stands for no selection.
    const bool selectionValid = ex.selectedRow >= 0 && ex.selectedRow < static_cast<int32_t>(ex.marketRows.size());
    const int64_t selectedId = selectionValid ? ex.marketRows[static_cast<size_t>(ex.selectedRow)].id : 0;
    ex.marketRows.clear();
    // The purchase dialog keeps its listing wherever it now stands; on a page cut short the
    // selection is still settled among the rows read, so it never names a row that is gone.
    auto followSelection = [&] {
        ex.selectedRow = -1;
        if (selectedId == 0) return;
        for (size_t i = 0; i < ex.marketRows.size(); ++i)
            if (ex.marketRows[i].id == selectedId) ex.selectedRow = static_cast<int32_t>(i);
    };
    try {
        for (int32_t i = 0; i < n; ++i) {
            ExchangeListing row;
            row.id = readExchangeHalves(r);
            row.seller = r.readString();
            readExchangeListingTail(r, row);
            ex.marketRows.push_back(std::move(row));
        }
    } catch (const PacketError&) {
        // The page is rethrown as failed after the selection is settled, so marketTime, subPage
        // and pendingPage stay as they were.
        followSelection();
        throw;
    }
    ex.marketTime = now;
    // A server page holds two client pages of ten rows. Pending page 7 belongs to server page 3
    // and shows its second half, subPage 1. If another server page arrived, the wish is dropped
    // and subPage stays.
    if (ex.pendingPage >= 0) {
        if (ex.pendingPage / 2 == ex.serverPage) ex.subPage = ex.pendingPage % 2;
        ex.pendingPage = -1;
    }
    // With 10 rows or fewer the second half would be empty, so the view falls back to the first;
    // 11 rows keep it.
    if (ex.subPage * 10 >= n) ex.subPage = 0;
    followSelection();
}

void readExchangeOwnListings(PacketReader& r, ExchangeState& ex, const std::string& ownName, float now) {
    const int32_t n = r.readU8();
    ex.ownListings.clear();
    for (int32_t i = 0; i < n; ++i) {
        ExchangeListing row;
        row.id = readExchangeHalves(r);
        row.seller = ownName;
        readExchangeListingTail(r, row);
        ex.ownListings.push_back(std::move(row));
    }
    ex.ownTime = now;
    // Five rows make a page. If sellPage is 2 and only 10 listings remain, 10 >= 10 returns the
    // view to the first page, not to the last filled one.
    if (ex.sellPage * 5 >= n) ex.sellPage = 0;
}

void readExchangeSettlement(PacketReader& r, ExchangeState& ex) {
    const int32_t n = r.readU8();
    ex.settlement.clear();
    for (int32_t i = 0; i < n; ++i) {
        SettlementRow row;
        row.id = readExchangeHalves(r);
        row.kind = r.readU8();
        row.amount = static_cast<int32_t>(r.readU32());
        row.price = static_cast<int32_t>(r.readU32());
        row.tax = static_cast<int32_t>(r.readU32());
        row.buyer = r.readString();
        row.time = readExchangeHalves(r);
        row.hasItem = r.readU8() != 0;
        // Item bytes follow only when the flag is set; reading them regardless would misalign the
        // next row.
        if (row.hasItem) row.item = readExchangeItem(r);
        ex.settlement.push_back(std::move(row));
    }
    if (ex.settlementPage * 5 >= n) ex.settlementPage = 0;
}

ExchangeResult readExchangeResult(PacketReader& r) {
    ExchangeResult res;
    res.code = r.readU16();
    res.a = r.readU32();
    res.b = r.readU32();
    res.c = r.readU32();
    res.s = r.readString();
    return res;
}

// Codes not listed here count as centred, while exchangeResultRefetches treats unlisted codes as
// needing no new page.
bool exchangeResultCentred(uint16_t code) {
    switch (code) {
    case 7: case 8: case 15: case 16: case 17: case 18: case 24: return false;
    default: return true;
    }
}

bool exchangeResultRefetches(uint16_t code) {
    switch (code) {
    case 9: case 10: case 15: case 27: case 28: return true;
    default: return false;
    }
}

int32_t takeExchangeListPage(ExchangeState& ex, float now) {
    if (!ex.open) {
        ex.requestPage = -1;
        ex.requestPending = false;
        return -1;
    }
    // A newly queued page takes precedence over repeating the old one. The retry wait is longer
    // than the send spacing, so a repeat queued here goes out in the same call. Once the retries
    // are used up, the pending mark is just dropped.
    if (ex.requestPending && ex.requestPage < 0 && now - ex.requestedAt > exchangeListRetryAfter) {
        ex.requestPending = false;
        if (ex.retries < exchangeListRetries) {
            ++ex.retries;
            ex.requestPage = ex.lastRequestPage;
        }
    }
    if (ex.requestPage < 0) return -1;
    // The page stays queued until the spacing has passed. There is a single slot, so a later
    // choice replaces it and quick clicks merge into one request.
    if (now - ex.requestedAt < exchangeListSpacing) return -1;
    const int32_t page = ex.requestPage;
    ex.lastRequestPage = page;
    ex.requestPage = -1;
    ex.requestedAt = now;
    ex.requestPending = true;
    return page;
}

Packet exchangeRequest(uint8_t subCommand) { return makePacket(msg::ExchangeRequest, std::vector<uint8_t>{subCommand}); }

Packet exchangeIdRequest(uint8_t subCommand, int64_t id) {
    std::vector<uint8_t> p{subCommand};
    putExchangeHalves(p, id);
    return makePacket(msg::ExchangeRequest, p);
}

Packet exchangeListRequest(const ExchangeState& ex, const std::string& search, int32_t page) {
    // The filter index is not sent, only its bounds: filter 3 goes out as 61 and 90.
    const ExchangeLevelRange levels = exchangeLevelRange(ex.levelFilter);
    std::vector<uint8_t> p{2};
    putU8(p, static_cast<uint8_t>(ex.category));
    packetPutString(p, search);
    putU16(p, static_cast<uint16_t>(levels.min));
    putU16(p, static_cast<uint16_t>(levels.max));
    putU8(p, static_cast<uint8_t>(ex.classFilter));
    putU8(p, static_cast<uint8_t>(ex.sortOrder));
    putU16(p, static_cast<uint16_t>(page));
    return makePacket(msg::ExchangeRequest, p);
}

Packet exchangeListingRequest(uint8_t opcode, int32_t bagCell, int32_t itemId, int32_t amount, uint32_t totalPrice) {
    std::vector<uint8_t> p{3};
    // The cell, item id and amount are cut to 16 bits, so callers must keep them within 0 to
    // 65535.
    putU16(p, static_cast<uint16_t>(bagCell));
    putU16(p, static_cast<uint16_t>(itemId));
    putU16(p, static_cast<uint16_t>(amount));
    putU32(p, totalPrice);
    return makePacket(opcode, p);
}

Packet exchangeBuyRequest(uint8_t opcode, int64_t listingId, int32_t itemId, uint32_t price, bool partial,
                          int32_t quantity) {
    std::vector<uint8_t> p{5};
    putExchangeHalves(p, listingId);
    putU16(p, static_cast<uint16_t>(itemId));
    putU32(p, price);
    // The quantity is appended only for a partial purchase, making the payload 17 bytes instead of
    // 15.
    if (partial) putU16(p, static_cast<uint16_t>(quantity));
    return makePacket(opcode, p);
}

}  // namespace kovrane
