/*
 * Reads the server's list of places, builds the requests about them and routes typed chat commands
 * and keys to those requests. The list, its selection and the name entry live in the game's travel
 * record, which the window code shares. Selection and page are indexes into the list, so
 * fixSavedPlacePage has to follow a change of the list. The first payload byte of a request tells
 * its kind: 0 list, 1 save, 2 delete, 3 go.
 */
#include "travel/SavedPlaces.h"

#include "assets/GameData.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "hud/QuickSlots.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "ui/Metrics.h"
#include "ui/WindowManager.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

// The saved places' list, requests, chat commands and the name entry's typing. The window itself is drawn
// and clicked in travel/SavedPlacesWindow.cpp.
namespace kovrane {

int32_t ownPlaceCount(const std::vector<SavedPlace>& places) {
    return static_cast<int32_t>(std::count_if(places.begin(), places.end(), isOwnPlace));
}

// The count is one byte, so at most 255 entries are read, each a slot byte, a 16-bit map and a
// string.
std::vector<SavedPlace> readSavedPlaces(PacketReader& r) {
    std::vector<SavedPlace> list;
    const uint8_t count = r.readU8();
    list.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
        SavedPlace place;
        place.slot = r.readU8();
        place.map = r.readI16();
        place.name = r.readString();
        list.push_back(std::move(place));
    }
    return list;
}

PlacePaging fixPlacePaging(int32_t selected, int32_t page, int32_t count) {
    PlacePaging out{selected, page};
    if (out.selected >= count)
        out.selected = count - 1;
    else if (out.selected < 0 && count > 0)
        out.selected = 0;
    // Integer division rounds down to the first row of a page. With 7 places, a selection of 9
    // becomes 6 and the page 6. With none, the selection becomes -1 and the page 0, because the
    // max catches count - 1 being -1.
    out.page = std::max(0, std::min(out.page, count - 1)) / placeRowsPerPage * placeRowsPerPage;
    if (out.selected >= 0) out.page = out.selected / placeRowsPerPage * placeRowsPerPage;
    return out;
}

std::string commandArgument(const std::string& line, size_t n) {
    if (n >= line.size()) return {};
    const size_t start = line.find_first_not_of(' ', n);
    // A rest made only of spaces counts as no argument, which the go command takes as a wish for
    // the list.
    return start == std::string::npos ? std::string() : line.substr(start);
}

int32_t commandNumber(const std::string& text) {
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capping after each digit keeps v * 10 well inside 64 bits, however many digits were
        // typed.
        v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(v);
}

Packet placeListRequest() { return makePacket(msg::SavedPlaceRequest, std::vector<uint8_t>{0}); }

Packet placeSaveRequest(const std::string& name) {
    std::vector<uint8_t> p{1};
    packetPutString(p, cutUtf8(name, placeNameBytes));
    return makePacket(msg::SavedPlaceRequest, p);
}

Packet placeDeleteRequest(int32_t slot, const std::string& name) {
    std::vector<uint8_t> p{2, static_cast<uint8_t>(slot & 0xFF)};
    packetPutString(p, name);
    return makePacket(msg::SavedPlaceRequest, p);
}

Packet placeGoRequest(int32_t bagCell, int32_t slot) {
    std::vector<uint8_t> p{3};
    putU16(p, static_cast<uint16_t>(bagCell));
    putU8(p, static_cast<uint8_t>(slot & 0xFF));
    return makePacket(msg::SavedPlaceRequest, p);
}

namespace {

bool holdsGateStone(const Game& g, const ItemRecord& r) {
    if (r.count <= 0) return false;
    const ItemInfo* info = g.data.findItem(r.itemId);
    return info && info->wear == hud::savedPlacesWear;
}

// Cells looked at: never more than the bag has.
int32_t cellsLooked(int32_t n) { return std::clamp(n, 0, bagCells); }

}  // namespace

// Gives the cell that the go request names, so it has to be looked up afresh right before sending,
// as the bag may have changed since the last look.
int32_t firstGateStoneCell(const Game& g, int32_t n) {
    for (int32_t i = 0; i < cellsLooked(n); ++i)
        if (holdsGateStone(g, g.items.bag[static_cast<size_t>(i)])) return i;
    return -1;
}

