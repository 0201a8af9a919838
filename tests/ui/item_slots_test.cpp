// The item slot widgets on the software renderer: the kit and mobile looks,
// selection, counts, the name shown while a picture is not made, the window
// variant's byte-cut name, the "+" slot's tap box and the durability bar.

#include "assets/TextFit.h"
#include "core/Notices.h"
#include "items/ItemGrade.h"
#include "tests/ui/kit_fixture.h"
#include "ui/ItemSlots.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Each kit piece gets its own flat colour, so one pixel read back tells which piece was drawn
// there. kPickGold is the exception: no picture is made in it, it is the outline colour expected
// from the widget. kDark is a slot dark enough for text to stand out.
constexpr uint32_t kSelPiece = argb(40, 60, 200), kItemSlot = argb(20, 40, 60), kIcon = argb(200, 0, 200);
constexpr uint32_t kPickGold = argb(255, 190, 40), kDark = argb(10, 10, 10);
constexpr uint32_t kGaugeTrack = argb(70, 70, 70), kLow = argb(200, 30, 30), kWorn = argb(230, 150, 20),
                   kGood = argb(30, 190, 60);

// Two kinds of evidence are read after a draw: pixels through px(), and the fit probe, which keeps
// a record of text ('T', with its string, size and place) and of named boxes ('B'). Tap boxes are
// separate and come from boxes().
struct ItemSlots : KitFixture {
    // Read when the fixture is constructed, so before SetUp() switches the probe on. fitProbe()
    // outlives a single test, and TearDown() needs the earlier setting to put it back.
    bool probeWas = fitProbe().on;

    void SetUp() override {
        KitFixture::SetUp();
        fitProbe().on = true;
        // Records left by earlier drawing would otherwise be counted in the first size check of a
        // test.
        fitProbe().records.clear();
    }
    void TearDown() override {
        fitProbe().records.clear();
        fitProbe().on = probeWas;
        KitFixture::TearDown();
    }

    // Writes the entry stored under id and returns a reference to it, so a second call with the
    // same id changes what earlier references see. Tests pass pic -1 for an item whose name is to
    // be shown in place of a picture. The default maximum of 0 means no durability bar.
    ItemInfo& item(int32_t id, int32_t pic, const std::string& name, int32_t maxDurability = 0) {
        ItemInfo& info = game->data.items[id];
        info.sid = id;
        info.pic = pic;
        info.name = name;
        info.maxDurability = maxDurability;
        return info;
    }
    // The chosen kit without pieces of its own: the mobile look.
    void mobileSlot() {
        // A fatal assertion only returns from the helper it stands in. Callers therefore wrap the
        // helper itself in ASSERT_NO_FATAL_FAILURE, or the test would run on without its pictures.
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/item_slot.png", 32, 32, kItemSlot));
        pieces.clear();
        loadKit();
    }
    // Adds the slot piece to those already registered and loads the kit. It does not clear pieces:
    // a test changing from one look to another must do so first, while one that wants a further
    // piece registers it before this call.
    void kitSlot(uint32_t colour = kWhite) {
        ASSERT_NO_FATAL_FAILURE(kitPiece("hud_potion_slot", colour));
        loadKit();
    }
    // The probe's records of one kind, from the calls since the last reset().
    std::vector<FitProbeRecord> records(uint8_t kind) const {
        // Copies, in drawing order, so a result stays usable after reset() empties the probe, and
        // t[0], t[1] follow the order of the draw calls.
        std::vector<FitProbeRecord> out;
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const FitProbeRecord& r : records('T')) out.push_back(r.text);
        return out;
    }
    // Looks among the probe's named boxes, not the tap boxes: a slot may be noted here while
    // boxes() stays empty.
    bool boxNoted(const std::string& name) const {
        for (const FitProbeRecord& r : records('B'))
            if (r.text == name) return true;
        return false;
    }
    // Starts a fresh observation within one test. Without it, counts of records or tap boxes would
    // include the previous draw, and its pixels could satisfy a colour check.
    void reset() {
        clear();
        fitProbe().records.clear();
        boxes().clear();
    }
    // Finds the pixel with the largest sum of its three colour channels, leaving alpha out. Over a
    // dark slot that is the core of a glyph, where antialiasing has mixed in the least background.
    // On equal sums the first one in row order wins.
    uint32_t brightest(Rect area) const {
        auto sum = [](uint32_t c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
        uint32_t best = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (sum(px(x, y)) > sum(best)) best = px(x, y);
        return best;
    }
    // The match is exact, alpha included, so it suits flat pictures and solid glyph cores. A
    // blended edge pixel of the same ink does not count.
    bool anyPixel(Rect area, uint32_t colour) const {
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (px(x, y) == colour) return true;
        return false;
    }
};

