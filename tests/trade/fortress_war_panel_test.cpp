// The fortress war HUD panel: which fortress it shows, its countdown, its place beside the party
// rows, its texts and bar values in both languages, and the panel drawn headless: the bars' fill on
// pixels, nothing outside the world or without a war.

#include "hud/HudLayout.h"
#include "hud/HudPieceRects.h"
#include "tests/ui/kit_fixture.h"
#include "trade/FortressWarPanel.h"
#include "trade/TradeWidgets.h"

#include <filesystem>

namespace kovrane::test {
namespace {

// Fills just what the choice of fortress, the title and the side text start from. Gate, cores,
// owner and attackers keep the defaults of Fortress, so a test that reads one of those sets it
// itself. The two names differ, so a mixed-up language index shows up in the title test.
Fortress warPanelFortress(int32_t id, bool war, int32_t side) {
    Fortress f;
    f.id = id;
    f.name = "바위";
    f.nameZh = "岩石";
    f.warActive = war;
    f.side = side;
    return f;
}

TEST(FortressWarPanelChoice, TheOwnLegionsWarFirstThenAnyWar) {
    std::vector<Fortress> list;
    // With no war to show the result is a null pointer, which callers have to check before they
    // read the fortress.
    EXPECT_EQ(fortressAtWar(list), nullptr);
    list = {warPanelFortress(1, false, 1), warPanelFortress(2, false, 0)};
    EXPECT_EQ(fortressAtWar(list), nullptr) << "a side without a war is no war";
    // The war with side 0 stands first in the list, so a plain search for the first war would
    // return id 1. Getting 2 shows that a side other than 0 outranks list order.
    list = {warPanelFortress(1, true, 0), warPanelFortress(2, true, 2)};
    ASSERT_NE(fortressAtWar(list), nullptr);
    EXPECT_EQ(fortressAtWar(list)->id, 2) << "the war the own legion takes part in";
    list = {warPanelFortress(1, true, 0), warPanelFortress(2, true, 0)};
    EXPECT_EQ(fortressAtWar(list)->id, 1) << "else the first war";
    // Among wars with a side, list order decides: side 3 at id 2 wins over side 1 at id 3, so a
    // lower side number gives no preference.
    list = {warPanelFortress(1, false, 0), warPanelFortress(2, true, 3), warPanelFortress(3, true, 1)};
    EXPECT_EQ(fortressAtWar(list)->id, 2) << "any side but 0 counts";
}

TEST(FortressWarPanelTimer, WholeSecondsAsMinutesAndSeconds) {
    // Fractions are dropped, not rounded, and minutes never roll over into hours: 3725.9 becomes
    // 3725, which is 62 * 60 + 5. The last value cannot be held by a float and becomes 2147483648,
    // or 35791394 * 60 + 8. Its text ends in 08, not 07, so the seconds must not pass through
    // int32_t.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {3725.9f, "62:05"}, {-3.0f, "00:00"}, {0.0f, "00:00"},   {0.99f, "00:00"},
        {59.9f, "00:59"},   {60.0f, "01:00"}, {6000.0f, "100:00"}, {2147483647.0f, "35791394:08"},
    };
    for (const Case& c : cases) EXPECT_EQ(fortressWarTimer(c.seconds), c.text) << c.seconds;
}

TEST(FortressWarPanelPlace, RowByPartySizeAndBesideTheFirstRowNearTheStick) {
    EXPECT_EQ(fortressWarPanelRow(0), 0);
    // The row is the party size less one, except that sizes 0 and 1 give 0 and 1. The size counts
    // the player too, so five members give row 4.
    EXPECT_EQ(fortressWarPanelRow(1), 1) << "a party of one takes row 1, as a party of two";
    EXPECT_EQ(fortressWarPanelRow(2), 1);
    EXPECT_EQ(fortressWarPanelRow(5), 4);

    // Of the party row just the corner is used; the panel has its own size of 212 by 80, not the
    // row's 124 by 28.
    const Rect first{37, 145, 124, 28}, row{37, 205, 124, 28};
    // The panel's bottom is 285: it stays while the stick's top less 4 is at least that.
    EXPECT_EQ(fortressWarPanelRect(row, first, Rect{30, 289, 160, 160}), (Rect{37, 205, 212, 80}));
    // 288 - 4 = 284 is less than the bottom at 285, so the panel leaves its row. It then starts 6
    // right of the first row's edge, 37 + 124 + 6 = 167, at that row's top of 145.
    EXPECT_EQ(fortressWarPanelRect(row, first, Rect{30, 288, 160, 160}), (Rect{167, 145, 212, 80}))
        << "one unit higher: beside row 0";
}

TEST(FortressWarPanelTexts, TitleSideAndOwnerInBothLanguages) {
    Fortress f = warPanelFortress(1, true, 1);
    EXPECT_EQ(fortressWarTitle(f, 1), "岩石要塞战");
    EXPECT_EQ(fortressWarTitle(f, 0), "바위 포트리스전");

    // Sides 1 and 2 have their own word and colour whatever the number of attackers, as the case
    // with side 1 and three attackers shows. Sides 0 and 3 get the attacker count in grey, and
    // with no attackers an empty text with colour 0.
    struct Case {
        int32_t side;
        size_t attackers;
        int32_t language;
        const char* text;
        uint32_t colour;
    } cases[] = {
        {1, 0, 1, "守城", tradecolour::green}, {1, 3, 0, "수비", tradecolour::green},
        {2, 0, 1, "攻城", tradecolour::red},   {2, 0, 0, "공격", tradecolour::red},
        {3, 2, 0, "공격 길드 2", tradecolour::grey}, {0, 2, 1, "攻城 2个军团", tradecolour::grey},
        {3, 0, 0, "", 0},                        {0, 0, 1, "", 0},
    };
    for (const Case& c : cases) {
        f.side = c.side;
        // assign replaces the list, so no case inherits attackers from the one before. The text
        // uses their number, not their names.
        f.attackers.assign(c.attackers, "Team");
        const FortressWarSide side = fortressWarSide(f, c.language);
        EXPECT_EQ(side.text, c.text) << c.side << "/" << c.attackers;
        EXPECT_EQ(side.colour, c.colour) << c.side << "/" << c.attackers;
    }

    f.ownerLegionId = 0;
    f.ownerLegion = "Stale";
    EXPECT_EQ(fortressWarOwner(f, 1), "主人 无") << "no owner id: the name is not shown";
    EXPECT_EQ(fortressWarOwner(f, 0), "주인 없음");
    // If the name were ever used as a format string, "%s" would be replaced or would read a
    // missing argument. It has to come out unchanged inside the brackets.
    f.ownerLegionId = 8;
    f.ownerLegion = "%s";
    EXPECT_EQ(fortressWarOwner(f, 0), "주인 [%s]");
}

TEST(FortressWarPanelBars, GateAndCoreValues) {
    Fortress f = warPanelFortress(1, true, 1);
    // The fraction is kept within 0 to 1 while the value text keeps the raw numbers: 300 of 200
    // fills the bar but still reads "300 / 200". A maximum of 0 must give 0 and not a division by
    // zero. A gate that no longer stands shows a word and an empty bar, even with 50 points left.
    struct Case {
        bool standing;
        int32_t hp, max;
        int32_t language;
        float fraction;
        const char* value;
    } cases[] = {
        {true, 0, 0, 0, 0.0f, "0 / 0"},
        {true, 50, 200, 1, 0.25f, "50 / 200"},
        {true, 300, 200, 0, 1.0f, "300 / 200"},
        {true, 5, 1, 0, 1.0f, "5 / 1"},
        {true, -10, 100, 0, 0.0f, "-10 / 100"},
        {false, 50, 100, 0, 0.0f, "부서짐"},
        {false, 50, 100, 1, 0.0f, "已破坏"},
    };
    for (const Case& c : cases) {
        f.gateStanding = c.standing;
        f.gateHp = c.hp;
        f.gateHpMax = c.max;
        const FortressWarBar bar = fortressGateBar(f, c.language);
        EXPECT_EQ(bar.label, c.language == 1 ? "城门" : "성문");
        EXPECT_FLOAT_EQ(bar.fraction, c.fraction) << c.value;
        EXPECT_EQ(bar.value, c.value);
    }

    // An entry of 2 counts as taken; 0, 1 and 3 do not. So 2, 1, 2, 0 gives 2 of 4, or 0.5, and 1,
    // 3, 2, 0 gives 1 of 4, or 0.25.
    const int32_t cores[][4] = {{2, 1, 2, 0}, {0, 0, 0, 0}, {2, 2, 2, 2}, {1, 3, 2, 0}};
    const float fractions[] = {0.5f, 0.0f, 1.0f, 0.25f};
    const char* values[] = {"점령 2 / 4", "점령 0 / 4", "점령 4 / 4", "점령 1 / 4"};
    for (size_t i = 0; i < 4; ++i) {
        std::copy(std::begin(cores[i]), std::end(cores[i]), f.cores);
        const FortressWarBar bar = fortressCoreBar(f, 0);
        EXPECT_EQ(bar.label, "코어");
        EXPECT_FLOAT_EQ(bar.fraction, fractions[i]);
        EXPECT_EQ(bar.value, values[i]);
    }
    // f still holds the last row of the table, hence the 1 of 4 here.
    EXPECT_EQ(fortressCoreBar(f, 1).label, "能源");
    EXPECT_EQ(fortressCoreBar(f, 1).value, "占领 1 / 4");
}

// The panel drawn on a phone-like view: the gauge pictures are a blue track and a white fill, so the
// bars' fill shows in the stat bar colours.
struct FortressWarPanelDraw : KitFixture {
    FortressWarPanelDraw() : KitFixture(960, 640) {}
    static constexpr uint32_t expFill = argb(240, 205, 70);

