// The nearby attackable players list: pages, steady order, names and colours as plain rules, then
// the list drawn by a headless game with players around the own character, and its taps.

#include "assets/Text.h"
#include "control/PkRules.h"
#include "hud/HudLayout.h"
#include "hud/HudSolverMath.h"
#include "hud/NearbyPlayers.h"
#include "tests/hud/hud_support.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>

namespace kovrane {
namespace {

// With six rows' room, seven players leave one row for "more" and five for names, so 7 / 5 rounds
// up to two pages. Page 1 starts at 5, shows 2 and draws 3 rows.
TEST(NearbyRules, PagesOfAPieceOf68By126) {
    struct Case {
        Rect piece;
        // n and page go in, and page may lie past the end. The next line holds the results, where
        // shown counts the players on the page and drawn adds the "more" row.
        int32_t n, page;
        int32_t pad, rowH, fit, perPage, pages, wantPage, first, shown, drawn;
        const char* label;  // of the "more" row, "" without one
    } cases[] = {
        {{0, 0, 68, 126}, 6, 0, 3, 20, 6, 6, 1, 0, 0, 6, 6, ""},
        {{0, 0, 68, 126}, 7, 0, 3, 20, 6, 5, 2, 0, 0, 5, 6, "+2  ▼"},
        {{0, 0, 68, 126}, 7, 1, 3, 20, 6, 5, 2, 1, 5, 2, 3, "▲"},
        {{0, 0, 68, 126}, 7, 2, 3, 20, 6, 5, 2, 0, 0, 5, 6, "+2  ▼"},  // past the last page: back to 0
        {{0, 0, 68, 126}, 17, 1, 3, 20, 6, 5, 4, 1, 5, 5, 6, "+7  ▼"},
        {{0, 0, 68, 126}, 1, 0, 3, 20, 6, 6, 1, 0, 0, 1, 1, ""},
        {{0, 0, 136, 252}, 7, 0, 6, 40, 6, 5, 2, 0, 0, 5, 6, "+2  ▼"},  // s = 2
        {{0, 0, 68, 66}, 4, 0, 3, 20, 3, 2, 2, 0, 0, 2, 3, "+2  ▼"},
        {{0, 0, 68, 30}, 3, 0, 3, 20, 2, 1, 3, 0, 0, 1, 2, "+2  ▼"},  // fit is at least 2
        {{0, 0, 68, 400}, 6, 0, 3, 20, 6, 6, 1, 0, 0, 6, 6, ""},      // and at most 6
    };
    for (const Case& c : cases) {
        const hud::NearbyPage p = hud::nearbyPage(c.piece, c.n, c.page);
        const std::string why = std::to_string(c.piece.w) + "x" + std::to_string(c.piece.h) + " n " +
                                std::to_string(c.n) + " page " + std::to_string(c.page);
        EXPECT_EQ(p.pad, c.pad) << why;
        EXPECT_EQ(p.rowH, c.rowH) << why;
        EXPECT_EQ(p.fit, c.fit) << why;
        EXPECT_EQ(p.perPage, c.perPage) << why;
        EXPECT_EQ(p.pages, c.pages) << why;
        EXPECT_EQ(p.page, c.wantPage) << why;
        EXPECT_EQ(p.first, c.first) << why;
        EXPECT_EQ(p.shown, c.shown) << why;
        EXPECT_EQ(p.drawn, c.drawn) << why;
        // The expected label doubles as the expected flag. The label is compared only where the
        // row exists, so rows with "" leave the text for a missing row untested.
        EXPECT_EQ(p.more, *c.label != 0) << why;
        if (p.more) {
            EXPECT_EQ(hud::nearbyMoreLabel(p, c.n), c.label) << why;
        }
        // The panel shrinks and grows with the drawn rows, not with the piece: three rows give 2 *
        // 3 + 20 * 3 = 66, while the 30 high piece with its minimum of two rows gets 46.
        EXPECT_EQ(p.panel, (Rect{0, 0, c.piece.w, 2 * c.pad + c.rowH * c.drawn})) << why;
    }
}

// Without a re-sort, players still present keep their old places and the others follow in sorted
// order. From {5, 3} and {7, 3, 4, 5}, first 5 and 3 stay, then 7 and 4 are appended, although 7
// is the nearest.
TEST(NearbyRules, OrderStaysBetweenResorts) {
    struct Case {
        const char* why;
        std::vector<int32_t> old, sorted;
        bool resort;
        std::vector<int32_t> want;
    } cases[] = {
        {"kept as it was", {5, 3, 9}, {3, 5, 9}, false, {5, 3, 9}},
        {"a leaver goes at once", {5, 3, 9}, {3, 9}, false, {3, 9}},
        {"newcomers at the bottom in distance order", {5, 3}, {7, 3, 4, 5}, false, {5, 3, 7, 4}},
        {"a re-sort takes the distance order", {5, 3, 9}, {3, 9, 5}, true, {3, 9, 5}},
        {"from nothing", {}, {2, 1}, false, {2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(hud::steadyNearbyOrder(c.old, c.sorted, c.resort), c.want) << c.why;
}

// The colour depends on the four bits from bit 20 up. Bits set below and above them must not
// change it, and the values 3, 9 and 15 share one colour.
TEST(NearbyRules, ClassColours) {
    struct Case {
        uint32_t appearance, colour;
    } cases[] = {
        {0u, packTextColor(255, 244, 104)},
        {1u << 20, packTextColor(104, 204, 239)},
        {2u << 20 | 1u << 24 | 0xFFFFu, packTextColor(255, 140, 186)},
        {3u << 20, packTextColor(170, 211, 114)},
        {9u << 20, packTextColor(170, 211, 114)},
        {15u << 20 | 0xF0000000u, packTextColor(170, 211, 114)},
    };
    for (const Case& c : cases) EXPECT_EQ(hud::nearbyClassColour(c.appearance), c.colour) << std::hex << c.appearance;
}

// The own character at the origin with the camera on it, PK mode on, the piece moved to
// (100, 58, 68, 126) at UI scale 1.
struct NearbyList : test::KitFixture {
    NearbyList() : KitFixture(960, 640) {}
    static constexpr int32_t own = 1;
    // Read when the fixture is constructed, before SetUp forces the touch layout, so TearDown can
    // give the global back its earlier value.
    uint8_t savedPc = pcLayout;

    void SetUp() override {
        KitFixture::SetUp();
        // Layout and solver state are global and outlive a test, so they are reset here and again
        // in TearDown. This must come before the placement at the end of SetUp, which the reset
        // would otherwise undo.
        hud::resetLayoutState();
        hud::resetSolvers();
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1.0f;
        pcLayout = 0;
        game->screen = 3;
        // Later steps add to this clock. In the paging test the draws come at 50, 50.5 and 51.1,
        // so only the last one is a full second after the first sort.
        game->now = 50;
        game->cameraX = game->cameraY = 0;
        game->ownId = own;
        put(own, 0, 0);
        game->control.pkMode = true;
        // The offsets count from the safe area's top left corner. Its top edge lies at 8 here, so
        // a stored y of 50 puts the piece at 58.
        HudLayout::placement(0, HudLayout::pieceIndex("pknear")) = HudPlacement{true, 0, 0, 100, 50, 1.0f, false};
    }
    void TearDown() override {
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = savedPc;
        KitFixture::TearDown();
    }
    // Adds a living player at full health, or overwrites the one with the same id. The returned
    // reference lets a test change one property, such as hp or kind, so that this property alone
    // decides whether the entity is listed.
    Entity& put(int32_t id, float x, float y, uint32_t appearance = 0, const std::string& name = "P") {
        Entity& e = game->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = KindPlayer;
        e.drawnX = x;
        e.drawnY = y;
        e.hp = e.maxHp = 100;
        e.lookId = appearance;
        e.name = name;
        return e;
    }
    void draw() {
        clear();
        game->drawNearbyPlayers();
    }
    const NearbyListState& list() const { return game->hud.nearbyList; }
    // Only the first visibleRows entries belong to the last draw. The "more" row is among them
    // with the id -1.
    std::vector<int32_t> rowIds() const {
        return {list().rowIds.begin(), list().rowIds.begin() + list().visibleRows};
    }
    // A pixel of text drawn in this packed colour: the text is antialiased over the panel, so its
    // pixels keep the colour's proportions rather than its values.
    bool ofColour(uint32_t pixel, uint32_t packed) const {
        // The two formats differ: a packed text colour has red in its low byte, a canvas pixel has
        // red in bits 16 to 23. Both arrays are put in red, green, blue order.
        const float c[3] = {float(packed & 255), float((packed >> 8) & 255), float((packed >> 16) & 255)};
        const float p[3] = {float((pixel >> 16) & 255), float((pixel >> 8) & 255), float(pixel & 255)};
        // Dividing by the largest channel cancels the brightness. A half covered pixel of (104,
        // 204, 239) over black is about (52, 102, 120), and both give close to 0.43, 0.85 and 1.
        // The packed colour must not be black, or this would divide by zero.
        const float cm = std::max({c[0], c[1], c[2]}), pm = std::max({p[0], p[1], p[2]});
        // In dark pixels rounding and the panel's own tint outweigh the text's proportions. The
        // limit also keeps pm from being zero in the division.
        if (pm < 60) return false;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(p[i] / pm - c[i] / cm) > 0.12f) return false;
        return true;
    }
    int pixelsOf(const Rect& r, uint32_t packed) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += ofColour(px(x, y), packed);
        return n;
    }
    // The rectangles come from the last draw, so a test must draw before it aims at a row that has
    // changed.
    Point centre(int32_t row) const {
        const Rect r = list().rowRects[static_cast<size_t>(row)];
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST_F(NearbyList, SixPlayersFitSevenGetAMoreRowAndItsTapsTurnThePages) {
    for (int32_t i = 0; i < 6; ++i) put(10 + i, 0.5f + static_cast<float>(i), 0.5f);
    draw();
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{10, 11, 12, 13, 14, 15})) << "nearest first";
    EXPECT_EQ(list().panelRect, (Rect{100, 58, 68, 126}));
    // Rows are inset by the padding of 3 on both sides: x is 100 + 3, the first y is 58 + 3 and
    // the width is 68 - 6.
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(list().rowRects[static_cast<size_t>(k)], (Rect{103, 61 + 20 * k, 62, 20})) << k;
    ASSERT_EQ(boxes().size(), 6u) << "one tap box per row";
    // The box grows sideways only, from 103 to 97 and from 62 to 74 wide. Its height stays 20, so
    // neighbouring rows do not overlap.
    EXPECT_EQ(boxes()[0].hitRect, (Rect{97, 61, 74, 20})) << "6 units more on each side";

    put(16, 0.2f, 0.2f);  // the nearest, but new: appended until the next re-sort
    game->now += 0.5f;
    boxes().clear();
    draw();
    // Seven players no longer fit, so the sixth row turns from player 15 into the "more" row.
    // Player 15 moves to the next page together with the new 16.
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{10, 11, 12, 13, 14, -1}));
    EXPECT_TRUE(game->tapNearbyList(centre(5)));
    // The tap changes the page number at once, but the row ids and rectangles follow only with the
    // next draw.
    EXPECT_EQ(list().page, 1);
    draw();
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{15, 16, -1}));
    EXPECT_EQ(list().panelRect, (Rect{100, 58, 68, 66}));
    EXPECT_TRUE(game->tapNearbyList(centre(2)));
    draw();
    EXPECT_EQ(list().page, 0) << "past the last page: the first";
    // front() on an empty vector is undefined, so the test has to stop here if no row was drawn.
    ASSERT_FALSE(rowIds().empty());
    EXPECT_EQ(rowIds().front(), 10);

    game->now += 0.6f;  // a second after the last re-sort
    draw();
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{16, 10, 11, 12, 13, -1}));
}

