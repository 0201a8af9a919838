// The saved places window: its clicks in order (rows, pages, two-press delete, go with and without a gate stone,
// the name entry and save) with the exact request frames, and frames drawn headless with the generated kit at
// widths 960, 1136 and 1600 in Korean, Simplified and Traditional Chinese: tap boxes, gold buttons, the delete
// button only for the player's own places, saved as PNG files in the build tree's "artefacts" folder.

#include "tests/hud/window_frame_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "travel/SavedPlaces.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

Packet spwFrame(std::vector<uint8_t> payload) { return makePacket(msg::SavedPlaceRequest, payload); }

// Own places get slots 1 to own, and the built-in one with slot 61 comes last, at index own. With
// 8 and true that makes nine entries: six on the first page and three on the second, the built-in
// one at index 8.
std::vector<SavedPlace> spwPlaces(int32_t own, bool builtIn) {
    std::vector<SavedPlace> list;
    for (int32_t i = 1; i <= own; ++i) list.push_back({i, 10 + i, "곳 " + std::to_string(i)});
    if (builtIn) list.push_back({61, 1, "마을 광장"});
    return list;
}

// Makes item 950 known as the gate stone but puts none in the bag, so tests start unable to go.
void spwItems(Game& g) {
    ItemInfo stone;
    stone.sid = 950;
    stone.wear = 105;
    g.data.items[950] = stone;
}

// --- Clicks, at a view width of 1136 (a = 568) ---

struct SavedPlacesClicks : WindowFixture {
    DrivenClock clock;
    SavedPlacesLayout l;

    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(20000);
        spwItems(*g);
        l = savedPlacesLayout(1136);
        g->travel.savedPlaces = spwPlaces(8, true);
        // The list was set without a notice, so the selection and page are brought in line with it
        // by hand.
        g->fixSavedPlacePage();
    }
    bool clickIn(Rect r) { return click(r.x + r.w / 2, r.y + r.h / 2); }
    void stone(int32_t cell, int32_t count) { g->items.bag[static_cast<size_t>(cell)] = ItemRecord{950, count}; }
    TravelState& t() { return g->travel; }
};

// The places are offsets from a, half the width rounded down. With a = 568 the window starts at
// 568 - 420 = 148 and the close button at 568 + 280 = 848; at width 1600 the save button is at 800
// + 230 = 1030.
TEST_F(SavedPlacesClicks, TheRectsFollowTheWidth) {
    EXPECT_EQ(l.window, (Rect{148, 50, 840, 548}));
    EXPECT_EQ(l.row(5), (Rect{184, 386, 428, 46}));
    EXPECT_EQ(l.close, (Rect{848, 64, 118, 50}));
    EXPECT_EQ(savedPlacesLayout(961).a, 480);
    EXPECT_EQ(savedPlacesLayout(1600).saveButton, (Rect{1030, 521, 148, 48}));
}

TEST_F(SavedPlacesClicks, RowsAndPagesSelect) {
    ASSERT_TRUE(t().savedPlacesOpen);
    EXPECT_TRUE(clickIn(l.row(3)));
    EXPECT_EQ(t().savedPlaceSelected, 3);
    EXPECT_TRUE(clickIn(l.nextArrow));
    EXPECT_EQ(t().savedPlacePage, 6);
    EXPECT_TRUE(clickIn(l.nextArrow));
    EXPECT_EQ(t().savedPlacePage, 6) << "no page after the last";
    // A row stands for the entry at page plus row: 6 + 2 is index 8, while 6 + 3 is past the ninth
    // entry and leaves the selection alone.
    EXPECT_TRUE(clickIn(l.row(2)));
    EXPECT_EQ(t().savedPlaceSelected, 8) << "the built-in place on page 2";
    EXPECT_TRUE(clickIn(l.row(3)));
    EXPECT_EQ(t().savedPlaceSelected, 8) << "no entry under row 3 of the last page";
    // Row 0 covers x 184 to 611, so a + 44 = 612 is the first pixel outside it.
    EXPECT_TRUE(click(l.a + 44, l.row(0).y));
    EXPECT_EQ(t().savedPlaceSelected, 8) << "right of the row";
    EXPECT_TRUE(clickIn(l.prevArrow));
    // The second press finds the first page already shown and must not go below 0.
    EXPECT_TRUE(clickIn(l.prevArrow));
    EXPECT_EQ(t().savedPlacePage, 0);

    t().savedPlaces = spwPlaces(6, false);
    g->fixSavedPlacePage();
    EXPECT_TRUE(clickIn(l.nextArrow));
    EXPECT_EQ(t().savedPlacePage, 0) << "six entries have no arrows";
    EXPECT_TRUE(link.sent.empty());
}

