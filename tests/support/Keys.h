#pragma once
// A text entry with the keys for the drawing tests: the login screen's account field, given them by the one owner.

#include "core/Game.h"
#include "ui/TextEntries.h"
#include "ui/TextField.h"

namespace kovrane::test {

inline TextField& entryWithKeys(Game& g) {
    g.screen = 0;
    g.net.loginFields[0] = TextField{};
    giveKeys(g, TextEntry::account);
    return g.net.loginFields[0];
}

}  // namespace kovrane::test
