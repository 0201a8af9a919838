/*
 * Lays out, draws and handles clicks for the saved places window. Drawing and clicking both start
 * from savedPlacesLayout and read the same travel record, so what is shown and what can be hit
 * stay in step. A click on a row sets the selection, and the right-hand side then acts on that
 * selection. Saving, deleting and going only send requests: the list itself is not edited here,
 * and the selection is checked against its size before it is used as an index.
 */
#include "assets/Assets.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "travel/SavedPlaces.h"
#include "core/Language.h"
#include "travel/WindowColours.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"

#include <SDL.h>

#include <string>

// The saved places window (id 23): the list with its pages on the left, the selected place with delete and
// go on the right, and the entry that saves the current position under a name.
namespace kovrane {

// Everything hangs on the middle of the screen, and the vertical places are fixed. The six rows of
// SavedPlacesLayout::row fill 136 to 432, which leaves the page arrows at 444 clear, so a taller
// row or a seventh one would run into them.
SavedPlacesLayout savedPlacesLayout(int32_t width) {
    SavedPlacesLayout l;
    const int32_t a = width / 2;
    l.a = a;
    l.window = Rect{a - 420, 50, 840, 548};
    l.count = Rect{a - 386, 60, 160, 46};
    l.left = Rect{a - 396, 124, 452, 376};
    l.right = Rect{a + 68, 124, 328, 376};
    l.deleteButton = Rect{a + 86, 364, 292, 52};
    l.goButton = Rect{a + 86, 428, 292, 56};
    l.nameField = Rect{a - 182, 523, 402, 44};
    l.saveButton = Rect{a + 230, 521, 148, 48};
    l.close = Rect{a + 280, 64, 118, 50};
    l.prevArrow = Rect{a - 366, 444, 44, 40};
    l.nextArrow = Rect{a - 18, 444, 44, 40};
    return l;
}

namespace {

namespace tc = travelcolour;

void shadowText(Game& g, const std::string& text, int32_t x, int32_t y, uint32_t colour, int32_t size,
                bool centre = false) {
    g.assets.drawText(text, x, y, colour, size, centre, true);
}

std::string regionText(const Game& g, int32_t map) {
    return pickLanguage(g.language, "지역 ", "地区 ") + std::to_string(map);
}

// Used both to draw the save button and to accept its click, so a button shown as disabled cannot
// send. Built-in places do not count towards the limit of 60.
bool canSave(const Game& g) {
    return ownPlaceCount(g.travel.savedPlaces) < ownPlaceLimit && !g.travel.placeNameField.text.empty();
}

// Has to hold before savedPlaceSelected is used as an index. It is false for -1 and for an index
// left over from a longer list.
bool selectionInList(const TravelState& t) {
    return t.savedPlaceSelected >= 0 && t.savedPlaceSelected < static_cast<int32_t>(t.savedPlaces.size());
}

void drawPlaceRow(Game& g, Rect row, const SavedPlace& place, bool selected) {
    PressScope press(g, row, 0);
    int32_t indent = 4;
    if (g.hasWinPanel()) {
        g.drawListRow(row, selected);
        indent = 12;
    } else {
        g.drawKitPiece(selected ? "row_sel" : "row", row);
        g.drawKitPiece(selected ? "slot_sel" : "slot_item", Rect{row.x + 4, row.y + 3, 40, 40});
    }
    const std::string number =
        isOwnPlace(place) ? std::to_string(place.slot) : pickLanguage(g.language, "기본", "默认");
    shadowText(g, number, row.x + indent + 20, row.y + 11, selected ? tc::gold : tc::lightBlue, 17, true);
    const std::string region = regionText(g, place.map);
    const int32_t regionWidth = g.assets.measureText(region, 15);
    shadowText(g, region, row.x + 414 - indent - regionWidth, row.y + 14, tc::grey, 15);
    // The name may use what the region text leaves, less a gap of 10. With indent 4 and a region
    // 60 wide, the name starts at 58 and may be 282 wide, ending at 340, and the region starts at
    // 350.
    g.drawTextShrunk(place.name, row.x + indent + 54, row.y + 10, 350 - 2 * indent - regionWidth, 19,
                     selected ? tc::gold : tc::nearWhite, 13);
}

void drawSelectedPlace(Game& g, const SavedPlacesLayout& l, const SavedPlace& place, int32_t stones) {
    const int32_t x = l.a + 90;
    shadowText(g, pickLanguage(g.language, "선택한 곳", "选中的地点"), x, 144, tc::lightBlue, 15);
    int32_t y = 170;
    // Each wrapped line pushes the rest down by 32. A name of two lines puts the region at 240 and
    // the stone count at 270, still above the delete button at 364.
    for (const std::string& line : wrapText(g.assets, place.name, 284, 24)) {
        shadowText(g, line, x, y, tc::gold, 24);
        y += 32;
    }
    y += 6;
    std::string where = regionText(g, place.map);
    if (isOwnPlace(place)) where += pickLanguage(g.language, "    번호 ", "    编号 ") + std::to_string(place.slot);
    shadowText(g, where, x, y, tc::nearWhite, 17);
    const std::string count =
        pickLanguage(g.language, "시공문 ", "时空门 ") + std::to_string(stones) + pickLanguage(g.language, "개", "个");
    shadowText(g, count, x, y + 30, stones > 0 ? tc::grey : tc::red, 15);
}

// The list, selection, page and typed name stay as they are. Only the armed delete is dropped, so
// that reopening the window does not start one click away from deleting.
void closeSavedPlaces(Game& g) {
    TravelState& t = g.travel;
    t.savedPlacesOpen = false;
    t.placeDeleteArmed = false;
    endEntry(g, TextEntry::placeName);
}

}  // namespace

void Game::drawSavedPlaces() {
    reportWindowDraw("savedPlaces");
    const TravelState& t = travel;
    const SavedPlacesLayout l = savedPlacesLayout(ScreenMetrics::width);
    const int32_t count = static_cast<int32_t>(t.savedPlaces.size());
    const int32_t own = ownPlaceCount(t.savedPlaces);

    drawModalWindow(l.window, pickLanguage(language, "시공문", "时空门"), 80);
    drawTextFit(pickLanguage(language, "저장한 곳 ", "已保存 ") + std::to_string(own) + " / 60", l.count, 18, tc::gold,
                textAlignLeft, 13);

    if (hasWinPanel())
        drawSectionPanel(l.left, false);
    else
        panel(l.left);
    if (t.savedPlaces.empty())
        shadowText(*this, pickLanguage(language, "아직 저장한 곳이 없어요", "还没有保存的地点"), l.a - 366, 154,
                   tc::nearWhite, 17);
    for (int32_t k = 0; k < placeRowsPerPage; ++k) {
        const int32_t index = t.savedPlacePage + k;
        if (index < 0 || index >= count) break;
        drawPlaceRow(*this, l.row(k), t.savedPlaces[static_cast<size_t>(index)], index == t.savedPlaceSelected);
    }
    if (count > placeRowsPerPage) {
        arrowButton(l.prevArrow, false);
        arrowButton(l.nextArrow, true);
        // The page number starts at 1 and the page count rounds up: 7 places give (7 + 5) / 6 = 2
        // pages, and first row 6 shows as 2 / 2.
        const std::string page =
            std::to_string(t.savedPlacePage / placeRowsPerPage + 1) + " / " + std::to_string((count + 5) / 6);
        shadowText(*this, page, l.a - 170, 452, tc::lightBlue, 17, true);
    }

    if (hasWinPanel())
        drawSectionPanel(l.right, false);
    else
        panel(l.right);
    // Count and button look at the same usable cells as the click does, so stones in cells that
    // cannot be used neither show nor enable the button.
    const int32_t looked = items.usableBagCells();
    const int32_t stones = gateStoneCount(*this, looked);
    const bool hasStone = firstGateStoneCell(*this, looked) >= 0;
    if (selectionInList(t)) {
        const SavedPlace& place = t.savedPlaces[static_cast<size_t>(t.savedPlaceSelected)];
        drawSelectedPlace(*this, l, place, stones);
        // Built-in places get no delete button, and the click handler makes the same test.
        if (isOwnPlace(place))
            windowButton(l.deleteButton,
                         t.placeDeleteArmed ? pickLanguage(language, "정말 지워요?", "确定删除？")
                                            : pickLanguage(language, "지우기", "删除"),
                         t.placeDeleteArmed, true);
    }
    windowButton(l.goButton, pickLanguage(language, "이동", "前往"), hasStone, true);

    shadowText(*this, pickLanguage(language, "지금 있는 곳 저장", "保存现在的位置"), l.a - 384, 534, tc::lightBlue, 17);
    drawTextField(travel.placeNameField, l.nameField, 20, pickLanguage(language, "이름", "名字"));
    windowButton(l.saveButton, pickLanguage(language, "여기 저장", "保存这里"), canSave(*this), true);
}

// The steps run in order on one click, and only closing the window or sending a go request returns
// early. The result is true wherever the click fell.
bool Game::onSavedPlacesClick(uint64_t packed) {
    reportWindowClick("savedPlaces");
    const Point p = unpackClick(packed);
    TravelState& t = travel;
    TextField& field = t.placeNameField;
    const SavedPlacesLayout l = savedPlacesLayout(ScreenMetrics::width);
    const int32_t count = static_cast<int32_t>(t.savedPlaces.size());

    // Comes before the close test and the rest, so a click anywhere outside the name field ends
    // the typing first.
    if (!l.nameField.contains(p.x, p.y)) endEntry(*this, TextEntry::placeName);
    if (l.close.contains(p.x, p.y)) {
        closeSavedPlaces(*this);
        return true;
    }
    for (int32_t k = 0; k < placeRowsPerPage; ++k) {
        const int32_t index = t.savedPlacePage + k;
        if (index >= 0 && index < count && l.row(k).contains(p.x, p.y)) {
            t.savedPlaceSelected = index;
            // An armed delete belongs to the place that was selected when it was armed, so
            // choosing a row takes it back, even the same row again.
            t.placeDeleteArmed = false;
        }
    }
    // Paging leaves the selection alone, so the right side can show a place that is not on the
    // visible page. Steps of a whole page keep the first row a multiple of 6. With 12 places, page
    // 6 is the last, as 6 + 6 is not below 12.
    if (count > placeRowsPerPage) {
        if (l.prevArrow.contains(p.x, p.y)) t.savedPlacePage = std::max(0, t.savedPlacePage - placeRowsPerPage);
        if (l.nextArrow.contains(p.x, p.y) && t.savedPlacePage + placeRowsPerPage < count)
            t.savedPlacePage += placeRowsPerPage;
    }
    // These bounds repeat the delete and go rectangles of savedPlacesLayout: x from a + 86 for
    // 292, y from 364 for 52 and from 428 for 56. Moving a button there means changing the numbers
    // here too.
    if (selectionInList(t) && p.x >= l.a + 86 && p.x < l.a + 378) {
        const SavedPlace place = t.savedPlaces[static_cast<size_t>(t.savedPlaceSelected)];
        if (p.y >= 428 && p.y < 484) {
            const int32_t cell = firstGateStoneCell(*this, items.usableBagCells());
            // Without a stone the window stays open and the selection is kept, so the player can
            // try again.
            if (cell < 0) {
                showEventMessage(noGateStoneEvent, 0);
            } else {
                send(placeGoRequest(cell, place.slot));
                closeSavedPlaces(*this);
                return true;
            }
        } else if (p.y >= 364 && p.y < 416 && isOwnPlace(place)) {
            // Deleting takes two clicks: the first arms it and changes the button's text, the
            // second sends the request and disarms.
            if (t.placeDeleteArmed) {
                send(placeDeleteRequest(place.slot, place.name));
                t.placeDeleteArmed = false;
            } else {
                t.placeDeleteArmed = true;
            }
        }
    }
    if (l.nameField.contains(p.x, p.y)) giveKeys(*this, TextEntry::placeName);
    // The request is built from the field before the field is emptied. Clearing the composition as
    // well keeps half-entered input from staying behind in the empty field.
    if (l.saveButton.contains(p.x, p.y) && canSave(*this)) {
        send(placeSaveRequest(field.text));
        field.text.clear();
        field.composition.clear();
        endEntry(*this, TextEntry::placeName);
    }
    return true;
}

}  // namespace kovrane
