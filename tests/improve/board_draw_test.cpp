// The upgrade boards on the software renderer: the grade ring's size and reduced-motion alpha, the bag's pick
// highlights, and every board drawn with the generated ui_new/upgrade/ pictures and with their fallbacks.

#include "improve/BoardLook.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

#include <cstdlib>

namespace kovrane::test {
namespace {

// Compares red, green and blue of a 0xAARRGGBB pixel and ignores alpha. The tolerance absorbs
// rounding when the renderer blends a translucent colour.
bool nearColour(uint32_t argbPixel, int r, int g, int b, int tolerance = 3) {
    const int pr = static_cast<int>(argbPixel >> 16 & 255), pg = static_cast<int>(argbPixel >> 8 & 255),
              pb = static_cast<int>(argbPixel & 255);
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
}

// The ring piece is white, so the grade's tint shows unchanged: yellow at alpha 66 over black
// gives 66, 66, 0. Reduced motion is on by default here, which keeps the alpha independent of the
// clock.
struct SocketRingDraw : KitFixture {
    SocketRingDraw() : KitFixture(320, 240) {}
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_glass", kBlue));
        ASSERT_NO_FATAL_FAILURE(kitPiece("fx_ring", kWhite));
        // Comes after both pieces are made, since the ring is drawn only when the glass piece is
        // among the loaded ones.
        loadKit();
        game->options.lessMotion = true;
        game->now = 12.5f;
        clear();
    }
};

TEST_F(SocketRingDraw, AReducedMotionRingIsAGrownRectAtAlpha66) {
    // The ring reaches d beyond the socket on each side, so 100 + 2 x 10 = 120 pixels: x runs from
    // 90 to 209 and y from 50 to 169. The tests look at the last pixel inside and the first one
    // outside.
    game->drawSocketRing(Rect{100, 60, 100, 100}, 3);  // grade 3: yellow
    EXPECT_TRUE(nearColour(px(90, 50), 66, 66, 0)) << std::hex << px(90, 50);
    EXPECT_TRUE(nearColour(px(209, 169), 66, 66, 0));
    EXPECT_EQ(px(89, 100), kBlack) << "d = 10: the ring starts 10 to the left";
    EXPECT_EQ(px(210, 100), kBlack) << "and is 120 wide";
    clear();
    // Here d is 7, so the ring is 72 + 14 = 86 wide and runs from x = 93 to 178. Grade 12 gives
    // the same yellow as grade 3.
    game->drawSocketRing(Rect{100, 60, 72, 72}, 12);
    EXPECT_TRUE(nearColour(px(93, 53), 66, 66, 0));
    EXPECT_EQ(px(92, 100), kBlack) << "d = 7 for a 72-wide socket";
    EXPECT_TRUE(nearColour(px(178, 100), 66, 66, 0));
    EXPECT_EQ(px(179, 100), kBlack) << "86 wide";
}

TEST_F(SocketRingDraw, OnlyGoldAndHigherGradesWithTheGlassLookGetARing) {
    // All five grades are drawn on one canvas without clearing, so a ring from any of them would
    // fail the single check. The point (95, 55) is inside the ring's area but outside the socket.
    for (int32_t grade : {0, 1, 2, 6, 9}) game->drawSocketRing(Rect{100, 60, 100, 100}, grade);
    EXPECT_EQ(px(95, 55), kBlack);
    for (int32_t grade : {4, 5}) {
        clear();
        game->drawSocketRing(Rect{100, 60, 100, 100}, grade);
        EXPECT_NE(px(95, 55), kBlack) << grade;
    }
    // Grade 3 would get a ring, so its absence below can come only from the missing piece.
    game->ui.kit.pieces.erase("win_panel_glass");
    clear();
    game->drawSocketRing(Rect{100, 60, 100, 100}, 3);
    EXPECT_EQ(px(95, 55), kBlack) << "without the glass look";
}

TEST_F(SocketRingDraw, WithMotionTheAlphaFollowsTheClock) {
    game->options.lessMotion = false;
    // The period is in milliseconds while the clock is in seconds: 0.6 s is 600 of 2400.
    game->ui.uiPresent.ringPulseMs = 2400;
    game->now = 0.6f;  // a quarter period: sin = 1, alpha 0.32 x 255 = 82
    game->drawSocketRing(Rect{100, 60, 100, 100}, 3);
    EXPECT_TRUE(nearColour(px(95, 55), 82, 82, 0)) << std::hex << px(95, 55);
}

// Cell 0 holds the selected target, item 100, and cells 1 and 2 both hold item 845. Two cells with
// the same stone let a test pick one as material and look at the other.
struct BagHighlightDraw : KitFixture {
    BagHighlightDraw() : KitFixture(320, 240) {}
    void SetUp() override {
        KitFixture::SetUp();
        for (int32_t id : {100, 845}) {
            ItemInfo& i = game->data.items[id];
            i.sid = id;
            i.wear = id == 100 ? 1 : 0;
        }
        game->items.bagRows = 5;
        game->items.bag[0] = ItemRecord{100, 1};
        game->items.bag[1] = ItemRecord{845, 1};
        game->items.bag[2] = ItemRecord{845, 3};
        game->items.bagToolKind = 5;
        game->improve.enhanceCost = 100;
        game->items.selectedBagCell = 0;
    }
};

TEST_F(BagHighlightDraw, TargetMaterialAndCandidateFrames) {
    const Rect cell{40, 40, 56, 56};
    // The opaque frame takes x = 40 to 42 and the fill starts at 43. The fill is the frame's
    // colour at alpha 46 over black: 200 x 46 / 255 is 36 and 70 x 46 / 255 is 13. The cell ends
    // at 95, so (92, 92) is the last filled pixel before the opposite frame.
    game->drawBagHighlights(0, cell);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(px(40 + i, 60), argb(255, 200, 70)) << "target line " << i;
    EXPECT_TRUE(nearColour(px(43, 60), 46, 36, 13)) << "the fill at alpha 46: " << std::hex << px(43, 60);
    EXPECT_TRUE(nearColour(px(92, 92), 46, 36, 13));
    EXPECT_EQ(px(39, 60), kBlack);

    clear();
    // The candidate line sits one pixel inside the cell edge. It has the material frame's colour
    // at alpha 120, for example 230 x 120 / 255 = 108.
    game->drawBagHighlights(2, cell);  // no material picked: a suitable stone is a candidate
    EXPECT_EQ(px(40, 60), kBlack);
    EXPECT_TRUE(nearColour(px(41, 60), 52, 108, 56)) << "one line at alpha 120: " << std::hex << px(41, 60);
    EXPECT_EQ(px(42, 60), kBlack);

    clear();
    // A picked material is kept as a cell and the item id found there, and the tests set both so
    // that they agree with the bag.
    game->improve.targetUseCell = 1;
    game->improve.targetUseItem = 845;
    game->drawBagHighlights(1, cell);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(px(40 + i, 60), argb(110, 230, 120)) << "material line " << i;
    EXPECT_EQ(px(43, 60), kBlack) << "no fill";
    clear();
    game->drawBagHighlights(2, cell);
    EXPECT_EQ(px(41, 60), kBlack) << "with a material picked, no candidates";
}

// Cell 0 is already selected by the fixture and is now the material too. The black pixel at (50,
// 60) shows that the target's fill is dropped along with its frame.
TEST_F(BagHighlightDraw, ACellThatIsBothSelectionAndMaterialShowsTheMaterialFrame) {
    game->improve.targetUseCell = 0;
    game->improve.targetUseItem = 100;
    game->drawBagHighlights(0, Rect{40, 40, 56, 56});
    EXPECT_EQ(px(40, 60), argb(110, 230, 120));
    EXPECT_EQ(px(50, 60), kBlack);
}

// With no cell selected and a stone as material, the item in cell 0 is marked as a fitting target.
// The lines take x = 40 and 41, in the target colour at alpha 200: 200 x 200 / 255 = 157.
TEST_F(BagHighlightDraw, TheEnhancementBoardMarksTheCellsThatSuitItsMaterial) {
    game->items.bagToolKind = -1;
    game->items.selectedBagCell = -1;
    game->improve.targetUseCell = 1;
    game->improve.targetUseItem = 845;
    game->drawBagHighlights(0, Rect{40, 40, 56, 56});
    EXPECT_TRUE(nearColour(px(41, 60), 200, 157, 55)) << "two lines at alpha 200: " << std::hex << px(41, 60);
    EXPECT_EQ(px(42, 60), kBlack);
}

// Every board at a fixed clock, with the generated pictures and without them.
struct BoardPictures : KitFixture {
    // The pixel positions used below hold for this window size with a scale of 1.
    BoardPictures() : KitFixture(1136, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        game->now = 3.0f;
        game->uiScale = 1;
        game->ui.appearFactor = 1;
        game->items.bagRows = 5;
        game->items.money = 1000000;
        for (auto [id, wear] : std::initializer_list<std::pair<int32_t, int32_t>>{
                 {100, 1}, {102, 6}, {103, 130}, {845, 0}, {964, 0}, {1060, 3}, {799, 0}}) {
            ItemInfo& i = game->data.items[id];
            i.sid = id;
            i.wear = wear;
        }
    }
    // Each picture is one flat colour, so a single pixel tells whether the plain or the lit one
    // was drawn. Big and small sockets share their colours and are told apart by position only.
    // Tests call this themselves, which leaves the fallback test without pictures.
    void pictures() {
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/up_board.png", 8, 8, kMagenta));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/up_board_lit.png", 8, 8, kCyan));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/acc_board.png", 8, 8, kRed));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/acc_board_lit.png", 8, 8, kYellow));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/up_socket.png", 8, 8, kBlue));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/up_socket_lit.png", 8, 8, kGreen));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/up_socket_big.png", 8, 8, kBlue));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/upgrade/up_socket_big_lit.png", 8, 8, kGreen));
    }
    // Draws the board alone, without a whole frame. The scope object must live until the drawing
    // is done, since the board is laid out in UI units.
    void draw() {
        clear();
        UiScaleScope units;
        game->drawUpgradeBoard();
    }
    // Meets the conditions for a lit board together: a cost, a selected item, and a material whose
    // cell and id match the bag. Changing one of them afterwards, as the test does with the cost,
    // shows what it decides.
    void enhancementReady() {
        game->items.bagToolKind = -1;
        game->improve.enhanceCost = 100;
        game->items.bag[0] = ItemRecord{100, 1};
        game->items.bag[1] = ItemRecord{845, 1};
        game->items.selectedBagCell = 0;
        game->improve.targetUseCell = 1;
        game->improve.targetUseItem = 845;
    }
    static constexpr int pictureX = 60, pictureY = 100;    // board picture, clear of the sockets
    static constexpr int targetX = 204, targetY = 170;     // the big socket's corner
};

