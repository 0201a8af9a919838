#pragma once
// The posts board window's places and tap rules as plain functions of the view width, so the drawer, the tap
// handler and the tests use the same rects. The list window sits at x 33 whatever the width; the post or
// compose panel is anchored to the right edge and overlaps the list on narrow views.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

struct PostsBoard;

inline constexpr int32_t boardRowsShown = 5;         // posts of a page drawn and tappable
inline constexpr int32_t boardComposeRowsShown = 15;  // the last rows of the body being written
inline constexpr int32_t boardComposeWrap = 343;
inline constexpr int32_t boardPostWrap = 371;
inline constexpr int32_t boardPostRowTop = 108;
inline constexpr int32_t boardPostRowStep = 25;
inline constexpr int32_t boardPostLastRowTop = 524;  // rows that would start lower are not drawn

Rect boardListRect();
Rect boardCloseRect();
Rect boardRowRect(int32_t i);
Rect boardPreviousRect();
Rect boardNextRect();
Rect boardWriteRect();
int32_t boardPanelLeft(int32_t viewWidth);  // P = W - 536
Rect boardPanelRect(int32_t viewWidth);
Rect boardTitleFieldRect(int32_t viewWidth);
Rect boardBodyFieldRect(int32_t viewWidth);
Rect boardSubmitRect(int32_t viewWidth);
Rect boardConfirmBoxRect(int32_t viewWidth);
Rect boardLeftButtonRect(int32_t viewWidth);   // edit; delete while confirming
Rect boardRightButtonRect(int32_t viewWidth);  // delete; cancel while confirming

// Rows of a wrapped body: the first one the compose panel draws (its last 15 show) and how many the post view
// draws from the top.
int32_t boardComposeFirstRow(int32_t rows);
int32_t boardPostRowsDrawn(int32_t rows);

// The body as the compose panel draws it: the value with its composition, and a caret on odd half-seconds of
// the game clock while focused.
std::string boardComposeText(const std::string& shown, bool focused, float now);

// What a tap at p means for the board as it stands; the first rule that matches decides.
enum class BoardTap {
    none,
    close,
    row,           // BoardTapHit::row is the row
    previousPage,  // only offered while there is a page to go to
    nextPage,
    write,
    titleField,
    bodyField,
    submit,  // only with a title
    composeElse,  // elsewhere while composing
    confirmDelete,
    cancelDelete,
    edit,
    askDelete,
};
struct BoardTapHit {
    BoardTap tap = BoardTap::none;
    int32_t row = -1;
};
BoardTapHit boardTapAt(const PostsBoard& board, bool titleEmpty, int32_t viewWidth, Point p);

}  // namespace kovrane
