// The posts board window's taps and text entry: the half-open rects at both view widths, five rows of a longer
// page, page buttons that cannot move, the write, submit, edit and delete paths with their requests byte for byte,
// the awaiting-list rule as the taps meet it, and the two entries at their byte limits in Hangul and CJK.

#include "net/Messages.h"
#include "social/BoardWindow.h"
#include "social/PostsBoard.h"
#include "tests/ui/window_support.h"

#include <SDL.h>

#include <cstring>

namespace kovrane::test {
namespace {

// Plays the server and the player against the board window and checks the board's state and the
// requests it sends. Replies are built byte by byte and fed through onPacket, taps go through
// onBoardClick and keys through onBoardTextEvent, and what the client sends is collected in
// link.sent until a test clears it. Two kinds of state tie the steps together: the board itself,
// with selectedId, editingId, writing and deleteConfirm, and boardAwaitingList, which decides
// whether the next list counts as the answer to a submit or a delete. The last test calls the row
// and cursor rules directly, without a game.
Packet boardWinFrame(std::vector<uint8_t> payload) { return makePacket(msg::BoardRequest, payload); }

// A board reply, opcode first.
struct BoardWinMsg {
    std::vector<uint8_t> bytes{226};
    BoardWinMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 300 becomes 0x2C, 0x01. u32 sends its low half first in the same way.
    BoardWinMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    BoardWinMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    BoardWinMsg& str(const std::string& s) {
        // The length counts bytes, not characters, and no terminator follows: "자유" goes out as 6,
        // 0 and six bytes.
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
};

// Sub-type 1: board "자유" of kind 2, the write flag, page of pages, posts with the given ids (flags 0).
std::vector<uint8_t> boardWinPage(bool canWrite, uint32_t page, uint32_t pages, std::vector<uint32_t> ids) {
    BoardWinMsg m;
    m.u8(1).u16(2).str("자유").u8(canWrite ? 1 : 0).u32(page).u32(pages).u32(0).u8(static_cast<uint8_t>(ids.size()));
    for (uint32_t id : ids) m.u32(id).str("글 " + std::to_string(id)).str("김").u32(1700000000u).u32(0).u8(0);
    return m.bytes;
}

// Sub-type 2: the post id with its rights and body.
std::vector<uint8_t> boardWinPost(uint32_t id, uint8_t flags, const std::string& body) {
    BoardWinMsg m;
    m.u8(2).u32(id).str("제목 " + std::to_string(id)).str("이").u32(1700000000u).u32(0).u8(flags).str(body);
    return m.bytes;
}

SDL_Event boardWinText(const std::string& piece) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text array has a fixed size, so a piece must fit into it with its terminator; the
    // longest one here is 6 bytes.
    std::memcpy(e.text.text, piece.c_str(), piece.size() + 1);
    return e;
}

SDL_Event boardWinKey(SDL_Keycode key, uint32_t type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

std::string boardWinRepeat(const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

// Drives the window through the game's own entry points. at, type and key return whether the board
// took the event, which is separate from whether it did anything with it.
struct BoardWindowTaps : WindowFixture {
    PostsBoard& b() { return g->social.board; }
    TextField& title() { return g->social.boardTitleField; }
    TextField& body() { return g->social.boardBodyField; }
    // Read anew on every call, so rects built with it follow a test that changes the width.
    int32_t w() const { return ScreenMetrics::width; }
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
    bool at(int32_t x, int32_t y) { return g->onBoardClick(Point{x, y}); }
    bool tap(Rect r) { return at(r.x + r.w / 2, r.y + r.h / 2); }
    bool type(const std::string& piece) { return g->onBoardTextEvent(boardWinText(piece)); }
    bool key(SDL_Keycode k) { return g->onBoardTextEvent(boardWinKey(k)); }
};

TEST_F(BoardWindowTaps, ThePanelFollowsTheRightEdgeAndTheListStaysAtX33) {
    // The panel's right side stays 97 units from the view's edge: 424 + 439 = 863 of 960. At 1600
    // it moves 640 to the right, so the fields begin at 1094 instead of 454.
    EXPECT_EQ(boardPanelRect(960), (Rect{424, 4, 439, 632}));
    EXPECT_EQ(boardTitleFieldRect(960), (Rect{454, 78, 379, 50}));
    EXPECT_EQ(boardBodyFieldRect(1600), (Rect{1094, 140, 379, 400}));
    EXPECT_EQ(boardSubmitRect(1600), (Rect{1094, 564, 379, 56}));
    EXPECT_EQ(boardConfirmBoxRect(960), (Rect{448, 304, 391, 130}));
    EXPECT_EQ(boardLeftButtonRect(960), (Rect{454, 564, 182, 56}));
    EXPECT_EQ(boardRightButtonRect(1600), (Rect{1290, 564, 182, 56}));
    EXPECT_EQ(boardListRect(), (Rect{33, 4, 439, 632}));
    EXPECT_EQ(boardRowRect(4), (Rect{63, 388, 379, 68}));
}

TEST_F(BoardWindowTaps, TheCloseButtonIsHalfOpenAndTellsTheServer) {
    // The button owns x 332 to 449 and y 18 to 67, so 450 and 68 are the first units outside it.
    struct Case {
        int32_t x, y;
        bool closes;
    } cases[] = {{332, 18, true}, {449, 67, true}, {331, 40, false}, {450, 40, false}, {400, 17, false}, {400, 68, false}};
    for (const Case& c : cases) {
        feed(boardWinPage(true, 1, 1, {}));
        link.sent.clear();
        EXPECT_TRUE(at(c.x, c.y));
        EXPECT_EQ(!b().open, c.closes) << c.x << "," << c.y;
        EXPECT_EQ(link.sent, c.closes ? std::vector<Packet>{boardWinFrame({0})} : std::vector<Packet>{})
            << c.x << "," << c.y;
    }
}

TEST_F(BoardWindowTaps, EveryTapIsTakenWhileOpenAndNoneWhileClosed) {
    EXPECT_FALSE(at(100, 100));
    feed(boardWinPage(false, 1, 1, {1}));
    EXPECT_TRUE(at(w() - 1, 639)) << "outside both windows";
    EXPECT_TRUE(at(0, 0));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(BoardWindowTaps, OnlyTheFirstFiveOfSevenPostsAreRows) {
    feed(boardWinPage(false, 1, 1, {11, 12, 13, 14, 15, 16, 17}));
    for (int32_t i = 0; i < 5; ++i) {
        link.sent.clear();
        tap(boardRowRect(i));
        const uint8_t id = static_cast<uint8_t>(11 + i);
        EXPECT_EQ(link.sent, std::vector<Packet>{boardWinFrame({2, id, 0, 0, 0})}) << i;
    }
    link.sent.clear();
    at(300, boardRowRect(5).y + 2);  // where a sixth row would lie, clear of the page buttons
    at(300, boardRowRect(6).y + 2);
    EXPECT_TRUE(link.sent.empty());
    // Row edges: the last unit row 0 owns, and the gap before row 1.
    link.sent.clear();
    // Row 0 covers x 63 to 441 and y 84 to 151, so only this tap asks for a post; 442 is past its
    // right side and 152 lies in the gap of 8 units before row 1 at 160.
    at(441, 151);
    at(442, 100);
    at(200, 152);
    EXPECT_EQ(link.sent, std::vector<Packet>{boardWinFrame({2, 11, 0, 0, 0})});
}

TEST_F(BoardWindowTaps, PageButtonsMoveOnlyWhereThereIsAPage) {
    struct Case {
        uint32_t page, pages;
        std::vector<Packet> previous, next;
    } cases[] = {
        {1, 3, {}, {boardWinFrame({1, 2, 0, 0, 0})}},
        {2, 3, {boardWinFrame({1, 1, 0, 0, 0})}, {boardWinFrame({1, 3, 0, 0, 0})}},
        {3, 3, {boardWinFrame({1, 2, 0, 0, 0})}, {}},
        {1, 1, {}, {}},
    };
    for (const Case& c : cases) {
        feed(boardWinPage(false, c.page, c.pages, {1}));
        link.sent.clear();
        // No reply is fed between the two taps, so both count from the same page: at 2 of 3 they
        // ask for 1 and 3.
        tap(boardPreviousRect());
        EXPECT_EQ(link.sent, c.previous) << c.page << "/" << c.pages;
        link.sent.clear();
        tap(boardNextRect());
        EXPECT_EQ(link.sent, c.next) << c.page << "/" << c.pages;
    }
    // The page does not change until the server sends it.
    EXPECT_EQ(b().page, 1);
}

TEST_F(BoardWindowTaps, WriteKeepsANewPostUnderWayAndStartsEmptyOtherwise) {
    feed(boardWinPage(false, 1, 1, {1}));
    title().text = "남은 제목";
    tap(boardWriteRect());
    EXPECT_FALSE(b().writing) << "no write button on a board the player may not write on";
    EXPECT_EQ(title().text, "남은 제목");

    feed(boardWinPage(true, 1, 1, {1}));
    feed(boardWinPost(1, 3, "본문"));
    // With no new post under way the tap starts from empty entries and lets go of the shown post.
    tap(boardWriteRect());
    EXPECT_TRUE(b().writing);
    EXPECT_EQ(b().editingId, 0);
    EXPECT_EQ(b().selectedId, 0);
    EXPECT_EQ(title().text, "");
    title().text = "새 글";
    body().text = "내용";
    tap(boardWriteRect());
    EXPECT_EQ(title().text, "새 글") << "a new post under way keeps its text";
    EXPECT_EQ(body().text, "내용");

    // While editing, the write button starts a new post from empty entries.
    feed(boardWinPost(1, 3, "본문"));
    // The left button shares its ground with the submit button, both at y 564, so this tap starts
    // an edit only because the post reply has put the shown post in place of the compose panel.
    tap(boardLeftButtonRect(w()));
    ASSERT_EQ(b().editingId, 1);
    EXPECT_EQ(title().text, "제목 1");
    tap(boardWriteRect());
    EXPECT_EQ(b().editingId, 0);
    EXPECT_EQ(title().text, "");
    EXPECT_EQ(body().text, "");
}

TEST_F(BoardWindowTaps, SubmitNeedsATitleAndTheNextListEndsTheNewPost) {
    feed(boardWinPage(true, 1, 1, {1}));
    tap(boardWriteRect());
    body().text = "ab";
    tap(boardSubmitRect(w()));
    EXPECT_TRUE(link.sent.empty()) << "an empty title sends nothing";
    EXPECT_FALSE(g->social.boardAwaitingList);

    title().text = "가";
    tap(boardSubmitRect(w()));
    // Request 3 is the title and then the body, each after its length in two bytes: the one Hangul
    // syllable counts 3, "ab" counts 2.
    EXPECT_EQ(link.sent, std::vector<Packet>{boardWinFrame({3, 3, 0, 0xEA, 0xB0, 0x80, 2, 0, 'a', 'b'})});
    EXPECT_TRUE(g->social.boardAwaitingList);
    EXPECT_TRUE(b().writing) << "the panel waits for the server";

    // boardAwaitingList is set, so this list counts as the answer: it ends the new post and
    // empties the entries.
    feed(boardWinPage(true, 1, 1, {2, 1}));
    EXPECT_FALSE(b().writing);
    EXPECT_EQ(title().text, "");
    EXPECT_EQ(body().text, "");
}

TEST_F(BoardWindowTaps, AnEditSendsItsIdAndEndsWithThePost) {
    feed(boardWinPage(true, 1, 1, {300}));
    feed(boardWinPost(300, 1, "옛 본문"));
    tap(boardLeftButtonRect(w()));
    ASSERT_TRUE(b().writing);
    EXPECT_EQ(body().text, "옛 본문");
    title().text = "t";
    body().text = "x";
    tap(boardSubmitRect(w()));
    // An edit carries the post's id before the texts; 300 is 0x12C, sent as 0x2C, 0x01, 0, 0.
    EXPECT_EQ(link.sent, std::vector<Packet>{boardWinFrame({5, 0x2C, 0x01, 0, 0, 1, 0, 't', 1, 0, 'x'})});
    feed(boardWinPage(true, 1, 1, {300}));
    EXPECT_TRUE(b().writing) << "a list does not answer an edit";
    feed(boardWinPost(300, 1, "x"));
    EXPECT_FALSE(b().writing);
}

TEST_F(BoardWindowTaps, EditAndDeleteFollowThePostsFlags) {
    struct Case {
        uint8_t flags;
        bool edits, asks;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        // The page denies writing, yet edits must work: they go by the post's flags, bit 1 for
        // edit and bit 2 for delete.
        feed(boardWinPage(false, 1, 1, {8}));
        // The post reply also ends the edit the previous case may have started.
        feed(boardWinPost(8, c.flags, "b"));
        tap(boardRightButtonRect(w()));
        EXPECT_EQ(b().deleteConfirm, c.asks) << int(c.flags);
        // While the question is up the left button confirms the deletion, so it is cleared before
        // the edit button is tried.
        b().deleteConfirm = false;
        tap(boardLeftButtonRect(w()));
        EXPECT_EQ(b().writing, c.edits) << int(c.flags);
        EXPECT_EQ(b().editingId, c.edits ? 8 : 0) << int(c.flags);
        EXPECT_TRUE(link.sent.empty()) << int(c.flags);
    }
}

TEST_F(BoardWindowTaps, DeletionAsksFirstAndItsListClosesThePost) {
    feed(boardWinPage(false, 1, 1, {1, 2}));
    feed(boardWinPost(2, 2, "b"));
    tap(boardRightButtonRect(w()));
    ASSERT_TRUE(b().deleteConfirm);
    tap(boardRightButtonRect(w()));  // cancel only hides the question
    EXPECT_FALSE(b().deleteConfirm);
    EXPECT_EQ(b().selectedId, 2);
    EXPECT_TRUE(link.sent.empty());

    tap(boardRightButtonRect(w()));
    at(boardConfirmBoxRect(w()).x + 5, boardConfirmBoxRect(w()).y + 5);  // the box itself does nothing
    EXPECT_TRUE(b().deleteConfirm);
    // The question closes and the request goes out at once, but the post stays until a list
    // answers.
    tap(boardLeftButtonRect(w()));
    EXPECT_EQ(link.sent, std::vector<Packet>{boardWinFrame({4, 2, 0, 0, 0})});
    EXPECT_FALSE(b().deleteConfirm);
    EXPECT_TRUE(g->social.boardAwaitingList);

    // A page turn that is no answer keeps the post; the answer without it closes the panel.
    g->social.boardAwaitingList = false;
    // Post 2 is missing from this page as well, so only boardAwaitingList tells a page turn from
    // an answer that the post is gone.
    feed(boardWinPage(false, 2, 2, {3}));
    EXPECT_EQ(b().selectedId, 2);
    g->social.boardAwaitingList = true;
    feed(boardWinPage(false, 1, 1, {1, 2}));
    EXPECT_EQ(b().selectedId, 2) << "refused: still listed";
    g->social.boardAwaitingList = true;
    feed(boardWinPage(false, 1, 1, {1}));
    EXPECT_EQ(b().selectedId, 0);
}

TEST_F(BoardWindowTaps, FieldTapsMoveTheFocusAndOtherTapsTakeIt) {
    feed(boardWinPage(true, 1, 1, {}));
    g->openChatInput();  // the chat line stays open under the board until a field is tapped
    tap(boardWriteRect());
    ASSERT_TRUE(g->social.chatInputActive);
    tap(boardTitleFieldRect(w()));
    EXPECT_TRUE(title().focused);
    EXPECT_FALSE(g->social.chatInputActive);
    title().composition = "ㅎ";
    tap(boardBodyFieldRect(w()));
    EXPECT_FALSE(title().focused);
    EXPECT_EQ(title().composition, "") << "an unfinished syllable does not stay on a field without focus";
    EXPECT_TRUE(body().focused);
    at(boardBodyFieldRect(w()).x - 1, 300);  // just left of the body field, on the panel
    EXPECT_FALSE(body().focused);
    EXPECT_TRUE(b().writing);
    // The 960 view: the panel overlaps the list window, and the field lies at P + 30.
    ScreenMetrics::width = 960;
    // At 960 the list reaches to x 471 and the panel starts at 424, so this point lies in both and
    // must go to the panel's field. x 453 is one unit left of the field.
    at(454, 78);
    EXPECT_TRUE(title().focused);
    at(453, 78);
    EXPECT_FALSE(title().focused);
}

TEST_F(BoardWindowTaps, EntriesTakeHangulAndCjkUpToTheirLimitsWhole) {
    feed(boardWinPage(true, 1, 1, {}));
    tap(boardWriteRect());
    // The limits are counted in bytes, 60 for the title and 1000 for the body, and a piece that
    // would pass them is dropped as a whole, so that no character is cut in the middle.
    struct Case {
        bool inTitle;
        std::string before, piece;
        bool fits;
    } cases[] = {
        {true, boardWinRepeat("한", 19), "글", true},           // 60 bytes
        {true, boardWinRepeat("中", 20), "文", false},          // 63
        {true, boardWinRepeat("a", 58), "中", false},           // 61: refused, not cut
        {true, boardWinRepeat("中", 19), "a", true},            // 58
        {true, boardWinRepeat("가", 19), "나다", false},        // a pasted 6 bytes past 60, refused whole
        {false, boardWinRepeat("한", 333), "a", true},          // 1000
        {false, boardWinRepeat("한", 333), "中", false},        // 1002
        {false, boardWinRepeat("中", 332), "한", true},         // 999
        {false, boardWinRepeat("a", 996), "中文", false},       // 1002
    };
    for (const Case& c : cases) {
        TextField& f = c.inTitle ? title() : body();
        tap(c.inTitle ? boardTitleFieldRect(w()) : boardBodyFieldRect(w()));
        f.text = c.before;
        // A refused piece still counts as taken, so the return value does not tell whether it
        // fitted.
        EXPECT_TRUE(type(c.piece));
        EXPECT_EQ(f.text, c.fits ? c.before + c.piece : c.before) << c.inTitle << " " << c.before.size();
    }
}

TEST_F(BoardWindowTaps, EnterEndsTheTitleAndBreaksTheBodyWhileAByteFits) {
    feed(boardWinPage(true, 1, 1, {}));
    tap(boardWriteRect());
    tap(boardTitleFieldRect(w()));
    EXPECT_TRUE(type("제목"));
    // In the title Enter drops the focus and adds nothing; in the body it adds a line feed.
    EXPECT_TRUE(key(SDLK_RETURN));
    EXPECT_FALSE(title().focused);
    EXPECT_EQ(title().text, "제목");
    EXPECT_FALSE(type("x")) << "nothing has the focus now";

    tap(boardBodyFieldRect(w()));
    body().text = boardWinRepeat("中", 333);  // 999 bytes
    // The line feed needs one byte: 999 + 1 just fits, and the next Enter is used up without
    // effect.
    EXPECT_TRUE(key(SDLK_KP_ENTER));
    ASSERT_EQ(body().text.size(), 1000u);
    EXPECT_EQ(body().text.back(), '\n');
    EXPECT_TRUE(key(SDLK_RETURN));
    EXPECT_EQ(body().text.size(), 1000u) << "no room for a second line feed";
    EXPECT_TRUE(body().focused);

    // Backspace takes the line feed, then a whole CJK character.
    EXPECT_TRUE(key(SDLK_BACKSPACE));
    EXPECT_TRUE(key(SDLK_BACKSPACE));
    EXPECT_EQ(body().text, boardWinRepeat("中", 332));
    EXPECT_TRUE(key(SDLK_a)) << "other keys are used up and do nothing";
    EXPECT_EQ(body().text.size(), 996u);
    EXPECT_FALSE(g->onBoardTextEvent(boardWinKey(SDLK_RETURN, SDL_KEYUP)));
    EXPECT_TRUE(key(SDLK_ESCAPE));
    EXPECT_FALSE(body().focused);
}

TEST_F(BoardWindowTaps, CompositionShowsUntilCommittedAndAClosedBoardTakesNoText) {
    feed(boardWinPage(true, 1, 1, {}));
    tap(boardWriteRect());
    tap(boardTitleFieldRect(w()));
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, "한", sizeof e.edit.text - 1);
    EXPECT_TRUE(g->onBoardTextEvent(e));
    // displayText includes the unfinished syllable; the committed text then goes into text and
    // clears the composition.
    EXPECT_EQ(title().displayText(), "한");
    EXPECT_TRUE(type("한"));
    EXPECT_EQ(title().composition, "");
    EXPECT_EQ(title().text, "한");

    // Only the flag is dropped and the title keeps whatever focus it had, so the refusal comes
    // from the board being closed.
    b().open = false;
    EXPECT_FALSE(type("x"));
    EXPECT_EQ(title().text, "한");
}

TEST(BoardWindowRules, ComposeShowsTheLastFifteenRowsAndThePostTheFirstSeventeen) {
    // The first row drawn is the row count less 15 and never below 0: 40 rows start at 25.
    EXPECT_EQ(boardComposeFirstRow(0), 0);
    EXPECT_EQ(boardComposeFirstRow(15), 0);
    EXPECT_EQ(boardComposeFirstRow(16), 1);
    EXPECT_EQ(boardComposeFirstRow(40), 25);
    EXPECT_EQ(boardPostRowsDrawn(16), 16);
    EXPECT_EQ(boardPostRowsDrawn(17), 17);
    EXPECT_EQ(boardPostRowsDrawn(18), 17);
    // The bar needs the second argument true and a time of 0.5 here; at 0.4 it is hidden.
    EXPECT_EQ(boardComposeText("가", true, 0.4f), "가");
    EXPECT_EQ(boardComposeText("가", true, 0.5f), "가|");
    EXPECT_EQ(boardComposeText("가", false, 0.5f), "가");
}

}  // namespace
}  // namespace kovrane::test