TEST_F(ItemSlots, SelectedKitSlotIsTintedWithoutItsSelectionPieceAndUsesItWhenThere) {
    ASSERT_NO_FATAL_FAILURE(kitSlot());
    // Item id -1 with count 0 is an empty slot, so nothing covers the piece. The piece is white,
    // which makes a tinted pixel equal to the tint itself.
    game->drawItemSlot(Rect{10, 10, 60, 60}, -1, 0, true);
    game->drawItemSlot(Rect{80, 10, 60, 60}, -1, 0, false);
    EXPECT_EQ(px(12, 12), argb(255, 210, 120)) << "hud_potion_slot tinted";
    EXPECT_EQ(px(82, 12), kWhite);
    EXPECT_TRUE(boxes().empty()) << "slots are pressed through the windows' own scopes";

    reset();
    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_potion_slot", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_slot_sel", kSelPiece));
    loadKit();
    game->drawItemSlot(Rect{10, 10, 60, 60}, -1, 0, true);
    game->drawItemSlot(Rect{80, 10, 60, 60}, -1, 0, false);
    EXPECT_EQ(px(12, 12), kSelPiece) << "win_slot_sel untinted";
    // The middle is checked as well as the corner: the selection piece fills the slot and is not
    // just a border.
    EXPECT_EQ(px(40, 40), kSelPiece);
    EXPECT_EQ(px(82, 12), kWhite);
}

TEST_F(ItemSlots, SelectedMobileSlotHasThreeGoldOutlines) {
    ASSERT_NO_FATAL_FAILURE(mobileSlot());
    game->drawItemSlot(Rect{10, 10, 60, 60}, -1, 0, true);
    // The slot covers pixels 10 to 69 both ways, so the three outlines lie at 10, 11, 12 and at
    // 69, 68, 67. Pixel 13 is the first of the slot's own colour, and 70 is already outside.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(px(10 + i, 40), kPickGold) << i;
        EXPECT_EQ(px(69 - i, 40), kPickGold) << i;
        EXPECT_EQ(px(40, 10 + i), kPickGold) << i;
        EXPECT_EQ(px(40, 69 - i), kPickGold) << i;
    }
    EXPECT_EQ(px(13, 40), kItemSlot);
    EXPECT_EQ(px(70, 40), kBlack);

    game->drawItemSlot(Rect{80, 10, 60, 60}, -1, 0, false);
    EXPECT_EQ(px(80, 40), kItemSlot) << "no outline when not selected";
    EXPECT_TRUE(boxNoted("slot"));
}

