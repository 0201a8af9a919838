// Saved places without a window: SavedPlacesNotice read whole (every cut leaves the state as it was), the
// selection and page clamping, the chat commands matched by byte prefix with their exact request frames (a
// number that is no slot of the list sends nothing), and the name entry's 20-byte typing with the input method.

#include "tests/ui/window_support.h"
#include "travel/SavedPlaces.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Writes the notice as the game reads it: a count byte, then for each place a slot byte, a 16-bit
// map and a string with its length. A negative map goes out in two's complement, so -4 is 0xFFFC.
MessageWriter spNotice(const std::vector<SavedPlace>& places) {
    MessageWriter w(msg::SavedPlacesNotice);
    w.u8(static_cast<uint8_t>(places.size()));
    for (const SavedPlace& p : places) w.u8(static_cast<uint8_t>(p.slot)).u16(static_cast<uint16_t>(p.map)).str(p.name);
    return w;
}

// The request frame with that payload.
Packet spFrame(std::vector<uint8_t> payload) { return makePacket(msg::SavedPlaceRequest, payload); }

// Appends the text behind its 16-bit length, low byte first. The length counts bytes and not
// characters: {1} with "집" gives 1, 3, 0 and the three bytes of the syllable.
std::vector<uint8_t> spWithString(std::vector<uint8_t> head, const std::string& text) {
    head.push_back(static_cast<uint8_t>(text.size() & 0xFF));
    head.push_back(static_cast<uint8_t>(text.size() >> 8));
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

// Two kinds of item are known to the game: 950 is the gate stone, and 901 is there so that a
// search which takes the wrong item is noticed.
struct SavedPlacesGame : WindowFixture {
    DrivenClock clock;

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(20000);
        ItemInfo stone;
        stone.sid = 950;
        stone.wear = 105;
        g->data.items[950] = stone;
        ItemInfo potion;
        potion.sid = 901;
        potion.wear = 101;
        g->data.items[901] = potion;
    }
    // Writes the cell directly. The cell's number matters, because a go request names the cell its
    // stone lies in.
    void put(int32_t cell, int32_t id, int32_t count = 1) {
        g->items.bag[static_cast<size_t>(cell)] = ItemRecord{id, count};
    }
};

// --- The list ---

TEST_F(SavedPlacesGame, ANoticeReplacesTheListOpensTheWindowAndDisarms) {
    // The state before the notice differs from the wanted one, so a list that was added to, or a
    // delete left armed, would show.
    g->travel.savedPlaces = {{9, 9, "old"}};
    g->travel.placeDeleteArmed = true;
    g->onPacket(spNotice({{1, -4, "港口"}, {61, 7, "마을"}, {3, 2, ""}}).bytes);
    const std::vector<SavedPlace>& list = g->travel.savedPlaces;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].slot, 1);
    EXPECT_EQ(list[0].map, -4) << "the map is signed";
    EXPECT_EQ(list[0].name, "港口");
    EXPECT_EQ(list[1].slot, 61);
    EXPECT_EQ(list[2].name, "");
    EXPECT_TRUE(g->travel.savedPlacesOpen);
    EXPECT_FALSE(g->travel.placeDeleteArmed);
    EXPECT_EQ(g->travel.savedPlaceSelected, 0) << "a list with entries gets a selection";
}

// The notice must be read to its end before anything is changed. If entries were stored while
// reading, a message cut inside the third would leave a mixed list.
TEST_F(SavedPlacesGame, EveryCutOfTheNoticeLeavesTheStateAsItWas) {
    std::vector<SavedPlace> before;
    for (int32_t i = 1; i <= 9; ++i) before.push_back({i, i * 10, "곳 " + std::to_string(i)});
    const std::vector<uint8_t> whole = spNotice({{2, 300, "새 집"}, {62, -1, "港口"}, {5, 7, "동굴"}}).bytes;
    // Starts at 1, so that the message byte is there and the notice's own reader is reached, and
    // stops one byte short of the whole.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        TravelState& t = g->travel;
        // Set anew for each cut, so that one failure does not spoil the rounds after it. Selection
        // 8 on page 6 is the ninth and last entry.
        t.savedPlaces = before;
        t.savedPlacesOpen = false;
        t.savedPlaceSelected = 8;
        t.savedPlacePage = 6;
        t.placeDeleteArmed = true;
        g->onPacket(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        ASSERT_EQ(t.savedPlaces.size(), before.size());
        EXPECT_EQ(t.savedPlaces.back().name, "곳 9");
        EXPECT_FALSE(t.savedPlacesOpen);
        EXPECT_EQ(t.savedPlaceSelected, 8);
        EXPECT_EQ(t.savedPlacePage, 6);
        EXPECT_TRUE(t.placeDeleteArmed);
    }
    // The last round left entry 8 selected, which is past the end of three entries, so the
    // selection falls back to 2.
    g->onPacket(whole);
    EXPECT_EQ(g->travel.savedPlaces.size(), 3u) << "the whole message is read";
    EXPECT_EQ(g->travel.savedPlaceSelected, 2) << "clamped to the new list";
}

