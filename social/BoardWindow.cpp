/*
 * Draws the posts board and turns taps and keys into changes of the shared board state or requests
 * to the server. The rect functions feed both the drawing and boardTapAt(), which only classifies
 * a tap; onBoardClick() then acts on the result. The right-hand panel shows either the compose
 * form or the selected post, and composing takes precedence in drawing and tapping alike. The
 * typed text lives in two fields beside the board state, and onBoardTextEvent() feeds whichever
 * has focus.
 */
#include "social/BoardWindow.h"
#include "core/Language.h"

#include "assets/Traditional.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "social/PostsBoard.h"
#include "trade/PostTime.h"
#include "trade/TradeTexts.h"
#include "trade/TradeWidgets.h"
#include "ui/Fill.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"
#include "ui/TextEntries.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

Rect boardListRect() { return Rect{33, 4, 439, 632}; }
Rect boardCloseRect() { return Rect{332, 18, 118, 50}; }
// Rows are 68 high and 76 apart, leaving 8 between them. The fifth starts at 388 and ends at 456,
// clear of the page buttons at 474.
Rect boardRowRect(int32_t i) { return Rect{63, 84 + 76 * i, 379, 68}; }
Rect boardPreviousRect() { return Rect{63, 474, 96, 44}; }
Rect boardNextRect() { return Rect{346, 474, 96, 44}; }
Rect boardWriteRect() { return Rect{63, 564, 182, 56}; }
// At a width of 1280 the panel starts at 744 and, being 439 wide, ends 97 short of the right edge.
// Below 1008 it starts left of 472, where the list ends, and the two overlap.
int32_t boardPanelLeft(int32_t w) { return w - 536; }
Rect boardPanelRect(int32_t w) { return Rect{boardPanelLeft(w), 4, 439, 632}; }
Rect boardTitleFieldRect(int32_t w) { return Rect{boardPanelLeft(w) + 30, 78, 379, 50}; }
Rect boardBodyFieldRect(int32_t w) { return Rect{boardPanelLeft(w) + 30, 140, 379, 400}; }
Rect boardSubmitRect(int32_t w) { return Rect{boardPanelLeft(w) + 30, 564, 379, 56}; }
Rect boardConfirmBoxRect(int32_t w) { return Rect{boardPanelLeft(w) + 24, 304, 391, 130}; }
Rect boardLeftButtonRect(int32_t w) { return Rect{boardPanelLeft(w) + 30, 564, 182, 56}; }
Rect boardRightButtonRect(int32_t w) { return Rect{boardPanelLeft(w) + 226, 564, 182, 56}; }

// For 20 wrapped rows this gives 5, so rows 5 to 19 show and the end of the text, where the caret
// stands, stays in view. With 15 rows or fewer it is 0.
int32_t boardComposeFirstRow(int32_t rows) { return std::max(0, rows - boardComposeRowsShown); }

int32_t boardPostRowsDrawn(int32_t rows) {
    // The tops run from 108 in steps of 25 up to 524: 416 / 25 is 16, plus the first row makes 17.
    // The last one starts at 508; another would start at 533.
    const int32_t fit = (boardPostLastRowTop - boardPostRowTop) / boardPostRowStep + 1;
    return std::clamp(rows, 0, fit);
}

std::string boardComposeText(const std::string& shown, bool focused, float now) {
    // At now = 1.6 the product 3.2 truncates to 3, which is odd, so the caret shows; at 1.0 it is
    // 2 and the caret is hidden.
    if (focused && static_cast<int64_t>(now * 2) % 2 != 0) return shown + "|";
    return shown;
}