TEST_F(ItemSlots, OnlySelectedSlotsSetTheSlotAnchor) {
    ASSERT_NO_FATAL_FAILURE(kitSlot());
    game->drawItemSlot(Rect{0, 0, 40, 40}, -1, 0, false);
    ItemRecord record;
    game->drawWindowItemSlot(Rect{50, 0, 40, 40}, &record, false);
    EXPECT_FALSE(game->ui.itemTip.anchorShown);

    // Width and height differ by one, so an anchor that swapped them, or took one for both, would
    // not compare equal.
    game->drawItemSlot(Rect{5, 6, 40, 41}, -1, 0, true);
    EXPECT_TRUE(game->ui.itemTip.anchorShown);
    EXPECT_EQ(game->ui.itemTip.anchorRect, (Rect{5, 6, 40, 41}));

    // Lowered by hand, since the draw above raised it. Otherwise the next check would pass even if
    // the window slot never set the anchor. That slot has no record, so selection alone is enough.
    game->ui.itemTip.anchorShown = false;
    game->drawWindowItemSlot(Rect{50, 60, 44, 44}, nullptr, true);
    EXPECT_TRUE(game->ui.itemTip.anchorShown);
    EXPECT_EQ(game->ui.itemTip.anchorRect, (Rect{50, 60, 44, 44}));
}

// Count texts: not for 1, sized by the look and the slot's width, right-aligned 6 inside the edge.
TEST_F(ItemSlots, CountsAboveOneAreDrawnAtTheLooksSizes) {
    struct Case {
        bool kit;
        int32_t width, count;
        int32_t size;  // 0: no text
    };
    // The kit look changes size between 49 (12) and 50 (14) wide, and the two rows on either side
    // pin that limit. The mobile look keeps 14 even at width 40.
    const Case cases[] = {
        {true, 60, 1, 0}, {true, 60, 2, 14}, {true, 49, 2, 12}, {true, 50, 37, 14},
        {false, 60, 1, 0}, {false, 40, 2, 14},
    };
    for (const Case& c : cases) {
        pieces.clear();
        if (c.kit)
            ASSERT_NO_FATAL_FAILURE(kitSlot(kDark));
        else
            ASSERT_NO_FATAL_FAILURE(mobileSlot());
        reset();
        const Rect slot{100, 40, c.width, 60};
        // The item id is -1, so there is neither name nor picture and a text record can only be
        // the count. It also shows that the count is drawn without an item.
        game->drawItemSlot(slot, -1, c.count, false);
        std::vector<FitProbeRecord> t = records('T');
        if (c.size == 0) {
            EXPECT_TRUE(t.empty()) << c.kit << " " << c.count;
            continue;
        }
        ASSERT_EQ(t.size(), 1u) << c.kit << " " << c.width;
        EXPECT_EQ(t[0].text, std::to_string(c.count));
        EXPECT_EQ(t[0].size, c.size) << c.kit << " " << c.width;
        const float right = t[0].x + t[0].w;
        // The bounds leave room for the gap between a glyph's ink and its advance. For width 60
        // the slot ends at 160, the text is aligned to 154, and the ink may end from 150 to 155.
        EXPECT_LE(right, slot.x + slot.w - 5) << "6 inside the right edge";
        EXPECT_GE(right, slot.x + slot.w - 10);
        EXPECT_GT(t[0].y, slot.y + slot.h / 2) << "in the lower part";
        EXPECT_LE(t[0].y + t[0].h, slot.y + slot.h);
    }
}

TEST_F(ItemSlots, WindowSlotCountSitsOneHigherThanTheKitSlotsAtSize14) {
    ASSERT_NO_FATAL_FAILURE(kitSlot(kDark));
    item(30, -1, "");
    const ItemRecord record{30, 4, 0, 0, 0, {}, 0, 0};
    game->drawItemSlot(Rect{0, 0, 60, 60}, 30, 4, false);
    game->drawWindowItemSlot(Rect{100, 0, 60, 60}, &record, false);
    std::vector<FitProbeRecord> t = records('T');
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].size, 14);
    EXPECT_EQ(t[1].size, 14);
    // The same text at the same size in slots 100 apart must start exactly 100 apart, so the two
    // widgets share their horizontal alignment and differ only in height.
    EXPECT_EQ(t[1].x - t[0].x, 100.0f);
    EXPECT_EQ(t[0].y - t[1].y, 1.0f) << "top y + h - 21 against y + h - 14 - 6";

    // Below 50 wide the kit slot drops to 12; the window slot stays at 14.
    reset();
    game->drawItemSlot(Rect{0, 0, 40, 60}, 30, 4, false);
    game->drawWindowItemSlot(Rect{100, 0, 40, 60}, &record, false);
    t = records('T');
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].size, 12);
    EXPECT_EQ(t[1].size, 14);
}

