// The posts board (list, post, compose) and the guild house drawn headless with the generated kit at view widths
// 960 and 1600, saved as PNG files in the build tree's "artefacts" folder. Checked: the tap boxes the drawers
// register, and pixels compared between frames that differ in one thing (which rows show, gold or plain, the
// countdown).

#include "net/Messages.h"
#include "social/BoardWindow.h"
#include "social/GuildHouseWindow.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/support/DrawnGame.h"

#include <filesystem>
#include <string>

namespace kovrane::test {
namespace {

// Draws the posts board and the guild house into a window and checks them by two means: the tap
// boxes a frame registers and the pixels it leaves. The tests set the game's state by hand, with
// no server messages, call drawBoardAlone and then look boxes up or read an area back. Row limits
// are tested by pictures that must match and one that must not, so the comparison is shown to
// notice text. Long bodies are made of numbered lines, so that a shifted or missing row changes
// the pixels. Each test runs once per view width.
std::string boardScreenLines(int32_t from, int32_t to) {
    std::string s;
    for (int32_t i = from; i < to; ++i) s += (i > from ? "\n" : "") + std::string("줄 ") + std::to_string(i + 1);
    return s;
}

struct BoardHouseScreens : WindowFrame, ::testing::WithParamInterface<int> {
    // Copied after open() has set the view up for the width under test; the panel rects need it,
    // while the list rects take no width.
    int32_t W = 0;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open(GetParam(), 640, true));
        W = ScreenMetrics::width;
    }
    // The width goes into the name, as in board_list_960.png, so the two runs of a test do not
    // overwrite each other's picture.
    void save(const std::string& name) {
        saveArtefact(name + "_" + std::to_string(GetParam()) + ".png");
    }
    // One frame of the two windows alone, in view units that are window pixels here.
    void drawBoardAlone() {
        startWindowFrame(*g, sdl->renderer);
        g->drawBoard();
        g->drawGuildHouse();
    }
    // Puts page 1 of 3 straight into the board's state. Ids count up from 100, so post i has id
    // 100 + i. Kind 2 is one whose texts are drawn as typed. It leaves selectedId, writing and
    // deleteConfirm alone.
    void openBoard(int32_t posts) {
        PostsBoard& b = g->social.board;
        b.open = true;
        b.kind = 2;
        b.name = "자유 게시판";
        b.canWrite = true;
        b.page = 1;
        b.pages = 3;
        b.posts.clear();
        for (int32_t i = 0; i < posts; ++i)
            b.posts.push_back(BoardPost{100 + i, "글 제목 " + std::to_string(i + 1), "작성자", 1700000000 + 3600 * i,
                                        i % 2});
    }
    // Shows post 101 whatever the list holds. It does not touch deleteConfirm, so a test that set
    // it must clear it itself.
    void showPost(const std::string& body, int32_t flags) {
        PostsBoard& b = g->social.board;
        b.selectedId = 101;
        b.title = "글 제목 2";
        b.author = "작성자";
        b.time = 1700000000;
        b.flags = flags;
        b.body = body;
    }
};

TEST_P(BoardHouseScreens, BoardListShowsFiveRowsAndItsButtons) {
    ASSERT_EQ(g->uiScale, 1.0f);
    openBoard(7);
    // Id 102 is posts[2], so row 2 is drawn as selected between two plain rows.
    g->social.board.selectedId = 102;
    drawBoardAlone();
    save("board_list");
    for (int32_t i = 0; i < 5; ++i) EXPECT_NE(drawnBoxAt(boardRowRect(i)), nullptr) << i;
    EXPECT_EQ(drawnBoxAt(boardRowRect(5)), nullptr);
    EXPECT_NE(drawnBoxAt(boardPreviousRect()), nullptr) << "drawn on page 1 too";
    EXPECT_NE(drawnBoxAt(boardNextRect()), nullptr);
    EXPECT_NE(drawnBoxAt(boardWriteRect()), nullptr);
    EXPECT_EQ(drawnBoxAt(boardLeftButtonRect(W)), nullptr) << "no post shown yet";
    // The selected row's background differs from its neighbours' in a corner free of text.
    const auto corner = [&](int32_t i) { return sdl->pixel(boardRowRect(i).x + 30, boardRowRect(i).y + 62); };
    EXPECT_NE(corner(2), corner(1));
    // Without this check a colour that merely differed from row to row would pass the line above.
    EXPECT_EQ(corner(1), corner(3));

    g->social.board.canWrite = false;
    drawBoardAlone();
    EXPECT_EQ(drawnBoxAt(boardWriteRect()), nullptr);
}