TEST_F(BoardPictures, TheEnhancementBoardLightsItsPicturesWhenReady) {
    ASSERT_NO_FATAL_FAILURE(pictures());
    enhancementReady();
    draw();
    EXPECT_EQ(px(pictureX, pictureY), kCyan);
    EXPECT_EQ(px(targetX, targetY), kGreen);
    EXPECT_EQ(px(88, 141), kGreen) << "the material socket";
    EXPECT_EQ(px(88, 229), kBlue) << "an empty small socket is never lit";
    // Item and material stay in place, so the cost alone turns both the board and the big socket
    // back to their plain pictures.
    game->improve.enhanceCost = 0;  // a stone without its cost: not ready
    draw();
    EXPECT_EQ(px(pictureX, pictureY), kMagenta);
    EXPECT_EQ(px(targetX, targetY), kBlue);
}

TEST_F(BoardPictures, WithoutPicturesTheBoardsFallBack) {
    enhancementReady();
    draw();
    // The fallback's exact colour is not fixed by the test, only that something other than the lit
    // picture covers the black background.
    const uint32_t fallback = px(pictureX, pictureY);
    EXPECT_NE(fallback, kCyan);
    EXPECT_NE(fallback, kBlack) << "the section panel takes the picture's place";
    EXPECT_NE(px(targetX, targetY), kGreen);
}

