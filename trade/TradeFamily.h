#pragma once
// Which window of the trade family (trade, shared storage, mailbox, posts board, guild house) takes a tap or
// the back key.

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

// What one back press closes: a waiting request first (declined), then the window the taps go to.
TradeFamilyPart tradeFamilyBackStep(const TradeFamilyOpen& open);

}  // namespace kovrane
