#pragma once
// Which window of the trade family (trade, shared storage, mailbox, posts board, guild house) is drawn, takes a
// tap or the back key.

#include <vector>

namespace kovrane {

struct TradeFamilyOpen {
    bool trade = false;  // the trade window
    bool sharedStorage = false;
    bool mailbox = false;
    bool board = false;
    bool guildHouse = false;
    bool requestWaiting = false;  // a trade request waits in the popup
};

enum class TradeFamilyPart { none, trade, sharedStorage, mailbox, board, guildHouse, request };

// The window a tap inside the family goes to: the open trade window before all others, then the guild house,
// the posts board, the mailbox and the shared storage; none when none is open.
TradeFamilyPart tradeFamilyTapOwner(const TradeFamilyOpen& open);

// What one back press closes: a waiting request first (declined); then the window the taps go to, so the trade
// window before its sub-windows.
TradeFamilyPart tradeFamilyBackStep(const TradeFamilyOpen& open);

// What is drawn, bottom first: the trade window, the shared storage, the mailbox, the posts board, the guild
// house, and the request popup over them all.
std::vector<TradeFamilyPart> tradeFamilyDrawOrder(const TradeFamilyOpen& open);

}  // namespace kovrane
