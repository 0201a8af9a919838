// The mark picker window drawn headless from its layout: cells with their larger tap boxes, the marks at
// zoom 3, the page pill, the arrows disabled on the first and last page, and "no mark" in gold when chosen.

#include "social/GuildMarks.h"
#include "social/MarkPicker.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/TapBox.h"
#include "Marks.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

// Matched by colourIn as 0xRRGGBB. Gold and grey differ by 2 in green (BE, BC), inside the
// tolerance of 8, so red (FF, B2) and blue (28, CA) are what tell them apart.
constexpr uint32_t pickerDrawGold = 0xFFBE28u;
constexpr uint32_t pickerDrawGrey = 0xB2BCCAu;

// Guild state, mark table and sheet are in place before a test opens the picker. Tests then
// compare what was drawn with a markPickerLayout computed from the same width, ids and page.
struct MarkPickerDrawGame : WindowFixture {
    PictureContent content;

    void SetUp() override {
        WindowFixture::SetUp();
        SocialState& s = g->social;
        s.guildId = 7;
        s.guildRank = 2;
        s.guildWindowOpen = true;
        // 10 x 4 cells of 16 x 12, marks 1-40: 41 positions, two pages.
        std::string ids;
        for (int32_t i = 1; i <= 40; ++i) ids += (i > 1 ? ", " : "") + std::to_string(i);
        std::ofstream(content.prepare(guildMarkTableFile))
            << R"({"cell": [16, 12], "cols": 10, "rows": 4, "ids": [)" + ids + "]}";
        // The sheet is 10 x 16 by 4 x 12 pixels. A mark's top left pixel is white and the rest one
        // flat colour per column and row, so a screen pixel reveals the mark's origin and its
        // zoom.
        ASSERT_NO_FATAL_FAILURE(content.png(guildMarkSheetFile, 160, 48, [](int x, int y) {
            return x % 16 == 0 && y % 12 == 0 ? 0xFFFFFFFFu : contentgen::guildMarkCellColour(x / 16, y / 12);
        }));
    }
    // A pixel within 8 of the colour in every channel: glyph edges are blended.
    bool colourIn(HeadlessSdl& sdl, Rect r, uint32_t rgb) const {
        // One matching pixel is enough and ends the scan; an empty rect gives false.
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) {
                const uint32_t p = sdl.pixel(x, y);
                bool near = true;
                // The shifts cover the three low bytes, so the top byte is ignored. The casts to
                // int let the difference go negative before abs.
                for (int shift : {0, 8, 16})
                    near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <= 8;
                if (near) return true;
            }
        return false;
    }
};

TEST_F(MarkPickerDrawGame, CellsArrowsAndButtonsAtEveryWidth) {
    HeadlessSdl sdl{1600, 640};  // one renderer: the sheet and text textures stay valid
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        ScreenMetrics::width = width;
        SocialState& s = g->social;
        // The previous width leaves the picker on page 1, so the first page checks depend on
        // opening it returning to page 0.
        g->openMarkPicker(2);
        ASSERT_EQ(s.markPickerMode, 2);
        drawPanel(sdl);
        const MarkPickerLayout first = markPickerLayout(width, s.guildMarks.ids, 0);
        ASSERT_EQ(first.cells.size(), 32u);
        for (const MarkPickerCell& c : first.cells) {
            // The box is looked up by the visible cell and its hitRect then compared with the
            // wider tap rect, so drawing and tapping are checked apart.
            const TapBox* box = boxAt(c.cell);
            ASSERT_NE(box, nullptr) << c.mark;
            EXPECT_EQ(box->hitRect, c.tap) << c.mark;
        }
        const TapBox* left = boxAt(first.leftArrow);
        const TapBox* right = boxAt(first.rightArrow);
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->flags & Passive, Passive) << "first page: no way back";
        EXPECT_EQ(right->flags & Passive, 0);
        EXPECT_EQ(left->hitRect, first.leftTap);
        EXPECT_EQ(right->hitRect, first.rightTap);
        EXPECT_TRUE(boxAt(first.choose));
        EXPECT_TRUE(boxAt(first.cancel));
        // The page pill's "1 / 2" in white.
        EXPECT_TRUE(colourIn(sdl, Rect{first.pill.x + 50, 539, 64, 22}, 0xFFFFFFu));

        // Mark 12 (column 1, row 1) at zoom 3: 64 x 48 centred in its 88 x 88 cell, 4 pixels a sheet pixel.
        const Rect cell = first.cells[12].cell;
        // (88 - 64) / 2 = 12 and (88 - 48) / 2 = 20 give the mark's origin, where its white corner
        // pixel lands. Index and mark are both 12 because "no mark" takes position 0.
        EXPECT_EQ(sdl.pixel(cell.x + 12, cell.y + 20), 0xFFFFFFFFu);
        EXPECT_EQ(sdl.pixel(cell.x + 12 + 32, cell.y + 20 + 24), contentgen::guildMarkCellColour(1, 1));
        // Offset 63, 47 is the last pixel of the 64 x 48 mark and 64 on the next line is one past
        // its right edge; together they pin the drawn size.
        EXPECT_EQ(sdl.pixel(cell.x + 12 + 63, cell.y + 20 + 47), contentgen::guildMarkCellColour(1, 1));
        EXPECT_NE(sdl.pixel(cell.x + 12 + 64, cell.y + 20 + 24), contentgen::guildMarkCellColour(1, 1));

        // The last page: 9 marks, the right arrow disabled. A page beyond is clamped by the drawer.
        s.markPickerPage = 5;
        drawPanel(sdl);
        EXPECT_EQ(s.markPickerPage, 1);
        const MarkPickerLayout last = markPickerLayout(width, s.guildMarks.ids, 1);
        ASSERT_EQ(last.cells.size(), 9u);
        EXPECT_TRUE(boxAt(last.cells[8].cell));
        // Page 1 ends at cell 8, so a box at position 9 would be left over from the first page's
        // draw.
        EXPECT_FALSE(boxAt(first.cells[9].cell));
        EXPECT_EQ(boxAt(last.leftArrow)->flags & Passive, 0);
        EXPECT_EQ(boxAt(last.rightArrow)->flags & Passive, Passive);
        s.markPickerMode = 0;
    }
}