TEST_F(NearbyList, WhoIsListedAndInWhatOrder) {
    put(20, 3, 0);
    put(21, 1, 0);
    put(22, 2, 0);                      // own guild: after everyone else
    put(23, 0.5f, 0);                   // green-flagged guild tag: never
    put(24, 300, 0);                    // off the screen
    put(25, 1.5f, 0).hp = 0;            // dead: not attackable
    // Nearer than any listed player and otherwise built like one, so only its kind can keep it
    // out.
    Entity& npc = put(26, 0.7f, 0);
    npc.kind = KindNpc;
    game->social.guildId = 7;
    game->social.guildTags[22].guildId = 7;
    game->social.guildTags[23].highlight = true;
    // A guild tag alone does not move a player back: 20 belongs to another guild and keeps its
    // place among the rest.
    game->social.guildTags[20].guildId = 8;
    draw();
    // By distance alone the order would be 21, 22, 20. The own guild's 22 drops behind 20 although
    // it stands nearer.
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{21, 20, 22}));

    game->entities.erase(21);  // leaves: gone at once, within the second
    game->now += 0.1f;
    draw();
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{20, 22}));
}

// The "-crowd" mode's made-up players stand round the own character; only the real one is listed.
TEST_F(NearbyList, MadeUpPlayersAreNeverListed) {
    game->noPrefetch = true;
    game->crowdCount = 40;
    game->streamClockMs = 0;
    game->spawnCrowd();
    // Without this check the test would also pass when no crowd was made, since there would be
    // nothing to leave out.
    ASSERT_TRUE(game->crowdMade);
    put(20, 1, 0);
    draw();
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{20}));
}

