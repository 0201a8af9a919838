// The exchange, the legion storage, trade notices and the fortresses of the fake world, with the numbers a server
// keeps: every DN and item that moves leaves one place and arrives at another, and the client is told of each side.
//
// Exchange: the start map is a town of 빛의 요새 (held by 서리 군단); "/notown" flips it. ExchangeRequest 1 answers
// the state, the own listings and the settlement box; 2 a market page of 20 rows from the generated listings
// (category, name, level range, class and order honoured); 3 lists a bag item; 4 withdraws a listing into the
// settlement box; 5 buys (the price leaves the purse, the item lands in the bag, the tax is kept for the place's
// fortress); 6 and 7 collect. "/sold" sells the oldest own listing to 하람 (its price less the tax into the settlement
// box), "/expired" returns it unsold; "/nopages" leaves list requests unanswered (and back).
// Legion storage: "/legion [leader|member]" opens 서리 군단's storage; LegionStorageRequest puts, takes, deposits,
// withdraws and sorts, refused with the legion bank's TradeNotice codes (a member may not take out).
// Trade: "/traderq" brings Rowan's trade request, "/traderq withdraw" withdraws it. Accepting it opens the trade
// window empty and Rowan puts in his sword and 1,500 DN; the own puts (TradeRequest 12) and DN (13) are answered with
// the whole state, each change taking back the own confirmation while Rowan confirms whenever something is offered to
// him; when both have confirmed the items and DN change hands (bag, status, code 14); cancel (10) ends it with code 5.
// Mail and the shared storage are Mail.cpp's, reached through this file's word and request dispatch.
// Fortresses: the list at the entry; "/fortress [tax|date]" opens a window page, FortressRequest applies, sets the
// rates and the war date with the announcements a server sends; "/war" starts 빛의 요새's war (banners, chat lines
// and the timer), "/war end" ends it and pays the collected tax into the legion storage.

#include "FakeGame.h"
#include "ItemTables.h"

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

constexpr uint32_t rowanTraderId = viewedPlayerId;
constexpr uint32_t frostLegionId = 301, moonLegionId = 302;
const char* const frostLegion = "서리 군단";
const char* const moonLegion = "달빛";
// Two amounts at the cap add up to 4,200,000,000, which still fits an unsigned 32-bit number, and
// the cap itself fits a signed one.
constexpr uint32_t moneyCap = 2100000000u;  // the most DN a purse or a price may hold
// Converts w.tick to seconds for the listing times and the war timer.
constexpr int ticksPerSecond = 10;

// --- the market: its goods are kMarketItems (ItemTables.h) ---

const char* const kSellers[] = {"Rowan", "Mira", "Sora", "하람", "별빛", "소금빵"};
constexpr int marketListings = 52;
constexpr int pageRows = 20;
// High half 1 for listings and 2 for settlement entries keeps the two id ranges apart, and a
// client that drops the high half would name an id that is not found.
constexpr int64_t firstListingId = (int64_t{1} << 32) + 1000;  // ids use the high half too
constexpr int64_t firstSettlementId = (int64_t{2} << 32) + 1;
constexpr uint8_t listingMax = 10;
constexpr uint32_t listingDuration = 86400;  // a day
constexpr uint32_t dailyLimit = 200000;
constexpr uint8_t requiredLevel = 10;
constexpr uint16_t taxSettleMinutes = 90;
constexpr uint8_t unownedTax = 5;  // places no fortress holds
constexpr size_t settlementCells = 30;

// Null for an item outside kMarketItems, such as a bag item the player lists himself; matches has
// fallback values for that case.
const MarketItem* marketItem(int32_t id) {
    for (const MarketItem& m : kMarketItems)
        if (m.id == id) return &m;
    return nullptr;
}

// Uses at(), so the own entity must already be in the world, otherwise this throws.
std::string ownTraderName(const FakeWorld& w) { return w.entities.at(ownId).name; }

// The pointer leads into t.fortresses and holds until that vector is assigned anew. Id 0, used for
// listings outside a fortress's land, finds nothing and gives null.
FakeFortress* fortressById(FakeTrade& t, int32_t id) {
    for (FakeFortress& f : t.fortresses)
        if (f.id == id) return &f;
    return nullptr;
}
// The fortress that holds the start map, whose town the exchange is in.
FakeFortress& placeFortress(FakeTrade& t) { return t.fortresses.front(); }

// Reads the rate of the moment; listings store the result, so a later change of the fortress's
// rate does not touch them.
uint8_t taxOf(FakeTrade& t, int16_t fortressId) {
    const FakeFortress* f = fortressById(t, fortressId);
    return f ? static_cast<uint8_t>(f->exchangeRate) : unownedTax;
}

}  // namespace

// Both ends count, which makes ten ids. Bound items can be neither listed on the exchange nor
// offered in a trade.
bool boundItem(int32_t id) { return id >= 1473 && id <= 1482; }

// The same 17-byte record as the inventory's, with the six option bytes zero, so an item shown
// through here carries no enhancement level.
void tradePutItem(std::vector<uint8_t>& p, int32_t id, int32_t count) {
    packetPutU32(p, static_cast<uint32_t>(id));
    packetPutU16(p, static_cast<uint16_t>(count));
    packetPutU16(p, 100);  // durability
    packetPutU16(p, 0);    // charge
    p.push_back(0);        // grade
    p.insert(p.end(), 6, 0);
}

namespace {

// Low half first. The cast to unsigned comes before the shift, so a negative value is split by its
// bits. The first listing id goes out as 1000, then 1.
void putHalves(std::vector<uint8_t>& p, int64_t v) {
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(v)));
    packetPutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}
// The two reads are separate statements because their order matters: within one expression C++
// would not promise that the low half is read first. The shift binds tighter than the or.
int64_t readHalves(kovrane::PacketReader& r) {
    const uint64_t low = r.readU32();
    const uint64_t high = r.readU32();
    return static_cast<int64_t>(low | high << 32);
}

}  // namespace

// Cells and cell counts are 16 bits wide under wideItems and 8 bits otherwise. Reading with the
// wrong width would shift the fields that follow by one byte.
int tradeReadIdx(kovrane::PacketReader& r, bool wide) { return wide ? r.readU16() : r.readU8(); }

// The writing side of tradeReadIdx; the narrow form keeps just the low 8 bits, so narrow values
// must stay below 256.
void tradePutIdx(std::vector<uint8_t>& p, bool wide, int v) {
    if (wide)
        packetPutU16(p, static_cast<uint16_t>(v));
    else
        p.push_back(static_cast<uint8_t>(v));
}

