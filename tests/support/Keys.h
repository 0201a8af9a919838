#pragma once
// Text entries in tests: their names in failed checks, and an entry with the keys for the drawing tests (the login
// screen's account field, given them by the one owner).

#include "core/Game.h"
#include "ui/TextEntries.h"
#include "ui/TextField.h"

#include <ostream>

namespace kovrane {
// An entry by its name in a failed check.
inline void PrintTo(TextEntry e, std::ostream* os) { *os << textEntryName(e); }
}  // namespace kovrane

namespace kovrane::test {

inline TextField& entryWithKeys(Game& g) {
    g.screen = 0;
    g.net.loginFields[0] = TextField{};
    giveKeys(g, TextEntry::account);
    return g.net.loginFields[0];
}

}  // namespace kovrane::test