    void SetUp() override {
        KitFixture::SetUp();
        // These values are shared by the whole test program, so each one the layout depends on is
        // set here again. Width and height must match the 960 by 640 view given to KitFixture.
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1.0f;
        pcLayout = 0;
        // Cleared here and again in TearDown, so that no layout state passes from one test to
        // another.
        hud::resetLayoutState();
        // A fatal failure inside a helper leaves just that helper. The wrapper makes SetUp stop as
        // well, so no test goes on without its pictures.
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/gauge_track.png", 593, 96, kBlue));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/gauge_fill.png", 8, 8, kWhite));
        game->screen = 3;
        game->language = 0;
        Fortress f = warPanelFortress(4, true, 1);
        f.gateStanding = true;  // 0 of 0: an empty bar
        const int32_t cores[4] = {2, 1, 2, 0};
        std::copy(std::begin(cores), std::end(cores), f.cores);
        // The fortress without a war comes first, so the panel has to pick the second one. The
        // tests below change that one through index 1.
        game->trade.fortress.fortresses = {warPanelFortress(2, false, 1), f};
    }
    void TearDown() override {
        hud::resetLayoutState();
        KitFixture::TearDown();
    }
    // Clears first, so a pixel left by an earlier frame cannot pass for the panel. The checks for
    // black depend on this.
    void draw() {
        clear();
        game->drawFortressWarHud();
    }
    // The bars of a panel at party row `row`: gate then core, from the panel's top.
    static Rect gateBar(Rect panel) { return {panel.x + 42, panel.y + 45, 160, 13}; }
    // Offsets written out by hand, 17 below the gate bar. They have to follow when the panel's
    // drawing moves its bars.
    static Rect coreBar(Rect panel) { return {panel.x + 42, panel.y + 62, 160, 13}; }
    // Leaves out the move beside the first row, so it holds only while the panel fits above the
    // stick. Tests assert that room before they use its pixels.
    Rect panelAt(int32_t row) const { return {hud::partyRowRect(row).x, hud::partyRowRect(row).y, 212, 80}; }
};