namespace {

// --- exchange ---

void makeMarket(FakeWorld& w) {
    // Builds the same market from the loop index each time, with no random numbers, so a run can
    // be repeated and its listings compared. The fortresses' rates must be set before, since taxOf
    // reads them.
    FakeTrade& t = w.trade;
    t.market.clear();
    for (int i = 0; i < marketListings; ++i) {
        // Steps of seven through the goods mix neighbouring entries; the remainder keeps the index
        // inside the table.
        const MarketItem& m = kMarketItems[(i * 7) % std::size(kMarketItems)];
        FakeListing l;
        l.id = firstListingId + i;
        l.seller = kSellers[i % std::size(kSellers)];
        l.itemId = m.id;
        // Three stack sizes in turn: a stack of 100 gives 100, 75 and 50. Goods that do not stack
        // are listed singly.
        l.count = m.stack > 1 ? m.stack - (i % 3) * (m.stack / 4) : 1;
        // Stacks are priced by the unit, so they can be bought in part.
        const uint32_t unit = m.unitPrice * static_cast<uint32_t>(85 + (i * 37) % 40) / 100;
        // The unit price varies from 85 to 124 percent of the table's: for 200 and i = 1 it is 122
        // percent, 244. At least 1 is charged per unit, and the price is an exact multiple of the
        // count, which buyListing requires for a part.
        l.price = std::max<uint32_t>(unit, 1) * static_cast<uint32_t>(l.count);
        // From one to under 24 hours, so no generated listing outlasts a day; i = 1 gives 6 hours
        // and 113 seconds, 21713.
        l.secondsLeft = 3600 * ((i * 5) % 23 + 1) + (i * 113) % 3600;
        // The first test wins: i = 3 belongs to fortress 2, i = 5 to none, and i = 19, which meets
        // both conditions, to fortress 2. The rest belong to fortress 1.
        l.fortressId = static_cast<int16_t>(i % 4 == 3 ? 2 : i % 7 == 5 ? 0 : 1);
        l.taxRate = taxOf(t, l.fortressId);
        t.market.push_back(l);
    }
    // Continues right after the generated ids, so an item listed later gets the highest id and
    // leads the newest-first order.
    t.nextListingId = firstListingId + marketListings;
    t.nextSettlementId = firstSettlementId;
    t.dailyLeft = dailyLimit;
}

int32_t secondsLeft(const FakeWorld& w, const FakeListing& l) {
    // Ten ticks take off one second: 3600 seconds listed at tick 100 show 3595 at tick 150. The
    // result stops at 0 instead of going negative.
    return std::max<int32_t>(0, l.secondsLeft - static_cast<int32_t>((w.tick - l.listedTick) / ticksPerSecond));
}

// Counted from the market itself, so there is no separate counter to keep in step when a listing
// is sold, withdrawn or expired.
int ownListingCount(const FakeTrade& t) {
    return static_cast<int>(std::count_if(t.market.begin(), t.market.end(), [](const FakeListing& l) { return l.own; }));
}

void sendExchangeState(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    FakeFortress& place = placeFortress(t);
    // The first byte of an ExchangeNotice names its kind: 1 the state, 2 a market page, 3 the own
    // listings, 4 the settlement box, 5 a result.
    std::vector<uint8_t> p{1};
    p.push_back(t.exchangeOpen ? 1 : 0);
    // Outside a town the fortress id is 0, the owner empty, the rate unownedTax and the pending
    // tax 0. The log line below reports the pending tax of the start map's fortress in both cases.
    packetPutU16(p, static_cast<uint16_t>(t.inTown ? place.id : 0));
    packetPutString(p, t.inTown ? place.owner : "");
    p.push_back(t.inTown ? static_cast<uint8_t>(place.exchangeRate) : unownedTax);
    p.push_back(static_cast<uint8_t>(ownListingCount(t)));
    p.push_back(listingMax);
    packetPutU32(p, listingDuration);
    p.push_back(0);
    p.push_back(static_cast<uint8_t>(t.settlement.size()));
    packetPutU32(p, 0);
    p.push_back(t.inTown ? 1 : 0);
    packetPutU32(p, dailyLimit);
    packetPutU32(p, t.dailyLeft);
    p.push_back(1);  // stacks may be bought in part
    p.push_back(requiredLevel);
    p.push_back(t.inTown ? 1 : 0);
    packetPutU32(p, static_cast<uint32_t>(t.inTown ? place.pendingTax : 0));
    packetPutU16(p, taxSettleMinutes);
    peer.seal(msg::ExchangeNotice, p, out);
    logLine(std::string("event exchange state ") + (t.exchangeOpen ? "open" : "closed") + (t.inTown ? " town" : " field") +
            " listings " + std::to_string(ownListingCount(t)) + " settlement " + std::to_string(t.settlement.size()) +
            " tax " + std::to_string(place.pendingTax));
}

void sendOwnListings(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{3};
    // Pointers into the market, collected first because the row count goes ahead of the rows. They
    // hold as the market does not change in here.
    std::vector<const FakeListing*> own;
    for (const FakeListing& l : w.trade.market)
        if (l.own) own.push_back(&l);
    p.push_back(static_cast<uint8_t>(own.size()));
    for (const FakeListing* l : own) {
        // These rows have the layout of a market page's, less the seller's name.
        putHalves(p, l->id);
        packetPutU32(p, l->price);
        packetPutU32(p, static_cast<uint32_t>(secondsLeft(w, *l)));
        p.push_back(l->taxRate);
        packetPutU16(p, static_cast<uint16_t>(l->fortressId));
        tradePutItem(p, l->itemId, l->count);
    }
    peer.seal(msg::ExchangeNotice, p, out);
}

void sendSettlement(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{4};
    p.push_back(static_cast<uint8_t>(w.trade.settlement.size()));
    for (const FakeSettlement& e : w.trade.settlement) {
        putHalves(p, e.id);
        p.push_back(e.kind);
        packetPutU32(p, e.amount);
        packetPutU32(p, e.price);
        packetPutU32(p, e.tax);
        packetPutString(p, e.buyer);
        putHalves(p, e.time);
        // The flag tells the client whether an item record follows; a negative itemId means the
        // entry brings back money alone.
        p.push_back(e.itemId >= 0 ? 1 : 0);
        if (e.itemId >= 0) tradePutItem(p, e.itemId, e.count);
    }
    peer.seal(msg::ExchangeNotice, p, out);
}

// The state with everything the sell tab and the settlement box show.
void sendExchangeAll(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    sendExchangeState(peer, w, out);
    sendOwnListings(peer, w, out);
    sendSettlement(peer, w, out);
}

// What a, b and c hold depends on the code: 7 carries item, price and tax rate, 12 the total that
// was needed, 15 item and total with the seller as the name, 29 the daily limit and what is left
// of it. Unused ones are 0.
void sendExchangeResult(Peer& peer, uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s,
                        std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{5};
    packetPutU16(p, code);
    packetPutU32(p, a);
    packetPutU32(p, b);
    packetPutU32(p, c);
    packetPutString(p, s);
    peer.seal(msg::ExchangeNotice, p, out);
    logLine("event exchange result " + std::to_string(code) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
            std::to_string(c) + (s.empty() ? "" : " " + s));
}

// The defaults filter nothing by category or class: category 0 and class 255 mean no filter. Sort
// order 0 is newest first.
struct MarketQuery {
    uint8_t category = 0;
    std::string search;
    uint16_t minLevel = 0, maxLevel = 500;
    uint8_t classFilter = 255, sortOrder = 0;
    uint16_t page = 0;
};

bool matches(const MarketQuery& q, const FakeListing& l) {
    // An item missing from the goods table counts as category 6, level 1 and without a class
    // restriction, so it still shows up in an unfiltered list but has no name to search by.
    const MarketItem* m = marketItem(l.itemId);
    const uint8_t category = m ? m->category : 6;
    const int16_t level = m ? m->level : 1;
    const uint8_t classes = m ? m->classes : 0;
    if (q.category != 0 && q.category != category) return false;
    if (level < q.minLevel || level > q.maxLevel) return false;
    // The class picks one bit: 0 tests 8, 1 tests 4, 2 tests 2, and 3 or more tests 1. Goods with
    // classes 12 therefore match classes 0 and 1. A mask of 0 means no restriction and passes
    // whatever the filter.
    if (q.classFilter != 255 && classes != 0 && !(classes & (8 >> std::min<int>(q.classFilter, 3)))) return false;
    // A plain substring of bytes in either language's name, so upper and lower case must match as
    // typed.
    if (!q.search.empty()) {
        const std::string name = m ? m->name : "", nameZh = m ? m->nameZh : "";
        if (name.find(q.search) == std::string::npos && nameZh.find(q.search) == std::string::npos) return false;
    }
    return true;
}

void sendMarketPage(Peer& peer, FakeWorld& w, const MarketQuery& q, std::vector<uint8_t>& out) {
    std::vector<const FakeListing*> found;
    for (const FakeListing& l : w.trade.market)
        if (matches(q, l)) found.push_back(&l);
    // Equal prices keep the market's own order, so turning pages neither repeats nor skips a row
    // while the market stays unchanged. An unknown sort order falls through to newest first.
    std::stable_sort(found.begin(), found.end(), [&](const FakeListing* a, const FakeListing* b) {
        if (q.sortOrder == 1) return a->price < b->price;
        if (q.sortOrder == 2) return a->price > b->price;
        return a->id > b->id;  // newest first
    });
    // With 52 found, page 2 starts at 40 and has 12 rows; page 3 is held at 52 and has none. As
    // first cannot exceed the size, the subtraction below cannot wrap.
    const size_t first = std::min(found.size(), static_cast<size_t>(q.page) * pageRows);
    const size_t rows = std::min<size_t>(pageRows, found.size() - first);
    std::vector<uint8_t> p{2};
    // The number found over the whole market, not the rows of this page.
    packetPutU32(p, static_cast<uint32_t>(found.size()));
    packetPutU16(p, q.page);
    p.push_back(static_cast<uint8_t>(rows));
    for (size_t i = first; i < first + rows; ++i) {
        const FakeListing& l = *found[i];
        putHalves(p, l.id);
        packetPutString(p, l.seller);
        packetPutU32(p, l.price);
        packetPutU32(p, static_cast<uint32_t>(secondsLeft(w, l)));
        p.push_back(l.taxRate);
        packetPutU16(p, static_cast<uint16_t>(l.fortressId));
        tradePutItem(p, l.itemId, l.count);
    }
    peer.seal(msg::ExchangeNotice, p, out);
    logLine("event exchange page " + std::to_string(q.page) + " rows " + std::to_string(rows) + " of " +
            std::to_string(found.size()));
}

void listItem(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    // The whole request is read before the first check, in wire order. The checks then run without
    // changing anything, so a refusal leaves bag and market as they were.
    const int cell = tradeReadIdx(r, w.wideItems);
    const uint16_t itemId = r.readU16();
    const int32_t amount = r.readU16();
    const uint32_t price = r.readU32();
    if (!t.inTown) return sendExchangeResult(peer, 1, 0, 0, 0, "", out);
    const auto it = w.bag.find(cell);
    // The request carries 16 bits of the item id, so the comparison uses the low 16 bits of the
    // bag's. An empty cell, a different item and a wrong amount share code 6.
    if (it == w.bag.end() || static_cast<uint16_t>(it->second.first) != itemId || amount < 1 ||
        amount > it->second.second)
        return sendExchangeResult(peer, 6, 0, 0, 0, "", out);
    const int32_t id = it->second.first;
    if (boundItem(id)) return sendExchangeResult(peer, 5, static_cast<uint32_t>(id), 0, 0, "", out);
    // The limit counts listings, not items: the eleventh listing is refused however small the
    // others are.
    if (ownListingCount(t) >= listingMax) return sendExchangeResult(peer, 3, listingMax, 0, 0, "", out);
    if (price < 1 || price > moneyCap) return sendExchangeResult(peer, 4, moneyCap, 0, 0, "", out);
    // From here the listing is certain. The id was copied above because the erase invalidates the
    // iterator.
    it->second.second -= amount;
    if (it->second.second <= 0) w.bag.erase(it);
    FakeListing l;
    l.id = t.nextListingId++;
    l.seller = ownTraderName(w);
    l.itemId = id;
    l.count = amount;
    l.price = price;
    l.secondsLeft = static_cast<int32_t>(listingDuration);
    // The time left is counted from this tick, not by updating the listing.
    l.listedTick = w.tick;
    // Listed under the start map's fortress at today's rate; settle later takes the tax by these
    // two stored fields.
    l.fortressId = placeFortress(t).id;
    l.taxRate = taxOf(t, l.fortressId);
    l.own = true;
    t.market.push_back(l);
    logLine("event exchange listed " + std::to_string(cell) + " " + std::to_string(id) + " " + std::to_string(amount) +
            " " + std::to_string(price));
    sendExchangeResult(peer, 7, static_cast<uint32_t>(id), price, l.taxRate, "", out);
    sendInventory(peer, w, out);
    // Sends the listing count along with the new row, so the client's sell tab and its limit
    // agree.
    sendExchangeAll(peer, w, out);
}

// A settlement entry for an own listing that left the market; false when the box is full.
bool settle(Peer& peer, FakeWorld& w, const FakeListing& l, uint8_t kind, const std::string& buyer,
            std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    // Checked before an id is spent or tax is booked. The caller must leave the listing in the
    // market on false, and need not send a refusal, as it went out here.
    if (t.settlement.size() >= settlementCells) {
        sendExchangeResult(peer, 23, settlementCells, 0, 0, "", out);
        return false;
    }
    FakeSettlement e;
    e.id = t.nextSettlementId++;
    // Kind 1 is sold, 2 expired, 3 withdrawn. The first pays money; the other two give the item
    // back.
    e.kind = kind;
    e.price = l.price;
    e.buyer = buyer;
    e.time = static_cast<int64_t>(std::time(nullptr));
    if (kind == 1) {
        e.tax = l.price * l.taxRate / 100;
        // Taken as the remainder, so amount and tax together make up the price whatever the
        // division drops.
        e.amount = l.price - e.tax;
        // A listing without a fortress still has its tax taken off the seller's money, but no
        // fortress receives it.
        if (FakeFortress* f = fortressById(t, l.fortressId)) f->pendingTax += e.tax;
    } else {
        // The goods come back as they were listed; what an earlier partial withdrawal would need
        // does not arise, since own listings leave the market whole.
        e.itemId = l.itemId;
        e.count = l.count;
    }
    t.settlement.push_back(e);
    return true;
}

void withdrawListing(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    const int64_t id = readHalves(r);
    const auto it = std::find_if(t.market.begin(), t.market.end(), [&](const FakeListing& l) { return l.id == id; });
    // An unknown id and another player's listing get the same answer.
    if (it == t.market.end() || !it->own) return sendExchangeResult(peer, 9, 0, 0, 0, "", out);
    // A copy, because the log and the result below use the listing after it was erased from the
    // vector.
    const FakeListing l = *it;
    // The settlement entry is made first: with a full box the listing stays where it is and the
    // item is not lost.
    if (!settle(peer, w, l, 3, "", out)) return;
    t.market.erase(it);
    logLine("event exchange withdrawn " + std::to_string(id) + " " + std::to_string(l.itemId));
    sendExchangeResult(peer, 8, static_cast<uint32_t>(l.itemId), 0, 0, "", out);
    sendExchangeAll(peer, w, out);
}

void buyListing(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    const int64_t id = readHalves(r);
    const uint16_t itemId = r.readU16();
    const uint32_t price = r.readU32();
    // Two more bytes in the request mean a part is wanted. They hold the quantity, and the price
    // sent is then the unit price instead of the whole.
    const bool partial = r.remaining() >= 2;
    const int32_t quantity = partial ? r.readU16() : 0;
    if (!t.inTown) return sendExchangeResult(peer, 1, 0, 0, 0, "", out);
    const auto it = std::find_if(t.market.begin(), t.market.end(), [&](const FakeListing& l) { return l.id == id; });
    if (it == t.market.end()) return sendExchangeResult(peer, 9, 0, 0, 0, "", out);
    FakeListing& l = *it;
    if (static_cast<uint16_t>(l.itemId) != itemId) return sendExchangeResult(peer, 10, 0, 0, 0, "", out);
    // Own listings can be taken back by withdrawing but not bought.
    if (l.own) return sendExchangeResult(peer, 11, 0, 0, 0, "", out);
    if (w.level < requiredLevel) return sendExchangeResult(peer, 30, requiredLevel, 0, 0, "", out);
    // The price sent must be the one the server holds: the whole price, or the unit price of a part.
    const bool divisible = l.count >= 2 && l.price % static_cast<uint32_t>(l.count) == 0;
    // For 50 pieces at 1000, the whole is bought with price 1000, ten of them with price 20 and
    // quantity 10. A price that does not divide evenly, or a single piece, can be bought as a
    // whole only.
    if (partial ? (!divisible || price != l.price / static_cast<uint32_t>(l.count) || quantity < 1 ||
                   quantity > l.count)
                : price != l.price)
        return sendExchangeResult(peer, 10, 0, 0, 0, "", out);
    const int32_t count = partial ? quantity : l.count;
    // Cannot overflow: the unit price times at most the count is at most the listing's own price.
    const uint32_t total = partial ? price * static_cast<uint32_t>(quantity) : price;
    if (total > w.money) return sendExchangeResult(peer, 12, total, 0, 0, "", out);
    if (total > t.dailyLeft) return sendExchangeResult(peer, 29, dailyLimit, t.dailyLeft, 0, "", out);
    // The last check, so everything below happens as a unit. A negative cell means that the open
    // part of the bag has no place for the item.
    const int land = landingCell(w.bag, l.itemId, bagCellsOpen(w));
    if (land < 0) return sendExchangeResult(peer, 13, 0, 0, 0, "", out);
    w.money -= total;
    t.dailyLeft -= total;
    auto& slot = w.bag[land];
    // Indexing creates a missing cell with count 0; that count tells a fresh cell, which needs its
    // id, from a stack that is added to.
    if (slot.second == 0) slot.first = l.itemId;
    slot.second += count;
    // The seller's tax stays with the fortress that holds the listing's place.
    if (FakeFortress* f = fortressById(t, l.fortressId)) f->pendingTax += total * l.taxRate / 100;
    // Seller and item id are copied out because l refers into the market vector and is no longer
    // valid after the erase.
    const std::string seller = l.seller;
    const int32_t boughtId = l.itemId;
    // Both shrink together: ten of 50 pieces at 1000 leave 40 at 800. The unit price stays 20, so
    // the rest can be bought in part again, down to a last piece that is sold whole.
    l.count -= count;
    l.price -= total;
    if (l.count <= 0) t.market.erase(it);
    logLine("event exchange bought " + std::to_string(id) + " " + std::to_string(boughtId) + " " +
            std::to_string(count) + " for " + std::to_string(total) + " money " + std::to_string(w.money));
    sendExchangeResult(peer, 15, static_cast<uint32_t>(boughtId), total, 0, seller, out);
    sendInventory(peer, w, out);
    sendOwnStatus(peer, w, out);
    // The purchase leaves own listings and settlement box alone, so the state is enough. The page
    // on screen is not sent again; the client has to ask for it.
    sendExchangeState(peer, w, out);
}

// Takes one settlement entry into the purse and the bag; the result code, 0 when it was taken.
uint16_t collectEntry(FakeWorld& w, size_t index, uint32_t& money, uint32_t& items) {
    FakeTrade& t = w.trade;
    // A reference into the box, valid until the erase at the end.
    const FakeSettlement& e = t.settlement[index];
    // Added in 64 bits and compared with the cap before anything moves: an entry is taken whole or
    // stays whole.
    if (static_cast<uint64_t>(w.money) + e.amount > moneyCap) return 20;
    int land = -1;
    // land is set inside the condition and stays -1 for an entry without an item, which then needs
    // no room in the bag.
    if (e.itemId >= 0 && (land = landingCell(w.bag, e.itemId, bagCellsOpen(w))) < 0) return 13;
    w.money += e.amount;
    // Running totals for the caller, which sends one result for several entries.
    money += e.amount;
    if (land >= 0) {
        auto& slot = w.bag[land];
        if (slot.second == 0) slot.first = e.itemId;
        slot.second += e.count;
        ++items;
    }
    // The entries behind move up by one, which is why collecting the whole box takes index 0 again
    // and again.
    t.settlement.erase(t.settlement.begin() + static_cast<std::ptrdiff_t>(index));
    return 0;
}

void collect(Peer& peer, FakeWorld& w, bool all, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    uint32_t money = 0, items = 0;
    uint16_t refusal = 0;
    if (all) {
        if (t.settlement.empty()) return sendExchangeResult(peer, 19, 0, 0, 0, "", out);
        // Stops at the first refusal: entries before it stay collected, and those behind it are
        // not tried even if they would fit.
        while (!t.settlement.empty() && (refusal = collectEntry(w, 0, money, items)) == 0) {
        }
    } else {
        const int64_t id = readHalves(r);
        const auto it =
            std::find_if(t.settlement.begin(), t.settlement.end(), [&](const FakeSettlement& e) { return e.id == id; });
        if (it == t.settlement.end()) return sendExchangeResult(peer, 19, 0, 0, 0, "", out);
        refusal = collectEntry(w, static_cast<size_t>(it - t.settlement.begin()), money, items);
    }
    // A run that was cut short gets both answers: result 18 with what was taken, then the
    // refusal's own code.
    if (money > 0 || items > 0) {
        logLine("event exchange collected " + std::to_string(money) + " " + std::to_string(items) + " money " +
                std::to_string(w.money));
        sendExchangeResult(peer, 18, money, items, 0, "", out);
        sendInventory(peer, w, out);
        sendOwnStatus(peer, w, out);
    }
    if (refusal) sendExchangeResult(peer, refusal, 0, 0, 0, "", out);
    sendExchangeAll(peer, w, out);
}

// "/sold" and "/expired": the oldest own listing is bought by 하람 or comes back unsold.
void endOwnListing(Peer& peer, FakeWorld& w, bool sold, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    // New listings are appended, so the first own one in the vector is the oldest.
    const auto it = std::find_if(t.market.begin(), t.market.end(), [](const FakeListing& l) { return l.own; });
    if (it == t.market.end()) {
        logLine("event exchange no own listing");
        return;
    }
    const FakeListing l = *it;
    // On a full settlement box the listing stays in the market and can be ended again once there
    // is room.
    if (!settle(peer, w, l, sold ? 1 : 2, sold ? "하람" : "", out)) return;
    t.market.erase(it);
    // The entry that settle has just appended; it supplies amount and tax for the log and the
    // result.
    const FakeSettlement& e = t.settlement.back();
    logLine(std::string("event exchange ") + (sold ? "sold " : "expired ") + std::to_string(l.id) + " " +
            std::to_string(l.itemId) + " amount " + std::to_string(e.amount) + " tax " + std::to_string(e.tax));
    if (sold)
        sendExchangeResult(peer, 16, static_cast<uint32_t>(l.itemId), e.amount, e.tax, e.buyer, out);
    else
        sendExchangeResult(peer, 17, static_cast<uint32_t>(l.itemId), 0, 0, "", out);
    sendExchangeAll(peer, w, out);
}

void answerExchange(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    // The first byte picks the sub-command and the reader stands right behind it, so the handlers
    // go on reading from there.
    const uint8_t sub = r.readU8();
    switch (sub) {
    case 0:
        // exchangeOpen is kept so that later changes, such as a new rate or leaving the town, are
        // sent to the client while its window is shown.
        t.exchangeOpen = false;
        logLine("event exchange close");
        return;
    case 1:
        t.exchangeOpen = true;
        sendExchangeAll(peer, w, out);
        return;
    case 2: {
        MarketQuery q;
        // The reads follow the order of the fields on the wire and must not be rearranged.
        q.category = r.readU8();
        q.search = r.readString();
        q.minLevel = r.readU16();
        q.maxLevel = r.readU16();
        q.classFilter = r.readU8();
        q.sortOrder = r.readU8();
        q.page = r.readU16();
        // Tested after the query was read, so the log can name the page that stays unanswered.
        if (t.pagesSilent) {
            logLine("event exchange page unanswered " + std::to_string(q.page));
            return;
        }
        sendMarketPage(peer, w, q, out);
        return;
    }
    case 3: listItem(peer, w, r, out); return;
    case 4: withdrawListing(peer, w, r, out); return;
    case 5: buyListing(peer, w, r, out); return;
    case 6: collect(peer, w, false, r, out); return;
    case 7: collect(peer, w, true, r, out); return;
    default: logLine("event exchange unknown " + std::to_string(sub)); return;
    }
}

// --- trade notices ---

}  // namespace