// A page is named by the index of its first entry. The selection is first held to 0 up to count -
// 1, or -1 for an empty list, and the page is then the selection less its remainder by six: 59
// gives 54, 60 stays 60, and -1 gives page 0.
TEST(SavedPlacePaging, SelectionAndPageAfterANewList) {
    const struct {
        int32_t selected, page, count;
        int32_t wantSelected, wantPage;
    } cases[] = {
        {9, 6, 5, 4, 0},     // a selection past the end goes to the last entry, and its page
        {-1, 0, 0, -1, 0},   // empty stays unselected
        {3, 12, 0, -1, 0},   // a list emptied: nothing selected, the first page
        {-1, 0, 3, 0, 0},    // no selection in a list that has entries: the first
        {7, 0, 20, 7, 6},    // the page follows the selection
        {12, 18, 13, 12, 12},
        {2, 12, 20, 2, 0},   // the selection wins over a kept page
        {-5, 13, 20, 0, 0},
        {59, 0, 61, 59, 54},
        {60, 60, 61, 60, 60},  // the 61st entry on the 11th page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + "," + std::to_string(c.page) + "," + std::to_string(c.count));
        const PlacePaging p = fixPlacePaging(c.selected, c.page, c.count);
        EXPECT_EQ(p.selected, c.wantSelected);
        EXPECT_EQ(p.page, c.wantPage);
        // Drawing and clicks add the row to the page, so a page between two multiples of six would
        // shift every row.
        EXPECT_EQ(p.page % 6, 0);
    }
}

TEST(SavedPlaceRules, OwnCountArgumentsAndTheCutName) {
    // Slots 1 to 60 are the player's own; 61 and above do not count towards the limit.
    EXPECT_EQ(ownPlaceCount({{1, 0, "a"}, {60, 0, "b"}, {61, 0, "c"}, {200, 0, "d"}}), 2);
    // The second argument is the command's length in bytes, not characters: the slash and five
    // syllables of three bytes make 16, with three syllables 10.
    EXPECT_EQ(commandArgument("/게이트저장   집", 16), "집");
    EXPECT_EQ(commandArgument("/게이트", 10), "");
    EXPECT_EQ(commandArgument("/게이트    ", 10), "");
    EXPECT_EQ(commandArgument("/게이트 a b ", 10), "a b ") << "only leading spaces go";
    EXPECT_EQ(commandNumber("44"), 44);
    EXPECT_EQ(commandNumber("3a"), 3);
    // Text without leading digits gives 0, which no list in these tests has as a slot, so such a
    // command finds no place.
    EXPECT_EQ(commandNumber("abc"), 0);
    EXPECT_EQ(commandNumber("99999999999"), 2147483647) << "saturates";
    // Six Hangul syllables are 18 bytes: a seventh would make 21, so it goes whole.
    EXPECT_EQ(placeSaveRequest("가나다라마바ab가"), spFrame(spWithString({1}, "가나다라마바ab")));
    // Here 19 bytes are used and one is free, but the next syllable needs three. It is left out
    // whole, as part of a character would be invalid UTF-8.
    EXPECT_EQ(placeSaveRequest("가나다라마바a가"), spFrame(spWithString({1}, "가나다라마바a")));
    // Behind the length and the message byte 25 comes the kind of request: 0 list, 1 save, 2
    // delete, 3 go. Go carries the bag cell in 16 bits, low byte first (300 is 0x2C, 0x01), and
    // then the slot.
    EXPECT_EQ(placeGoRequest(300, 7), (Packet{0x05, 0x00, 25, 3, 0x2C, 0x01, 7}));
    // The length of 8 counts message byte, kind, slot, the two bytes of the name's length and the
    // name's three.
    EXPECT_EQ(placeDeleteRequest(3, "집"), (Packet{0x08, 0x00, 25, 2, 3, 3, 0, 0xEC, 0xA7, 0x91}));
    EXPECT_EQ(placeListRequest(), (Packet{0x02, 0x00, 25, 0}));
}

// --- Chat commands ---