// Has no side effects, so it can be asked without a running game. The order of the tests matters:
// the list's rects come before the panel's, so where the two overlap on a narrow view a list row
// or button wins.
BoardTapHit boardTapAt(const PostsBoard& b, bool titleEmpty, int32_t w, Point p) {
    const auto in = [&](Rect r) { return r.contains(p.x, p.y); };
    if (in(boardCloseRect())) return {BoardTap::close};
    // Only rows backed by a post can be hit, which lets the caller index posts with the returned
    // row.
    const int32_t rows = std::min<int32_t>(boardRowsShown, static_cast<int32_t>(b.posts.size()));
    for (int32_t i = 0; i < rows; ++i)
        if (in(boardRowRect(i))) return {BoardTap::row, i};
    // A page button that cannot move falls through to the rules below.
    if (in(boardPreviousRect()) && b.page >= 2) return {BoardTap::previousPage};
    if (in(boardNextRect()) && b.page < b.pages) return {BoardTap::nextPage};
    if (b.canWrite && in(boardWriteRect())) return {BoardTap::write};
    // Must precede the selectedId test: editing leaves the post selected, and its edit and delete
    // buttons would otherwise react beneath the form. Everything not matched so far ends here, and
    // a submit without a title counts as composeElse.
    if (b.writing) {
        if (in(boardTitleFieldRect(w))) return {BoardTap::titleField};
        if (in(boardBodyFieldRect(w))) return {BoardTap::bodyField};
        if (in(boardSubmitRect(w)) && !titleEmpty) return {BoardTap::submit};
        return {BoardTap::composeElse};
    }
    if (b.selectedId == 0) return {};
    // Confirming reuses the two button rects with other meanings, so it is decided before edit and
    // delete. With the order swapped, a tap on the confirming button of an editable post would
    // start an edit.
    if (b.deleteConfirm) {
        if (in(boardLeftButtonRect(w))) return {BoardTap::confirmDelete};
        if (in(boardRightButtonRect(w))) return {BoardTap::cancelDelete};
        return {};
    }
    if ((b.flags & boardflag::editable) && in(boardLeftButtonRect(w))) return {BoardTap::edit};
    if ((b.flags & boardflag::deletable) && in(boardRightButtonRect(w))) return {BoardTap::askDelete};
    return {};
}

