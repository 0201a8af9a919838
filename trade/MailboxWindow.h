#pragma once
// The mailbox window and the HUD mail button: their places as plain functions of the view width and the
// rules behind their taps and texts, so the drawers, the tap handler and the tests share them. The list
// sits at the left edge, the reading or compose side at the right.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

inline constexpr int32_t mailRowsShown = 5;
inline constexpr int32_t mailBagVisible = 24;  // 4 rows of 6
inline constexpr int32_t mailBodyLineHeight = 25;
inline constexpr int32_t mailBodyLastLineY = 424;  // 13 lines from y 104
inline constexpr int32_t mailBodyWrapWidth = 371;

// The list side.
Rect mailWindowRect();
Rect mailCloseRect();
Rect mailRowRect(int32_t k);
Rect mailPrevRect();
Rect mailNextRect();
Rect mailWriteRect();
// The right side.
Rect mailSideRect(int32_t viewWidth);
Rect mailRecipientRect(int32_t viewWidth);
Rect mailBodyRect(int32_t viewWidth);
Rect mailBagCellRect(int32_t viewWidth, int32_t j);  // j-th visible bag cell, unscrolled
Rect mailDnButtonRect(int32_t viewWidth, int32_t k);
Rect mailSendRect(int32_t viewWidth);
Rect mailAttachSlotRect(int32_t viewWidth);
Rect mailActionRect(int32_t viewWidth);
Rect mailDeleteRect(int32_t viewWidth);
Rect mailConfirmBoxRect(int32_t viewWidth);

// "%d / %d": the page of pageStart and the page count (at least 1).
std::string mailPageText(int32_t pageStart, int32_t total);
// The first index the previous and the next page buttons ask for; the last page asks for itself again.
uint32_t mailPrevIndex(int32_t pageStart);
uint32_t mailNextIndex(int32_t pageStart, int32_t total);

// The attachment of the mail being written after a tap on bag cell n holding cellItemId x cellCount.
struct MailAttach {
    int32_t cell = -1;
    int32_t count = 1;
};
MailAttach mailAttachTap(MailAttach now, int32_t n, int32_t cellItemId, int32_t cellCount);
// DN button k (0..2 add, 3 clears), never above the money held nor the 32 bits composeDn holds.
int32_t mailDnTap(int32_t composeDn, int64_t money, int32_t k);

// What the reading view's action button does with the shown attachment.
enum class MailActionButton { none, take, giveBack, discard };
MailActionButton mailActionButton(bool hasAttachment, bool taken, int32_t actions);

// The texts, Chinese or Korean.
std::string mailTitleText(int32_t unread, bool chinese);
std::string mailComposeLine(int32_t attachCell, int32_t attachCount, int32_t composeDn, bool chinese);
std::string mailReadLine(int32_t attachedDn, bool taken, int32_t actions, bool chinese);
std::string mailButtonLabel(int32_t unread, bool chinese);  // the full label: "邮件 %d" while unread
std::string mailBadgeText(int32_t unread);                  // the count, "99+" from 100
const char* mailDnLabel(int32_t k, bool chinese);

// The HUD mail button shows (and takes taps) only then.
bool mailButtonShown(bool mailboxOpen, int32_t total, int32_t screen, bool anyWindowOpen);

}  // namespace kovrane