TEST_F(SavedPlacesGame, ChatCommandsByBytePrefixWithTheirFrames) {
    // Slot 5 is in the list twice and slot 7 has no name, for the delete cases below.
    const std::vector<SavedPlace> list = {{3, 1, "집"}, {5, 2, "동굴"}, {44, 3, "탑"}, {5, 4, "숲"}, {7, 5, ""},
                                          {61, 9, "광장"}};
    // The save and delete commands begin with the bytes of the plain one, so the longer ones must
    // be tried first, or "/게이트저장 새 집" would be read as a go to "저장 새 집". A taken line may still
    // send nothing: taken says that the line was a command, sent what went out.
    const struct {
        const char* line;
        bool stone;
        bool taken;
        std::vector<Packet> sent;
        bool noStoneNotice;
    } cases[] = {
        {"/게이트", true, true, {spFrame({0})}, false},
        {"/게이트    ", true, true, {spFrame({0})}, false},
        {"/时空门", true, true, {spFrame({0})}, false},
        {"/게이트 5", true, true, {spFrame({3, 9, 0, 5})}, false},
        {"/时空门 44", true, true, {spFrame({3, 9, 0, 44})}, false},
        {"/게이트 61", true, true, {spFrame({3, 9, 0, 61})}, false},
        // 300 would be slot 44 in one byte: no slot of the list is 300, so nothing goes.
        {"/게이트 300", true, true, {}, false},
        {"/게이트 9", true, true, {}, false},
        {"/게이트 abc", true, true, {}, false},
        {"/게이트 5", false, true, {}, true},
        {"/게이트저장 새 집", true, true, {spFrame(spWithString({1}, "새 집"))}, false},
        {"/时空门保存 家", true, true, {spFrame(spWithString({1}, "家"))}, false},
        {"/게이트저장     ", true, true, {}, false},
        {"/게이트저장가나다라마바사", true, true, {spFrame(spWithString({1}, "가나다라마바"))}, false},
        {"/게이트삭제 3", true, true, {spFrame(spWithString({2, 3}, "집"))}, false},
        {"/게이트삭제 5", true, true, {spFrame(spWithString({2, 5}, "숲"))}, false},  // the last entry of slot 5
        {"/时空门删除 44", true, true, {spFrame(spWithString({2, 44}, "탑"))}, false},
        {"/게이트삭제 7", true, true, {}, false},  // an entry without a name
        {"/게이트삭제 300", true, true, {}, false},  // no such slot
        {"/게이트삭제", true, true, {}, false},
        {"게이트 5", true, false, {}, false},
        {"/gate 5", true, false, {}, false},
        {"/게이", true, false, {}, false},
        {"안녕하세요", true, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        g->travel.savedPlaces = list;
        // Every case gets a fresh bag. The stack of item 901 and the stone with count 0 lie in
        // front of the real stone, so the cell in the requests must be 9.
        g->items.bag = {};
        put(2, 901, 5);
        put(8, 950, 0);  // an empty count is no stone
        if (c.stone) put(9, 950, 2);
        g->noticeText.clear();
        // The link collects over all cases, so just the packets after this mark belong to the
        // present one.
        const size_t before = link.sent.size();
        EXPECT_EQ(g->onSavedPlaceCommand(c.line), c.taken);
        EXPECT_EQ(sentSince(before), c.sent);
        // Compared in both directions: the notice must appear when the stone is missing, and must
        // not when a command fails for another reason.
        EXPECT_EQ(g->noticeText == "시공문이 없어요", c.noStoneNotice) << g->noticeText;
    }
}

TEST_F(SavedPlacesGame, ATakenLineIsNotSentAsChat) {
    // With an empty bag the go command below cannot send a request, and the save command has no
    // name, so both are taken without a packet.
    g->items.bag = {};
    g->sendChatLine("/게이트저장   ");
    g->sendChatLine("/게이트 3");
    EXPECT_TRUE(link.sent.empty()) << "commands that send nothing are no chat either";
    g->sendChatLine("/게이트");
    EXPECT_EQ(link.sent, std::vector<Packet>{spFrame({0})});
}

TEST_F(SavedPlacesGame, TheStoneIsLookedForInTheUsableCellsOnly) {
    g->travel.savedPlaces = {{4, 1, "집"}};
    // Four rows of six make cells 0 to 23 usable, so the stone in cell 24 must not be found until
    // the fifth row opens.
    g->items.bagRows = 4;
    put(24, 950, 3);  // the first cell of a fifth row
    EXPECT_TRUE(g->onSavedPlaceCommand("/게이트 4"));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->noticeText, "시공문이 없어요");
    g->items.bagRows = 5;
    EXPECT_TRUE(g->onSavedPlaceCommand("/게이트 4"));
    EXPECT_EQ(link.sent, std::vector<Packet>{spFrame({3, 24, 0, 4})});
    EXPECT_EQ(gateStoneCount(*g, g->items.usableBagCells()), 3);
    // The second argument is how many cells to search from the start: 24 stops just before the
    // stone. What comes back is the sum of the counts, not the number of cells.
    EXPECT_EQ(gateStoneCount(*g, 24), 0);
}