TEST_F(MarkPickerDrawGame, NoMarkIsGoldWhileChosenAndGreyOtherwise) {
    HeadlessSdl sdl{1136, 640};
    SocialState& s = g->social;
    for (int32_t language : {0, 1}) {
        g->language = language;
        // The picker takes its initial choice from the guild's mark. Reopening also undoes the
        // choice of 3 that the previous language left behind.
        s.guildMark = 0;
        g->openMarkPicker(2);
        ASSERT_EQ(s.markPickerChoice, 0);
        drawPanel(sdl);
        const Rect none = markPickerLayout(1136, s.guildMarks.ids, 0).cells[0].cell;
        EXPECT_TRUE(colourIn(sdl, none, pickerDrawGold)) << language;
        const std::filesystem::path shot = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts" /
                                           ("mark-picker-" + std::to_string(language) + ".png");
        std::filesystem::create_directories(shot.parent_path());
        EXPECT_TRUE(sdl.savePng(shot.string()));
        EXPECT_FALSE(colourIn(sdl, none, pickerDrawGrey)) << language;

        // The choice is set directly and the page stays the same, so the rect in none still holds
        // for the second draw.
        s.markPickerChoice = 3;
        drawPanel(sdl);
        EXPECT_FALSE(colourIn(sdl, none, pickerDrawGold)) << language;
        EXPECT_TRUE(colourIn(sdl, none, pickerDrawGrey)) << language;
    }
}

}  // namespace
}  // namespace kovrane::test

namespace kovrane::test {
namespace {

// With the kit's window frame the cells draw the kit's slot pieces: the selection piece, or the potion slot
// tinted when the kit has no selection piece.
struct PickerKitDrawTest : KitFixture {
    PickerKitDrawTest() : KitFixture(1136, 640) {}

    // Writes the pieces and files, loads the kit, opens the picker and draws once; the tests then
    // read pixels. Callers wrap it in ASSERT_NO_FATAL_FAILURE because a fatal assert in here
    // returns from this helper alone.
    void prepareGuild(bool selectionPiece) {
        // Flat colours let a single pixel tell which piece was drawn. The pieces must be written
        // before loadKit.
        ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kGreen));
        ASSERT_NO_FATAL_FAILURE(kitPiece("hud_potion_slot", kWhite));
        if (selectionPiece) {
            ASSERT_NO_FATAL_FAILURE(kitPiece("win_slot_sel", kBlue));
        }
        loadKit();
        std::ofstream(content.prepare(guildMarkTableFile)) << R"({"cell": [16, 12], "cols": 10, "rows": 1, "ids": [1, 2, 3]})";
        ASSERT_NO_FATAL_FAILURE(content.png(
            guildMarkSheetFile, 160, 12, [](int x, int y) { return contentgen::guildMarkCellColour(x / 16, y / 12); }));
        game->screen = 3;
        game->ui.appearFactor = 1;
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        SocialState& s = game->social;
        s.guildId = 7;
        s.guildRank = 2;
        s.guildWindowOpen = true;
        // Must be set before openMarkPicker, which copies it into the choice.
        s.guildMark = 3;
        game->openMarkPicker(2);
        ASSERT_EQ(s.markPickerChoice, 3);
        clear();
        game->drawGuildWindow();
    }
};

TEST_F(PickerKitDrawTest, TheSelectedCellDrawsTheSelectionPiece) {
    ASSERT_NO_FATAL_FAILURE(prepareGuild(true));
    ASSERT_TRUE(game->hasWinPanel());
    const MarkPickerLayout l = markPickerLayout(1136, game->social.guildMarks.ids, 0);
    // Offset 3, 3 lies outside the centred mark, which starts at 12, 20, so the pixel shows the
    // cell's piece.
    EXPECT_EQ(px(l.cells[3].cell.x + 3, l.cells[3].cell.y + 3), kBlue) << "mark 3 is chosen";
    EXPECT_EQ(px(l.cells[1].cell.x + 3, l.cells[1].cell.y + 3), kWhite);
    EXPECT_EQ(px(l.cells[0].cell.x + 3, l.cells[0].cell.y + 3), kWhite);
}

TEST_F(PickerKitDrawTest, WithoutASelectionPieceTheSlotIsTinted) {
    ASSERT_NO_FATAL_FAILURE(prepareGuild(false));
    const MarkPickerLayout l = markPickerLayout(1136, game->social.guildMarks.ids, 0);
    // The slot piece is white, so tinting it yields the tint colour itself.
    EXPECT_EQ(px(l.cells[3].cell.x + 3, l.cells[3].cell.y + 3), argb(255, 210, 120));
    EXPECT_EQ(px(l.cells[2].cell.x + 3, l.cells[2].cell.y + 3), kWhite);
}

}  // namespace
}  // namespace kovrane::test
