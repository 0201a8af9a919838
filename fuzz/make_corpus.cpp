// Writes the seed corpus of every fuzz target, one folder each under FOLDER. The
// link target's (FOLDER/link): real server messages with valid payloads, framed by
// makePacket (and sealed with the fixed link keys for the wire seeds), in the input
// layout of fuzz/LinkFuzz.h; the content targets' come from fuzz/ContentSeeds.cpp.
//
//   kovrane_fuzz_corpus FOLDER

#include "fuzz/ContentSeeds.h"
#include "fuzz/LinkFuzz.h"

#include "net/Crypto.h"
#include "net/Messages.h"
#include "net/Packet.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kovrane;
using Bytes = std::vector<uint8_t>;

namespace {

// One payload, written with the link's own little-endian writers.
struct Payload {
    Bytes b;
    // Sets how many bytes idx writes: two when true, one when false. The other writers ignore it,
    // so a payload that never calls idx can leave it at the default.
    bool wide = false;
    explicit Payload(bool w = false) : wide(w) {}
    Payload& u8(uint32_t v) {
        // Callers may pass plain ints and sums; only the low eight bits are kept, so 300 would be
        // stored as 44.
        putU8(b, static_cast<uint8_t>(v));
        return *this;
    }
    Payload& u16(uint32_t v) {
        packetPutU16(b, static_cast<uint16_t>(v));
        return *this;
    }
    Payload& u32(uint32_t v) {
        packetPutU32(b, v);
        return *this;
    }
    // The low word goes first, which keeps the eight bytes little-endian: 0x0000000200000001 is
    // written as the word 1, then the word 2.
    Payload& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
    Payload& f32(float f) {
        uint32_t v;
        // Copies the bit pattern rather than converting the number, so 1.5f goes out as its IEEE
        // bits and not as 1.
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Payload& str(const std::string& s) {
        packetPutString(b, s);
        return *this;
    }
    // For the fields whose width depends on the protocol. The payload's width has to match what
    // the Game reads with at that moment, or the first such field takes the wrong number of bytes
    // and every later field shifts.
    Payload& idx(uint32_t v) { return wide ? u16(v) : u8(v); }
    // Must stay 17 bytes, the size the reader target expects of an item record: 4 for the id, 2
    // for the count, 2 + 2 for the fixed words, grade at offset 10, then six option bytes at 11 to
    // 16.
    Payload& item(int32_t id, int16_t count, uint8_t grade = 0) {
        u32(static_cast<uint32_t>(id)).u16(static_cast<uint16_t>(count)).u16(80).u16(0).u8(grade);
        for (int i = 0; i < 6; ++i) u8(i == 0 ? 3 : 0);
        return *this;
    }
    // The fixed part is 31 bytes: 4 + 1 + 4 + 4 + 4 + 1 + 1 + 4 + 4 + 2 is 29, and the name's
    // two-byte length sits at offset 29. The name's bytes follow, so the record's size is 31 plus
    // the name's size in bytes, not characters.
    Payload& entity(uint32_t id, uint8_t kind, int32_t look, float x, float y, uint8_t action, const std::string& name) {
        u32(id).u8(kind).u32(static_cast<uint32_t>(look)).f32(x).f32(y).u8(3).u8(action);
        return u32(80).u32(100).u16(0).str(name);
    }
};

// The result starts with a two-byte length, then the opcode at index 2 and the payload from index
// 3. main builds seed names from those positions.
Packet frame(uint8_t opcode, const Payload& p) { return makePacket(opcode, p.b); }

// World, entity and combat messages.
std::vector<Packet> worldMessages() {
    std::vector<Packet> out;
    out.push_back(frame(msg::EnterWorldNotice, Payload().u32(1000).u32(1).u32(0).u32(0).u32(0).u32(0)));
    Payload snap;
    // The count has to equal the number of entity calls below it; the word after the sixth record
    // would otherwise be read as part of a record, or a record as that word. Ids 1000, 2001 and
    // 2002 come back in the messages that follow.
    snap.u16(6)
        .entity(1000, 0, 17764367, 10.5f, 20.25f, 0, "가람|佳岚")
        .entity(2001, 1, 0x10000005, 12.0f, 21.0f, 1, "늑대|狼")
        .entity(2002, 1, 7, 13.0f, 19.5f, 3, "곰|熊")
        .entity(3001, 2, 40, 8.0f, 18.0f, 0, "상인|商人")
        .entity(4001, 3, 845, 11.0f, 20.0f, 0, "845:3")
        .entity(4002, 3, -2, 11.5f, 20.5f, 0, "금전1500")
        .u32(123456);
    out.push_back(frame(msg::EntitySnapshotNotice, snap));
    out.push_back(frame(msg::AttackNotice, Payload().u32(1000).u32(2001).u32(57).u8(0x02)));
    out.push_back(frame(msg::AttackNotice, Payload().u32(2001).u32(1000).u32(0).u8(0x01)));
    out.push_back(frame(msg::EntityGoneNotice, Payload().u32(2002)));
    out.push_back(frame(msg::MoveRefusedNotice, Payload().u16(41).u16(38)));
    out.push_back(frame(msg::TalkableMonstersNotice, Payload().u16(2).u32(2001).u32(2002)));
    // The count 3 covers six words, two per entry; the last entry has 0xFFFF as its first word.
    out.push_back(frame(msg::BlockedCellsNotice, Payload().u16(3).u16(10).u16(11).u16(12).u16(11).u16(0xFFFF).u16(2)));
    out.push_back(frame(msg::StepReply, Payload().u8(1).u16(40).u16(38).u16(41).u16(38)));
    out.push_back(frame(msg::PositionNotice, Payload().u16(42).u16(37).u8(5)));
    out.push_back(frame(msg::PkStateNotice, Payload().u32(1000).u8(0xFE).u8(0x07).u32(3000)));
    out.push_back(frame(msg::CentreTextNotice, Payload().u8(0).str("전쟁이 시작되었어요|战争开始了")));
    out.push_back(frame(msg::HuntCheckNotice, Payload().u32(7).u32(2001).u16(30)));
    return out;
}

// Character, event and table messages.
std::vector<Packet> characterMessages() {
    std::vector<Packet> out;
    out.push_back(frame(msg::CharacterStatusNotice, Payload()
                                                        .u16(12).u32(3400).u32(5000).u32(180).u32(220).u32(0)
                                                        .u32(31).u32(150000).u32(40).u32(60).u8(2).u16(400)
                                                        .u32(90).u32(100)));
    // The same message in a shorter form: it stops after the seventh u32, at 30 bytes, without the
    // six fields that begin with 40 in the long one above.
    out.push_back(frame(msg::CharacterStatusNotice, Payload().u16(1).u32(0).u32(10).u32(50).u32(50).u32(0).u32(2).u32(0)));
    out.push_back(frame(msg::StatsNotice, Payload().u16(12).u16(9).u16(14).u16(8).u16(10).u16(3).u32(20).u32(34)));
    Payload combat;
    combat.u16(10).u16(11).u16(12).u16(13).u16(14).u32(350).u32(900).u16(800).u16(250).u16(420);
    out.push_back(frame(msg::CombatValuesNotice, combat));
    out.push_back(frame(msg::QuestFlagsNotice, Payload().u16(3).u32(101).u32(102).u32(250)));
    out.push_back(frame(msg::SavedPlacesNotice, Payload().u8(2).u8(0).u16(1).str("마을|村庄").u8(1).u16(7).str("동굴|洞穴")));
    Payload buffs;
    // Three entries of seven bytes each (u8, u16, u32), the last with the largest u32, then one
    // closing byte.
    buffs.u8(3).u8(1).u16(20).u32(60000).u8(4).u16(5).u32(30000).u8(9).u16(1).u32(0xFFFFFFFF).u8(1);
    out.push_back(frame(msg::BuffListNotice, buffs));
    Payload table;
    table.u16(2);
    for (int row = 0; row < 2; ++row) {
        // A row is 42 bytes: twelve words make 24, the price at offset 24 makes 28, and fourteen
        // single bytes end it at 42. 0xFFFF reads back as -1, since the words are signed.
        table.u16(845 + row).u16(0xFFFF);
        for (int i = 2; i < 12; ++i) table.u16(static_cast<uint16_t>(i * (row + 1)));
        table.u32(1200);
        for (int i = 0; i < 14; ++i) table.u8(static_cast<uint8_t>(i));
    }
    out.push_back(frame(msg::ItemTableNotice, table));
    out.push_back(frame(msg::ItemOptionTableNotice, Payload().u16(3).u8(1).u16(5).u8(0).u8(2).u16(10).u8(1).u8(7).u16(0xFFFE).u8(2)));
    return out;
}

// The event codes the client acts on.
std::vector<Packet> eventMessages() {
    std::vector<Packet> out;
    // Pairs of event code and value. Code 177 is not among them; main sends it in a seed of its
    // own, ahead of wide item messages.
    const uint32_t codes[][2] = {{220, 1}, {213, 30}, {221, 1}, {214, 1}, {25, 0}, {31, 2}, {3, 0},  {4, 0},
                                 {5, 1},   {10, 0},   {11, 0},  {12, 0},  {20, 5}, {22, 0}, {29, 1}, {42, 0},
                                 {47, 1},  {48, 0},   {182, 2}, {200, 1}, {201, 0}, {202, 3}, {203, 1}, {204, 0}};
    for (const auto& c : codes) out.push_back(frame(msg::EventNotice, Payload().u16(c[0]).u32(c[1])));
    return out;
}

// Inventory, bank, shop, NPC talk and upgrade board messages.
std::vector<Packet> itemMessages(bool wide) {
    std::vector<Packet> out;
    Payload inv(wide);
    // The wide form has one more byte in front of the count.
    if (wide) inv.u8(0);
    // The third cell number differs by width because 300 does not fit in a byte: written narrow it
    // would become 44. The count of 3 is itself an idx field.
    inv.idx(3).idx(0).item(845, 5).idx(1).item(1051, 1, 7).idx(wide ? 300 : 40).item(964, 20);
    inv.u8(2).u8(0).item(120, 1, 3).u8(4).item(310, 1).u32(350).u32(900);
    out.push_back(frame(msg::InventoryNotice, inv));
    Payload bank(wide);
    // As in the inventory, the high cell number is chosen by width: 700 needs two bytes, 90 fits
    // in one.
    bank.u8(1).u32(250000).idx(2).idx(0).item(845, 50).idx(wide ? 700 : 90).item(1006, 1).idx(1).idx(0).u8(2).u8(0);  // one cell's state bytes
    if (wide) bank.u16(96).u16(192).u32(0).u32(250000).u8(0);
    out.push_back(frame(msg::BankContentsNotice, bank));
    Payload shop;
    // 3001 is the id that worldMessages gives its merchant. In the session seed this message
    // arrives before the snapshot that introduces that entity.
    shop.u32(3001).u8(1).u16(3).u32(845).u32(846).u32(1051).u8(0).u16(3).u32(100).u32(200).u32(5000);
    shop.u8(10).u16(2).str("북쪽 요새|北方要塞");
    out.push_back(frame(msg::ShopListNotice, shop));
    // Both opcodes carry the same layout, so one payload shape serves for the two.
    for (uint8_t op : {msg::SellPricesNotice, msg::RepairCostsNotice}) {
        Payload prices(wide);
        prices.u16(0).idx(2).idx(0).u32(40).idx(1).u32(900);
        out.push_back(frame(op, prices));
    }
    Payload size(wide);
    size.idx(6).idx(10).u64(1500000);
    out.push_back(frame(msg::BagSizeNotice, size));
    Payload talk;
    talk.u32(3001).u16(12).u8(2).u8(1).u16(3).u16(4).u32(7).u8(2).u16(0).u16(0xFFFF).u32(0);
    talk.u8(1).u8(5).u32(99).u8(2).str("상점|商店").str("수리|修理");
    out.push_back(frame(msg::NpcTalkNotice, talk));
    Payload board;
    // The board message is built in three forms whose first word is -2, 1 and 0, with payloads of
    // 83, 26 and 13 bytes. The -2 travels as 0xFFFFFFFE.
    board.u32(static_cast<uint32_t>(-2)).u32(1).u32(2).u8(3).u8(1).u32(1).u32(2).u32(3);
    for (int i = 0; i < 8; ++i) board.u32(static_cast<uint32_t>(i));
    board.u32(4).u8(1).u8(2).u16(964).u16(1051).u32(5000).u32(30).u16(7).u8(2).u16(798).u16(799);
    out.push_back(frame(msg::UpgradeWindowNotice, board));
    out.push_back(frame(msg::UpgradeWindowNotice, Payload().u32(1).u32(10).u32(20).u8(0).u8(20).u32(1).u32(2).u32(3)));
    out.push_back(frame(msg::UpgradeWindowNotice, Payload().u32(0).u32(0).u32(0).u8(0)));
    return out;
}

// The data is laid out in blocks, not character by character: all names with their basics, then 20
// bytes for each character, then four words each, then one byte each. A reader has to loop over
// the count four times in this order. With no characters only the result and the zero count
// remain, two bytes.
Payload loginReply(uint8_t result, int characters) {
    Payload p;
    p.u8(result).u8(static_cast<uint32_t>(characters));
    // The resume name is second, so a reply needs at least two characters to reach it; the
    // reconnect seed that should find its character asks for three.
    const char* names[] = {"佳岚", fuzz::resumeName, "Kovr"};
    for (int i = 0; i < characters; ++i) p.str(names[i % 3]).u8(static_cast<uint32_t>(i)).u16(5 + i).u32(17764367u + i);
    for (int i = 0; i < characters; ++i) {
        // Alternates from a start that depends on the character: 0 1 0 1 0 1 for the first, 1 0 1
        // 0 1 0 for the second.
        for (int k = 0; k < 6; ++k) p.u8(static_cast<uint32_t>((i + k) % 2));
        p.u32(500 + i);
        for (int k = 0; k < 5; ++k) p.u16(static_cast<uint32_t>(5 + k));
    }
    for (int i = 0; i < characters; ++i) p.u16(1).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    for (int i = 0; i < characters; ++i) p.u8(i == 2 ? 1 : 0);
    return p;
}

// The login flow's messages.
std::vector<Packet> loginMessages() {
    std::vector<Packet> out;
    out.push_back(frame(msg::VersionNotice, Payload().u8(2).u32(40).u32(50).str("새 버전이 나왔어요").str("store\nnote")));
    out.push_back(frame(msg::LoginReply, loginReply(1, 3)));
    out.push_back(frame(msg::AbilityRollReply, Payload().u8(12).u8(11).u8(12).u8(13).u8(14)));
    out.push_back(frame(msg::LoginReply, loginReply(2, 3)));
    out.push_back(frame(msg::LoginReply, loginReply(1, 1)));
    return out;
}

// Routed opcodes whose handlers belong to other subsystems: a short payload each.
std::vector<Packet> otherRoutes() {
    std::vector<Packet> out;
    const uint8_t ops[] = {58, 59, 66, 67, 68, 69, 76, 86, 87, 88, 89, 90, 92, 93, 94, 95, 96, 99, 102, 103, 104,
                           109, 110, 113, 114, 115, 206, 208, 210, 212, 214, 226, 228, 230, 232, 234, 237};
    // One payload for all of them, 16 bytes: 1 + 2 + 4, a string of 2 + 3, and 4.
    for (uint8_t op : ops) out.push_back(frame(op, Payload().u8(1).u16(1).u32(1000).str("a|b").u32(2)));
    return out;
}

// No separator is needed, as each frame begins with its own length. The link target cuts the
// stream by those lengths and does the sealing itself.
Bytes plainStream(const std::vector<Packet>& frames) {
    Bytes out;
    for (const Packet& f : frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

// The frames as the server puts them on an established link, from counter 0.
Bytes sealedStream(const std::vector<Packet>& frames, const fuzz::FixedLink& link) {
    // Sealing moves the counter, so it works on a copy; every stream then starts from the link's
    // initial counter, as the target's receiving side does for each input.
    LinkCipher server = link.server;
    Bytes out;
    for (const Packet& f : frames) {
        // One seal per frame, in stream order: the receiver steps its counter once per frame, so
        // sealing in another order than sending would make frames fail to open.
        Packet sealed = server.seal(f);
        out.insert(out.end(), sealed.begin(), sealed.end());
    }
    return out;
}

bool write(const std::filesystem::path& folder, const std::string& name, uint8_t head, const Bytes& rest) {
    // The head byte must come first, because the target takes byte 0 as its mode and flags. An
    // existing seed of the same name is replaced. If the file cannot be opened, the writes do
    // nothing and the stream tests false at the end.
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.put(static_cast<char>(head));
    file.write(reinterpret_cast<const char*>(rest.data()), static_cast<std::streamsize>(rest.size()));
    return static_cast<bool>(file);
}

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& from) {
    // The two vectors must be different objects, since insert may not take a range from the vector
    // it grows.
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovrane_fuzz_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path folder = root / "link";
    std::error_code error;
    // The error is not examined here; without the folder, each write below fails and the exit
    // status becomes 1.
    std::filesystem::create_directories(folder, error);
    if (!crypto::init()) return 1;
    // The target builds its link from the same function, so wire seeds sealed with these keys open
    // there.
    const fuzz::FixedLink link = fuzz::fixedLink();
    using fuzz::header;
    bool ok = true;
    int written = 0;
    auto put = [&](const std::string& name, uint8_t head, const Bytes& rest) {
        // write stands left of the && so that it still runs after an earlier failure; the other
        // way round, one failed seed would stop all later ones from being written.
        ok = write(folder, name, head, rest) && ok;
        ++written;
    };

    // Values for the two screen bits of the head byte, 0 to 3. The target looks them up in
    // fuzz::screenOfBits to get the Game's own screen number.
    constexpr int login = 0, select = 1, serverSelect = 2, world = 3;
    for (bool wide : {false, true}) {
        const std::string w = wide ? "-wide" : "-narrow";
        // One seed per message, so each mutates on its own.
        int i = 0;
        // Of the three groups only itemMessages changes with the width, but all are run under
        // both, and the head byte gets the same width as the payloads.
        for (const auto& group : {worldMessages(), characterMessages(), itemMessages(wide)})
            for (const Packet& f : group) {
                put("sealed-world" + w + "-" + std::to_string(i) + "-op" + std::to_string(f[2]),
                    header(fuzz::modeSealed, wide, world, i % 2 == 1), plainStream({f}));
                ++i;
            }
    }
    // The name takes the event code from the first payload word, low byte at index 3 and high byte
    // at index 4: 220 is 0xDC, 0x00.
    for (const Packet& f : eventMessages())
        put("sealed-world-event-" + std::to_string(f[3] | f[4] << 8), header(fuzz::modeSealed, false, world),
            plainStream({f}));
    // The head byte starts the Game narrow while the items are written wide, so the event in front
    // has to stay the first frame.
    put("sealed-world-wide-protocol-then-items",
        header(fuzz::modeSealed, false, world),
        plainStream([] {
            std::vector<Packet> v{frame(msg::EventNotice, Payload().u16(177).u32(1))};
            append(v, itemMessages(true));
            return v;
        }()));
    int k = 0;
    for (const Packet& f : otherRoutes()) {
        put("sealed-world-route-" + std::to_string(k) + "-op" + std::to_string(f[2]),
            header(fuzz::modeSealed, k % 2 == 1, world), plainStream({f}));
        ++k;
    }

    // The login flow on each screen it meets.
    for (int screen : {login, select, serverSelect})
        for (const Packet& f : loginMessages())
            put("sealed-screen" + std::to_string(screen) + "-op" + std::to_string(f[2]) + "-" +
                    std::to_string(f.size()),
                header(fuzz::modeSealed, false, screen, screen == select), plainStream({f}));
    put("sealed-login-busy", header(fuzz::modeSealed, false, login), plainStream({makeEmptyPacket(msg::ServerBusyNotice)}));
    for (uint8_t result : {0, 6, 9})
        put("sealed-server-select-refused-" + std::to_string(result), header(fuzz::modeSealed, false, serverSelect),
            plainStream({frame(msg::LoginReply, loginReply(result, 0))}));

    // A whole session: login, entry and the first world messages.
    std::vector<Packet> session = loginMessages();
    // Everything in the session is narrow, matching its head byte. The order matters, as one Game
    // receives all the frames in turn.
    append(session, characterMessages());
    append(session, itemMessages(false));
    append(session, worldMessages());
    append(session, eventMessages());
    put("sealed-session", header(fuzz::modeSealed, false, login), plainStream(session));
    // A reconnect that finds its character and enters again, and one that does not.
    put("sealed-reconnect-resumes", header(fuzz::modeSealed, false, login, false, true),
        plainStream({frame(msg::LoginReply, loginReply(1, 3))}));
    put("sealed-reconnect-not-found", header(fuzz::modeSealed, false, select, false, true),
        plainStream({frame(msg::LoginReply, loginReply(1, 0))}));

    // The same on the wire, sealed with the fixed keys.
    put("wire-session", header(fuzz::modeWire, false, login), sealedStream(session, link));
    // The width in the head byte must be the one given to itemMessages.
    put("wire-world", header(fuzz::modeWire, true, world), sealedStream(itemMessages(true), link));
    put("wire-status", header(fuzz::modeWire, false, world), sealedStream(characterMessages(), link));
    Bytes cut = sealedStream(worldMessages(), link);
    // The last frame is 29 bytes on the wire: 13 plain plus the 16-byte tag. Its length still
    // announces 27 bytes but only 22 remain, so the receiver keeps it as an unfinished frame and
    // dispatches the 12 before it.
    cut.resize(cut.size() - 5);
    put("wire-cut-last-frame", header(fuzz::modeWire, false, world), cut);

    // Reader scripts: every read once, then records, over payloads that hold them.
    Bytes script;
    for (uint8_t op = 0; op < 14; ++op) script.push_back(op == 10 ? 0x3A : op);
    // The target splits at the first byte with this value, so no read in the script may equal it;
    // the payload after it may contain it freely.
    script.push_back(fuzz::readerScriptEnd);
    Payload values;
    // Written in the order of the first seven reads. The signed reads return 0xFFFF as -1 and
    // 0xFFFFFFFE as -2.
    values.u8(7).u16(0x1234).u32(0xDEADBEEF).u64(0x0000000200000001ull).u16(0xFFFF).u32(0xFFFFFFFE).f32(1.5f);
    values.str("가람").u16(300).u8(9).u8(1).u8(2).u8(3).item(845, -1, 255).entity(9, 1, -2, 1, 2, 3, "");
    for (int i = 0; i < 42; ++i) values.u8(static_cast<uint32_t>(i));
    Bytes reader = script;
    append(reader, values.b);
    // In reader mode the target makes no Game, so the width and screen given here have no effect.
    put("reader-every-read", header(fuzz::modeReader, false, 0), reader);
    // Reads an item, an entity and a table row, which use up the payload exactly. The last two
    // reads, an item and a string, then find nothing left and must be refused.
    Bytes records{11, 12, 13, 11, 7, fuzz::readerScriptEnd};
    Payload recordValues;
    recordValues.item(1, 2).entity(5, 0, 17764367, 3, 4, 0, "이름|名字");
    // 42 bytes, one table row; the values run from 200 to 241 and so still fit in a byte.
    for (int i = 0; i < 42; ++i) recordValues.u8(static_cast<uint32_t>(200 + i));
    append(records, recordValues.b);
    put("reader-records", header(fuzz::modeReader, false, 0), records);

    const int contentSeeds = fuzz::writeContentSeeds(root);
    // A negative result means failure and must not be added to the count.
    if (contentSeeds < 0) ok = false;
    else written += contentSeeds;
    std::printf("%d seeds in %s\n", written, root.c_str());
    return ok ? 0 : 1;
}