// --- The name entry ---

struct PlaceNameEntry : SavedPlacesGame {
    // The entry takes events when the window is open and the field has the keys. Both are set
    // here, and the base's SetUp goes first because it provides the game they are set on.
    void SetUp() override {
        SavedPlacesGame::SetUp();
        g->travel.savedPlacesOpen = true;
        giveKeys(*g, TextEntry::placeName);
    }
    TextField& field() { return g->travel.placeNameField; }
    bool feed(const SDL_Event& e) { return g->onSavedPlaceText(e); }
};

// Each syllable is first a composition, shown but not yet part of the text, and then a committed
// input that clears it. Six syllables fill 18 of the 20 bytes, "ab" fits exactly, and "c" would be
// the 21st.
TEST_F(PlaceNameEntry, HangulStopsAtTwentyBytesWithoutCuttingACharacter) {
    const char* syllables[] = {"가", "나", "다", "라", "마", "바"};
    for (const char* s : syllables) {
        EXPECT_TRUE(feed(textEditing(s)));
        EXPECT_EQ(field().composition, s);
        EXPECT_TRUE(feed(textInput(s)));
        EXPECT_TRUE(field().composition.empty());
    }
    EXPECT_EQ(field().text, "가나다라마바");
    EXPECT_TRUE(feed(textInput("사")));
    EXPECT_EQ(field().text, "가나다라마바") << "the seventh syllable would make 21 bytes";
    EXPECT_TRUE(feed(textInput("ab")));
    EXPECT_EQ(field().text, "가나다라마바ab");
    EXPECT_TRUE(feed(textInput("c")));
    EXPECT_EQ(field().text, "가나다라마바ab");

    EXPECT_TRUE(feed(keyDown(SDLK_BACKSPACE)));
    EXPECT_TRUE(feed(keyDown(SDLK_BACKSPACE)));
    EXPECT_TRUE(feed(keyDown(SDLK_BACKSPACE)));
    EXPECT_EQ(field().text, "가나다라마") << "a whole syllable goes with one key";
    field().text.clear();
    EXPECT_FALSE(feed(keyDown(SDLK_BACKSPACE))) << "nothing to remove: not used";
    // Typing differs from saving here: placeSaveRequest shortens a long name, whereas an input
    // that does not fit is refused as a whole.
    EXPECT_TRUE(feed(textInput("가나다라마바사")));
    EXPECT_TRUE(field().text.empty()) << "a 21-byte paste is dropped whole";
}

// The result says whether the event was used. An unused one is left to whoever handles events
// next, so false matters as much as true.
TEST_F(PlaceNameEntry, EscapeReturnAndEventsOutsideTheEntry) {
    field().text = "우물";
    EXPECT_FALSE(feed(keyDown(SDLK_a))) << "other keys are not used";
    EXPECT_TRUE(feed(keyDown(SDLK_RETURN)));
    EXPECT_EQ(link.sent, std::vector<Packet>{spFrame(spWithString({1}, "우물"))}) << "Return presses save";
    EXPECT_TRUE(field().text.empty());
    EXPECT_FALSE(field().focused);
    EXPECT_FALSE(feed(textInput("x"))) << "inactive";

    // Return gave up the keys, so the entry has to be focused again before the next key can reach
    // it.
    giveKeys(*g, TextEntry::placeName);
    EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(field().focused);

    giveKeys(*g, TextEntry::placeName);
    // Closed by setting the flag alone, so the field still has the focus and the closed window is
    // the one reason to refuse.
    g->travel.savedPlacesOpen = false;
    EXPECT_FALSE(feed(textInput("x"))) << "the window is closed";
    EXPECT_TRUE(field().text.empty());
}

// Sixty own places are the limit, and the entry with slot 61 is not one of them. Return is still
// used, but the text stays, so the player does not lose the name.
TEST_F(PlaceNameEntry, ReturnWithSixtyOwnPlacesSendsNothing) {
    for (int32_t i = 1; i <= 60; ++i) g->travel.savedPlaces.push_back({i, 1, "곳"});
    g->travel.savedPlaces.push_back({61, 1, "광장"});
    field().text = "하나 더";
    EXPECT_TRUE(feed(keyDown(SDLK_RETURN)));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(field().text, "하나 더");
}

}  // namespace
}  // namespace kovrane::test
