// The posts board at the packet seam: pages kept as far as they were read and posts read whole, the awaiting-list
// rule, the windows a first page closes, closing by either side, the requests byte for byte and the entries' byte
// limits.

#include "net/Messages.h"
#include "net/PacketReader.h"
#include "social/PostsBoard.h"
#include "tests/ui/window_support.h"

#include <SDL.h>

#include <cstring>

namespace kovrane::test {
namespace {

// A board reply under construction, opcode first.
struct BoardMsg {
    // The braces make a vector holding the single value 226. The sub-type written next therefore
    // lands at index 1 and the fields begin at index 2.
    std::vector<uint8_t> bytes{226};
    BoardMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Numbers go out low byte first, and the cast keeps the low eight bits. Through u32,
    // 0xDEADBEEF becomes EF BE AD DE.
    BoardMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    BoardMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    // The length prefix is two bytes and counts bytes, not characters, so "公告" is written as 6, 0
    // and then six bytes of UTF-8. A text over 65535 bytes would get a wrapped length.
    BoardMsg& str(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A list row and the head of a whole post share this layout, so both kinds of message are
    // built from it. The time travels as two 32-bit halves, low half first.
    BoardMsg& row(uint32_t id, const std::string& title, const std::string& author, uint32_t lo, uint32_t hi,
                  uint8_t flags) {
        return u32(id).str(title).str(author).u32(lo).u32(hi).u8(flags);
    }
    // The payload after the opcode and the sub-type, for the plain readers.
    PacketReader fields() const { return PacketReader(bytes.data() + 2, bytes.size() - 2); }
    // Returns a shortened copy and leaves the message intact, so one message can be cut at several
    // places. The drop must not exceed the size.
    std::vector<uint8_t> cut(size_t drop) const { return {bytes.begin(), bytes.end() - static_cast<long>(drop)}; }
};

// Sub-type 1: kind, "公告" board, write allowed, page 2 of 5, the given rows.
BoardMsg boardPageMsg(int16_t kind, std::initializer_list<uint32_t> ids) {
    BoardMsg m;
    // The third u32 after the write byte has to be present even though no test here checks its
    // value, because the one-byte row count follows it. The count comes from the id list, so it
    // always agrees with the rows appended below.
    m.u8(1).u16(static_cast<uint16_t>(kind)).str("公告").u8(1).u32(2).u32(5).u32(0xDEADBEEF).u8(
        static_cast<uint8_t>(ids.size()));
    // Each row can be told apart by its id: id 3 gives the title "标题3", the time 1003 and flags 3.
    for (uint32_t id : ids) m.row(id, "标题" + std::to_string(id), "作者", 1000 + id, 0, 3);
    return m;
}

// Skips the first three bytes of a framed packet, the last of which is the opcode at index 2, so
// the result starts with the request's sub-type. The frame must hold at least three bytes.
std::vector<uint8_t> boardPayloadOf(const Packet& framed) { return {framed.begin() + 3, framed.end()}; }

TEST(PostsBoardReaders, PageReadsSignedKindSplitTimesAndRowsInOrder) {
    BoardMsg m;
    // The kind 0xFFFE has to come back as a signed 16-bit -2, and the write byte 0xFE has every
    // bit set except bit 0.
    m.u8(1).u16(0xFFFE).str("自由板").u8(0xFE).u32(3).u32(0x80000001u).u32(7).u8(2);
    m.row(11, "一", "甲", 0x00000005, 0x00000002, 0x06);
    m.row(0xFFFFFFF0u, "二", "乙", 0xFFFFFFFFu, 0xFFFFFFFFu, 0x01);
    PacketReader r = m.fields();
    PostsBoard p;
    // A leftover row shows whether reading replaces the list or appends to it: two rows must
    // remain afterwards, not three.
    p.posts = {BoardPost{99, "old", "old", 0, 0}};
    std::vector<int32_t> arrived;
    // The callback gets each row as it is read, in wire order. Ids are signed, so 0xFFFFFFF0
    // arrives as -16.
    readBoardPage(r, p, [&](const BoardPost& post) { arrived.push_back(post.id); });
    EXPECT_EQ(arrived, (std::vector<int32_t>{11, -16}));
    EXPECT_EQ(p.kind, -2);
    EXPECT_EQ(p.name, "自由板");
    EXPECT_FALSE(p.canWrite);  // only bit 0 counts
    EXPECT_EQ(p.page, 3);
    ASSERT_EQ(p.posts.size(), 2u);
    EXPECT_EQ(p.posts[0].id, 11);
    EXPECT_EQ(p.posts[0].title, "一");
    EXPECT_EQ(p.posts[0].author, "甲");
    // The high half 2 and the low half 5 join as 2 * 2^32 + 5.
    EXPECT_EQ(p.posts[0].time, 0x200000005LL);
    EXPECT_EQ(p.posts[0].flags, 6);
    EXPECT_EQ(p.posts[1].title, "二");
    // With both halves all ones, the joined 64-bit value is -1, so the time is signed as well.
    EXPECT_EQ(p.posts[1].time, -1);
    // Nothing may be left over, which proves that the reader took every field at its full width.
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(PostsBoardReaders, PostReadsItsBody) {
    BoardMsg m;
    // A post is one row followed by its body as a length-prefixed string. The line break inside
    // the body must survive unchanged.
    m.u8(2).row(42, "题", "人", 1700000000u, 0, 5).str("第一行\n第二行");
    PacketReader r = m.fields();
    const BoardPostDetail d = readBoardPost(r);
    EXPECT_EQ(d.post.id, 42);
    EXPECT_EQ(d.post.title, "题");
    EXPECT_EQ(d.post.author, "人");
    EXPECT_EQ(d.post.time, 1700000000);
    EXPECT_EQ(d.post.flags, 5);
    EXPECT_EQ(d.body, "第一行\n第二行");
}

TEST(PostsBoardReaders, ShortMessagesThrow) {
    const BoardMsg page = boardPageMsg(2, {1, 2});
    const BoardMsg post = BoardMsg().u8(2).row(42, "题", "人", 1, 0, 5).str("body");
    // In the page these cuts fall in the last row: 1 removes the flags, 5 also removes the high
    // half of the time, and 10 reaches the author's last byte. In the post, 1 shortens the body, 5
    // leaves one byte of its length and 10 cuts into the high half of the time.
    for (size_t drop : {1u, 5u, 10u}) {
        const std::vector<uint8_t> p = page.cut(drop);
        PacketReader rp(p.data() + 2, p.size() - 2);
        PostsBoard into;
        EXPECT_THROW(readBoardPage(rp, into), PacketError) << drop;
        const std::vector<uint8_t> q = post.cut(drop);
        PacketReader rq(q.data() + 2, q.size() - 2);
        EXPECT_THROW(readBoardPost(rq), PacketError) << drop;
    }
}

// An awaited list settles what the player asked for. Selected post 5 is dropped when the list is
// {1, 2} and kept when it is {1, 5}. Composing a new post ends, but an edit, marked by a nonzero
// editing id, goes on. Opening takes precedence: the first case is composing and awaiting too, yet
// reports no written post.
TEST(PostsBoardRules, AwaitingListRule) {
    struct Case {
        const char* what;
        bool open;
        int32_t selected;
        bool writing;
        int32_t editing;
        bool awaiting;
        std::vector<int32_t> listed;
        int32_t selectedAfter;
        bool writingAfter;
        bool opened;
        bool postWritten;
    } cases[] = {
        {"first page resets the selection and the compose panel", false, 5, true, 0, true, {5}, 0, false, true, false},
        {"page turn keeps a shown post not on it", true, 5, false, 0, false, {1, 2}, 5, false, false, false},
        {"deletion answered: post gone", true, 5, false, 0, true, {1, 2}, 0, false, false, false},
        {"deletion refused: post still listed", true, 5, false, 0, true, {1, 5}, 5, false, false, false},
        {"new post answered", true, 0, true, 0, true, {9}, 0, false, false, true},
        {"new post not yet answered", true, 0, true, 0, false, {9}, 0, true, false, false},
        {"an edit ends with the post, not the list", true, 7, true, 7, true, {7}, 7, true, false, false},
    };
    for (const Case& c : cases) {
        PostsBoard b;
        b.open = c.open;
        b.selectedId = c.selected;
        b.writing = c.writing;
        b.editingId = c.editing;
        // Only the case that starts closed begins with the confirmation showing, so it is the one
        // that proves opening clears it.
        b.deleteConfirm = !c.open;
        // The page number and the listed rows are set beforehand to check that this step leaves
        // what was read alone.
        b.page = 4;
        for (int32_t id : c.listed) b.posts.push_back(BoardPost{id, "t", "a", 0, 0});  // the page as read
        // The flag is handed over as a variable because the call clears it, and the case itself is
        // const.
        bool awaiting = c.awaiting;
        const BoardPageOutcome out = finishBoardPage(b, c.open, awaiting);
        EXPECT_TRUE(b.open) << c.what;
        EXPECT_EQ(b.selectedId, c.selectedAfter) << c.what;
        EXPECT_EQ(b.writing, c.writingAfter) << c.what;
        EXPECT_FALSE(b.deleteConfirm) << c.what;
        EXPECT_FALSE(awaiting) << c.what;
        EXPECT_EQ(out.opened, c.opened) << c.what;
        EXPECT_EQ(out.postWritten, c.postWritten) << c.what;
        EXPECT_EQ(b.page, 4) << c.what;
        EXPECT_EQ(b.posts.size(), c.listed.size()) << c.what;
    }
}

TEST(PostsBoardRules, PostUpdatesItsListedRowAndEndsComposing) {
    PostsBoard b;
    b.open = b.writing = b.deleteConfirm = true;
    b.editingId = 8;
    // Row 8 differs from the arriving post in title, time and flags, so the checks can tell which
    // of them are copied. Row 9 shows that only the row with the matching id is touched.
    b.posts = {BoardPost{8, "old", "甲", 10, 0}, BoardPost{9, "other", "乙", 11, 1}};
    // A whole post also ends the wait for a list, whatever was pending before.
    bool awaiting = true;
    applyBoardPost(b, BoardPostDetail{BoardPost{8, "new", "甲", 99, 3}, "text"}, awaiting);
    EXPECT_EQ(b.selectedId, 8);
    EXPECT_EQ(b.title, "new");
    EXPECT_EQ(b.body, "text");
    EXPECT_EQ(b.time, 99);
    EXPECT_EQ(b.flags, 3);
    EXPECT_FALSE(b.writing);
    EXPECT_EQ(b.editingId, 0);
    EXPECT_FALSE(b.deleteConfirm);
    EXPECT_FALSE(awaiting);
    EXPECT_EQ(b.posts[0].title, "new");
    EXPECT_EQ(b.posts[0].flags, 3);
    EXPECT_EQ(b.posts[0].time, 10);  // only title and rights change in the row
    EXPECT_EQ(b.posts[1].title, "other");
    EXPECT_EQ(b.posts[1].flags, 1);
}

// Each request starts with its sub-type, then has numbers low byte first and texts behind a
// two-byte length. The id 300 is 0x012C and goes out as 2C 01 00 00.
TEST(PostsBoardRules, RequestPayloadsByteForByte) {
    EXPECT_EQ(boardClosePayload(), (std::vector<uint8_t>{0}));
    EXPECT_EQ(boardNumberPayload(boardsub::page, 0x01020304),
              (std::vector<uint8_t>{1, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(boardNumberPayload(boardsub::show, 7), (std::vector<uint8_t>{2, 7, 0, 0, 0}));
    EXPECT_EQ(boardNumberPayload(boardsub::remove, 300), (std::vector<uint8_t>{4, 0x2C, 0x01, 0, 0}));
    EXPECT_EQ(boardNewPostPayload("가", "ab"),
              (std::vector<uint8_t>{3, 3, 0, 0xEA, 0xB0, 0x80, 2, 0, 'a', 'b'}));
    // An edit puts the post id before the texts. An empty title still sends its two zero length
    // bytes, so the body stays in its place.
    EXPECT_EQ(boardEditPayload(0x0A0B, "", "x"), (std::vector<uint8_t>{5, 0x0B, 0x0A, 0, 0, 0, 0, 1, 0, 'x'}));
}

struct PostsBoardSeam : WindowFixture {
    // Messages enter through the client's packet handler with the opcode still in front, so
    // dispatch, reading and the later steps all run as one.
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
};

TEST_F(PostsBoardSeam, FirstPageOpensOverTheCoveringWindowsLaterPagesOnlyReplace) {
    g->travel.npcTalkWindow.open = true;
    g->items.inventoryWindow.open = true;
    g->social.playerMenuTarget = 77;
    g->trade.mail.open = true;
    // Post 3 is on the page about to arrive, so the selection is cleared because the board opens,
    // not because the post is missing.
    g->social.board.selectedId = 3;
    const size_t sent = link.sent.size();
    feed(boardPageMsg(2, {3, 4}).bytes);
    EXPECT_TRUE(g->social.board.open);
    EXPECT_EQ(g->social.board.page, 2);
    EXPECT_EQ(g->social.board.pages, 5);
    EXPECT_TRUE(g->social.board.canWrite);
    EXPECT_EQ(g->social.board.selectedId, 0);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_FALSE(g->trade.mail.open);
    EXPECT_EQ(link.sent.size(), sent);  // the client never asks for the board to open

    // The board is open by now, so this page must leave the reopened mail window alone. Selection
    // 3 also stays although only post 5 is listed, because no list is awaited.
    g->trade.mail.open = true;
    g->social.board.selectedId = 3;
    feed(boardPageMsg(2, {5}).bytes);
    EXPECT_TRUE(g->trade.mail.open);
    EXPECT_EQ(g->social.board.selectedId, 3);
    ASSERT_EQ(g->social.board.posts.size(), 1u);
    EXPECT_EQ(g->social.board.posts[0].id, 5);
}

// A page cut inside its list keeps the new header and the whole rows read so far, but neither opens the board nor
// answers the awaited list; a cut post changes nothing.
TEST_F(PostsBoardSeam, ShortPageKeepsWhatWasReadAndSkipsItsLaterSteps) {
    feed(boardPageMsg(2, {1, 2}).bytes);
    feed(BoardMsg().u8(2).row(1, "一", "甲", 5, 0, 3).str("body").bytes);
    g->trade.mail.open = true;
    // Clearing the flag directly, instead of closing the board, keeps the rows and the selection
    // in place, so any step wrongly run after the cut would show.
    g->social.board.open = false;
    g->social.boardAwaitingList = true;
    BoardMsg next;
    next.u8(1).u16(7).str("别的").u8(0).u32(9).u32(10).u32(0).u8(2).row(30, "三十", "丙", 1, 0, 0);
    next.row(31, "三一", "丁", 1, 0, 0);
    // The last nine bytes of a row are the two time halves and the flags. Dropping three takes the
    // flags and two bytes of the high half, so row 30 is whole and row 31 is not.
    feed(next.cut(3));  // the second row cut inside its time
    EXPECT_FALSE(g->social.board.open);
    EXPECT_TRUE(g->trade.mail.open);
    EXPECT_TRUE(g->social.boardAwaitingList);
    EXPECT_EQ(g->social.board.kind, 7);
    EXPECT_EQ(g->social.board.name, "别的");
    EXPECT_FALSE(g->social.board.canWrite);
    EXPECT_EQ(g->social.board.page, 9);
    EXPECT_EQ(g->social.board.pages, 10);
    ASSERT_EQ(g->social.board.posts.size(), 1u);
    EXPECT_EQ(g->social.board.posts[0].id, 30);
    EXPECT_EQ(g->social.board.selectedId, 1) << "the selection step is not done";

    // Cut inside the header: the fields before the cut are new, the rest and the rows stay.
    BoardMsg head;
    // The payload ends after the page number. Page becomes 4, while the page count stays at the 10
    // left by the previous message.
    head.u8(1).u16(2).str("第三").u8(1).u32(4);
    feed(head.bytes);
    EXPECT_EQ(g->social.board.kind, 2);
    EXPECT_EQ(g->social.board.name, "第三");
    EXPECT_TRUE(g->social.board.canWrite);
    EXPECT_EQ(g->social.board.page, 4);
    EXPECT_EQ(g->social.board.pages, 10);
    EXPECT_EQ(g->social.board.posts.size(), 1u);

    // Only the last byte of the body is missing, yet neither the detail nor listed row 30 may
    // change: a post is read whole before it is applied.
    const std::vector<uint8_t> post = BoardMsg().u8(2).row(30, "新", "戊", 7, 0, 0).str("新的正文").cut(1);
    feed(post);
    EXPECT_EQ(g->social.board.title, "一");
    EXPECT_EQ(g->social.board.body, "body");
    EXPECT_EQ(g->social.board.posts[0].title, "三十");
}

TEST_F(PostsBoardSeam, NewPostAnsweredEmptiesTheEntries) {
    // The board has to be open before composing starts, since a first page would reset the compose
    // panel.
    feed(boardPageMsg(2, {1}).bytes);
    g->social.board.writing = true;
    g->social.boardTitleField.text = "제목";
    g->social.boardBodyField.text = "본문";
    feed(boardPageMsg(2, {1}).bytes);  // a page turn while composing
    EXPECT_TRUE(g->social.board.writing);
    EXPECT_EQ(g->social.boardTitleField.text, "제목");
    // Stands for a new post having been sent. The same kind of page that was a mere page turn
    // above now counts as the answer and empties both entries.
    g->social.boardAwaitingList = true;
    feed(boardPageMsg(2, {2, 1}).bytes);
    EXPECT_FALSE(g->social.board.writing);
    EXPECT_FALSE(g->social.boardAwaitingList);
    EXPECT_EQ(g->social.boardTitleField.text, "");
    EXPECT_EQ(g->social.boardBodyField.text, "");
}

TEST_F(PostsBoardSeam, DeletionClosesTheDetailOnlyWhenThePostIsGone) {
    feed(boardPageMsg(2, {1, 2}).bytes);
    feed(BoardMsg().u8(2).row(2, "二", "乙", 5, 0, 2).str("body").bytes);
    ASSERT_EQ(g->social.board.selectedId, 2);
    // The awaited list still holds post 2, so the deletion did not happen and the detail stays.
    // The flag is used up by that page and has to be set again for the next one.
    g->social.boardAwaitingList = true;
    feed(boardPageMsg(2, {1, 2}).bytes);
    EXPECT_EQ(g->social.board.selectedId, 2);
    g->social.boardAwaitingList = true;
    feed(boardPageMsg(2, {1}).bytes);
    EXPECT_EQ(g->social.board.selectedId, 0);
}

TEST_F(PostsBoardSeam, PostTakesFocusAndNeedsNoOpenBoard) {
    feed(boardPageMsg(2, {1}).bytes);
    g->social.board.writing = true;
    giveKeys(*g, TextEntry::boardBody);
    ASSERT_TRUE(g->social.boardBodyField.focused);
    // Closing first proves that the post below fills the detail without opening the board again.
    feed(BoardMsg().u8(3).bytes);  // the server shuts the board
    ASSERT_FALSE(g->social.board.open);
    g->social.boardAwaitingList = true;
    feed(BoardMsg().u8(2).row(6, "六", "丁", 5, 1, 4).str("본문").bytes);
    EXPECT_FALSE(g->social.board.open);
    EXPECT_EQ(g->social.board.selectedId, 6);
    // The high half 1 and the low half 5 give 0x100000005.
    EXPECT_EQ(g->social.board.time, 0x100000005LL);
    EXPECT_EQ(g->social.board.body, "본문");
    EXPECT_FALSE(g->social.boardTitleField.focused);
    EXPECT_FALSE(g->social.boardBodyField.focused);
    EXPECT_FALSE(g->social.boardAwaitingList);
}

TEST_F(PostsBoardSeam, ServerCloseSendsNothingAndIgnoresAClosedBoard) {
    const size_t sent = link.sent.size();
    // The board has not been opened yet, so this close must pass without effect and without a
    // reply.
    feed(BoardMsg().u8(3).bytes);
    EXPECT_FALSE(g->social.board.open);
    feed(boardPageMsg(2, {1}).bytes);
    g->social.board.writing = true;
    giveKeys(*g, TextEntry::boardTitle);
    ASSERT_TRUE(g->social.boardTitleField.focused);
    feed(BoardMsg().u8(9).bytes);  // unknown sub-types are ignored
    EXPECT_TRUE(g->social.board.open);
    feed(BoardMsg().u8(3).bytes);
    EXPECT_FALSE(g->social.board.open);
    EXPECT_FALSE(g->social.boardTitleField.focused);
    // Counted from before the first close, so neither the opening page, the unknown sub-type nor
    // either close may have sent anything.
    EXPECT_EQ(link.sent.size(), sent);
}

TEST_F(PostsBoardSeam, PlayerCloseTellsTheServerOnce) {
    feed(boardPageMsg(2, {1}).bytes);
    feed(BoardMsg().u8(2).row(1, "一", "甲", 5, 0, 2).str("b").bytes);
    g->social.board.writing = g->social.board.deleteConfirm = true;
    giveKeys(*g, TextEntry::boardBody);
    g->social.boardBodyField.text = "keep";
    const size_t sent = link.sent.size();
    g->closeBoard();
    // The second call finds the board already closed and sends nothing, so exactly one request
    // goes out.
    g->closeBoard();
    ASSERT_EQ(link.sent.size(), sent + 1);
    EXPECT_EQ(link.sent[sent], frameOf(msg::BoardRequest, {0}));
    EXPECT_FALSE(g->social.board.open);
    EXPECT_FALSE(g->social.board.writing);
    EXPECT_FALSE(g->social.board.deleteConfirm);
    EXPECT_EQ(g->social.board.selectedId, 0);
    EXPECT_FALSE(g->social.boardBodyField.focused);
    // Closing drops the focus and the compose state but keeps the typed draft. The entries are
    // emptied when a new post is answered.
    EXPECT_EQ(g->social.boardBodyField.text, "keep");
}

TEST_F(PostsBoardSeam, WrittenAndEditedPostsGoOutFramed) {
    const size_t sent = link.sent.size();
    g->sendNewPost("题", "文");
    g->sendBoardEdit(513, "t", "");
    ASSERT_EQ(link.sent.size(), sent + 2);
    EXPECT_EQ(link.sent[sent][2], msg::BoardRequest);
    EXPECT_EQ(boardPayloadOf(link.sent[sent]), boardNewPostPayload("题", "文"));
    // The id 513 is 0x0201 and goes out as 1, 2, 0, 0. The title follows with length 1, and the
    // empty body is just its zero length.
    EXPECT_EQ(boardPayloadOf(link.sent[sent + 1]), (std::vector<uint8_t>{5, 1, 2, 0, 0, 1, 0, 't', 0, 0}));
}

TEST_F(PostsBoardSeam, PlayersTextsAreKeptFromTheConversionOnlyOnPlainKinds) {
    // Looks a text up in the set of strings that the conversion to traditional characters must
    // leave as they are.
    const auto kept = [&](const std::string& s) { return g->assets.traditionalState.protectedSet.count(s) != 0; };
    BoardMsg plain;
    plain.u8(1).u16(2).str("板").u8(0).u32(1).u32(1).u32(0).u8(1).row(1, "简体标题", "发帖人", 0, 0, 0);
    feed(plain.bytes);
    EXPECT_TRUE(kept("简体标题"));
    EXPECT_TRUE(kept("发帖人"));
    // The titles and the author here differ from those of the kind 2 page, so an entry left in the
    // set by that page cannot upset the result.
    for (int16_t kind : {1, 3}) {
        BoardMsg converted;
        const std::string title = "转换" + std::to_string(kind);
        converted.u8(1).u16(static_cast<uint16_t>(kind)).str("板").u8(0).u32(1).u32(1).u32(0).u8(1).row(
            1, title, "官方", 0, 0, 0);
        feed(converted.bytes);
        EXPECT_FALSE(kept(title)) << kind;
        EXPECT_FALSE(kept("官方")) << kind;
    }
}

// A committed piece of text typed into a focused entry.
void boardType(TextField& f, const std::string& piece) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The copy includes the terminating zero. SDL's text buffer is a fixed 32 bytes, so a piece
    // may be at most 31 bytes long.
    std::memcpy(e.text.text, piece.c_str(), piece.size() + 1);
    f.edit(e);
}

// The limits count bytes: 57 + 3 = 60 fits the title and 58 + 3 = 61 does not, while the body
// takes 997 + 3 = 1000 but not 1001. A refused piece leaves the old length, so a syllable is not
// split.
TEST_F(PostsBoardSeam, EntriesRefuseAPieceOverTheirByteLimitWhole) {
    struct Case {
        TextField* field;
        size_t before;  // ASCII bytes already typed
        bool fits;      // a three-byte Hangul syllable still fits
    } cases[] = {
        {&g->social.boardTitleField, 57, true},
        {&g->social.boardTitleField, 58, false},
        {&g->social.boardBodyField, 997, true},
        {&g->social.boardBodyField, 998, false},
    };
    for (const Case& c : cases) {
        // Setting the text directly bypasses the entry's own limit check, so only the syllable
        // typed next is put to the test.
        c.field->text = std::string(c.before, 'a');
        boardType(*c.field, "한");
        EXPECT_EQ(c.field->text.size(), c.fits ? c.before + 3 : c.before) << c.before;
    }
}

}  // namespace
}  // namespace kovrane::test