void sendTradeResult(Peer& peer, uint8_t subType, uint16_t code, const std::string& name, uint32_t value,
                     std::vector<uint8_t>& out) {
    // Sub-type 3 is used where a trade or a request ends, 4 for other answers and refusals. The
    // client gets the value with sub-type 4 alone; for the others it appears just in the log.
    std::vector<uint8_t> p{subType};
    packetPutU16(p, code);
    packetPutString(p, name);
    if (subType == 4) packetPutU32(p, value);
    peer.seal(msg::TradeNotice, p, out);
    logLine("event trade result " + std::to_string(code) + (name.empty() ? "" : " " + name) + " " +
            std::to_string(value));
}

namespace {

void sendTradeRequestFromRowan(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    // Remembered because an accept or a decline has to name this id; 0 stands for no request
    // waiting.
    w.trade.tradeRequester = rowanTraderId;
    std::vector<uint8_t> p{1};
    packetPutU32(p, rowanTraderId);
    packetPutString(p, "Rowan");
    peer.seal(msg::TradeNotice, p, out);
    logLine("event trade request from " + std::to_string(rowanTraderId));
}

// --- the trade with Rowan ---

// Rowan's side of an accepted trade: his sword and some DN.
constexpr int32_t rowanOfferItem = 922, rowanOfferCount = 1;
constexpr uint32_t rowanOfferDn = 1500;
constexpr size_t dealOfferMost = 18;

// What of a bag cell is already offered.
int32_t dealOffered(const FakeTrade& t, int cell) {
    // Offered items stay in the bag until the deal is done, so offerItem must subtract this from
    // the bag's count to keep the same pieces from being offered twice.
    int32_t n = 0;
    for (const FakeTrade::DealOffer& o : t.dealMine) n += o.cell == cell ? o.count : 0;
    return n;
}

// TradeNotice 2: the whole state, as the own side sees it.
void sendDealState(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeTrade& t = w.trade;
    const bool wide = w.wideItems;
    std::vector<uint8_t> p{2};
    packetPutU32(p, rowanTraderId);
    packetPutString(p, "Rowan");
    p.push_back(t.dealMyConfirmed ? 1 : 0);
    p.push_back(t.dealTheirConfirmed ? 1 : 0);
    packetPutU32(p, t.dealMyDn);
    packetPutU32(p, t.dealTheirDn);
    // The own rows carry their bag cell so the client can mark it; Rowan's rows below are bare
    // item records.
    tradePutIdx(p, wide, static_cast<int>(t.dealMine.size()));
    for (const FakeTrade::DealOffer& o : t.dealMine) {
        tradePutIdx(p, wide, o.cell);
        tradePutItem(p, o.id, o.count);
    }
    tradePutIdx(p, wide, static_cast<int>(t.dealTheirs.size()));
    for (const auto& [id, count] : t.dealTheirs) tradePutItem(p, id, count);
    peer.seal(msg::TradeNotice, p, out);
    logLine("event trade state mine " + std::to_string(t.dealMine.size()) + " dn " + std::to_string(t.dealMyDn) +
            " theirs " + std::to_string(t.dealTheirs.size()) + " dn " + std::to_string(t.dealTheirDn) +
            " confirmed " + std::to_string(t.dealMyConfirmed) + " " + std::to_string(t.dealTheirConfirmed));
}

// The window opens empty; Rowan then puts in his offer.
void openDeal(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    t.dealOpen = true;
    // Offers left from an earlier trade are cleared here, since cancelling and completing leave
    // them in place.
    t.dealMine.clear();
    t.dealTheirs.clear();
    t.dealMyDn = t.dealTheirDn = 0;
    t.dealMyConfirmed = t.dealTheirConfirmed = false;
    sendDealState(peer, w, out);
    // Put in after the empty state was sent, so the client sees the window open and then change.
    // His confirmation stays off until the own side offers something.
    t.dealTheirs.emplace_back(rowanOfferItem, rowanOfferCount);
    t.dealTheirDn = rowanOfferDn;
    logLine("event trade rowan offers " + std::to_string(rowanOfferItem) + " " + std::to_string(rowanOfferCount) +
            " dn " + std::to_string(rowanOfferDn));
    sendDealState(peer, w, out);
}

// Any change of the own offer takes back the own confirmation; Rowan looks and confirms at once as long as
// something comes his way.
void offerChanged(FakeWorld& w) {
    FakeTrade& t = w.trade;
    t.dealMyConfirmed = false;
    // Putting the DN back to 0 with no items offered withdraws Rowan's confirmation again.
    t.dealTheirConfirmed = !t.dealMine.empty() || t.dealMyDn > 0;
}

void offerItem(Peer& peer, FakeWorld& w, int cell, int32_t count, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    if (!t.dealOpen) return sendTradeResult(peer, 4, 29, "", 0, out);
    const auto it = w.bag.find(cell);
    // Asks whether the cell is offered already; the limit on stacks applies to new cells, while an
    // offered one may still grow.
    const bool newCell = std::none_of(t.dealMine.begin(), t.dealMine.end(),
                                      [&](const FakeTrade::DealOffer& o) { return o.cell == cell; });
    // With 30 in the cell and 20 of them offered, a put of up to 10 passes and 11 is refused. The
    // missing cell is tested first because the later conditions read the entry.
    if (it == w.bag.end() || count < 1 || count > it->second.second - dealOffered(t, cell) ||
        boundItem(it->second.first) || (newCell && t.dealMine.size() >= dealOfferMost)) {
        logLine("event trade put refused " + std::to_string(cell) + " " + std::to_string(count));
        return sendTradeResult(peer, 4, 23, "", 0, out);
    }
    // One offer per cell: a second put from the same cell adds to the first, so completeDeal finds
    // the cell's whole amount in a single entry.
    if (newCell)
        t.dealMine.push_back({cell, it->second.first, count});
    else
        for (FakeTrade::DealOffer& o : t.dealMine)
            if (o.cell == cell) o.count += count;
    logLine("event trade put " + std::to_string(cell) + " " + std::to_string(it->second.first) + " " +
            std::to_string(count));
    offerChanged(w);
    sendDealState(peer, w, out);
}

// Both have confirmed: the offers change hands, or the trade fails whole when the bag or the purse cannot take
// Rowan's side.
void completeDeal(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    // Closed before the checks, so a failed exchange ends the trade too and a new one has to be
    // requested.
    t.dealOpen = false;
    // The exchange is tried on a copy of the bag. A failure at a later step returns with the real
    // bag and purse unchanged.
    auto bag = w.bag;
    for (const FakeTrade::DealOffer& o : t.dealMine) {
        auto it = bag.find(o.cell);
        // The bag may have changed since the item was offered, for example by a use or a listing,
        // as offering locks nothing.
        if (it == bag.end() || it->second.first != o.id || it->second.second < o.count) {
            logLine("event trade failed offer gone " + std::to_string(o.cell));
            return sendTradeResult(peer, 3, 31, "", 0, out);
        }
        if ((it->second.second -= o.count) <= 0) bag.erase(it);
    }
    for (const auto& [id, count] : t.dealTheirs) {
        // The own items are already gone from the copy, so a cell emptied by the trade can take
        // one of Rowan's.
        const int land = landingCell(bag, id, bagCellsOpen(w));
        if (land < 0) {
            logLine("event trade failed bag full");
            return sendTradeResult(peer, 3, 12, "", 0, out);
        }
        auto& slot = bag[land];
        if (slot.second == 0) slot.first = id;
        slot.second += count;
    }
    // The purse is checked again because the DN offered earlier may have been spent since. It also
    // keeps the subtraction below from going under zero.
    if (t.dealMyDn > w.money) {
        logLine("event trade failed money");
        return sendTradeResult(peer, 3, 13, "", 0, out);
    }
    // Worked out in 64 bits so the cap can be tested before narrowing: 1000 less 200 plus 1500
    // makes 2300.
    const uint64_t money = uint64_t{w.money} - t.dealMyDn + t.dealTheirDn;
    if (money > moneyCap) {
        logLine("event trade failed money cap");
        return sendTradeResult(peer, 3, 26, "", 0, out);
    }
    // The point of no return; the checks are behind and both sides change together.
    w.bag = std::move(bag);
    w.money = static_cast<uint32_t>(money);
    logLine("event trade done gave " + std::to_string(t.dealMine.size()) + " dn " + std::to_string(t.dealMyDn) +
            " got " + std::to_string(t.dealTheirs.size()) + " dn " + std::to_string(t.dealTheirDn) + " money " +
            std::to_string(w.money));
    sendInventory(peer, w, out);
    sendOwnStatus(peer, w, out);
    sendTradeResult(peer, 3, 14, "Rowan", 0, out);
}

void answerTrade(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    const uint8_t sub = r.readU8();
    switch (sub) {
    case 1: {
        const uint32_t id = r.readU32();
        const auto it = w.entities.find(id);
        // Trades can be asked of other entities of kind 0; an unknown id, other kinds and the own
        // id are refused.
        if (it == w.entities.end() || it->second.kind != 0 || id == ownId) return sendTradeResult(peer, 4, 16, "", 0, out);
        if (t.dealOpen) return sendTradeResult(peer, 4, 2, it->second.name, 0, out);  // already trading
        logLine("event trade ask " + std::to_string(id));
        sendTradeResult(peer, 4, 24, it->second.name, 0, out);
        // The other player is busy hunting and turns it down.
        sendTradeResult(peer, 3, 3, it->second.name, 0, out);
        return;
    }
    case 2:
    case 3: {
        const uint32_t id = r.readU32();
        // Covers both a missing request and an id that differs from the one who asked.
        if (t.tradeRequester == 0 || t.tradeRequester != id) {
            logLine("event trade no request " + std::to_string(id));
            return sendTradeResult(peer, 4, 29, "", 0, out);
        }
        // Cleared for accept and decline alike, so a request can be answered once.
        t.tradeRequester = 0;
        if (sub == 3) {
            logLine("event trade declined " + std::to_string(id));
            return;
        }
        logLine("event trade accepted " + std::to_string(id));
        openDeal(peer, w, out);
        return;
    }
    case 10:
        // A cancel with no window open is logged and gets no answer.
        if (!t.dealOpen) {
            logLine("event trade cancel none");
            return;
        }
        t.dealOpen = false;
        logLine("event trade cancel");
        sendTradeResult(peer, 3, 5, "", 0, out);
        return;
    case 11:
        if (!t.dealOpen) return sendTradeResult(peer, 4, 29, "", 0, out);
        t.dealMyConfirmed = true;
        logLine("event trade confirm");
        // With something offered to him Rowan has confirmed already, and the own confirmation
        // completes the deal at once. With nothing offered the window stays open and shows one
        // side confirmed.
        if (t.dealTheirConfirmed) return completeDeal(peer, w, out);
        sendDealState(peer, w, out);
        return;
    case 12: {
        const int cell = tradeReadIdx(r, w.wideItems);
        const int32_t count = r.readU16();
        offerItem(peer, w, cell, count, out);
        return;
    }
    case 13: {
        const uint32_t amount = r.readU32();
        if (!t.dealOpen) return sendTradeResult(peer, 4, 29, "", 0, out);
        if (amount > w.money) {
            logLine("event trade dn refused " + std::to_string(amount));
            return sendTradeResult(peer, 4, 13, "", 0, out);
        }
        // Replaces the amount instead of adding to it, so sending 0 takes the DN back out.
        t.dealMyDn = amount;
        logLine("event trade dn " + std::to_string(amount));
        offerChanged(w);
        sendDealState(peer, w, out);
        return;
    }
    case 22: {
        const uint8_t allow = r.readU8();
        logLine(std::string("event trade requests ") + (allow ? "allowed" : "refused"));
        sendTradeResult(peer, 4, allow ? 21 : 20, "", 0, out);
        return;
    }
    default: logLine("event trade unknown " + std::to_string(sub)); return;
    }
}

// --- legion storage ---

constexpr int legionNarrowCells = 48, legionWideCells = 54, legionCellLimit = 120, legionExpandCells = 6;
// The price rises with each expansion: 30000, 40000, 50000 and so on.
constexpr int64_t legionFirstExpandPrice = 30000, legionExpandPriceStep = 10000;
constexpr int32_t legionMoveMost = 1000;  // one move takes fewer than 1001

void sendLegionStorage(Peer& peer, FakeWorld& w, bool open, std::vector<uint8_t>& out) {
    const FakeTrade& t = w.trade;
    const bool wide = w.wideItems;
    std::vector<uint8_t> p;
    p.push_back(open ? 1 : 0);
    packetPutU32(p, t.legionFunds);
    // Just the filled cells are sent, each with its index; gaps are left for the client to show as
    // empty.
    tradePutIdx(p, wide, static_cast<int>(t.legionCells.size()));
    for (const auto& [cell, item] : t.legionCells) {
        tradePutIdx(p, wide, cell);
        tradePutItem(p, item.first, item.second);
    }
    packetPutString(p, frostLegion);
    p.push_back(t.legionRank);
    // The narrow notice ends with the rank. Open cells, limit, price and the flag for a further
    // expansion belong to the wide form.
    if (wide) {
        packetPutU16(p, static_cast<uint16_t>(t.legionOpenCells));
        packetPutU16(p, legionCellLimit);
        putHalves(p, t.legionExpandPrice);
        p.push_back(t.legionOpenCells < legionCellLimit ? 1 : 0);
    }
    peer.seal(msg::LegionStorageNotice, p, out);
    logLine("event legion storage " + std::string(open ? "open" : "closed") + " funds " +
            std::to_string(t.legionFunds) + " cells " + std::to_string(t.legionCells.size()) + " of " +
            std::to_string(wide ? t.legionOpenCells : legionNarrowCells));
}

// The narrow form has a fixed 48 cells, whatever legionOpenCells holds.
int legionCellsOpen(const FakeWorld& w) { return w.wideItems ? w.trade.legionOpenCells : legionNarrowCells; }

// The legion bank's refusal 73 with its reason: 1 the cell cannot move, 2 no item, 3 wrong count or amount,
// 4 the purse short, 5 the funds short.
void refuseLegion(Peer& peer, const std::string& what, uint16_t code, uint32_t value, std::vector<uint8_t>& out) {
    logLine("event legion " + what + " refused " + std::to_string(code) + " " + std::to_string(value));
    // Refusals travel as a TradeNotice of sub-type 4, whose value field holds the reason or the
    // limit.
    sendTradeResult(peer, 4, code, "", value, out);
}

void legionMoveItem(Peer& peer, FakeWorld& w, bool put, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    const int cell = tradeReadIdx(r, w.wideItems);
    const int32_t count = r.readU16();
    const char* what = put ? "put" : "take";
    // Rank 2 is the leader. Putting in is open to a member, taking out is not.
    if (!put && t.legionRank != 2) return refuseLegion(peer, what, 70, 0, out);
    // One routine for both directions: from and to swap roles, and the checks below apply to
    // whichever side gives.
    auto& from = put ? w.bag : t.legionCells;
    auto& to = put ? t.legionCells : w.bag;
    const auto it = from.find(cell);
    if (it == from.end()) return refuseLegion(peer, what, 73, 2, out);
    // The value sent is 1001, the first count that is too many, and this limit is tested before
    // the stack's real size.
    if (count > legionMoveMost) return refuseLegion(peer, what, 71, legionMoveMost + 1, out);
    if (count < 1 || count > it->second.second) return refuseLegion(peer, what, 73, 3, out);
    const int32_t id = it->second.first;
    // Room is measured by the receiving side's open cells, legion storage or bag.
    const int land = landingCell(to, id, put ? legionCellsOpen(w) : bagCellsOpen(w));
    if (land < 0) return refuseLegion(peer, what, 73, 1, out);
    auto& slot = to[land];
    if (slot.second == 0) slot.first = id;
    slot.second += count;
    it->second.second -= count;
    // An emptied cell is removed, so a cell that exists has a count above 0.
    if (it->second.second <= 0) from.erase(it);
    logLine(std::string("event legion ") + what + " " + std::to_string(cell) + " " + std::to_string(id) + " " +
            std::to_string(count) + " to " + std::to_string(land));
    sendLegionStorage(peer, w, true, out);
    // Both sides changed, so storage and bag are sent again.
    sendInventory(peer, w, out);
}

void legionMoveMoney(Peer& peer, FakeWorld& w, bool deposit, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    const uint32_t amount = r.readU32();
    const char* what = deposit ? "deposit" : "withdraw";
    if (!deposit && t.legionRank != 2) return refuseLegion(peer, what, 70, 0, out);
    if (amount == 0) return refuseLegion(peer, what, 73, 3, out);
    // The giving side must cover the amount: reason 4 when the purse is short, 5 when the legion's
    // funds are.
    if (amount > (deposit ? w.money : t.legionFunds)) return refuseLegion(peer, what, 73, deposit ? 4 : 5, out);
    // The receiving side must stay within the cap; the sum is made in 64 bits before either
    // balance changes.
    if (static_cast<uint64_t>(deposit ? t.legionFunds : w.money) + amount > moneyCap)
        return refuseLegion(peer, what, 26, 0, out);
    (deposit ? w.money : t.legionFunds) -= amount;
    (deposit ? t.legionFunds : w.money) += amount;
    logLine(std::string("event legion ") + what + " " + std::to_string(amount) + " money " + std::to_string(w.money) +
            " funds " + std::to_string(t.legionFunds));
    sendLegionStorage(peer, w, true, out);
    sendOwnStatus(peer, w, out);
}

void legionSort(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    std::vector<std::pair<int32_t, int32_t>> stacks;
    for (const auto& [cell, item] : t.legionCells) stacks.push_back(item);
    // Orders by item id and closes the gaps but does not merge stacks. The starting cells 0, 1, 2,
    // 5 and 9 with 922, 901, 845, 924 and 911 become 845, 901, 911, 922 and 924 in cells 0 to 4.
    std::stable_sort(stacks.begin(), stacks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    t.legionCells.clear();
    for (size_t i = 0; i < stacks.size(); ++i) t.legionCells[static_cast<int>(i)] = stacks[i];
    logLine("event legion sort " + std::to_string(stacks.size()));
    sendLegionStorage(peer, w, true, out);
}

void answerLegion(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    const uint8_t sub = r.readU8();
    // Without an open storage a request is logged and dropped; the client gets no answer.
    if (!t.legionOpen) {
        logLine("event legion closed " + std::to_string(sub));
        return;
    }
    switch (sub) {
    case 0:
        t.legionOpen = false;
        logLine("event legion close");
        return;
    case 1: legionMoveItem(peer, w, true, r, out); return;
    case 2: legionMoveItem(peer, w, false, r, out); return;
    case 3: legionMoveMoney(peer, w, true, r, out); return;
    case 4: legionMoveMoney(peer, w, false, r, out); return;
    case 5: legionSort(peer, w, out); return;
    default: logLine("event legion unknown " + std::to_string(sub)); return;
    }
}

// Six more cells, paid from the legion's funds.
void expandLegion(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    // Expansion belongs to the wide form, so a narrow client is refused with the same reason as a
    // full storage.
    if (!t.legionOpen || !w.wideItems || t.legionOpenCells >= legionCellLimit)
        return refuseLegion(peer, "expand", 73, 1, out);
    if (t.legionFunds < t.legionExpandPrice) return refuseLegion(peer, "expand", 73, 5, out);
    // The price is known to be no more than the 32-bit funds here, so the cast loses nothing.
    t.legionFunds -= static_cast<uint32_t>(t.legionExpandPrice);
    t.legionOpenCells = std::min(t.legionOpenCells + legionExpandCells, legionCellLimit);
    t.legionExpandPrice += legionExpandPriceStep;
    logLine("event legion expand " + std::to_string(t.legionOpenCells) + " funds " + std::to_string(t.legionFunds));
    sendLegionStorage(peer, w, true, out);
}

// --- fortresses ---

// The own legion's side in a fortress's war: 1 defence, 2 attack, 0 none.
uint8_t ownSide(const FakeWorld& w, const FakeFortress& f) {
    const FakeSocial& s = w.social;
    if (!s.guildId) return 0;
    // The owner is compared by id, the attackers by legion name, because that list holds names.
    if (s.guildId == f.ownerId) return 1;
    return std::find(f.attackers.begin(), f.attackers.end(), s.guildName) != f.attackers.end() ? 2 : 0;
}

constexpr int32_t warSeconds = 1800;

int32_t warSecondsLeft(const FakeWorld& w, const FakeFortress& f) {
    if (!f.warActive) return 0;
    // The war lasts half an hour: 600 ticks after the start, 1740 seconds are left. At 0 the timer
    // stops, but warActive stays set until endWar clears it.
    return std::max<int32_t>(0, warSeconds - static_cast<int32_t>((w.tick - f.warStartTick) / ticksPerSecond));
}

void sendFortressList(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    const FakeTrade& t = w.trade;
    std::vector<uint8_t> p{1};
    packetPutU16(p, 1);  // the list's header
    p.push_back(static_cast<uint8_t>(t.fortresses.size()));
    for (const FakeFortress& f : t.fortresses) {
        packetPutU16(p, static_cast<uint16_t>(f.id));
        packetPutString(p, f.name);
        packetPutString(p, f.nameZh);
        packetPutU32(p, f.ownerId);
        packetPutString(p, f.owner);
        packetPutString(p, f.ownerId == frostLegionId ? "Rowan" : "");
        p.push_back(f.warActive ? 1 : 0);
        // Sent as seconds left, not as an end time, so the client counts down from the moment the
        // list arrives.
        packetPutU32(p, static_cast<uint32_t>(warSecondsLeft(w, f)));
        packetPutU16(p, 0);
        p.push_back(f.warMonth);
        p.push_back(f.warDay);
        p.push_back(f.warHour);
        p.push_back(0);
        p.push_back(ownSide(w, f));
        p.push_back(static_cast<uint8_t>(f.attackers.size()));
        for (const std::string& a : f.attackers) packetPutString(p, a);
        packetPutU32(p, f.gateHp);
        packetPutU32(p, f.gateHpMax);
        p.push_back(f.gateHp > 0 ? 1 : 0);
        // Four core states per fortress; the first is 2 during a war, the others 0.
        for (int core = 0; core < 4; ++core) p.push_back(f.warActive && core == 0 ? 2 : 0);
        p.push_back(0);
        packetPutU32(p, 0);
    }
    // One more byte per fortress, placed behind the complete list and not inside the records.
    for (size_t i = 0; i < t.fortresses.size(); ++i) p.push_back(5);
    peer.seal(msg::FortressNotice, p, out);
    std::string line = "event fortress list";
    for (const FakeFortress& f : t.fortresses)
        line += " " + std::to_string(f.id) + (f.warActive ? ":war" + std::to_string(warSecondsLeft(w, f)) : "");
    logLine(line);
}

void sendAnnouncement(Peer& peer, uint16_t kind, bool banner, int16_t fortress, int32_t a, int32_t b,
                      const std::string& s1, const std::string& s2, std::vector<uint8_t>& out) {
    // The meaning of a, b and the two strings depends on the kind. A new rate sends the rate in a
    // with legion and leader as the strings; a new war date packs its parts into a, b and the
    // first string.
    std::vector<uint8_t> p{2};
    packetPutU16(p, kind);
    p.push_back(banner ? 1 : 0);
    packetPutU16(p, static_cast<uint16_t>(fortress));
    packetPutU32(p, static_cast<uint32_t>(a));
    packetPutU32(p, static_cast<uint32_t>(b));
    packetPutString(p, s1);
    packetPutString(p, s2);
    peer.seal(msg::FortressNotice, p, out);
    logLine("event fortress announce " + std::to_string(kind) + (banner ? " banner" : " notice") + " " +
            std::to_string(fortress) + " " + std::to_string(a) + " " + std::to_string(b) +
            (s1.empty() ? "" : " " + s1));
}

std::tm localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}
// Days from today to a date, by the local calendar's noons.
int daysUntil(int year, int month, int day) {
    // Both dates are set to noon, so a clock change between them moves the difference by an hour
    // at most and the rounding below still gives whole days.
    std::tm today = localToday();
    today.tm_hour = 12;
    today.tm_min = today.tm_sec = 0;
    std::tm then{};
    then.tm_year = year - 1900;
    then.tm_mon = month - 1;
    then.tm_mday = day;
    then.tm_hour = 12;
    // -1 lets mktime work out whether daylight saving time applies on that date.
    then.tm_isdst = -1;
    today.tm_isdst = -1;
    const double seconds = std::difftime(std::mktime(&then), std::mktime(&today));
    // Rounds to the nearest day in both directions, since the cast cuts towards zero: 23 hours are
    // 0.96 and become 1, minus 23 hours become -1.
    return static_cast<int>(seconds / 86400.0 + (seconds >= 0 ? 0.5 : -0.5));
}

void makeFortresses(FakeWorld& w) {
    FakeTrade& t = w.trade;
    std::tm date = localToday();
    // The day may run past the end of the month; mktime below puts it right, turning January 30
    // plus 3 into February 2 in a common year.
    date.tm_mday += 3;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    std::mktime(&date);
    FakeFortress light;
    light.id = 1;
    light.name = "빛의 요새";
    light.nameZh = "光明要塞";
    light.ownerId = frostLegionId;
    light.owner = frostLegion;
    light.warMonth = static_cast<uint8_t>(date.tm_mon + 1);
    light.warDay = static_cast<uint8_t>(date.tm_mday);
    light.attackers = {moonLegion};
    light.gateHp = light.gateHpMax = 50000;
    light.pendingTax = 12500;
    FakeFortress moon;
    moon.id = 2;
    moon.name = "달빛 요새";
    moon.nameZh = "月光要塞";
    moon.ownerId = moonLegionId;
    moon.owner = moonLegion;
    moon.exchangeRate = 3;
    // Its own next war, a week out, so the application page has a date to show.
    std::tm moonDate = date;
    // Three days plus four is a week from today, the furthest date setWarDate accepts.
    moonDate.tm_mday += 4;
    std::mktime(&moonDate);
    moon.warMonth = static_cast<uint8_t>(moonDate.tm_mon + 1);
    moon.warDay = static_cast<uint8_t>(moonDate.tm_mday);
    moon.gateHp = moon.gateHpMax = 40000;
    FakeFortress wind;
    wind.id = 3;
    wind.name = "바람 요새";
    wind.nameZh = "风之要塞";
    wind.exchangeRate = 8;
    wind.gateHp = wind.gateHpMax = 30000;
    // The order counts: the first entry is the start map's fortress for the exchange, the shop tax
    // and the war, and the second is the one the application page shows.
    t.fortresses = {light, moon, wind};
}

// Leader of the legion that holds the fortress: 0; else the announcement that refuses.
uint16_t refusesRates(const FakeWorld& w, const FakeFortress& f) {
    // The returned number is the announcement's kind: 19 not the owner's legion, 26 not its
    // leader, 20 a war going on. Rates and war date share this check.
    if (w.social.guildId == 0 || w.social.guildId != f.ownerId) return 19;
    if (ownGuildRank(w) != 2) return 26;
    if (f.warActive) return 20;
    return 0;
}

void applyForWar(Peer& peer, FakeWorld& w, FakeFortress& f, std::vector<uint8_t>& out) {
    const FakeSocial& s = w.social;
    auto refuse = [&](uint16_t kind, int32_t a) { sendAnnouncement(peer, kind, false, f.id, a, 0, "", "", out); };
    // Leadership is asked first, so a member gets 10 even for his own legion's fortress.
    if (!s.guildId || ownGuildRank(w) != 2) return refuse(10, 0);
    if (s.guildId == f.ownerId) return refuse(13, 0);
    // A legion that holds another fortress cannot apply: one fortress for each attacker.
    for (const FakeFortress& other : w.trade.fortresses)
        if (other.ownerId == s.guildId) return refuse(15, 0);
    if (f.warActive) return refuse(12, 0);
    if (std::find(f.attackers.begin(), f.attackers.end(), s.guildName) != f.attackers.end()) return refuse(16, 0);
    // Stored by name, which is what ownSide and the check for a second application look for.
    f.attackers.push_back(s.guildName);
    logLine("event fortress applied " + std::to_string(f.id) + " " + s.guildName);
    sendAnnouncement(peer, 8, false, f.id, 0, 0, "", "", out);
    // The applicant is told first, then the banner names the legion; the list comes last so that
    // it already holds the new attacker.
    sendAnnouncement(peer, 7, true, f.id, 0, 0, s.guildName, "", out);
    sendFortressList(peer, w, out);
}

void setWarDate(Peer& peer, FakeWorld& w, FakeFortress& f, int year, int month, int day, int hour,
                std::vector<uint8_t>& out) {
    if (const uint16_t refusal = refusesRates(w, f))
        return sendAnnouncement(peer, refusal, false, f.id, 0, 0, "", "", out);
    const int days = daysUntil(year, month, day);
    // Refusal 33 names the wrong part in its number: 2 the month, 3 the day, 4 the hour. These
    // tests come before the distance in days is judged.
    if (month < 1 || month > 12) return sendAnnouncement(peer, 33, false, f.id, 2, 0, "", "", out);
    if (day < 1 || day > 31) return sendAnnouncement(peer, 33, false, f.id, 3, 0, "", "", out);
    if (hour < 0 || hour > 23) return sendAnnouncement(peer, 33, false, f.id, 4, 0, "", "", out);
    // The date must lie one to seven days ahead: today is refused with 29, the eighth day with 28.
    if (days < 1) return sendAnnouncement(peer, 29, false, f.id, 0, 0, "", "", out);
    if (days > 7) return sendAnnouncement(peer, 28, false, f.id, 0, 0, "", "", out);
    f.warMonth = static_cast<uint8_t>(month);
    f.warDay = static_cast<uint8_t>(day);
    f.warHour = static_cast<uint8_t>(hour);
    logLine("event fortress date " + std::to_string(f.id) + " " + std::to_string(year) + "-" + std::to_string(month) +
            "-" + std::to_string(day) + " " + std::to_string(hour));
    // Month and day share one number: March 5 is sent as 305. The hour travels as text.
    sendAnnouncement(peer, 32, false, f.id, year, month * 100 + day, std::to_string(hour), "", out);
    sendFortressList(peer, w, out);
}

// Outside the range of the 16-bit numbers in the requests, so no value a client sends can be
// mistaken for it.
constexpr int notGiven = -100000;  // a rate the sub-command does not carry

// Sub-commands 2, 4 and 5: the tax per mille, the exchange rate and the shop rate, each checked before any is set.
void setRates(Peer& peer, FakeWorld& w, FakeFortress& f, int permille, int exchangeRate, int shopRate,
              std::vector<uint8_t>& out) {
    if (const uint16_t refusal = refusesRates(w, f))
        return sendAnnouncement(peer, refusal, false, f.id, 0, 0, "", "", out);
    constexpr int exchangeMost = 10, shopMost = 10;
    // The limits are tested for the three values before the first is stored, so a request with one
    // bad rate changes nothing.
    if (permille != notGiven && (permille < 1 || permille > 30))
        return sendAnnouncement(peer, 21, false, f.id, 0, 0, "", "", out);
    if (exchangeRate != notGiven && (exchangeRate < 1 || exchangeRate > exchangeMost))
        return sendAnnouncement(peer, 39, false, f.id, exchangeMost, 0, "", "", out);
    // The shop rate may be 0, unlike the other two, which start at 1.
    if (shopRate != notGiven && (shopRate < 0 || shopRate > shopMost))
        return sendAnnouncement(peer, 41, false, f.id, shopMost, 0, "", "", out);
    const std::string leader = ownTraderName(w), legion = w.social.guildName;
    // One announcement for each rate the request carried, so sub-command 4 sends two.
    if (permille != notGiven) {
        f.taxPermille = static_cast<int16_t>(permille);
        sendAnnouncement(peer, 22, false, f.id, permille, 0, legion, leader, out);
    }
    if (shopRate != notGiven) {
        f.shopRate = static_cast<int16_t>(shopRate);
        sendAnnouncement(peer, 42, false, f.id, shopRate, 0, legion, leader, out);
    }
    if (exchangeRate != notGiven) {
        f.exchangeRate = static_cast<int16_t>(exchangeRate);
        sendAnnouncement(peer, 40, false, f.id, exchangeRate, 0, legion, leader, out);
    }
    logLine("event fortress rates " + std::to_string(f.id) + " " + std::to_string(f.taxPermille) + " " +
            std::to_string(f.exchangeRate) + " " + std::to_string(f.shopRate));
    // An open exchange window shows the rate, so it is refreshed; listings already in the market
    // keep the rate they were listed with.
    if (w.trade.exchangeOpen) sendExchangeState(peer, w, out);
}

void answerFortress(Peer& peer, FakeWorld& w, kovrane::PacketReader& r, std::vector<uint8_t>& out) {
    const uint8_t sub = r.readU8();
    // Closing carries no fortress id, so it is handled before the id is read.
    if (sub == 0) {
        logLine("event fortress close");
        return;
    }
    const int16_t id = r.readI16();
    FakeFortress* f = fortressById(w.trade, id);
    if (!f) {
        logLine("event fortress unknown fortress " + std::to_string(id));
        return sendAnnouncement(peer, 9, false, id, 0, 0, "", "", out);
    }
    switch (sub) {
    case 1: applyForWar(peer, w, *f, out); return;
    case 2: setRates(peer, w, *f, r.readI16(), notGiven, notGiven, out); return;
    case 3: {
        // Read into variables one by one, because C++ leaves the order open in which the arguments
        // of a call are evaluated; just the last read may stand in the call.
        const int year = r.readI16();
        const int month = r.readU8();
        const int day = r.readU8();
        setWarDate(peer, w, *f, year, month, day, r.readU8(), out);
        return;
    }
    case 4: {
        const int permille = r.readI16();
        setRates(peer, w, *f, permille, r.readI16(), notGiven, out);
        return;
    }
    case 5: {
        // The shop rate comes first on the wire, while setRates takes the exchange rate before it.
        const int shop = r.readI16();
        setRates(peer, w, *f, notGiven, r.readI16(), shop, out);
        return;
    }
    default: logLine("event fortress unknown " + std::to_string(sub)); return;
    }
}

// "/fortress": the war application page of 달빛 요새; "tax" and "date" the pages of 빛의 요새.
void openFortressPage(Peer& peer, FakeWorld& w, const std::string& page, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    std::vector<uint8_t> p;
    if (page == "tax") {
        const FakeFortress& f = placeFortress(t);
        // The first byte picks the window page: 4 the rates, 5 the war date, 3 the application.
        p.push_back(4);
        packetPutU16(p, static_cast<uint16_t>(f.id));
        packetPutU16(p, static_cast<uint16_t>(f.taxPermille));
        packetPutU16(p, static_cast<uint16_t>(f.exchangeRate));
        packetPutU32(p, t.legionFunds);
        packetPutU16(p, static_cast<uint16_t>(f.shopRate));
        packetPutU16(p, 10);
        packetPutU32(p, static_cast<uint32_t>(f.pendingTax));
        packetPutU16(p, taxSettleMinutes);
    } else if (page == "date") {
        const std::tm today = localToday();
        p.push_back(5);
        packetPutU16(p, static_cast<uint16_t>(placeFortress(t).id));
        packetPutU16(p, static_cast<uint16_t>(today.tm_year + 1900));
        p.push_back(static_cast<uint8_t>(today.tm_mon + 1));
        p.push_back(static_cast<uint8_t>(today.tm_mday));
    } else {
        // The second fortress, held by another legion than the start map's, so its page is one to
        // apply on.
        const FakeFortress& f = t.fortresses[1];
        p.push_back(3);
        packetPutU16(p, static_cast<uint16_t>(f.id));
        packetPutString(p, f.owner);
    }
    peer.seal(msg::FortressNotice, p, out);
    logLine("event fortress page " + std::to_string(p[0]));
}

void startWar(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeFortress& f = placeFortress(w.trade);
    // A second start would set the timer back, so it is refused while the war runs.
    if (f.warActive) {
        logLine("event fortress war already");
        return;
    }
    sendAnnouncement(peer, 7, false, f.id, 0, 0, moonLegion, "", out);
    sendAnnouncement(peer, 1, true, f.id, 10, 0, "", "", out);
    sendAnnouncement(peer, 2, true, f.id, 0, 0, "", "", out);
    f.warActive = true;
    // Flag and start tick are set before the list is sent, as the list takes its timer from them.
    f.warStartTick = w.tick;
    sendFortressList(peer, w, out);
}

// The defenders hold: the war ends and the fortress's collected tax moves into the owner's legion storage.
void endWar(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeTrade& t = w.trade;
    FakeFortress& f = placeFortress(t);
    if (!f.warActive) {
        logLine("event fortress no war");
        return;
    }
    f.warActive = false;
    // Applications end with the war; a legion has to apply again for the next one.
    f.attackers.clear();
    sendAnnouncement(peer, 5, true, f.id, 0, 0, f.owner, "", out);
    // Pays no more than the storage has room for: funds of 2,099,990,000 and 12,500 of tax pay
    // 10,000, and 2,500 stay pending. The funds must be within the cap, or the unsigned
    // subtraction would wrap.
    const int64_t paid = std::min<int64_t>(f.pendingTax, moneyCap - t.legionFunds);
    t.legionFunds += static_cast<uint32_t>(paid);
    f.pendingTax -= paid;
    sendAnnouncement(peer, 43, false, f.id, static_cast<int32_t>(paid), 0, "", "", out);
    logLine("event fortress tax paid " + std::to_string(paid) + " funds " + std::to_string(t.legionFunds));
    sendFortressList(peer, w, out);
    // The funds changed, so an open storage window is sent its new balance.
    if (t.legionOpen) sendLegionStorage(peer, w, true, out);
}

}  // namespace

