/*
 * Reads the account's character list from the login reply, holds the rules for names, looks and
 * class texts, and drives the screens that choose, create and delete a character. The Game methods
 * share the list, the selected index and the name field in net, and answer the player through
 * statusText. Creation has an order: openNewCharacter asks for an ability roll, onAbilityRollReply
 * marks it as whole, and sendCreateCharacter refuses until then. Deletion takes two presses, and
 * entering the game resets values of an earlier stay before the request goes out.
 */
#include "net/Characters.h"
#include "core/Language.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "travel/Rankings.h"

#include <SDL.h>

namespace kovrane {

uint8_t readLoginReply(PacketReader& r, std::vector<CharacterEntry>& out) {
    out.clear();
    uint8_t result = r.readU8();
    uint8_t n = r.readU8();
    for (uint8_t i = 0; i < n; ++i) {
        CharacterEntry e;
        e.name = r.readString();
        e.cls = r.readU8();
        e.level = r.readI16();
        e.appearance = r.readU32();
        // Pushed once all four fields are read, so a cut record never enters the list half filled.
        out.push_back(std::move(e));
    }
    // A character takes 20 bytes here: 6 looks of 1, life of 4 and 5 abilities of 2. For 3
    // characters this block needs 60 bytes, the next 24 and the last 3. Testing the size first
    // lets a reply that ends after the name records keep the defaults instead of throwing.
    if (r.remaining() >= 20u * n) {
        for (CharacterEntry& e : out) {
            for (int32_t& v : e.looks) v = r.readU8();
            e.life = r.readU32();
            for (int32_t& v : e.abilities) v = r.readI16();
        }
    }
    if (r.remaining() >= 8u * n)
        for (CharacterEntry& e : out)
            for (int32_t& v : e.partValues) v = r.readI16();
    if (r.remaining() >= n)
        for (CharacterEntry& e : out) e.underInspection = r.readU8() != 0;
    return result;
}

std::vector<uint32_t> nameCharacters(const std::string& name) {
    std::vector<uint32_t> chars;
    size_t i = 0;
    while (i < name.size()) {
        uint8_t b = static_cast<uint8_t>(name[i]);
        size_t len = 1;
        uint32_t c = b;
        // The lead byte gives the length and the top bits, and each following byte adds 6 more.
        // For EA B0 80, c goes 0x0A, 0x2B0, 0xAC00: one Hangul syllable. A byte that fits no lead
        // pattern counts as a character by itself.
        if ((b & 0xE0) == 0xC0) len = 2, c = b & 0x1F;
        else if ((b & 0xF0) == 0xE0) len = 3, c = b & 0x0F;
        else if ((b & 0xF8) == 0xF0) len = 4, c = b & 0x07;
        // Following bytes are taken as they are; a sequence cut by the end uses what is there.
        for (size_t k = 1; k < len && i + k < name.size(); ++k) c = (c << 6) | (static_cast<uint8_t>(name[i + k]) & 0x3F);
        chars.push_back(c);
        // For a cut sequence this carries i past the end, which the loop test then catches.
        i += len;
    }
    return chars;
}

bool isValidCharacterName(const std::string& name) {
    std::vector<uint32_t> chars = nameCharacters(name);
    // Counts characters, not bytes: 12 Hangul syllables pass although they fill 36 bytes.
    if (chars.size() < 2 || chars.size() > 12) return false;
    for (uint32_t c : chars) {
        bool ok = (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= '0' && c <= '9') ||
                  (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) return false;
    }
    return true;
}

int32_t stepLook(int32_t row, int32_t value, int32_t step) {
    if (row < 0 || row >= static_cast<int32_t>(lookOptionCounts.size())) return value;
    int32_t n = lookOptionCounts[row];
    // In C++ the remainder keeps the sign of the left side, hence the added n. With n = 5, value 0
    // and step -1, -1 % 5 is -1, plus 5 is 4: the last option.
    return ((value + step) % n + n) % n;
}

std::string className(int32_t cls, bool chinese) {
    static const char* const names[4][2] = {{"격투", "拳师"}, {"사이오닉", "法师"}, {"도검", "剑师"}, {"총기", "枪手"}};
    if (cls < 0 || cls > 3) return {};
    return pickLanguage(chinese, names[cls][0], names[cls][1]);
}

std::string classDescription(int32_t cls, bool chinese) {
    static const char* const texts[4][2] = {
        {"맨손 격투. 힘과 건강이 높아요", "徒手格斗，力量和体质高"},
        {"지팡이와 사이오닉. 의지가 높아요", "法杖与魔法，智慧高"},
        {"레이저 검. 민첩과 힘이 고르게 높아요", "激光剑，敏捷和力量均衡"},
        {"권총 원거리 공격. 민첩이 높아요", "手枪远程攻击，敏捷高"},
    };
    if (cls < 0 || cls > 3) return {};
    return pickLanguage(chinese, texts[cls][0], texts[cls][1]);
}

namespace {
}  // namespace

void Game::sendEnterGame() {
    if (net.selectedCharacter < 0 || net.selectedCharacter >= static_cast<int32_t>(net.characters.size())) return;
    const CharacterEntry& c = net.characters[net.selectedCharacter];
    if (c.underInspection) {
        statusText = pickLanguage(language, "캐릭터 자료를 점검 중이에요. 운영자에게 알려 주세요", "角色资料检查中，请联系管理员");
        return;
    }
    ownName = c.name;
    ownLooks = c.looks;
    std::vector<uint8_t> payload;
    packetPutString(payload, ownName);
    putU8(payload, static_cast<uint8_t>(language & 0xFF));
    putU8(payload, 0);
    putU8(payload, 63);
    // A new stay starts narrow and unlocked until the server says otherwise.
    net.link.wideProtocol = false;
    // The server sets wideProtocol, this and runCreditMode through onEventNotice (codes 177, 213
    // and 214), so the resets come before the request; done after an answer they would lose what
    // it had set.
    net.backgroundAllowance = 0;
    control.runCreditMode = false;
    resetRankings(travel);
    items.bagTools = BagTools{};
    items.bagToolPending = 0;
    items.equipView = EquipView{};
    net.link.itemOpLock = false;
    send(makePacket(msg::EnterGameRequest, payload));
}

void Game::openNewCharacter() {
    // The screen opens with its name field empty and taking the typing, as the field starts; the taps that led
    // here left every field.
    TextField& name = net.loginFields[3];
    name.text.clear();
    name.composition.clear();
    screen = 2;
    giveKeys(*this, TextEntry::characterName);
    statusText.clear();
    // This also clears abilitiesRolled, so a roll from an earlier visit cannot serve the new
    // character.
    sendRollAbilities();
}

void Game::pressNewCharacter() {
    if (net.characters.size() < 3)
        openNewCharacter();
    else
        statusText = pickLanguage(language, "캐릭터는 3개까지예요", "最多3个角色");
}

void takeBackDelete(Game& g) {
    if (g.net.deleteArmed < 0) return;
    g.net.deleteArmed = -1;
    // Clears the question alone; a message that has replaced it stays.
    if (g.statusText == pickLanguage(g.language, "정말 지울까요?", "确定删除？")) g.statusText.clear();
}

void Game::pressDeleteCharacter() {
    if (net.selectedCharacter < 0 || net.selectedCharacter >= static_cast<int32_t>(net.characters.size())) return;
    const char* question = pickLanguage(language, "정말 지울까요?", "确定删除？");
    // The second press confirms only while the question still stands on this screen;
    // whatever replaced it (another screen, another message) took the question back.
    if (net.deleteArmed == net.selectedCharacter && screen == 1 && statusText == question) {
        // Disarmed as the request goes, so a further press asks again instead of sending a second
        // delete.
        net.deleteArmed = -1;
        std::vector<uint8_t> payload;
        packetPutString(payload, net.characters[net.selectedCharacter].name);
        send(makePacket(msg::DeleteCharacterRequest, payload));
        return;
    }
    // Keeping the index rather than a plain flag means that a press after selecting another
    // character asks anew.
    net.deleteArmed = net.selectedCharacter;
    statusText = question;
}

void Game::sendRollAbilities() {
    net.abilitiesRolled = false;
    send(makePacket(msg::RollAbilitiesRequest, std::vector<uint8_t>{static_cast<uint8_t>(net.createClass & 0xFF)}));
}

void Game::sendCreateCharacter() {
    if (!net.abilitiesRolled) {
        statusText = pickLanguage(language, "능력치를 받는 중이에요", "正在生成能力值");
        return;
    }
    // The name goes as typed: the server's result codes say what it refuses.
    std::vector<uint8_t> payload;
    packetPutString(payload, net.loginFields[3].text);
    putU8(payload, static_cast<uint8_t>(net.createClass & 0xFF));
    // One byte per look ends the payload; the rolled abilities are not part of it.
    for (int32_t v : net.createLooks) putU8(payload, static_cast<uint8_t>(v & 0xFF));
    send(makePacket(msg::CreateCharacterRequest, payload));
}

// Tells the player whether the form fits and does no more: sendCreateCharacter does not depend on
// it, so a name refused here can still be sent.
void Game::checkCharacterName() {
    if (isValidCharacterName(net.loginFields[3].text))
        statusText = pickLanguage(language, "쓸 수 있는 이름 형식이에요", "名字格式可以使用");
    else
        statusText = pickLanguage(language, "이름은 2~12글자, 한글·한자·영문·숫자만 돼요", "名字2~12个字，只能用韩文、汉字、英文、数字");
}

// Since sendRollAbilities lowered the flag, a short reply, which throws out of here to onPacket,
// leaves sendCreateCharacter refusing.
void Game::onAbilityRollReply(PacketReader& r) {
    // Values read before a cut stay; the flag is set only for a whole reply.
    for (int32_t& v : net.rolledAbilities) v = r.readU8();
    net.abilitiesRolled = true;
}

}  // namespace kovrane