// The first press arms and the second sends. Anything that may change which place is meant has to
// disarm in between, or the second press could delete a place the player never confirmed.
TEST_F(SavedPlacesClicks, DeleteTakesTwoPressesAndARowClickDisarms) {
    EXPECT_TRUE(clickIn(l.row(2)));
    EXPECT_TRUE(clickIn(l.deleteButton));
    EXPECT_TRUE(t().placeDeleteArmed);
    EXPECT_TRUE(clickIn(l.row(2)));
    EXPECT_FALSE(t().placeDeleteArmed) << "even the same row";
    EXPECT_TRUE(clickIn(l.deleteButton));
    EXPECT_TRUE(link.sent.empty()) << "armed again, not sent";
    EXPECT_TRUE(clickIn(l.deleteButton));
    const std::string name = "곳 3";
    // Row 2 is the place with slot 3. The name's length is in bytes: "곳 3" takes five, three for
    // the syllable and one each for the space and the digit.
    std::vector<uint8_t> want{2, 3, static_cast<uint8_t>(name.size()), 0};
    want.insert(want.end(), name.begin(), name.end());
    EXPECT_EQ(link.sent, std::vector<Packet>{spwFrame(want)});
    EXPECT_FALSE(t().placeDeleteArmed);
    EXPECT_TRUE(t().savedPlacesOpen);

    // The built-in place has no delete button.
    t().savedPlaceSelected = 8;
    // The window still takes the clicks where the button would be, but they must neither arm nor
    // send.
    EXPECT_TRUE(clickIn(l.deleteButton));
    EXPECT_TRUE(clickIn(l.deleteButton));
    EXPECT_FALSE(t().placeDeleteArmed);
    EXPECT_EQ(link.sent.size(), 1u);

    // A new list disarms too.
    t().savedPlaceSelected = 0;
    EXPECT_TRUE(clickIn(l.deleteButton));
    ASSERT_TRUE(t().placeDeleteArmed);
    // This is the step that follows a change of the list, so the disarming sits with the clamping.
    g->fixSavedPlacePage();
    EXPECT_FALSE(t().placeDeleteArmed);
}

