/*
 * Keeps the map travel state in step with the server. A map entry resets the view state and asks
 * for the ground list anew; the go and drops requests check the link and their own timing before
 * they send, and onMapTravel applies each answer to the same state that the requests read. Times
 * are clock ticks, and the code keeps the go and drops times off 0.
 */
#include "core/Clock.h"
#include "core/Game.h"
#include "travel/MapTravel.h"

#include <SDL_log.h>

#include <algorithm>

// Map travel on the Game: MapTravelReply applied whole, the reset at every map entry, and the three
// requests with their guards. The "[maptravel]" lines go to SDL's log only, never to client.log.
namespace kovrane {

// The grounds and listKnown are left alone, while the drops already fetched are thrown away.
// Clearing lastGoAt removes the memory of the last go, so goRequestDue starts afresh on the new
// map.
void Game::resetMapTravel() {
    MapTravelState& m = travel.mapTravel;
    m.autoOpened = false;
    m.openBands.clear();
    m.selectedGround = -1;
    m.lastGoAt = 0;
    m.dropsAvailable = false;
    m.groundDrops.clear();
    m.regionScroll = 0;
    m.pressKind = 0;
    m.scrollAnimAt = 0;
    m.viewAnimAt = 0;
    m.fadeAt = 0;
    m.dropScroll = 0;
    m.viewGround = -2;
    m.viewMap = -1;
    m.dropGround = -1;
    m.selectedDropCell = -1;
    m.dropView = false;
    m.dropPressed = false;
    m.dropCells.clear();
    // The old list stays on show until the new one arrives.
    requestGroundList();
}

void Game::requestGroundList() {
    if (!linkConnected()) return;
    send(mapTravelListPacket());
    travel.mapTravel.listAskedAt = clock::ticks();
}

bool Game::requestMapTravelGo() {
    MapTravelState& m = travel.mapTravel;
    const uint32_t t = clock::ticks();
    if (m.selectedGround < 0 || !linkConnected() || !goRequestDue(m.lastGoAt, t)) return false;
    m.lastGoAt = std::max<uint32_t>(t, 1);  // 0 means no go yet
    send(mapTravelGoPacket(static_cast<uint16_t>(m.selectedGround)));
    SDL_Log("[maptravel] go to ground %d", m.selectedGround);
    return true;
}

bool Game::requestGroundDrops(uint16_t groundId) {
    if (!linkConnected()) return false;
    // Creates an entry on the first request for a ground, even when nothing is sent afterwards.
    GroundDrops& d = travel.mapTravel.groundDrops[groundId];
    const uint32_t t = clock::ticks();
    if (!dropsRequestDue(d, t)) return false;
    send(mapTravelDropsPacket(groundId));
    // Setting the lowest bit keeps the time off 0 and shifts it by one tick at most: 0 becomes 1,
    // 5 stays 5.
    d.at = t | 1;
    return true;
}

void Game::openBossGrounds() {
    MapTravelState& m = travel.mapTravel;
    travel.mapWindow.open = true;
    m.openBand(bossBand);
    // Takes the first boss ground in list order. With none listed, the earlier selection stays.
    for (const Ground& g : m.grounds)
        if (g.band() == bossBand) {
            m.selectedGround = static_cast<int32_t>(g.id);
            break;
        }
    m.autoOpened = true;
    m.regionScroll = 0;
}

void Game::onMapTravel(PacketReader& r) {
    MapTravelState& m = travel.mapTravel;
    switch (r.readU8()) {
    case 0:
        m.listKnown = false;
        m.grounds.clear();
        return;
    case 1: {
        GroundList list = readGroundList(r);
        sortGrounds(list.grounds);
        m.listAt = clock::ticks();
        m.listKnown = true;
        m.freeTravel = list.freeTravel;
        m.levelMargin = list.levelMargin;
        m.grounds = std::move(list.grounds);
        m.chestsToday = list.chestsToday;
        m.chestsMax = list.chestsMax;
        m.dropsAvailable = list.dropsAvailable;
        const bool selectionListed = std::any_of(m.grounds.begin(), m.grounds.end(), [&m](const Ground& g) {
            return static_cast<int32_t>(g.id) == m.selectedGround;
        });
        // A ground that has left the list must not stay selected, or requestMapTravelGo would
        // still send its id.
        if (!selectionListed) m.selectedGround = -1;
        SDL_Log("[maptravel] the list: %d grounds%s", static_cast<int>(m.grounds.size()),
                m.freeTravel ? " (VIP: free)" : "");
        return;
    }
    case 2: {
        const GoAnswer a = readGoAnswer(r);
        SDL_Log("[maptravel] the answer to ground %d: %d (%lld)", a.groundId, a.result, static_cast<long long>(a.value));
        // Result 0 closes the map without a notice; other results leave it open and show their
        // text.
        if (a.result == 0) {
            travel.mapWindow.open = false;
            m.pressKind = 0;
            return;
        }
        if (a.result == 1) m.listKnown = false;
        setNoticeText(goAnswerText(a.result, a.value, language == 1), 2.5f);
        return;
    }
    case 3: {
        GroundDropsReply reply = readGroundDrops(r);
        GroundDrops& d = m.groundDrops[reply.groundId];
        // Starts from an empty entry so nothing of an older answer remains, and the time of the
        // answer replaces the time of the request.
        d = GroundDrops{};
        d.known = true;
        d.at = clock::ticks() | 1;
        d.levelGap = reply.levelGap;
        d.monsters = std::move(reply.monsters);
        return;
    }
    default:
        return;  // a form this client does not know
    }
}

}  // namespace kovrane