TEST_F(ItemSlots, PictureNotMadeYetShowsTheNameStartThenThePicture) {
    for (bool kitLook : {true, false}) {
        pieces.clear();
        if (kitLook)
            ASSERT_NO_FATAL_FAILURE(kitSlot());
        else
            ASSERT_NO_FATAL_FAILURE(mobileSlot());
        // Each look gets its own picture number. With a shared one, the second pass would find the
        // picture already made by the first and would never show the name.
        const int32_t pic = kitLook ? 9101 : 9102;
        const std::string name = "items/pic" + std::to_string(pic) + ".png";
        item(7, pic, "가나다라");
        ASSERT_NO_FATAL_FAILURE(solid(name, 16, 16, kIcon));
        game->drawItemSlot(Rect{10, 10, 60, 60}, -1, 0, false);  // the slot's own pictures are made
        reset();
        // This frame's budget of file loads is spent: the picture goes to the decoders.
        const uint64_t budget = game->assets.syncLoadBudget;
        game->assets.syncLoadBudget = 0;
        // One tick used against a budget of 0 leaves no room. With room left, the file written
        // above could be loaded during the draw, and the state without a picture would be missed.
        game->assets.syncLoadTicks = 1;
        game->drawItemSlot(Rect{10, 10, 60, 60}, 7, 1, false);
        game->assets.syncLoadBudget = budget;
        EXPECT_EQ(texts(), std::vector<std::string>{"가나다"}) << kitLook;
        EXPECT_FALSE(anyPixel(Rect{10, 10, 60, 60}, kIcon));

        // A decoder finished it; the next frame shows the picture and no name.
        injectDecoded(game->assets, name, makeSurface(16, 16, [](int, int) { return kIcon; }), true);
        reset();
        // A count of 1 draws no text, so a text record here could only be the name.
        game->drawItemSlot(Rect{10, 10, 60, 60}, 7, 1, false);
        EXPECT_TRUE(texts().empty()) << kitLook;
        if (kitLook) {
            // Inner rect at 0.92: (12, 12, 55, 55), shrunk by 55 / 28 = 1 on every side.
            EXPECT_EQ(px(13, 40), kIcon);
            // The shrunk rect starts at 13 and is 55 - 2 = 53 wide, so 65 is its last pixel. At 12
            // and 66 the white slot shows again.
            EXPECT_EQ(px(65, 65), kIcon);
            EXPECT_EQ(px(12, 40), kWhite);
            EXPECT_EQ(px(66, 40), kWhite);
        } else {
            // (x + w/6, y + h/6, 2w/3, 2h/3) = (20, 20, 40, 40)
            EXPECT_EQ(px(20, 40), kIcon);
            EXPECT_EQ(px(59, 59), kIcon);
            EXPECT_EQ(px(19, 40), kItemSlot);
            EXPECT_EQ(px(60, 40), kItemSlot);
        }
    }
}

TEST_F(ItemSlots, NameCutsKeepWholeCharacters) {
    struct Case {
        const char* text;
        const char* sixBytes;
        const char* threeChars;
    };
    // A Hangul syllable takes three bytes in UTF-8. "+3검" is 1 + 1 + 3 = 5 bytes and fits whole.
    // "a가나" is 7, and cutting at 6 would split the last syllable, so the cut falls back to 4
    // bytes. The character cut counts the same string as three and keeps it.
    const Case cases[] = {
        {"+3검", "+3검", "+3검"},
        {"가나다", "가나", "가나다"},
        {"가나다라", "가나", "가나다"},
        {"a가나", "a가", "a가나"},
        {"abcdefgh", "abcdef", "abc"},
        {"ab가", "ab가", "ab가"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutUtf8(c.text, 6), c.sixBytes) << c.text;
        EXPECT_EQ(utf8FirstChars(c.text, 3), c.threeChars) << c.text;
    }
}