TEST_F(NearbyList, MoreMenuHidesTheListAndLeavingPkClearsIt) {
    for (int32_t i = 0; i < 8; ++i) put(30 + i, 0.5f + 0.5f * static_cast<float>(i), 0);
    draw();
    // With eight players the sixth row is the "more" row, so this tap turns to page 1 and picks
    // nobody.
    game->tapNearbyList(centre(5));
    game->hud.moreMenuOpen = true;
    draw();
    EXPECT_EQ(list().visibleRows, 0);
    EXPECT_EQ(list().panelRect, Rect{});
    EXPECT_EQ(list().page, 1) << "the page waits for the menu to close";
    EXPECT_EQ(list().order.size(), 8u);
    EXPECT_FALSE(game->tapNearbyList(centre(0))) << "taps pass through";

    game->hud.moreMenuOpen = false;
    // Leaving PK mode drops the order and the page, while the open menu only stopped the drawing
    // and kept both.
    game->control.pkMode = false;
    draw();
    EXPECT_EQ(list().visibleRows, 0);
    EXPECT_TRUE(list().order.empty());
    EXPECT_EQ(list().page, 0);
    // Neither tap chose a player: the first landed on the "more" row, the second was not taken.
    EXPECT_EQ(game->control.targetId, 0);
}