TEST_F(FortressWarPanelDraw, HalfTheCoreBarFilledAndAnEmptyGateBar) {
    const Rect panel = panelAt(0);
    ASSERT_LE(panel.y + 80, hud::stickRect().y - 4) << "the view leaves room above the stick";
    draw();
    // The gauge's caps are 8 wide at this height and its fill band is rows 4..8; the value text lies
    // centred over the bar, so the fill's end is looked at just outside the text.
    const Rect core = coreBar(panel);
    // Half the text's width, rounded up, plus a margin of 4: a width of 45 gives 23 + 4 = 27.
    // Points this far from the bar's middle at 80 miss the text.
    const int32_t half = (game->assets.measureText("점령 2 / 4", 11) + 1) / 2 + 4;
    // Below 60, both points stay between 20 and 140 of the bar's 160 units, clear of the caps.
    ASSERT_LT(half, 60);
    EXPECT_EQ(px(core.x + 10, core.y + 6), expFill);
    EXPECT_EQ(px(core.x + 80 - half, core.y + 6), expFill);
    EXPECT_EQ(px(core.x + 80 + half, core.y + 6), kBlue);
    EXPECT_EQ(px(core.x + 150, core.y + 6), kBlue);
    EXPECT_EQ(px(core.x + 10, core.y + 2), kBlue) << "above the fill band";

    const Rect gate = gateBar(panel);
    EXPECT_EQ(px(gate.x + 10, gate.y + 6), kBlue) << "0 / 0 fills nothing";
    EXPECT_EQ(px(gate.x + 150, gate.y + 6), kBlue);

    // Three cores: the fill reaches past the text.
    game->trade.fortress.fortresses[1].cores[1] = 2;
    // Cores 2, 2, 2, 0 make 0.75, so the fill now ends near 120 of 160 and the point that was blue
    // turns yellow.
    draw();
    EXPECT_EQ(px(core.x + 80 + half, core.y + 6), expFill);
}