TEST_F(ItemSlots, WindowSlotShowsSixBytesOfNameInWhiteWhileKitSlotShowsThreeCharactersInGrey) {
    ASSERT_NO_FATAL_FAILURE(kitSlot(kDark));
    item(21, -1, "+3검");
    item(22, -1, "가나다");
    item(23, -1, "가나다라마");
    // Counts of 1 add no text, so the three records expected below are exactly the three names.
    const ItemRecord sword{21, 1, 0, 0, 0, {}, 0, 0}, three{22, 1, 0, 0, 0, {}, 0, 0};
    game->drawWindowItemSlot(Rect{0, 0, 70, 60}, &sword, false);
    game->drawWindowItemSlot(Rect{80, 0, 70, 60}, &three, false);
    game->drawItemSlot(Rect{160, 0, 70, 60}, 23, 1, false);
    std::vector<FitProbeRecord> t = records('T');
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "+3검");
    EXPECT_EQ(t[1].text, "가나");
    EXPECT_EQ(t[2].text, "가나다");
    EXPECT_EQ(t[0].size, 13);
    EXPECT_EQ(t[1].size, 13);
    // Over the dark slot the brightest pixel of each name shows its colour, up to antialiasing.
    const uint32_t white = brightest(Rect{80, 0, 70, 60}), grey = brightest(Rect{160, 0, 70, 60});
    EXPECT_GT(white & 0xFF, 240u) << "white name";
    // Equal red and blue mean a neutral white. The grey name has 15 more blue than red, of which
    // the check below asks for 10, leaving some room for blending.
    EXPECT_EQ(white & 0xFF, (white >> 16) & 0xFF);
    EXPECT_LE((grey >> 16) & 0xFF, 222u) << "(220, 225, 235) name";
    EXPECT_GE((grey & 0xFF) - ((grey >> 16) & 0xFF), 10u);
    // Centred: the ink's middle lies near the slot's middle.
    EXPECT_NEAR(t[1].x + t[1].w / 2, 80 + 35, 3);
}

TEST_F(ItemSlots, WindowSlotWithoutCountOrRecordIsEmpty) {
    ASSERT_NO_FATAL_FAILURE(kitSlot());
    item(8, 9103, "돌");
    ASSERT_NO_FATAL_FAILURE(solid("items/pic9103.png", 16, 16, kIcon));
    // The first record names an item that has a picture, yet its count of 0 makes the slot empty.
    // The item id alone does not decide it.
    const ItemRecord none{8, 0, 0, 0, 0, {}, 0, 0}, some{8, 3, 0, 0, 0, {}, 0, 0};

    game->drawWindowItemSlot(Rect{10, 10, 60, 60}, &none, false);
    game->drawWindowItemSlot(Rect{80, 10, 60, 60}, nullptr, false);
    EXPECT_EQ(px(40, 40), kWhite);
    EXPECT_EQ(px(110, 40), kWhite);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(boxNoted("slot")) << "the window slot notes no slot box";

    game->drawWindowItemSlot(Rect{150, 10, 60, 60}, &some, false);
    // Read at row 30, in the upper half of the slot, where the count in the lower part cannot
    // cover the picture.
    EXPECT_EQ(px(180, 30), kIcon);
    EXPECT_EQ(texts(), std::vector<std::string>{"3"});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ItemSlots, WindowSlotFallsBackToTheItemSlotWithoutTheKitPiece) {
    ASSERT_NO_FATAL_FAILURE(mobileSlot());
    const ItemRecord emptyWithCount{-1, 5, 0, 0, 0, {}, 0, 0};
    game->drawWindowItemSlot(Rect{10, 10, 60, 60}, &emptyWithCount, true);
    EXPECT_EQ(px(13, 40), kItemSlot);
    EXPECT_EQ(px(10, 40), kPickGold) << "the mobile look's selection";
    // The noted box proves the path: the window slot's own drawing notes none, the plain slot in
    // the mobile look does.
    EXPECT_TRUE(boxNoted("slot"));
    EXPECT_EQ(texts(), std::vector<std::string>{"5"}) << "the record's count, as the plain slot gets it";
}

