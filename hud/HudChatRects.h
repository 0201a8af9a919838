#pragma once
// The HUD chat's strip and unfolded box with the buttons around them (UI units).

#include "ui/Rect.h"

namespace kovrane::hud {

// The chat shows as the one-line strip; cleared while the touch layouts' box is unfolded.
extern bool chatFolded;

Rect chatLogRect();    // piece "chatlog": the strip before it dodges the attack buttons
Rect chatStripRect();  // the strip as drawn
Rect chatBoxRect();    // the unfolded box of the touch layouts
bool chatUnfolded();
Rect currentChatRect();  // the chat as shown: the unfolded box, else the strip
Rect chatFoldRect();
Rect chatHistoryRect();
Rect chatTextRect();
Rect chatButtonRect();  // the chat channel button
Rect chatSideRect();    // touch layouts only

}  // namespace kovrane::hud
