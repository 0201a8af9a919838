#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

namespace kovrane {

// The login flow's routes: LoginReply (64), AbilityRollReply (65), VersionNotice (108)
// and ServerBusyNotice (122) arrive here from the dispatcher. The login and
// character screens put their handler calls in this switch; true when one took
// the message.
bool Game::routeLoginMessage(uint8_t opcode, PacketReader& reader) {
    switch (opcode) {
    case msg::LoginReply:
        onLoginReply(reader);
        return true;
    case msg::AbilityRollReply:
        onAbilityRollReply(reader);
        return true;
    case msg::VersionNotice:
        onVersionNotice(reader);
        return true;
    case msg::ServerBusyNotice:
        onServerBusy();
        return true;
    default:
        return false;
    }
}

}  // namespace kovrane