TEST_F(SavedPlacesClicks, GoSpendsTheFirstStoneOrShowsEvent123) {
    EXPECT_TRUE(clickIn(l.row(4)));
    // Without a stone nothing is sent and the window stays open, so the player can read the notice
    // and choose again.
    EXPECT_TRUE(clickIn(l.goButton));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->noticeText, "시공문이 없어요");
    EXPECT_TRUE(t().savedPlacesOpen);

    // Five rows reach up to cell 29, so both stones are usable, and the one in the lower cell, 27,
    // must be named.
    g->items.bagRows = 5;
    stone(27, 1);
    stone(29, 4);
    // The bottom left pixel of the button still counts as inside.
    EXPECT_TRUE(click(l.goButton.x, l.goButton.y + l.goButton.h - 1));
    EXPECT_EQ(link.sent, std::vector<Packet>{spwFrame({3, 27, 0, 5})});
    EXPECT_FALSE(t().savedPlacesOpen) << "a sent go closes the window";

    // Nothing selected: the buttons are inert.
    t().savedPlacesOpen = true;
    t().savedPlaces.clear();
    g->fixSavedPlacePage();
    EXPECT_TRUE(clickIn(l.goButton));
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(SavedPlacesClicks, TheNameEntryAndSave) {
    TextField& field = t().placeNameField;
    EXPECT_TRUE(clickIn(l.nameField));
    EXPECT_TRUE(field.focused);
    // This click does two things in order: it takes the focus from the entry, as any place outside
    // the field does, and then presses save, which has no name to send.
    EXPECT_TRUE(clickIn(l.saveButton));
    EXPECT_FALSE(field.focused) << "a click outside the entry";
    EXPECT_TRUE(link.sent.empty()) << "nothing to save";

    field.text = "우물가";
    EXPECT_TRUE(clickIn(l.saveButton));
    const std::string name = "우물가";
    // Three syllables make nine bytes, sent as the length 9, 0.
    std::vector<uint8_t> want{1, static_cast<uint8_t>(name.size()), 0};
    want.insert(want.end(), name.begin(), name.end());
    EXPECT_EQ(link.sent, std::vector<Packet>{spwFrame(want)});
    EXPECT_TRUE(field.text.empty());

    // Sixty of the player's own (the built-in one does not count): no save.
    t().savedPlaces = spwPlaces(60, true);
    field.text = "하나 더";
    EXPECT_TRUE(clickIn(l.saveButton));
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(field.text, "하나 더");

    // The keys are given back to the entry so that closing has a focus to release.
    giveKeys(*g, TextEntry::placeName);
    EXPECT_TRUE(clickIn(l.close));
    EXPECT_FALSE(t().savedPlacesOpen);
    EXPECT_FALSE(field.focused);
    EXPECT_FALSE(t().placeDeleteArmed);
}

// The window covers x 148 to 987 and y 50 to 597, so both points lie outside it. The clicks are
// still taken, so that nothing behind the window reacts to them.
TEST_F(SavedPlacesClicks, TheWindowTakesEveryClick) {
    EXPECT_TRUE(click(5, 5));
    EXPECT_TRUE(click(l.a, 600));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(t().savedPlaceSelected, 0);
}

// --- Frames ---

struct SavedPlacesScreens : WindowFrame, ::testing::WithParamInterface<int> {
    int32_t W = 0;
    SavedPlacesLayout l;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open(GetParam(), 640, true));
        W = ScreenMetrics::width;
        l = savedPlacesLayout(W);
        spwItems(*g);
        g->travel.savedPlaces = spwPlaces(8, true);
        g->travel.savedPlaceSelected = 1;
        g->fixSavedPlacePage();
        g->items.bagRows = 4;
    }
    // Starts a fresh frame and draws this window alone, so the boxes and pixels read afterwards
    // are not those of other windows.
    void drawAlone() {
        startWindowFrame(*g, sdl->renderer);
        g->drawSavedPlaces();
    }
    void save(const std::string& name) {
        saveArtefact(name + "_" + std::to_string(GetParam()) + ".png");
    }
};

TEST_P(SavedPlacesScreens, RowsButtonsAndArrowsRegisterTheirBoxes) {
    // The layout is made from W, so the boxes are compared at the width the test is named for.
    ASSERT_EQ(W, GetParam());
    drawAlone();
    for (int32_t k = 0; k < 6; ++k) EXPECT_NE(drawnBoxAt(l.row(k)), nullptr) << k;
    EXPECT_NE(drawnBoxAt(l.prevArrow), nullptr);
    EXPECT_NE(drawnBoxAt(l.nextArrow), nullptr);
    EXPECT_NE(drawnBoxAt(l.deleteButton), nullptr);
    EXPECT_NE(drawnBoxAt(l.goButton), nullptr);
    EXPECT_NE(drawnBoxAt(l.saveButton), nullptr);

    // The page is set without fixSavedPlacePage, which would turn back to page 0, where the
    // selected entry 1 is.
    g->travel.savedPlacePage = 6;
    drawAlone();
    EXPECT_NE(drawnBoxAt(l.row(2)), nullptr) << "the ninth entry, the built-in place";
    EXPECT_EQ(drawnBoxAt(l.row(3)), nullptr) << "rows stop at the end of the list";

    g->travel.savedPlaceSelected = 8;  // the built-in place
    drawAlone();
    EXPECT_EQ(drawnBoxAt(l.deleteButton), nullptr);
    EXPECT_NE(drawnBoxAt(l.goButton), nullptr);

    g->travel.savedPlaces = spwPlaces(6, false);
    // Needed here: selection 8 lies past the end of six entries and goes to 5, and the page goes
    // back to 0. One full page needs no arrows.
    g->fixSavedPlacePage();
    drawAlone();
    EXPECT_EQ(drawnBoxAt(l.prevArrow), nullptr);
    EXPECT_EQ(drawnBoxAt(l.nextArrow), nullptr);
}