ShopTax shopTax(const FakeWorld& w) {
    ShopTax tax;
    // Before enterTrade has filled the fortresses there is no owner to name, and the default
    // ShopTax is returned.
    if (w.trade.fortresses.empty()) return tax;
    const FakeFortress& f = w.trade.fortresses.front();
    tax.percent = static_cast<uint32_t>(f.shopRate);
    tax.fortressId = f.id;
    tax.legion = f.owner;
    return tax;
}

void collectShopTax(FakeWorld& w, uint64_t tax) {
    // Goes into the same pendingTax as the exchange's tax, so endWar pays both out together.
    // Without fortresses the tax is dropped.
    if (!w.trade.fortresses.empty()) w.trade.fortresses.front().pendingTax += static_cast<int64_t>(tax);
}

void enterTrade(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    // Before the market, whose listings copy the fortresses' rates; the other way round they would
    // be given the rate of unowned places.
    makeFortresses(w);
    makeMarket(w);
    w.trade.legionFunds = 150000;
    w.trade.legionCells = {{0, {922, 1}}, {1, {901, 50}}, {2, {845, 12}}, {5, {924, 1}}, {9, {911, 99}}};
    w.trade.legionOpenCells = legionWideCells;
    w.trade.legionExpandPrice = legionFirstExpandPrice;
    sendFortressList(peer, w, out);
    enterMail(peer, s, out);
}

