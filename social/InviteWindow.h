#pragma once
// The friend invitation window's places as plain functions of the safe area, so the drawer, the tap handler and
// the tests use the same rects; and the window's small rules (table rows, pages, the code's text size).

#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kovrane {

// X0: the window's x, M its width; C the left column's width, B its x; XR and RR the right column's edges.
struct InviteLayout {
    int32_t X0 = 0, M = 0, C = 0, B = 0, XR = 0, RR = 0;
};
InviteLayout inviteLayout(int32_t safeLeft, int32_t safeRight);
InviteLayout inviteLayout();  // from the current screen metrics

Rect inviteWindowRect(const InviteLayout& l);
Rect inviteCodeBoxRect(const InviteLayout& l);
Rect inviteButtonRect(const InviteLayout& l, int32_t button);  // 0 copy, 1 share
Rect inviteCodeFieldRect(const InviteLayout& l);
Rect inviteEnterButtonRect(const InviteLayout& l);
Rect inviteEnteredRowRect(const InviteLayout& l);
Rect inviteResultRect(const InviteLayout& l);
Rect inviteTicketColumnRect(const InviteLayout& l, int32_t column);  // 0 inviter, 1 invited; the header's rect
Rect invitePageButtonRect(const InviteLayout& l, int32_t button);    // 0 previous, 1 the page text, 2 next
Rect inviteFriendRowRect(const InviteLayout& l, int32_t k);          // k 0..4
Rect inviteTotalRowRect(const InviteLayout& l, int32_t i);           // 0 earned, 1 owned

// The reward table: one row for entering a code, then one per milestone, sharing 264 units.
int32_t inviteTicketRowHeight(size_t milestones);
int32_t inviteTicketRowY(size_t milestones, int32_t row);

// Pages of the friends list (5 a page); the buttons show only above one page.
int32_t inviteFriendPages(size_t friends);

// The own code's font size: 28 down to 16 while the text measured at a size is wider than the box less 24.
int32_t inviteCodeTextSize(const std::function<int32_t(int32_t size)>& widthAt, int32_t boxWidth);

// The right end of the first (right-most) milestone label of a friend row, from the tickets text's width.
int32_t inviteMilestoneLabelsRight(const InviteLayout& l, int32_t ticketsWidth);

}  // namespace kovrane