TEST_F(ItemSlots, PlusSlotDarkensTheSlotAndRegistersOneTapBox) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 1, 1)));
    ASSERT_NO_FATAL_FAILURE(kitSlot());
    ASSERT_TRUE(game->hasWinPanel());
    const Rect rect{20, 30, 60, 64};
    game->plusSlotButton(rect);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, rect);
    EXPECT_EQ(boxes()[0].hitRect, rect);
    EXPECT_EQ(boxes()[0].flags, 0);
    // A point near the corner, away from the "+" in the middle, so only the slot and its shade are
    // read. Black at alpha 150 leaves 255 - 150 = 105 of white.
    uint32_t shade = px(22, 32);
    EXPECT_NEAR(static_cast<int>((shade >> 16) & 0xFF), 105, 1) << "white under black at alpha 150";
    EXPECT_EQ((shade >> 16) & 0xFF, shade & 0xFF);
    std::vector<FitProbeRecord> t = records('T');
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "+");
    EXPECT_EQ(t[0].size, 24);
    EXPECT_TRUE(anyPixel(rect, argb(178, 188, 202)));

    // Without the window look: the mobile slot picture, darkened.
    pieces.clear();
    ASSERT_NO_FATAL_FAILURE(mobileSlot());
    reset();
    game->plusSlotButton(rect);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, rect);
    shade = px(22, 32);
    // The slot's green is 40. Under a shade of alpha 150 it would be about 40 x 105 / 255 = 16, so
    // the bounds tell a darkened picture from both the bare one and plain black.
    EXPECT_LT((shade >> 8) & 0xFF, 40u);
    EXPECT_GT((shade >> 8) & 0xFF, 10u) << "item_slot's green under the shade";
}

// Calls drawDurabilityBar() directly, with no slot beneath, so pixels outside the bar and the
// grade frame stay at the background colour.
struct Durability : ItemSlots {
    void duraKit() {
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_dura_track", kGaugeTrack));
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_dura_low", kLow));
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_dura_worn", kWorn));
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_dura_good", kGood));
        loadKit();
    }
    // Item 40 with a count of 1, the id the tests here also give to item(). The third value is the
    // durability and the fifth the grade; grade 0 draws no frame.
    static ItemRecord record(int32_t durability, int32_t grade = 0) {
        return ItemRecord{40, 1, durability, 0, grade, {}, 0, 0};
    }
};

