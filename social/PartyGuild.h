#pragma once
// Party and guild requests of the invitation and the new guild's mark, and the invitation dialog's rects.

#include "net/Packet.h"
#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

// Accept or refuse an invitation: PartyRequest [2|3, inviter] for a party (kind 1), GuildRequest [3|4, inviter]
// for any other kind.
Packet invitationAnswer(int32_t kind, uint32_t inviterId, bool accept);
// GuildRequest [12, u16 mark]: the mark of a guild just created.
Packet guildMarkRequest(int32_t mark);

// The invitation dialog and its buttons (0 accept, 1 refuse) on a view of the given logical width.
Rect invitationDialogRect(int32_t viewWidth);
Rect invitationButtonRect(int32_t viewWidth, int32_t button);

}  // namespace kovrane