TEST_F(FortressWarPanelDraw, MovesDownWithThePartyRows) {
    game->social.party.resize(3);  // two other members: row 2
    const Rect panel = panelAt(2);
    // With equal rects the two colour checks at the end would look at the same pixel and
    // contradict each other.
    ASSERT_NE(panel, panelAt(0));
    ASSERT_LE(panel.y + 80, hud::stickRect().y - 4);
    draw();
    EXPECT_EQ(px(coreBar(panel).x + 10, coreBar(panel).y + 6), expFill);
    // draw() paints the war HUD alone, without the party rows, so black here means the panel has
    // moved and was not drawn twice.
    EXPECT_EQ(px(coreBar(panelAt(0)).x + 10, coreBar(panelAt(0)).y + 6), kBlack);
}

TEST_F(FortressWarPanelDraw, NothingOutsideTheWorldOrWithoutAWar) {
    const Rect core = coreBar(panelAt(0));
    draw();
    // Proves first that this point belongs to the panel; without it the checks for black could
    // pass on a badly chosen point.
    ASSERT_EQ(px(core.x + 10, core.y + 6), expFill);

    game->screen = 2;
    draw();
    // One point lies in the fill and one in the bare track, so neither part of the bar may be
    // drawn.
    EXPECT_EQ(px(core.x + 10, core.y + 6), kBlack);
    EXPECT_EQ(px(core.x + 150, core.y + 6), kBlack);

    // Back in the world, so that the ended war alone can hide the panel; the other fortress has no
    // war either.
    game->screen = 3;
    game->trade.fortress.fortresses[1].warActive = false;
    draw();
    EXPECT_EQ(px(core.x + 150, core.y + 6), kBlack);
}

// A war banner over the panel, kept as "fortress_war_banner.png" in the build tree's artefacts folder.
TEST_F(FortressWarPanelDraw, ABannerOverThePanelScreenshot) {
    const auto bannerPixels = [&] {
        int n = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 960; ++x) {
                const uint32_t p = px(x, y);
                // Red must be above 240. The core bar's fill has red of exactly 240, with green
                // and blue inside the other bounds, so this limit alone keeps the bar from being
                // counted as banner.
                n += (p >> 16 & 0xFF) > 240 && (p >> 8 & 0xFF) > 190 && (p >> 8 & 0xFF) < 220 && (p & 0xFF) > 40 &&
                     (p & 0xFF) < 80;
            }
        return n;
    };
    game->trade.fortress.banners.push_back(FortressBanner{"WAR BEGINS", 1, -1});
    // Two frames are needed: the banner is still invisible in the one at 20, and the pixels are
    // counted in the one at 23.
    game->now = 20;
    draw();  // the banner's first frame, at alpha 0
    game->now = 23;
    draw();
    EXPECT_GT(bannerPixels(), 20);
    const Rect core = coreBar(panelAt(0));
    EXPECT_EQ(px(core.x + 10, core.y + 6), expFill) << "the panel under the banner";
    const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sdl.savePng((folder / "fortress_war_banner.png").string()));
}

}  // namespace
}  // namespace kovrane::test