// Slot (0, 0, 64, 64): track (6, 54, 52, 5); fill cut at (7, 54, f, 5), f = lround(r x 50).
TEST_F(Durability, KitBarChoosesThePieceByRatioAndCutsItAtTheRatio) {
    ASSERT_NO_FATAL_FAILURE(duraKit());
    const ItemInfo& info = item(40, -1, "갑옷", 100);
    struct Case {
        int32_t durability;
        uint32_t fill;  // kGaugeTrack: track only
        int32_t length;
    };
    // With a maximum of 100 the durability is the percentage. 20 is still low and 50 still worn,
    // so both limits belong to the lower piece. 15 gives 7.5 and 51 gives 25.5, both rounded up,
    // and 150 is held at the full 50 pixels.
    const Case cases[] = {
        {0, kGaugeTrack, 0}, {15, kLow, 8}, {20, kLow, 10}, {30, kWorn, 15},
        {50, kWorn, 25}, {51, kGood, 26}, {80, kGood, 40}, {150, kGood, 50},
    };
    for (const Case& c : cases) {
        reset();
        drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, record(c.durability));
        // The track spans 6 to 57 and the fill at most 7 to 56, so one track pixel remains at each
        // end even when the bar is full.
        EXPECT_EQ(px(6, 56), kGaugeTrack) << c.durability;
        EXPECT_EQ(px(57, 56), kGaugeTrack) << c.durability;
        EXPECT_EQ(px(20, 54), kGaugeTrack) << "the fill is drawn from row 55";
        EXPECT_EQ(px(20, 58), kGaugeTrack) << c.durability;
        EXPECT_EQ(px(20, 59), kBlack) << c.durability;
        EXPECT_EQ(px(7, 56), c.fill) << c.durability;
        if (c.length > 0) {
            EXPECT_EQ(px(7 + c.length - 1, 55), c.fill) << c.durability;
            EXPECT_EQ(px(7 + c.length - 1, 57), c.fill) << c.durability;
            EXPECT_EQ(px(7 + c.length, 56), kGaugeTrack) << c.durability;
        }
        EXPECT_EQ(px(4, 4), kBlack) << "no grade, no frame";
        EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer)) << "no clip before, none after";
    }
}

TEST_F(Durability, FillRespectsTheClipInForceAndRestoresIt) {
    ASSERT_NO_FATAL_FAILURE(duraKit());
    const ItemInfo& info = item(40, -1, "갑옷", 100);
    SDL_Rect clip{0, 0, 20, 64};
    SDL_RenderSetClipRect(sdl.renderer, &clip);
    // The fill of 40 pixels would reach from 7 to 46. It has to be cut by the caller's clip too:
    // replacing that clip with its own would paint past 19, and not putting it back would change
    // what is drawn next.
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, record(80));
    EXPECT_EQ(px(19, 56), kGood);
    EXPECT_EQ(px(20, 56), kBlack);
    SDL_Rect after{};
    ASSERT_TRUE(SDL_RenderIsClipEnabled(sdl.renderer));
    SDL_RenderGetClipRect(sdl.renderer, &after);
    EXPECT_TRUE(SDL_RectEquals(&after, &clip));

    // A clip the fill does not meet: the track shows, the fill does not, the clip stays.
    reset();
    SDL_Rect right{40, 0, 24, 64};
    SDL_RenderSetClipRect(sdl.renderer, &right);
    // Half of the durability fills 7 to 31, wholly left of the clip that starts at 40.
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, record(50));
    EXPECT_EQ(px(45, 56), kGaugeTrack);
    EXPECT_FALSE(anyPixel(Rect{0, 0, 64, 64}, kWorn));
    SDL_RenderGetClipRect(sdl.renderer, &after);
    EXPECT_TRUE(SDL_RectEquals(&after, &right));
    SDL_RenderSetClipRect(sdl.renderer, nullptr);
}

TEST_F(Durability, NoBarBelowMaximumTwoButTheGradeFrameStays) {
    ASSERT_NO_FATAL_FAILURE(duraKit());
    for (int32_t maximum : {0, 1}) {
        reset();
        const ItemInfo& info = item(40, -1, "반지", maximum);
        // Grade 3 gives a yellow frame, one pixel thick with corners at (4, 4) and (59, 59). It
        // does not depend on the bar, so an item without durability still shows its grade.
        drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, record(1, 3));
        EXPECT_EQ(px(4, 4), argb(255, 255, 0)) << maximum;
        EXPECT_EQ(px(59, 59), argb(255, 255, 0)) << maximum;
        EXPECT_EQ(px(5, 5), kBlack);
        EXPECT_FALSE(anyPixel(Rect{0, 50, 64, 14}, kGaugeTrack)) << maximum;
    }
}