TEST_P(BoardHouseScreens, APostShowsItsFirstSeventeenRowsAndAsksBeforeDeleting) {
    openBoard(3);
    const Rect bodyArea{boardPanelLeft(W) + 30, 100, 400, 460};
    // Seventeen rows are the reference. Thirty rows begin with the same seventeen and must give
    // the same picture; sixteen must not, or a limit of 16 would pass as well.
    showPost(boardScreenLines(0, 17), 0);
    drawBoardAlone();
    const std::vector<uint32_t> seventeen = windowPixels(bodyArea);
    showPost(boardScreenLines(0, 30), 0);
    drawBoardAlone();
    EXPECT_EQ(windowPixels(bodyArea), seventeen) << "rows past the 17th are not drawn";
    showPost(boardScreenLines(0, 16), 0);
    drawBoardAlone();
    EXPECT_NE(windowPixels(bodyArea), seventeen) << "the 17th row is";

    showPost(boardScreenLines(0, 4), 3);
    drawBoardAlone();
    save("board_post");
    EXPECT_NE(drawnBoxAt(boardLeftButtonRect(W)), nullptr);
    EXPECT_NE(drawnBoxAt(boardRightButtonRect(W)), nullptr);
    const std::vector<uint32_t> deleteButton = windowPixels(boardLeftButtonRect(W));
    g->social.board.deleteConfirm = true;
    drawBoardAlone();
    save("board_delete");
    EXPECT_NE(windowPixels(boardLeftButtonRect(W)), deleteButton) << "the confirming delete button is gold";
    EXPECT_NE(drawnBoxAt(boardRightButtonRect(W)), nullptr);
    showPost(boardScreenLines(0, 4), 0);
    g->social.board.deleteConfirm = false;
    drawBoardAlone();
    EXPECT_EQ(drawnBoxAt(boardLeftButtonRect(W)), nullptr);
    EXPECT_EQ(drawnBoxAt(boardRightButtonRect(W)), nullptr);
}

TEST_P(BoardHouseScreens, ComposeShowsTheLastFifteenRowsAndAGoldSubmitWithATitle) {
    openBoard(2);
    PostsBoard& b = g->social.board;
    b.writing = true;
    TextField& title = g->social.boardTitleField;
    TextField& body = g->social.boardBodyField;
    const Rect box = boardBodyFieldRect(W);
    // Four units in from the field's edge, so that whatever is drawn along the edge stays out of
    // the comparison.
    const Rect inside{box.x + 4, box.y + 4, box.w - 8, box.h - 8};
    body.text = boardScreenLines(25, 40);
    drawBoardAlone();
    const std::vector<uint32_t> lastFifteen = windowPixels(inside);
    body.text = boardScreenLines(0, 40);
    title.text = "새 글";
    drawBoardAlone();
    save("board_compose");
    EXPECT_EQ(windowPixels(inside), lastFifteen);
    body.text = boardScreenLines(0, 15);
    drawBoardAlone();
    EXPECT_NE(windowPixels(inside), lastFifteen);

    EXPECT_NE(drawnBoxAt(boardSubmitRect(W)), nullptr);
    EXPECT_EQ((Rect{body.x, body.y, body.w, body.h}), box) << "the body entry takes the field's rect";
    const std::vector<uint32_t> gold = windowPixels(boardSubmitRect(W));
    title.text.clear();
    drawBoardAlone();
    EXPECT_NE(windowPixels(boardSubmitRect(W)), gold) << "plain without a title";
    EXPECT_NE(drawnBoxAt(boardWriteRect()), nullptr);
}

