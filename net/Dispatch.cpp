#include "core/Game.h"
#include "core/Log.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace kovrane {

// The message dispatcher, for now only the messages the frame machinery needs:
// snapshots, removals and the quick-relink switch. The full routing table comes
// with the server link.
void Game::onPacket(const std::vector<uint8_t>& message) {
    if (message.empty()) return;
    PacketReader r = PacketReader::ofMessage(message);
    try {
        switch (message[0]) {
        case msg::EntitySnapshotNotice: {
            // Every record is read before any is applied: a short message changes nothing.
            uint16_t count = r.readU16();
            std::vector<EntityRecord> records;
            records.reserve(std::min<size_t>(count, r.remaining() / 31));
            for (uint16_t i = 0; i < count; ++i) records.push_back(readEntityRecord(r));
            bool hasTick = r.remaining() >= 4;
            uint32_t tick = hasTick ? r.readU32() : 0;
            advanceStreamClock(hasTick, tick);
            for (const EntityRecord& rec : records) applySnapshotRecord(rec);
            break;
        }
        case msg::EntityGoneNotice:
            removeEntity(static_cast<int32_t>(r.readU32()));
            break;
        case msg::EventNotice: {
            uint16_t code = r.readU16();
            uint32_t value = r.readU32();
            if (code == 220) quickRelinkAllowed = value == 1;
            break;
        }
        default:
            break;
        }
    } catch (const PacketError&) {
        logf("[net] message %d dropped: packet too short", message[0]);
    }
}

}  // namespace kovrane