// True means the text was a command and has been dealt with. Words not known here are handed to
// the mail's commands, whose answer is returned.
bool answerTradeChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    FakeTrade& t = w.trade;
    if (text == "/notown") {
        t.inTown = !t.inTown;
        logLine(std::string("event exchange place ") + (t.inTown ? "town" : "field"));
        if (t.exchangeOpen) sendExchangeState(peer, w, out);
        return true;
    }
    if (text == "/nopages") {
        t.pagesSilent = !t.pagesSilent;
        logLine(std::string("event exchange pages ") + (t.pagesSilent ? "silent" : "answered"));
        return true;
    }
    if (text == "/sold" || text == "/expired") {
        endOwnListing(peer, w, text == "/sold", out);
        return true;
    }
    if (text == "/legion" || text == "/legion leader" || text == "/legion member") {
        // The word sets the rank for later requests: 0 for a member, 2 for the leader, with plain
        // "/legion" counting as leader.
        t.legionRank = text == "/legion member" ? 0 : 2;
        t.legionOpen = true;
        t.exchangeOpen = false;  // the client closes the exchange as the storage opens
        sendLegionStorage(peer, w, true, out);
        return true;
    }
    if (text == "/traderq") {
        // No second request while a trade window is open, since accepting it would clear the
        // running trade's offers.
        if (t.dealOpen) {
            logLine("event trade request busy");
            return true;
        }
        sendTradeRequestFromRowan(peer, w, out);
        return true;
    }
    if (text == "/traderq withdraw") {
        t.tradeRequester = 0;
        sendTradeResult(peer, 3, 15, "Rowan", 0, out);
        return true;
    }
    if (text == "/fortress" || text == "/fortress tax" || text == "/fortress date") {
        // Ten characters are "/fortress" and the space, so the page name starts at index 10; the
        // bare word has nine and gives an empty name, the application page.
        openFortressPage(peer, w, text.size() > 10 ? text.substr(10) : "", out);
        return true;
    }
    if (text == "/war") {
        startWar(peer, w, out);
        return true;
    }
    if (text == "/war end") {
        endWar(peer, w, out);
        return true;
    }
    return answerMailChat(peer, s, text, out);
}

bool answerTradeRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    if (!w.entered) return false;
    // The mail gets first look at each request; the reader below is made afterwards and starts at
    // the first byte of the payload.
    if (answerMailRequest(peer, s, opcode, payload, out)) return true;
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (opcode) {
    case msg::ExchangeRequest: answerExchange(peer, w, r, out); return true;
    case msg::LegionStorageRequest: answerLegion(peer, w, r, out); return true;
    case msg::TradeRequest: answerTrade(peer, w, r, out); return true;
    case msg::FortressRequest: answerFortress(peer, w, r, out); return true;
    case msg::BagExpandRequest:
        // One opcode serves two expansions: a single byte 3 means the legion storage, and anything
        // else is returned as unhandled.
        if (payload.size() != 1 || payload[0] != 3) return false;  // the bag's own expansion
        expandLegion(peer, w, out);
        return true;
    default: return false;
    }
}

}  // namespace fakegame