TEST_F(BoardPictures, EveryBoardDrawsItsPicture) {
    ASSERT_NO_FATAL_FAILURE(pictures());
    struct Case {
        const char* what;
        std::function<void(Game&)> setup;
        uint32_t picture;
    };
    // Guardian and armour boards share one picture pair, and the accessory board has its own. In
    // the last case the two accessory lists run in parallel: entry 0 names cell 0 with item 102,
    // entry 3 names cell 1 with item 799, and -1 marks an empty place.
    const std::vector<Case> cases = {
        {"guardian", [](Game& g) { g.items.bagToolKind = -2; }, kMagenta},
        {"armour", [](Game& g) { g.items.bagToolKind = 3; g.improve.boardKind = 21; }, kMagenta},
        {"armour ready", [](Game& g) { g.items.bagToolKind = 3; g.improve.boardKind = 21; g.items.bag[0] = ItemRecord{1060, 1}; g.items.bag[0].grade = 3; g.items.bag[0].options[5] = 7; g.items.selectedBagCell = 0; }, kCyan},
        {"accessory", [](Game& g) { g.items.bagToolKind = -3; g.improve.boardKind = 1; g.improve.accessoryCost = 10; }, kRed},
        {"accessory ready", [](Game& g) { g.items.bagToolKind = -3; g.improve.boardKind = 1; g.improve.accessoryCost = 10; g.improve.accessoryRates = {5000}; g.items.bag[0] = ItemRecord{102, 1}; g.items.bag[0].options[5] = 5; g.items.bag[1] = ItemRecord{799, 1}; g.improve.accessoryCells = {0, -1, -1, 1}; g.improve.accessoryItems = {102, -1, -1, 799}; }, kYellow},
    };
    for (const Case& c : cases) {
        // Clears what an earlier case left, or a ready board could stay lit in the next one. The
        // tool kind is not reset, so each setup has to set it.
        game->items.bag = {};
        game->improve = ImproveState{};
        game->items.selectedBagCell = -1;
        c.setup(*game);
        draw();
        EXPECT_EQ(px(pictureX, pictureY), c.picture) << c.what;
    }
}

}  // namespace
}  // namespace kovrane::test