// Colours are not named here. Each button's pixels are compared before and after its condition
// changes, so the test holds whatever shade the kit draws.
TEST_P(SavedPlacesScreens, GoldButtonsFollowTheirRules) {
    drawAlone();
    const std::vector<uint32_t> plainGo = windowPixels(l.goButton), plainSave = windowPixels(l.saveButton),
                                plainDelete = windowPixels(l.deleteButton);
    // Three conditions change at once, one for each button. That is sound because each comparison
    // looks at one button's own rectangle.
    g->items.bag[3] = ItemRecord{950, 2};
    g->travel.placeNameField.text = "우물";
    g->travel.placeDeleteArmed = true;
    drawAlone();
    save("saved_places_gold");
    EXPECT_NE(windowPixels(l.goButton), plainGo) << "gold with a gate stone";
    EXPECT_NE(windowPixels(l.saveButton), plainSave) << "gold with a name";
    EXPECT_NE(windowPixels(l.deleteButton), plainDelete) << "gold while armed";
    const std::vector<uint32_t> goldSave = windowPixels(l.saveButton);

    // 61 entries, one built-in: sixty of the player's own, and the save button is plain although named.
    g->travel.savedPlaces = spwPlaces(60, true);
    drawAlone();
    save("saved_places_full");
    EXPECT_NE(windowPixels(l.saveButton), goldSave);
    // Differing from gold is not enough to prove plain. With the list full, the button must also
    // look the same with and without a name.
    g->travel.placeNameField.text.clear();
    drawAlone();
    const std::vector<uint32_t> fullPlain = windowPixels(l.saveButton);
    g->travel.placeNameField.text = "우물";
    drawAlone();
    EXPECT_EQ(windowPixels(l.saveButton), fullPlain);
}

TEST_P(SavedPlacesScreens, TheSelectedRowStandsOutAndTheLanguagesDraw) {
    drawAlone();
    // The strip is 4 high and starts 40 down in the row, so names of different length cannot cause
    // the difference: what remains is the row's background.
    const Rect strip{l.row(1).x + 150, l.row(1).y + 40, 120, 4};  // below the texts of the row
    const Rect other{l.row(2).x + 150, l.row(2).y + 40, 120, 4};
    EXPECT_NE(windowPixels(strip), windowPixels(other));

    const Rect title{l.a - 200, l.window.y, 400, 60};
    const struct {
        const char* name;
        int32_t language;
        bool traditional;
    } languages[] = {{"ko", 0, false}, {"zh", 1, false}, {"zh_tw", 1, true}};
    std::vector<std::vector<uint32_t>> titles;
    for (const auto& lang : languages) {
        // All three switches are set in every round, since they keep their values from the one
        // before.
        g->language = lang.language;
        g->traditional = lang.traditional;
        g->assets.traditionalOn = lang.traditional ? 1 : 0;
        drawAlone();
        save(std::string("saved_places_") + lang.name);
        titles.push_back(windowPixels(title));
    }
    EXPECT_NE(titles[0], titles[1]);
    // Both frames use language 1, so the difference comes from the conversion and not from another
    // set of texts.
    EXPECT_NE(titles[1], titles[2]) << "时空门 reads 時空門";
}

// Three tests at three widths make nine runs. A layout tied to one width would fail in the others.
INSTANTIATE_TEST_SUITE_P(Widths, SavedPlacesScreens, ::testing::Values(960, 1136, 1600));

}  // namespace
}  // namespace kovrane::test