TEST_F(NearbyList, TargetRowIsMarkedAndNamesTakeTheirColours) {
    const uint32_t classOne = packTextColor(104, 204, 239);
    put(40, 1, 0, 1u << 20, "WWWW");
    put(41, 2, 0, 1u << 20, "WWWW");
    game->control.targetId = 41;
    game->control.pkStates[40].levelDiff = -5;  // five or fewer listed: the class colour stays
    draw();
    ASSERT_EQ(rowIds(), (std::vector<int32_t>{40, 41}));
    const Rect row0 = list().rowRects[0], row1 = list().rowRects[1];
    // The bar is read at the row's left edge, half way down its height of 20, in both rows for
    // comparison.
    const uint32_t bar1 = px(row1.x, row1.y + 10), bar0 = px(row0.x, row0.y + 10);
    EXPECT_GT((bar1 >> 16) & 255, 200u) << "the target's bar is red";
    EXPECT_LT((bar1 >> 8) & 255, 120u);
    EXPECT_NE(bar0, bar1) << "only the target row";
    ASSERT_GT(pixelsOf(row0, classOne), 0) << "a font is needed";
    game->control.pkStates[40].hitFlash = 1;  // a hit flash wins over the class colour
    game->control.pkStates[40].flashUntil = game->now - 0.4f;
    draw();
    // The flash colour depends on the clock, so the expected value must use the same time as the
    // draw.
    EXPECT_GT(pixelsOf(row0, pkFlashColour(game->now)), 0);
    EXPECT_EQ(pixelsOf(row0, classOne), 0);
    // The flash has to end here, or it would go on covering the level colour checked below.
    game->control.pkStates[40].hitFlash = 0;

    // Four more players make six, which passes the limit of five for the class colour and still
    // fits without a "more" row.
    for (int32_t i = 0; i < 4; ++i) put(42 + i, 3 + static_cast<float>(i), 0, 1u << 20, "WWWW");
    game->now += 1;
    draw();
    const uint32_t red = levelDiffColour(-5, classOne);
    EXPECT_GT(pixelsOf(list().rowRects[0], red), 0) << "more than five: the level colour";
    EXPECT_EQ(pixelsOf(list().rowRects[0], classOne), 0);
    // Row 2 is player 42, for whom no level difference was set.
    EXPECT_GT(pixelsOf(list().rowRects[2], classOne), 0) << "no level class: the class colour";
}

TEST_F(NearbyList, LongNamesEndInAnEllipsisInsideTheRow) {
    put(50, 1, 0, 0, std::string(60, 'W'));
    draw();
    ASSERT_EQ(list().visibleRows, 1);
    const Rect row = list().rowRects[0];
    int right = -1;
    for (int y = row.y; y < row.y + row.h; ++y)
        for (int x = row.x; x < row.x + row.w + 40; ++x)
            if (ofColour(px(x, y), packTextColor(255, 244, 104))) right = std::max(right, x);
    // With no text found, right stays -1 and the check below would pass without proving anything.
    ASSERT_GE(right, 0);
    EXPECT_LT(right, row.x + row.w) << "cut to the row";
}

TEST_F(NearbyList, HiddenPieceDrawsNothingButKeepsTheOrder) {
    put(60, 1, 0);
    // Only the flag changes, so the place set in SetUp remains. The order is still worked out, but
    // no row and no tap box appears.
    HudLayout::placement(0, HudLayout::pieceIndex("pknear")).gone = true;
    draw();
    EXPECT_EQ(list().visibleRows, 0);
    EXPECT_EQ(list().order, (std::vector<int32_t>{60}));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace kovrane