TEST_P(BoardHouseScreens, GuildHouseRowsPanelConfirmationAndCountdown) {
    GuildHouse& h = g->social.guildHouse;
    h.open = true;
    h.guildFlags = 3;
    h.ownGuild = "호랑이";
    h.funds = 5000;
    // The countdown runs from this moment, so moving g->now forward later shortens the time left.
    h.receivedAt = g->now;
    for (int32_t i = 0; i < 8; ++i) {
        GuildHouseEntry e;
        e.id = 10 + i;
        e.size = 1 + i % 3;
        e.name = "하우스 " + std::to_string(i + 1);
        // Prices run from 1500 in steps of 1000 to 8500; with funds of 5000 the first four, ids 10
        // to 13, are within reach by price.
        e.price = 1500 + 1000 * i;
        e.flags = i == 2 ? 1 : 0;
        e.rentedBy = i == 2 ? "용" : "";
        e.secondsLeft = i == 2 ? 3630 : 0;
        h.houses.push_back(e);
    }
    h.selectedId = 10;
    drawBoardAlone();
    save("guild_house");
    for (int32_t i = 0; i < 6; ++i) EXPECT_NE(drawnBoxAt(houseRowRect(i)), nullptr) << i;
    EXPECT_EQ(drawnBoxAt(houseRowRect(6)), nullptr);
    ASSERT_NE(drawnBoxAt(houseActionRect(W)), nullptr);
    const std::vector<uint32_t> affordable = windowPixels(houseActionRect(W));
    h.selectedId = 13;  // 4,500 DN against 5,000
    drawBoardAlone();
    EXPECT_EQ(windowPixels(houseActionRect(W)), affordable);
    h.selectedId = 16;  // 7,500 DN: plain, still a button
    drawBoardAlone();
    EXPECT_NE(windowPixels(houseActionRect(W)), affordable);
    EXPECT_NE(drawnBoxAt(houseActionRect(W)), nullptr);

    // House 16 is still selected: the question replaces the action button, its box included.
    h.confirming = true;
    drawBoardAlone();
    save("guild_house_confirm");
    EXPECT_NE(drawnBoxAt(houseConfirmRect(W)), nullptr);
    EXPECT_NE(drawnBoxAt(houseCancelRect(W)), nullptr);
    EXPECT_EQ(drawnBoxAt(houseActionRect(W)), nullptr);

    h.confirming = false;
    h.selectedId = 12;  // another guild's: the reason, no button
    drawBoardAlone();
    EXPECT_EQ(drawnBoxAt(houseActionRect(W)), nullptr);
    const Rect second{77, houseRowRect(2).y + 35, 300, 22};  // "1시간 0분" left
    const std::vector<uint32_t> hour = windowPixels(second);
    // 3630 seconds less 20 is 3610, still 1 hour 0 minutes, so the picture must not change. A
    // further 40 leaves 3570, which is 59 minutes and 30 seconds.
    g->now += 20;
    drawBoardAlone();
    EXPECT_EQ(windowPixels(second), hour);
    g->now += 40;  // 59 minutes left
    drawBoardAlone();
    EXPECT_NE(windowPixels(second), hour);

    h.selectedId = 99;  // gone from the list: no panel
    drawBoardAlone();
    EXPECT_EQ(drawnBoxAt(houseActionRect(W)), nullptr);
}

// For a reader of Traditional Chinese, kinds 1 and 3 convert the players' texts; other kinds and the body being
// written keep them as typed.
TEST_P(BoardHouseScreens, OnlyKindsOneAndThreeConvertThePlayersTexts) {
    g->language = 1;
    g->traditional = true;
    g->assets.traditionalOn = 1;
    openBoard(1);
    PostsBoard& b = g->social.board;
    b.posts[0].title = "这是游戏";
    const Rect title{70, 86, 360, 34};
    const auto drawnTitle = [&](int32_t kind) {
        b.kind = kind;
        drawBoardAlone();
        return windowPixels(title);
    };
    const std::vector<uint32_t> asTyped = drawnTitle(2);
    EXPECT_NE(drawnTitle(1), asTyped);
    EXPECT_EQ(drawnTitle(3), drawnTitle(1));
    EXPECT_EQ(drawnTitle(0), asTyped);

    b.writing = true;
    g->social.boardBodyField.text = "这是游戏";
    const Rect box = boardBodyFieldRect(W);
    const Rect rows{box.x + 4, box.y + 4, box.w - 8, 40};
    // Kind 1 converts in the list, as checked above, so a body that was converted too would change
    // when traditionalOn goes to 0. Equal pictures mean the setting has no hold on it.
    b.kind = 1;
    drawBoardAlone();
    const std::vector<uint32_t> kindOne = windowPixels(rows);
    g->assets.traditionalOn = 0;
    drawBoardAlone();
    EXPECT_EQ(windowPixels(rows), kindOne) << "the body being written is never converted";
}

INSTANTIATE_TEST_SUITE_P(Widths, BoardHouseScreens, ::testing::Values(960, 1600));

}  // namespace
}  // namespace kovrane::test