namespace {

// Players' texts keep their letters on boards that do not go through the conversion.
template <typename Draw>
void drawPlayerTexts(Game& g, Draw draw) {
    if (boardKindConverts(g.social.board.kind)) {
        draw();
        return;
    }
    // Stays in force until this function returns, so it covers what draw() draws and not the
    // labels drawn afterwards.
    RawTextScope raw(g.assets.traditionalState);
    draw();
}

void drawBoardRowBackground(Game& g, Rect r, bool selected) {
    if (g.hasWinPanel())
        g.drawSectionPanel(r, selected);
    else
        fillRectBlended(g.renderer, r,
                        selected ? withAlpha(textGold, 60) : packTextColor(0, 0, 0, 120));
}

void drawBoardList(Game& g) {
    const PostsBoard& b = g.social.board;
    g.drawModalWindow(boardListRect(), b.name, 80);
    const bool asWritten = !boardKindConverts(b.kind);
    // The same cap as in boardTapAt(), so that the rows drawn are exactly the rows that can be
    // tapped.
    const int32_t rows = std::min<int32_t>(boardRowsShown, static_cast<int32_t>(b.posts.size()));
    for (int32_t i = 0; i < rows; ++i) {
        const BoardPost& post = b.posts[static_cast<size_t>(i)];
        const Rect r = boardRowRect(i);
        PressScope press(g, r);
        drawBoardRowBackground(g, r, post.id == b.selectedId);
        // Marks posts that carry the editable flag, but only on boards without conversion; on the
        // others the author line stays grey.
        const bool mine = asWritten && (post.flags & boardflag::editable);
        drawPlayerTexts(g, [&] {
            g.drawTextShrunk(post.title, 77, 92 + 76 * i, 351, 18, tradecolour::white, 13);
            g.assets.drawText(post.author + "  " + formatPostTime(post.time), 77, 122 + 76 * i,
                              mine ? tradecolour::green : tradecolour::grey, 14, false, true);
        });
    }
    if (b.posts.empty())
        g.assets.drawText(pickLanguage(g.language, "아직 글이 없어요", "还没有帖子"), 252, 204, tradecolour::grey, 18, true);
    // Both page buttons are drawn even on the first and last page; boardTapAt() decides whether
    // they do anything.
    g.button(boardPreviousRect(), pickLanguage(g.language, "이전", "上页"), false);
    g.button(boardNextRect(), pickLanguage(g.language, "다음", "下页"), false);
    g.assets.drawText(formatText("%d / %d", b.page, b.pages), 252, 486, tradecolour::grey, 15, true);
    if (b.canWrite) g.button(boardWriteRect(), pickLanguage(g.language, "글쓰기", "发帖"), b.writing && b.editingId == 0);
}

void drawBoardCompose(Game& g, int32_t w) {
    const PostsBoard& b = g.social.board;
    TextField& title = g.social.boardTitleField;
    TextField& body = g.social.boardBodyField;
    const int32_t P = boardPanelLeft(w);
    // An editingId of 0 means a new post. The same test picks the request when the form is
    // submitted, so the labels match what will be sent.
    const bool fresh = b.editingId == 0;
    g.panel(boardPanelRect(w));
    g.titleBar(boardPanelRect(w), fresh ? pickLanguage(g.language, "글쓰기", "发帖") : pickLanguage(g.language, "글 고치기", "修改帖子"));
    g.drawTextField(title, boardTitleFieldRect(w), 18, pickLanguage(g.language, "제목", "标题"));

    // The body is many lines: the field gives the box, the rows are drawn here.
    const Rect box = boardBodyFieldRect(w);
    TextField frame = body;  // the body's frame and focus, without its text
    frame.text.clear();
    frame.composition.clear();
    g.drawTextField(frame, box, 16, nullptr);
    // Only the copy went through drawTextField(), so the real field is given its place by hand.
    body.x = box.x, body.y = box.y, body.w = box.w, body.h = box.h;
    const std::string shown = boardComposeText(body.displayText(), body.focused, g.now);
    if (!shown.empty() || body.focused) {
        RawTextScope raw(g.assets.traditionalState);
        // The caret is already part of the text being wrapped, so it takes up width and can move
        // to a new row. The size must match the one used for drawing, or the rows would not fit
        // the wrap width.
        const std::vector<std::string> rows = wrapText(g.assets, shown, boardComposeWrap, 16);
        const int32_t first = boardComposeFirstRow(static_cast<int32_t>(rows.size()));
        for (int32_t k = first; k < static_cast<int32_t>(rows.size()); ++k)
            g.assets.drawText(rows[static_cast<size_t>(k)], P + 48, 152 + 24 * (k - first), tradecolour::white, 16);
    } else {
        g.assets.drawText(pickLanguage(g.language, "내용", "内容"), P + 219, 160, tradecolour::grey, 16, true);
    }
    // Counts bytes, as the limit does, not letters: one Hangul syllable takes three bytes in
    // UTF-8.
    drawTextRightAligned(g.assets, formatText("%zu / %zu", body.text.size(), static_cast<size_t>(boardBodyLimit)),
                         P + 401, 544, tradecolour::grey, 13);
    g.button(boardSubmitRect(w), fresh ? pickLanguage(g.language, "올리기", "发布") : pickLanguage(g.language, "고치기", "修改"),
             !title.text.empty());
}

void drawBoardPost(Game& g, int32_t w) {
    const PostsBoard& b = g.social.board;
    const int32_t P = boardPanelLeft(w);
    g.panel(boardPanelRect(w));
    drawPlayerTexts(g, [&] {
        g.titleBar(boardPanelRect(w), b.title);
        std::string header = b.author + "  " + formatPostTime(b.time);
        if (b.flags & boardflag::edited) header += pickLanguage(g.language, "  (고친 글)", "  （已修改）");
        g.assets.drawText(header, P + 34, 74, tradecolour::grey, 15, false, true);
        const std::vector<std::string> rows = wrapText(g.assets, b.body, boardPostWrap, 17);
        const int32_t drawn = boardPostRowsDrawn(static_cast<int32_t>(rows.size()));
        for (int32_t k = 0; k < drawn; ++k)
            g.assets.drawText(rows[static_cast<size_t>(k)], P + 34, boardPostRowTop + boardPostRowStep * k,
                              tradecolour::white, 17, false, true);
    });
    // The question replaces the edit and delete buttons instead of joining them, since its two
    // answers occupy the same rects; hence the early return.
    if (b.deleteConfirm) {
        const Rect box = boardConfirmBoxRect(w);
        if (g.hasWinPanel())
            g.drawSectionPanel(box, true);
        else
            fillRectBlended(g.renderer, box, packTextColor(0, 0, 0, 200));
        g.assets.drawText(pickLanguage(g.language, "정말 지울까요?", "确定要删除吗？"), P + 219, 357, tradecolour::white, 18, true,
                          true);
        g.button(boardLeftButtonRect(w), pickLanguage(g.language, "지우기", "删除"), true);
        g.button(boardRightButtonRect(w), pickLanguage(g.language, "그만두기", "取消"), false);
        return;
    }
    if (b.flags & boardflag::editable) g.button(boardLeftButtonRect(w), pickLanguage(g.language, "고치기", "修改"), false);
    if (b.flags & boardflag::deletable) g.button(boardRightButtonRect(w), pickLanguage(g.language, "지우기", "删除"), false);
}

}  // namespace

