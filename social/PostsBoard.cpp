/*
 * Keeps the posts board in step with the server: it reads pages and single posts into social.board
 * and builds the requests sent back. Game::onBoardList takes each message, and the first byte
 * selects a page, a post or a close. A page is read by readBoardPage and then judged by
 * finishBoardPage, which uses the awaiting flag to tell an answer to an own request from an
 * ordinary page. The read and apply functions work on plain data, while the Game methods add the
 * effects on windows, text entry and the network.
 */
#include "social/PostsBoard.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "trade/Mail.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace kovrane {

namespace {

// The order of the reads is the wire order, and the page list and the single post share it.
BoardPost readPostHead(PacketReader& r) {
    BoardPost p;
    p.id = static_cast<int32_t>(r.readU32());
    p.title = r.readString();
    p.author = r.readString();
    p.time = static_cast<int64_t>(r.readU64());
    p.flags = r.readU8();
    return p;
}

}  // namespace

// Closes the board locally only: no request is sent and the text entries are not ended, unlike
// closeBoard.
void shutBoard(PostsBoard& board) { board.open = false; }

void endBoardEntries(Game& g) {
    endEntry(g, TextEntry::boardTitle);
    endEntry(g, TextEntry::boardBody);
}

bool boardKindConverts(int32_t kind) { return kind == 1 || kind == 3; }

// The kind is stored before the posts are read because the callback in onBoardList looks at
// board.kind for each of them.
void readBoardPage(PacketReader& r, PostsBoard& board, const std::function<void(const BoardPost&)>& arrived) {
    board.kind = r.readI16();
    board.name = r.readString();
    board.canWrite = (r.readU8() & 1) != 0;
    board.page = static_cast<int32_t>(r.readU32());
    board.pages = static_cast<int32_t>(r.readU32());
    // The value is unused but must be read, or the post count and the posts would be taken from
    // the wrong bytes.
    r.readU32();  // reserved
    board.posts.clear();
    const uint8_t count = r.readU8();
    board.posts.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
        BoardPost p = readPostHead(r);
        // Called before the move, which may leave the post's strings empty.
        if (arrived) arrived(p);
        board.posts.push_back(std::move(p));
    }
}

BoardPostDetail readBoardPost(PacketReader& r) {
    BoardPostDetail d;
    d.post = readPostHead(r);
    d.body = r.readString();
    return d;
}

// wasOpen is the state before the page came. A board that was closed starts with no post selected
// and no writing or deletion under way.
BoardPageOutcome finishBoardPage(PostsBoard& board, bool wasOpen, bool& awaiting) {
    BoardPageOutcome out;
    if (!wasOpen) {
        out.opened = true;
        board.open = true;
        board.selectedId = board.editingId = 0;
        board.writing = board.deleteConfirm = false;
    }
    // Only a new post ends here, since editingId is 0 for it; an edit ends in applyBoardPost.
    if (board.writing && board.editingId == 0 && awaiting) {
        board.writing = false;
        out.postWritten = true;
    }
    // A shown post missing from the list after a deletion was the one deleted.
    if (board.selectedId != 0) {
        const bool listed = std::any_of(board.posts.begin(), board.posts.end(),
                                        [&](const BoardPost& p) { return p.id == board.selectedId; });
        // Without the awaiting flag the post may simply be on another page. With post 12 shown and
        // an awaited page listing 10 and 11, the selection is cleared; the same page unasked
        // leaves it.
        if (!listed && awaiting) board.selectedId = 0;
    }
    // Cleared last, because both tests above read it.
    awaiting = false;
    return out;
}

// Shows the received post and ends writing, editing and the deletion question. The matching list
// row gets the new title and flags, so an edit appears there without a new page.
void applyBoardPost(PostsBoard& board, const BoardPostDetail& d, bool& awaiting) {
    board.selectedId = d.post.id;
    board.title = d.post.title;
    board.author = d.post.author;
    board.time = d.post.time;
    board.flags = d.post.flags;
    board.body = d.body;
    board.writing = false;
    board.editingId = 0;
    board.deleteConfirm = false;
    awaiting = false;
    for (BoardPost& p : board.posts) {
        if (p.id != d.post.id) continue;
        p.title = d.post.title;
        p.flags = d.post.flags;
    }
}

std::vector<uint8_t> boardClosePayload() { return {boardsub::close}; }

// For requests that carry a single number after their sub code.
std::vector<uint8_t> boardNumberPayload(uint8_t sub, uint32_t value) {
    std::vector<uint8_t> p;
    putU8(p, sub);
    putU32(p, value);
    return p;
}

std::vector<uint8_t> boardNewPostPayload(const std::string& title, const std::string& body) {
    std::vector<uint8_t> p;
    putU8(p, boardsub::write);
    packetPutString(p, title);
    packetPutString(p, body);
    return p;
}

// Differs from a new post by the id between the sub code and the title.
std::vector<uint8_t> boardEditPayload(uint32_t id, const std::string& title, const std::string& body) {
    std::vector<uint8_t> p;
    putU8(p, boardsub::edit);
    putU32(p, id);
    packetPutString(p, title);
    packetPutString(p, body);
    return p;
}

void Game::onBoardList(PacketReader& r) {
    PostsBoard& board = social.board;
    switch (r.readU8()) {
    case 1: {
        // Taken before finishBoardPage sets open, so that a first page can be told from a later
        // one.
        const bool wasOpen = board.open;
        readBoardPage(r, board, [&](const BoardPost& p) {
            if (boardKindConverts(board.kind)) return;
            assets.protectName(p.title);
            assets.protectName(p.author);
        });
        const BoardPageOutcome out = finishBoardPage(board, wasOpen, social.boardAwaitingList);
        // The first page closes the windows the board replaces; later pages leave the others
        // alone.
        if (out.opened) {
            travel.npcTalkWindow.open = false;
            items.inventoryWindow.open = false;
            social.playerMenuTarget = 0;
            shutMailbox(trade.mail);
        }
        // The draft is cleared only once its post is known to be written, so an unrelated page
        // does not lose the text.
        if (out.postWritten) {
            social.boardTitleField.text.clear();
            social.boardBodyField.text.clear();
        }
        break;
    }
    case 2:
        applyBoardPost(board, readBoardPost(r), social.boardAwaitingList);
        endBoardEntries(*this);
        break;
    case 3:
        // The server closed the board, so no close request goes back.
        if (!board.open) break;
        board.open = false;
        endBoardEntries(*this);
        break;
    default:
        break;
    }
}

// Does nothing on a closed board, so the close request goes out once per opening.
void Game::closeBoard() {
    PostsBoard& board = social.board;
    if (!board.open) return;
    board.open = board.writing = board.deleteConfirm = false;
    board.selectedId = 0;
    endBoardEntries(*this);
    send(makePacket(msg::BoardRequest, boardClosePayload()));
}

// Does not set boardAwaitingList. The flag has to be set elsewhere for finishBoardPage to take the
// next page as the answer to this post.
void Game::sendNewPost(const std::string& title, const std::string& body) {
    send(makePacket(msg::BoardRequest, boardNewPostPayload(title, body)));
}

void Game::sendBoardEdit(int32_t id, const std::string& title, const std::string& body) {
    send(makePacket(msg::BoardRequest, boardEditPayload(static_cast<uint32_t>(id), title, body)));
}

}  // namespace kovrane
