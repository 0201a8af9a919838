#pragma once
// The posts board: its state, the server's pages and posts read into plain records, and the requests.

#include "ui/TextField.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

class Game;
struct PacketReader;

// Byte limits of the compose panel's entries.
inline constexpr int boardTitleLimit = 60;
inline constexpr int boardBodyLimit = 1000;

// A compose entry that refuses a piece taking it past limit bytes, whole.
inline TextField boardEntry(int limit) {
    TextField f;
    f.byteLimit = limit;
    return f;
}

// Post flag bits, in the list rows and the shown post.
namespace boardflag {
inline constexpr int32_t editable = 1;
inline constexpr int32_t deletable = 2;
inline constexpr int32_t edited = 4;
}  // namespace boardflag

// Sub-commands of the board request.
namespace boardsub {
inline constexpr uint8_t close = 0;
inline constexpr uint8_t page = 1;
inline constexpr uint8_t show = 2;
inline constexpr uint8_t write = 3;
inline constexpr uint8_t remove = 4;
inline constexpr uint8_t edit = 5;
}  // namespace boardsub

struct BoardPost {
    int32_t id = 0;
    std::string title;
    std::string author;
    int64_t time = 0;  // seconds since 1970, UTC
    int32_t flags = 0;
};

struct PostsBoard {
    bool open = false;
    int32_t kind = 0;
    std::string name;
    bool canWrite = false;
    int32_t page = 1;
    int32_t pages = 1;
    std::vector<BoardPost> posts;  // the page shown, in the server's order
    int32_t selectedId = 0;        // the post in the detail panel; 0 none
    std::string title;
    std::string author;
    std::string body;
    int64_t time = 0;
    int32_t flags = 0;
    bool writing = false;
    int32_t editingId = 0;  // 0: a new post
    bool deleteConfirm = false;
};

// One post with its body.
struct BoardPostDetail {
    BoardPost post;
    std::string body;
};

// Kinds whose texts go through the Traditional conversion; other boards show players' texts as written.
bool boardKindConverts(int32_t kind);

// A page's fields after the sub-type, stored into the board as they are read: the header, then the posts emptied
// and each whole post appended (arrived sees it first). A short message throws PacketError and leaves what was
// stored before the shortage.
void readBoardPage(PacketReader& r, PostsBoard& board, const std::function<void(const BoardPost&)>& arrived = {});
// A post with its body, read whole before anything is stored: a cut one would show one post's title over
// another's body. Throws PacketError on a short message.
BoardPostDetail readBoardPost(PacketReader& r);

// What a page did beyond storing itself, for the caller's windows and entries.
struct BoardPageOutcome {
    bool opened = false;       // the board was closed: the windows covering it close
    bool postWritten = false;  // the answer to a new post: the compose entries empty
};

// The steps after a whole page (wasOpen: the board was open before it): opening, the new post's answer and the
// awaiting-list rule; awaiting is always cleared.
BoardPageOutcome finishBoardPage(PostsBoard& board, bool wasOpen, bool& awaiting);
// Shows the post, ends composing and confirming, and updates its listed row.
void applyBoardPost(PostsBoard& board, const BoardPostDetail& detail, bool& awaiting);

// Shuts the board for a window the server opens over it; its entries let go of the keys with it (settleKeys).
void shutBoard(PostsBoard& board);
// Neither compose entry keeps the keys.
void endBoardEntries(Game& g);

// Payloads of the board request.
std::vector<uint8_t> boardClosePayload();
std::vector<uint8_t> boardNumberPayload(uint8_t sub, uint32_t value);  // page, show and delete
std::vector<uint8_t> boardNewPostPayload(const std::string& title, const std::string& body);
std::vector<uint8_t> boardEditPayload(uint32_t id, const std::string& title, const std::string& body);

}  // namespace kovrane
