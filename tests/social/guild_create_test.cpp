// The guild creation dialog's taps and the mark picker's places, pages and taps.

#include "social/GuildCreate.h"
#include "social/GuildRules.h"
#include "social/MarkPicker.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

// Checks how a tap on the mark picker becomes a kind and a value, and how the creation dialog
// turns taps and typed text into state and packets. The picker tests call free functions with a
// width, a page and the id list, aiming with rects from markPickerLayout. The dialog tests click
// through WindowFixture and then read g->social and link.sent; there the name field is tapped for
// focus before text is typed.
std::vector<int32_t> fortyMarkIds() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 40; ++i) ids.push_back(100 + i);
    return ids;
}

Point inside(Rect r) { return {r.x + 3, r.y + 3}; }

// Cell c's tap rect on any page (the layout of page 0 with enough marks to fill it).
Rect cellTap(int32_t w, int32_t c) {
    return markPickerLayout(w, fortyMarkIds(), 0).cells[static_cast<size_t>(c)].tap;
}

TEST(GuildMarkPicker, FortyIdsMakeFortyOnePlacesOnTwoPages) {
    const auto ids = fortyMarkIds();
    using T = MarkPickerTap;
    const int32_t w = 1136;
    // Page 1 holds places 32..40: cells 0..8; cell 9 and on do nothing.
    const T first = markPickerTap(w, inside(cellTap(w, 0)), 1, ids);
    EXPECT_EQ(first.kind, T::pick);
    EXPECT_EQ(first.value, ids[31]);
    // Place p above 0 shows ids[p - 1]: page 1, cell 8 is place 32 + 8 = 40 and gives ids[39],
    // which is 139.
    const T last = markPickerTap(w, inside(cellTap(w, 8)), 1, ids);
    EXPECT_EQ(last.kind, T::pick);
    EXPECT_EQ(last.value, ids[39]);
    EXPECT_EQ(markPickerTap(w, inside(cellTap(w, 9)), 1, ids).kind, T::nothing);
    EXPECT_EQ(markPickerTap(w, inside(cellTap(w, 31)), 1, ids).kind, T::nothing);
    // Place 0 is "no mark".
    const T none = markPickerTap(w, inside(cellTap(w, 0)), 0, ids);
    EXPECT_EQ(none.kind, T::pick);
    EXPECT_EQ(none.value, 0);
}

TEST(GuildMarkPicker, TapsInTheirOrder) {
    const auto ids = fortyMarkIds();
    using T = MarkPickerTap;
    struct Case {
        int32_t width;
        Rect rect;
        int32_t page;
        T::Kind kind;
        int32_t value;
    };
    // The rects come from page 0 even where the tap is on page 1, so these controls have to keep
    // their places across pages. A page tap's value is the page to show, held at the ends: left on
    // page 0 gives 0, right on page 1 gives 1.
    const Case cases[] = {
        {960, markPickerLayout(960, ids, 0).close, 0, T::close, 0},
        {1136, markPickerLayout(1136, ids, 0).cancel, 1, T::close, 0},
        {1600, markPickerLayout(1600, ids, 0).leftTap, 0, T::page, 0},
        {1600, markPickerLayout(1600, ids, 0).leftTap, 1, T::page, 0},
        {1136, markPickerLayout(1136, ids, 0).rightTap, 0, T::page, 1},
        {1136, markPickerLayout(1136, ids, 0).rightTap, 1, T::page, 1},
        {960, markPickerLayout(960, ids, 0).choose, 0, T::choose, 0},
    };
    for (const Case& c : cases) {
        const T tap = markPickerTap(c.width, inside(c.rect), c.page, ids);
        EXPECT_EQ(tap.kind, c.kind) << c.rect.x;
        EXPECT_EQ(tap.value, c.value) << c.rect.x;
    }
    // At 960 the grid starts at L + 200 = 112 and the close button at L + 828 = 740.
    EXPECT_EQ(cellTap(960, 9), (Rect{204, 211, 92, 92}));
    // Cells are 92 square, eight to a row: cell 9 is column 1, row 1, at 112 + 92 = 204 and 119 +
    // 92 = 211. A left edge belongs to its cell, so 111 misses and 112 picks.
    EXPECT_EQ(markPickerTap(960, {111, 119}, 0, ids).kind, T::nothing);
    EXPECT_EQ(markPickerTap(960, {112, 119}, 0, ids).kind, T::pick);
    EXPECT_EQ(markPickerTap(960, {739, 60}, 0, ids).kind, T::nothing);
    EXPECT_EQ(markPickerTap(960, {740, 60}, 0, ids).kind, T::close);
}

TEST(GuildMarkPicker, OpensOnThePageOfTheCurrentMark) {
    const auto ids = fortyMarkIds();
    // With 32 places to a page, 32 / 32 = 1 and 31 / 32 = 0, so these two marks lie on either side
    // of the page break.
    const MarkPickerStart onSecond = markPickerStart(ids, ids[31]);  // place 32
    EXPECT_EQ(onSecond.choice, ids[31]);
    EXPECT_EQ(onSecond.page, 1);
    const MarkPickerStart onFirst = markPickerStart(ids, ids[30]);  // place 31
    EXPECT_EQ(onFirst.page, 0);
    // An id that isn't in the list falls back to "no mark" on page 0.
    const MarkPickerStart unknown = markPickerStart(ids, 999);
    EXPECT_EQ(unknown.choice, 0);
    EXPECT_EQ(unknown.page, 0);
}

struct GuildCreateTest : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        g->social.guildCreateOpen = 1;
        g->social.guildCreateCost = 50000;
    }
    void at(Rect r) { EXPECT_TRUE(click(r.x + 5, r.y + 5)); }
};

TEST_F(GuildCreateTest, AnEmptyNameSendsNothingAndANameIsSentOnce) {
    const int32_t w = ScreenMetrics::width;
    at(guildCreateNameRect(w));
    EXPECT_EQ(g->social.guildEntryMode, 1);
    EXPECT_TRUE(g->social.guildNameField.focused);
    // OK without a name still drops the focus, hence the second tap on the field before typing.
    at(guildCreateOkRect(w));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(g->social.guildNameField.focused);
    at(guildCreateNameRect(w));
    EXPECT_TRUE(g->onGuildTextEvent(textInput("Wolves")));
    at(guildCreateOkRect(w));
    // After the leading 1 come the length 6 in two bytes, low byte first, and the letters.
    // Comparing the whole list also proves that the first OK added no packet.
    EXPECT_EQ(link.sent, std::vector<Packet>{makePacket(msg::GuildRequest, {1, 6, 0, 'W', 'o', 'l', 'v', 'e', 's'})});
    EXPECT_TRUE(g->social.guildCreateOpen);  // until the server answers
    EXPECT_FALSE(g->social.guildNameField.focused);
}

TEST_F(GuildCreateTest, CancelClosesAndForgetsTheMark) {
    const int32_t w = ScreenMetrics::width;
    g->social.guildCreateMark = 5;
    at(guildCreateNameRect(w));
    at(guildCreateCancelRect(w));
    EXPECT_FALSE(g->social.guildCreateOpen);
    EXPECT_EQ(g->social.guildEntryMode, 0);
    EXPECT_EQ(g->social.guildCreateMark, 0);
    EXPECT_FALSE(g->social.guildNameField.focused);
    EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace kovrane::test
