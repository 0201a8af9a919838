#pragma once
// Saved places: the list the server keeps (up to 60 of the player's own, built-in ones from slot 61),
// its paging and selection, the requests and the chat commands.

#include "net/Packet.h"
#include "travel/TravelState.h"
#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

class Game;
struct PacketReader;

inline constexpr int32_t placeRowsPerPage = 6;
inline constexpr int32_t ownPlaceLimit = 60;      // slots 1..60 are the player's own
inline constexpr size_t placeNameBytes = 20;
inline constexpr uint32_t noGateStoneEvent = 123;

inline bool isOwnPlace(const SavedPlace& place) { return place.slot <= ownPlaceLimit; }
int32_t ownPlaceCount(const std::vector<SavedPlace>& places);

// The whole list of a SavedPlacesNotice; throws PacketError on a cut message, leaving nothing half read.
std::vector<SavedPlace> readSavedPlaces(PacketReader& r);

// Selection and page after the list changed to count entries: the selection clamped into the list (-1
// stays -1 only for an empty list), the page a multiple of 6 that shows the selection.
struct PlacePaging {
    int32_t selected = -1;
    int32_t page = 0;
};
PlacePaging fixPlacePaging(int32_t selected, int32_t page, int32_t count);

// The text after the first n bytes of line, leading spaces removed.
std::string commandArgument(const std::string& line, size_t n);
// The leading decimal digits of text as a number (0 when there are none), saturating at 2^31 - 1.
int32_t commandNumber(const std::string& text);

// SavedPlaceRequest frames.
Packet placeListRequest();
Packet placeSaveRequest(const std::string& name);  // the name cut to 20 bytes on a character boundary
Packet placeDeleteRequest(int32_t slot, const std::string& name);
Packet placeGoRequest(int32_t bagCell, int32_t slot);

// The first of the first n bag cells holding a gate stone, or -1; and how many stones they hold. The
// window and the commands look at the usable cells (ItemsState::usableBagCells).
int32_t firstGateStoneCell(const Game& g, int32_t n);
int32_t gateStoneCount(const Game& g, int32_t n);

// The window's rects for a logical width; a = width / 2.
struct SavedPlacesLayout {
    int32_t a = 0;
    Rect window, count, left, right, deleteButton, goButton, nameField, saveButton, close, prevArrow, nextArrow;
    Rect row(int32_t k) const { return Rect{a - 384, 136 + 50 * k, 428, 46}; }
};
SavedPlacesLayout savedPlacesLayout(int32_t width);

}  // namespace kovrane