TEST_F(Durability, NothingWithoutItemInfoOrForAnEmptyRecord) {
    ASSERT_NO_FATAL_FAILURE(duraKit());
    const ItemInfo& info = item(40, -1, "갑옷", 100);
    // Grade 3 and durability 80 would show both frame and bar if drawn. The three calls share one
    // area with no reset between them, so the checks at the end cover them together.
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, nullptr, record(80, 3));
    ItemRecord noCount = record(80, 3);
    noCount.count = 0;
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, noCount);
    ItemRecord noItem = record(80, 3);
    noItem.itemId = -1;
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, noItem);
    EXPECT_FALSE(anyPixel(Rect{0, 0, 64, 64}, kGaugeTrack));
    EXPECT_EQ(px(4, 4), kBlack);
}

TEST_F(Durability, PlainBarWithoutTheKitTrack) {
    game->ui.kit.load(game->assets, sdl.renderer);
    const ItemInfo& info = item(40, -1, "갑옷", 100);
    // A mid grey background tells a translucent black bar from untouched pixels: black at alpha
    // 200 leaves about 100 x 55 / 255 = 21.
    SDL_SetRenderDrawColor(sdl.renderer, 100, 100, 100, 255);
    SDL_RenderClear(sdl.renderer);
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 0, 64, 64}, &info, record(15));
    drawDurabilityBar(game->ui.kit, sdl.renderer, Rect{0, 64, 64, 64}, &info, record(80));
    // r = 0.15: trunc(7.5) = 7 red pixels on rows 56..58.
    EXPECT_EQ(px(7, 56), argb(255, 80, 60));
    // The plain bar truncates where the kit bar rounds, so 15 of 100 fills 7 pixels here, 7 to 13,
    // against 8 there.
    EXPECT_EQ(px(13, 58), argb(255, 80, 60));
    uint32_t under = px(14, 57);
    EXPECT_LT(under & 0xFF, 40u) << "the black bar at alpha 200";
    EXPECT_EQ((under >> 16) & 0xFF, under & 0xFF);
    EXPECT_EQ(px(14, 55), argb(100, 100, 100));
    EXPECT_EQ(px(14, 59), argb(100, 100, 100));
    EXPECT_EQ(px(57, 57), argb(100, 100, 100));
    // r = 0.8: 40 green pixels.
    EXPECT_EQ(px(46, 64 + 57), argb(90, 220, 120));
    EXPECT_NE(px(47, 64 + 57), argb(90, 220, 120));
}

TEST(ItemGrade, ColoursByGrade) {
    struct Case {
        int32_t grade;
        uint32_t colour;
    };
    // Grades without a colour of their own are white, and so are values outside the range, such as
    // -1 and 16.
    const Case cases[] = {
        {1, packTextColor(255, 90, 255)},   {8, packTextColor(255, 90, 255)},   {10, packTextColor(255, 90, 255)},
        {2, packTextColor(120, 120, 255)},  {11, packTextColor(120, 120, 255)}, {15, packTextColor(120, 120, 255)},
        {3, packTextColor(255, 255, 0)},    {12, packTextColor(255, 255, 0)},   {4, packTextColor(255, 255, 180)},
        {5, packTextColor(171, 255, 110)},  {9, packTextColor(0, 255, 246)},    {14, packTextColor(181, 106, 255)},
        {0, packTextColor(255, 255, 255)},  {6, packTextColor(255, 255, 255)},  {7, packTextColor(255, 255, 255)},
        {13, packTextColor(255, 255, 255)}, {16, packTextColor(255, 255, 255)}, {-1, packTextColor(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(itemGradeColor(c.grade), c.colour) << c.grade;
    // Text colours are packed with red in the low byte, whereas pixels read back have blue there.
    // A value from itemGradeColor() therefore cannot be compared directly with px() or argb().
    EXPECT_EQ(itemGradeColor(3) & 0xFF, 255u) << "red in the low byte";
    EXPECT_EQ(itemGradeColor(9) & 0xFF, 0u);
    EXPECT_EQ(itemGradeColor(9) >> 24, 255u) << "opaque";
}

}  // namespace
}  // namespace kovrane::test