void Game::drawBoard() {
    if (!social.board.open) return;
    const int32_t w = ScreenMetrics::width;
    // The list goes first, so the panel lies on top where they overlap.
    drawBoardList(*this);
    if (social.board.writing)
        drawBoardCompose(*this, w);
    else if (social.board.selectedId != 0)
        drawBoardPost(*this, w);
}

// The board takes every tap while it is open.
bool Game::onBoardClick(Point p) {
    PostsBoard& b = social.board;
    if (!b.open) return false;
    TextField& title = social.boardTitleField;
    TextField& body = social.boardBodyField;
    // Has to come before the switch: the two field cases hand the keys to a field, and a later
    // call could take them away again.
    endBoardEntries(*this);
    const BoardTapHit hit = boardTapAt(b, title.text.empty(), ScreenMetrics::width, p);
    switch (hit.tap) {
    case BoardTap::close:
        closeBoard();
        break;
    case BoardTap::row:
        // Only asks the server for the post; the selection is not changed here.
        send(makePacket(msg::BoardRequest,
                        boardNumberPayload(boardsub::show,
                                           static_cast<uint32_t>(b.posts[static_cast<size_t>(hit.row)].id))));
        break;
    case BoardTap::previousPage:
        send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::page, static_cast<uint32_t>(b.page - 1))));
        break;
    case BoardTap::nextPage:
        send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::page, static_cast<uint32_t>(b.page + 1))));
        break;
    case BoardTap::write:
        // A new post already under way keeps its text.
        if (!(b.writing && b.editingId == 0)) {
            title.text.clear();
            body.text.clear();
        }
        b.writing = true;
        b.editingId = 0;
        // Dropping the selection and any pending question keeps an old post from staying
        // highlighted in the list, or its delete question from returning, once a new post is
        // begun.
        b.selectedId = 0;
        b.deleteConfirm = false;
        break;
    case BoardTap::titleField:
        giveKeys(*this, TextEntry::boardTitle);
        break;
    case BoardTap::bodyField:
        giveKeys(*this, TextEntry::boardBody);
        break;
    case BoardTap::submit:
        if (b.editingId != 0)
            sendBoardEdit(b.editingId, title.text, body.text);
        else
            sendNewPost(title.text, body.text);
        // This case does not itself leave compose mode or clear the fields; it records that a list
        // is expected.
        social.boardAwaitingList = true;
        break;
    case BoardTap::composeElse:
        break;
    case BoardTap::confirmDelete:
        send(makePacket(msg::BoardRequest, boardNumberPayload(boardsub::remove, static_cast<uint32_t>(b.selectedId))));
        b.deleteConfirm = false;
        social.boardAwaitingList = true;
        break;
    case BoardTap::cancelDelete:
        b.deleteConfirm = false;
        break;
    case BoardTap::edit:
        b.writing = true;
        // selectedId stays set beside editingId, so the post remains highlighted in the list.
        // Loading the fields replaces any draft of a new post.
        b.editingId = b.selectedId;
        title.text = b.title;
        body.text = b.body;
        break;
    case BoardTap::askDelete:
        b.deleteConfirm = true;
        break;
    case BoardTap::none:
        break;
    }
    return true;
}

bool Game::onBoardTextEvent(const SDL_Event& event) {
    if (!social.board.open) return false;
    TextField& title = social.boardTitleField;
    TextField& body = social.boardBodyField;
    // Without a focused field the event is reported as unhandled, even though the board is open.
    // The title is looked at first, so it would win if both had focus.
    TextField* field = title.focused ? &title : body.focused ? &body : nullptr;
    if (!field) return false;
    const bool isBody = field == &body;
    // The limits are the board's rule, whatever the entry was given.
    field->byteLimit = isBody ? boardBodyLimit : boardTitleLimit;
    const auto end = [&] { giveKeys(*this, TextEntry::none); };
    switch (event.type) {
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
        field->handleEvent(event);
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            field->handleEvent(event);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Return ends entry in the title but adds a line break in the body. The break needs
            // one free byte: at exactly the limit the key is consumed and the text stays
            // unchanged.
            if (!isBody)
                end();
            else if (body.text.size() + 1 <= static_cast<size_t>(boardBodyLimit))
                body.text += '\n';
            break;
        case SDLK_ESCAPE:
            end();
            break;
        default:
            break;
        }
        // Key presses without a case above are reported as handled too, so while a field has focus
        // none of them is passed on as unused.
        return true;
    default:
        return false;
    }
}

}  // namespace kovrane