int32_t gateStoneCount(const Game& g, int32_t n) {
    int32_t total = 0;
    for (int32_t i = 0; i < cellsLooked(n); ++i) {
        const ItemRecord& r = g.items.bag[static_cast<size_t>(i)];
        // Adds up stack sizes, not cells: stacks of 3 and 5 give 8.
        if (holdsGateStone(g, r)) total += r.count;
    }
    return total;
}

void Game::requestSavedPlaces() { send(placeListRequest()); }

// Also opens the window. The armed delete is dropped because the same index may now mean another
// place, and a second click would delete that one.
void Game::fixSavedPlacePage() {
    travel.savedPlacesOpen = true;
    travel.placeDeleteArmed = false;
    const PlacePaging p = fixPlacePaging(travel.savedPlaceSelected, travel.savedPlacePage,
                                         static_cast<int32_t>(travel.savedPlaces.size()));
    travel.savedPlaceSelected = p.selected;
    travel.savedPlacePage = p.page;
}

namespace {

// The command prefixes, longest first, with the form they lead to.
struct PlaceCommand {
    const char* prefix;
    int32_t form;
};
// The order matters, since the first match wins: with the short go prefix in front, a save or
// delete command would be read as a go command with odd text behind it.
constexpr PlaceCommand kPlaceCommands[] = {
    {"/게이트저장", 1}, {"/时空门保存", 1}, {"/게이트삭제", 2}, {"/时空门删除", 2}, {"/게이트", 3}, {"/时空门", 3},
};

}  // namespace

// True means the line was a command and is used up, even when a missing argument or an unknown
// slot kept anything from being sent.
bool Game::onSavedPlaceCommand(const std::string& line) {
    const PlaceCommand* hit = nullptr;
    for (const PlaceCommand& c : kPlaceCommands) {
        if (line.compare(0, std::strlen(c.prefix), c.prefix) == 0) {
            hit = &c;
            break;
        }
    }
    if (!hit) return false;
    const std::string arg = commandArgument(line, std::strlen(hit->prefix));
    switch (hit->form) {
    case 1:
        if (!arg.empty()) send(placeSaveRequest(arg));
        break;
    case 2: {
        const int32_t number = commandNumber(arg);
        const SavedPlace* last = nullptr;
        // The loop runs to the end, so of several entries with the same slot the last one supplies
        // the name. Text without leading digits gives 0 and matches only an entry with slot 0.
        for (const SavedPlace& p : travel.savedPlaces)
            if (p.slot == number) last = &p;
        if (last && !last->name.empty()) send(placeDeleteRequest(number, last->name));
        break;
    }
    default: {
        if (arg.empty()) {
            requestSavedPlaces();
            break;
        }
        const int32_t cell = firstGateStoneCell(*this, items.usableBagCells());
        // The stone is checked before the number, so without one the notice appears even for a
        // slot that is not in the list.
        if (cell < 0) {
            showEventMessage(noGateStoneEvent, 0);
            break;
        }
        // Only a slot of the list: the request carries one byte, so 300 would travel to slot 44.
        const int32_t number = commandNumber(arg);
        const bool listed = std::any_of(travel.savedPlaces.begin(), travel.savedPlaces.end(),
                                        [number](const SavedPlace& p) { return p.slot == number; });
        if (listed) send(placeGoRequest(cell, number));
        break;
    }
    }
    return true;
}

bool Game::onSavedPlaceText(const SDL_Event& event) {
    TextField& field = travel.placeNameField;
    if (!travel.savedPlacesOpen || !field.focused) return false;
    field.byteLimit = static_cast<int>(placeNameBytes);
    switch (event.type) {
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
        // A piece that would pass 20 bytes is dropped whole, so no character is ever cut.
        field.handleEvent(event);
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            // With nothing to erase, the key is reported as not taken.
            if (field.text.empty()) return false;
            field.handleEvent(event);
            return true;
        case SDLK_RETURN: {
            const SavedPlacesLayout l = savedPlacesLayout(ScreenMetrics::width);
            // Enter goes through the click handler, so it obeys the same save conditions as the
            // button. The point one unit inside the button lies outside the name field, so the
            // entry also ends when nothing can be saved.
            onSavedPlacesClick(packClick(l.saveButton.x + 1, l.saveButton.y + 1));
            return true;
        }
        case SDLK_ESCAPE:
            giveKeys(*this, TextEntry::none);
            return true;
        default: return false;
        }
    default: return false;
    }
}

}  // namespace kovrane
