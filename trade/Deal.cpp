/*
 * Turns trade notices from the server into changes of trade.deal and into text for the player.
 * onTradeMessage reads the sub-type first: 1 is a request to trade, 2 carries the window's whole
 * state, and the others are results that may end the window, flip the trade switch or only show a
 * line. A stored request counts down in tickTradeRequest, which declines it when the time is up.
 * requesterId 0 means that no request is waiting, so whatever settles a request has to clear it.
 */
#include "trade/Deal.h"

#include "core/Game.h"
#include "net/Messages.h"

#include <algorithm>

// Person-to-person trade: the incoming request, the trade window's state, the window's end and the
// routing of every TradeNotice result (trade, shared storage, mail, legion bank) to the player.
namespace kovrane {

namespace {
constexpr float dealRequestSeconds = 30.0f;
constexpr float dealNoticeSeconds = 3.0f;
constexpr float dealCentredSeconds = 2.5f;
constexpr size_t tradeToggle = 3;  // the "trade" switch of the options
}  // namespace

// wide sets the width of the two counts and of the bag cells only; the other fields are read the
// same way in both protocols.
DealWindowMessage readDealWindowMessage(PacketReader& r, bool wide) {
    DealWindowMessage m;
    // The read has to stay: without it every later field would start four bytes early.
    r.readU32();  // partner entity id: not kept
    m.partnerName = r.readString();
    m.myConfirmed = r.readU8() != 0;
    m.partnerConfirmed = r.readU8() != 0;
    m.myDn = r.readI32();
    m.partnerDn = r.readI32();
    const uint16_t n = r.readByteOrU16(wide);
    for (uint16_t i = 0; i < n; ++i) {
        TradeOffer o;
        o.bagCell = r.readByteOrU16(wide);
        o.item = readItemRecord(r);
        m.myOffers.push_back(o);
    }
    const uint16_t k = r.readByteOrU16(wide);
    // The partner's offers come without a bag cell, unlike the player's own.
    for (uint16_t i = 0; i < k; ++i) m.partnerOffers.push_back(readItemRecord(r));
    return m;
}

DealResult readDealResult(PacketReader& r, uint8_t subType) {
    DealResult d;
    d.code = r.readU16();
    d.name = r.readString();
    // Checking what remains lets a message without the value pass with 0 instead of failing as too
    // short.
    if (subType == 4 && r.remaining() >= 4) d.value = r.readI32();
    return d;
}

bool dealResultSkipsCentredNotice(uint16_t code) {
    static constexpr uint16_t codes[] = {4, 5, 14, 15, 17, 18, 20, 21, 24, 40, 41, 44, 64, 65};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool dealResultIsStorageStatus(uint16_t code) {
    static constexpr uint16_t codes[] = {26, 31, 32, 33, 34, 70, 71, 73, 74};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

std::string dealDeclinedText(int32_t language, const std::string& name) {
    return language == 1 ? "已拒绝 " + name + " 的交易请求" : name + "님의 거래 요청을 거절했어요";
}

Packet dealRequestPacket(uint8_t subCommand, int32_t playerId) {
    std::vector<uint8_t> p;
    putU8(p, subCommand);
    putU32(p, static_cast<uint32_t>(playerId));
    return makePacket(msg::TradeRequest, p);
}

// Cells 0 to 99 are the player's offers and cells from 100 the partner's. With 2 partner offers,
// cell 101 is kept and cell 102 becomes -1, as 102 - 100 is not below 2.
int32_t keptTradeCell(int32_t cell, size_t myOffers, size_t partnerOffers) {
    if (cell < 0) return cell;
    if (cell < 100) return static_cast<size_t>(cell) < myOffers ? cell : -1;
    return static_cast<size_t>(cell - 100) < partnerOffers ? cell : -1;
}

void Game::onTradeMessage(uint8_t opcode, PacketReader& r) {
    if (opcode == msg::SharedStorageNotice) {
        onSharedStorage(r);
        return;
    }
    if (opcode != msg::TradeNotice) return;
    DealState& d = trade.deal;
    const uint8_t sub = r.readU8();
    if (sub == 1) {
        const int32_t id = r.readI32();
        const std::string name = r.readString();
        assets.protectName(name);
        // A new request takes the place of one still waiting and restarts the countdown. With the
        // switch off nothing is stored and the decline goes out at once.
        if (options.toggles[tradeToggle]) {
            d.requesterId = id;
            d.requesterName = name;
            d.requestSeconds = dealRequestSeconds;
        } else {
            send(dealRequestPacket(3, id));
            addChatNotice(dealDeclinedText(language, name), 1);
        }
        return;
    }
    if (sub == 2) {
        // Read whole before anything changes: a short message leaves the last whole state in place.
        DealWindowMessage m = readDealWindowMessage(r, net.link.wideProtocol);
        assets.protectName(m.partnerName);
        // Taken before the flag is set, since this message both opens the window and updates an
        // open one.
        const bool wasOpen = d.windowOpen;
        d.windowOpen = true;
        d.partnerName = std::move(m.partnerName);
        d.myConfirmed = m.myConfirmed;
        d.partnerConfirmed = m.partnerConfirmed;
        d.myDn = m.myDn;
        d.partnerDn = m.partnerDn;
        d.myOffers = std::move(m.myOffers);
        d.partnerOffers = std::move(m.partnerOffers);
        // Only the opening clears the selection and the amount; later updates must leave what the
        // player is doing in place.
        if (!wasOpen) {
            d.selectedBagCell = -1;
            d.selectedTradeCell = -1;
            d.dnAmount = 0;
            d.requesterId = 0;
            items.inventoryWindow.open = false;
            social.playerMenuTarget = 0;
        }
        // Has to follow the moves above, because it checks the selection against the new lists.
        d.selectedTradeCell = keptTradeCell(d.selectedTradeCell, d.myOffers.size(), d.partnerOffers.size());
        return;
    }
    const DealResult res = readDealResult(r, sub);
    assets.protectName(res.name);
    // Code 15 ends only the waiting request, and only when the name matches, so an open trade
    // window stays. Any other code of sub-type 3 closes the window.
    if (sub == 3 && res.code == 15) {
        if (res.name == d.requesterName) d.requesterId = 0;
    } else if (sub == 3) {
        d.windowOpen = false;
        d.myOffers.clear();
        d.partnerOffers.clear();
        d.selectedBagCell = -1;
        d.selectedTradeCell = -1;
    }
    if (res.code == 40) onMailSent();
    // 21 turns the switch on and 20 turns it off. The options are saved only on a real change.
    if (res.code == 20 || res.code == 21) {
        const uint8_t allow = res.code == 21 ? 1 : 0;
        if (options.toggles[tradeToggle] != allow) {
            options.toggles[tradeToggle] = allow;
            options.save();
        }
    }
    // The state changes come before this point, so a result without text still takes effect.
    const std::string text = tradeResultText(res.code, res.name, res.value);
    if (text.empty()) return;
    // notify adds the chat line too; the repeat filter keeps it to one.
    notify(text, dealNoticeSeconds);
    addChatNotice(text, 1);
    if (!dealResultSkipsCentredNotice(res.code) && tradeWindowOpen()) setNoticeText(text, dealCentredSeconds);
    if (dealResultIsStorageStatus(res.code)) setLegionStatus(trade.legionStorage, text, now);
}

void Game::tickTradeRequest(float dt) {
    DealState& d = trade.deal;
    if (d.requesterId == 0) return;
    d.requestSeconds -= dt;
    if (d.requestSeconds > 0) return;
    // The same decline as a refusal by hand; clearing the id afterwards keeps it from being sent
    // again on the next tick.
    send(dealRequestPacket(3, d.requesterId));
    d.requesterId = 0;
}

void Game::onPlayerMenuChoice(int32_t target, int32_t action) {
    if (action != 3 || entities.find(target) == entities.end()) return;  // left the view: nothing to ask
    send(dealRequestPacket(1, target));
}

}  // namespace kovrane
