/*
 * Tests the character code at three levels: plain functions called with values, the login reply
 * parser fed with hand-built bytes, and a whole Game driven by taps and keys. The parser tests
 * build messages with replyOf and read them back through readList. The screen tests use the
 * CharacterScreens fixture, whose link keeps outgoing packets in link.sent, where they are
 * compared with packets built by framed and str. Taps are fixed pixel positions for a 960-wide
 * view, so moving a button in the layout breaks these tests even when its behaviour is unchanged.
 */
#include "net/Characters.h"
#include "net/PacketReader.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <functional>

// The name rule, the look rows, the character list of the login reply and the
// character screens' requests, byte for byte through the scripted link.
namespace kovrane {
namespace {

using test::MessageWriter;
using test::ScriptedLink;
using Bytes = std::vector<uint8_t>;

TEST(CharacterNameRuleTest, Table) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"가나", true},
        {"가", false},                         // one character
        {"가나다라마바사아자차카타", true},    // twelve
        {"가나다라마바사아자차카타파", false}, // thirteen
        {"Sigma", true},                        // reserved words are the server's business
        {"ab12", true},
        {"张三", true},
        {"가 나", false},                      // a space
        {"ab😀", false},                       // a four-byte emoji
        {"a_b", false},
        {"", false},
        {"a", false},
        {"\xEA\xB0", false},                   // a cut sequence counts as one character of its own
        {"\xEA\xB0\x80\xEA", false},           // "가" and a cut lead byte: not a syllable
        {"\x80\x80", false},                   // stray following bytes are characters of their own value
        {"ｗｗ", false},                       // full-width Latin letters
    };
    // The name is printed on failure because the cases share one line; without it a failing row
    // could not be told from the others.
    for (const Case& c : cases) EXPECT_EQ(isValidCharacterName(c.name), c.valid) << c.name;
}

// Decoding does not reject broken input, it yields a value for it; refusing the name is left to
// isValidCharacterName, which looks at the count and kind of the characters.
TEST(CharacterNameRuleTest, DecodesLeniently) {
    EXPECT_EQ(nameCharacters("a가😀"), (std::vector<uint32_t>{'a', 0xAC00, 0x1F600}));
    // The lead byte 0xEA gives 0xA and the following byte 0xB0 gives 0x30, so the value is 0xA *
    // 64 + 0x30 = 0x2B0. The missing third byte adds nothing and is not waited for.
    EXPECT_EQ(nameCharacters("\xEA\xB0"), (std::vector<uint32_t>{(0xAu << 6) | 0x30}));
    EXPECT_EQ(nameCharacters("\x80"), (std::vector<uint32_t>{0x80}));
}

TEST(LookRowTest, MouthCyclesBothWays) {
    int32_t v = 0;
    std::vector<int32_t> next{v}, prev{v};
    // Each result is stored back in v and becomes the start of the next step, so four steps from 0
    // pass the last option, 3, and show the wrap to 0.
    for (int i = 0; i < 4; ++i) next.push_back(v = stepLook(5, v, 1));
    v = 0;
    for (int i = 0; i < 3; ++i) prev.push_back(v = stepLook(5, v, -1));
    EXPECT_EQ(next, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(prev, (std::vector<int32_t>{0, 3, 2, 1}));
    // The number of options depends on the row: stepping on from 1 gives 0 in row 0, while row 5
    // would go to 2.
    EXPECT_EQ(stepLook(0, 1, 1), 0) << "gender has two options";
    EXPECT_EQ(stepLook(2, 0, -1), 5) << "hair has six";
}

TEST(CharacterClassTest, NamesAreBoundedByTheTable) {
    EXPECT_EQ(className(2, false), "도검");
    EXPECT_EQ(className(3, true), "枪手");
    // An index past either end of the table gives an empty name instead of reading outside it.
    EXPECT_EQ(className(4, false), "");
    EXPECT_EQ(className(-1, true), "");
    EXPECT_EQ(classDescription(1, true), "法杖与魔法，智慧高");
}

// One name record with the optional blocks chosen by the caller.
MessageWriter replyOf(uint8_t result, const std::vector<std::string>& names) {
    // Layout: result, count, then for each character the name, a class byte (1 for the first), a
    // 16-bit level and a 32-bit appearance. The level is 0xFFFE so that a reader taking it as
    // unsigned would show 65534 instead of -2.
    MessageWriter w(msg::LoginReply);
    w.u8(result).u8(static_cast<uint8_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) w.str(names[i]).u8(static_cast<uint8_t>(i + 1)).u16(0xFFFE).u32(77 + i);
    return w;
}

// Parses a whole message, opcode included, into a fresh list. The result byte is handed out only
// when the caller passes a pointer for it.
std::vector<CharacterEntry> readList(const Bytes& message, uint8_t* result = nullptr) {
    PacketReader r = PacketReader::ofMessage(message);
    std::vector<CharacterEntry> list;
    uint8_t res = readLoginReply(r, list);
    if (result) *result = res;
    return list;
}

TEST(LoginReplyReadTest, EmptyListAndNamesOnly) {
    uint8_t result = 0;
    EXPECT_TRUE(readList(Bytes{msg::LoginReply, 1, 0}, &result).empty());
    EXPECT_EQ(result, 1);

    auto list = readList(replyOf(1, {"가나"}).bytes);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "가나");
    EXPECT_EQ(list[0].cls, 1);
    EXPECT_EQ(list[0].level, -2) << "level is signed";
    EXPECT_EQ(list[0].appearance, 77u);
    EXPECT_EQ(list[0].looks, (std::array<int32_t, 6>{}));
    EXPECT_EQ(list[0].life, 0u);
    EXPECT_EQ(list[0].abilities, (std::array<int32_t, 5>{}));
    // Part values default to -1 and not 0, because 0 is a value a reply can carry: the next test
    // sends it as the first part of the first character.
    EXPECT_EQ(list[0].partValues, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_FALSE(list[0].underInspection);
}

// After the name records come three blocks, each covering all characters: looks, life and
// abilities (20 bytes a character), part values (8 bytes a character) and inspection (1 byte a
// character). A block that is not there in full leaves its fields at their defaults and raises no
// error.
TEST(LoginReplyReadTest, OptionalBlocksAreReadOnlyWhenWhole) {
    auto full = replyOf(1, {"a1", "b2"});
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 6; ++k) full.u8(static_cast<uint8_t>(k + i));
        full.u32(500 + i);
        // The negative values go out as 16-bit two's complement, -3 as 0xFFFD, and must come back
        // signed.
        for (int k = 0; k < 5; ++k) full.u16(static_cast<uint16_t>(-3 + k));
    }
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) full.u16(static_cast<uint16_t>(10 * i + k));
    full.u8(0).u8(2);

    auto list = readList(full.bytes);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].looks, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list[1].life, 501u);
    EXPECT_EQ(list[0].abilities, (std::array<int32_t, 5>{-3, -2, -1, 0, 1}));
    EXPECT_EQ(list[1].partValues, (std::array<int32_t, 4>{10, 11, 12, 13}));
    EXPECT_FALSE(list[0].underInspection);
    EXPECT_TRUE(list[1].underInspection) << "any value but 0";

    // Cut inside the part values: looks stay, parts and inspection keep their defaults.
    Bytes cut(full.bytes.begin(), full.bytes.end() - 2 - 3);
    // The cut drops the 2 inspection bytes and 3 of the 16 part bytes. The 5 bytes left for the
    // second character must not become partial values.
    list = readList(cut);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].life, 501u);
    EXPECT_EQ(list[1].partValues, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_FALSE(list[1].underInspection);

    // One byte of the inspection block missing: that block is left out.
    Bytes noFlags(full.bytes.begin(), full.bytes.end() - 1);
    list = readList(noFlags);
    EXPECT_FALSE(list[1].underInspection);
    EXPECT_EQ(list[1].partValues[3], 13);
}

TEST(LoginReplyReadTest, ACutNameRecordKeepsTheRecordsBeforeIt) {
    auto w = replyOf(1, {"first", "second"});
    // Each record ends in a 4-byte appearance, so dropping 3 bytes leaves "second" with one byte
    // of it. Unlike a short optional block, a short name record is an error.
    Bytes cut(w.bytes.begin(), w.bytes.end() - 3);
    PacketReader r = PacketReader::ofMessage(cut);
    // Three stale entries go in so that a size of 1 afterwards proves two things: the reader
    // empties the list first, and it does not append the incomplete record.
    std::vector<CharacterEntry> list{CharacterEntry{}, CharacterEntry{}, CharacterEntry{}};
    EXPECT_THROW(readLoginReply(r, list), PacketError);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "first");
}

// The character screens against the scripted link.
struct CharacterScreens : ::testing::Test {
    Game g;
    ScriptedLink link;
    CharacterScreens() {
        link.install(g);
        // Screen 1 is the character list; 0 is the server list and 2 the creation screen. Tests of
        // creation set 2 themselves.
        g.screen = 1;
    }
    // Replaces the list directly, without a login reply, and leaves selectedCharacter and
    // deleteArmed as they were, so a test that depends on them sets them itself.
    void setList(const std::vector<std::string>& names) {
        g.net.characters.clear();
        for (const std::string& n : names) {
            CharacterEntry e;
            e.name = n;
            e.looks = {1, 2, 3, 4, 0, 1};
            g.net.characters.push_back(e);
        }
    }
    static Packet framed(uint8_t op, const Bytes& payload) { return makePacket(op, payload); }
    static Bytes str(const std::string& s) {
        // Strings are sent as a 16-bit length, low byte first, then the raw bytes. The length
        // counts bytes, not characters: "베타" starts with 6, 0.
        Bytes b{static_cast<uint8_t>(s.size()), static_cast<uint8_t>(s.size() >> 8)};
        b.insert(b.end(), s.begin(), s.end());
        return b;
    }
};

TEST_F(CharacterScreens, DeleteNeedsTwoPressesOnTheSameCharacter) {
    setList({"alpha", "beta"});
    g.net.selectedCharacter = 0;
    g.onLoginSceneTap(100, 450);  // delete on alpha
    // deleteArmed holds the index of the character the question is about, and -1 when no question
    // is pending.
    EXPECT_EQ(g.net.deleteArmed, 0);
    EXPECT_EQ(g.statusText, "정말 지울까요?");
    EXPECT_TRUE(link.sent.empty());
    g.onLoginSceneTap(100, 450);  // second press on alpha
    EXPECT_EQ(g.net.deleteArmed, -1);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], framed(msg::DeleteCharacterRequest, str("alpha")));
}

// Any other press between the two takes the question back: the next delete press
// asks again, and only the press right after a shown question sends.
TEST_F(CharacterScreens, EveryOtherPressTakesTheArmedDeleteBack) {
    // c is 411, so the arrows are tapped at x = 531 and x = 261. With two characters both arrows
    // lead from row 0 to row 1, because stepping back wraps.
    const int32_t c = (960 - 137) / 2;
    struct Case {
        const char* what;
        std::function<void(Game&)> between;
        int32_t selectedAfter;  // the character the later presses are about
    } cases[] = {
        {"next character", [&](Game& g) { g.onLoginSceneTap(c + 120, 500); }, 1},
        {"previous character", [&](Game& g) { g.onLoginSceneTap(c - 150, 500); }, 1},
        {"next and back to the same row",
         [&](Game& g) {
             g.onLoginSceneTap(c + 120, 500);
             g.onLoginSceneTap(c - 150, 500);
         },
         0},
        {"new character, then back",
         [&](Game& g) {
             g.onLoginSceneTap(100, 350);
             g.onLoginSceneTap((960 - 1136) / 2 + 560, 550);
         },
         0},
        {"back to the server list, then the list again",
         [&](Game& g) {
             g.onLoginSceneTap(100, 250);
             g.enterSelectedServer();
         },
         0},
        {"start", [&](Game& g) { g.onLoginSceneTap(100, 150); }, 0},
        {"Enter", [&](Game& g) { g.onLoginSceneKey(test::keyDown(SDLK_RETURN)); }, 0},
        {"a tap beside the buttons", [&](Game& g) { g.onLoginSceneTap(600, 100); }, 0},
        {"a new list from the server",
         [&](Game& g) {
             const Bytes reply = replyOf(1, {"alpha", "beta"}).bytes;
             PacketReader r = PacketReader::ofMessage(reply);
             g.onLoginReply(r);
         },
         0},
        {"a screen change that replaced the question",
         [&](Game& g) {
             // No tap or key handler runs here, the fields are assigned directly, so the next
             // delete press has to notice by itself that its question is no longer the one shown.
             g.screen = 0;
             g.statusText = "다른 말";
             g.screen = 1;
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setList({"alpha", "beta"});
        g.screen = 1;
        g.net.selectedCharacter = 0;
        g.statusText.clear();
        // Every case starts connected to the server that is selected, whatever the case before it
        // left behind.
        link.connected = true;
        g.net.connectedServer = g.net.serverIndex = 0;
        g.onLoginSceneTap(100, 450);  // delete on alpha: the question
        ASSERT_EQ(g.statusText, "정말 지울까요?");
        k.between(g);
        g.screen = 1;
        // Some cases send packets of their own, such as the ability roll on opening the creation
        // screen. They are dropped so that the count below sees only delete requests.
        link.sent.clear();
        EXPECT_NE(g.statusText, "정말 지울까요?") << "the question is not left standing";
        ASSERT_EQ(g.net.selectedCharacter, k.selectedAfter);
        g.onLoginSceneTap(100, 450);  // asks again
        EXPECT_TRUE(link.sent.empty());
        EXPECT_EQ(g.statusText, "정말 지울까요?");
        g.onLoginSceneTap(100, 450);  // and sends after its own question
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0], framed(msg::DeleteCharacterRequest, str(k.selectedAfter == 0 ? "alpha" : "beta")));
    }
}

TEST_F(CharacterScreens, EnterSendsTheSelectedNameAndResetsTheStay) {
    setList({"alpha", "베타"});
    g.net.selectedCharacter = 1;
    g.language = 1;
    // These four fields are given values other than the expected ones, so the checks below fail if
    // entering the game does not reset them.
    g.net.link.wideProtocol = true;
    g.net.link.itemOpLock = true;
    g.control.runCreditMode = true;
    g.net.backgroundAllowance = 3;
    g.onLoginSceneTap(10, 130);
    Bytes payload = str("베타");
    payload.insert(payload.end(), {1, 0, 63});
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], framed(msg::EnterGameRequest, payload));
    // The own name and looks are taken from the selected list entry when the request is sent; no
    // server answer has been fed in at this point.
    EXPECT_EQ(g.ownName, "베타");
    EXPECT_EQ(g.ownLooks, (std::array<int32_t, 6>{1, 2, 3, 4, 0, 1}));
    EXPECT_FALSE(g.net.link.wideProtocol);
    EXPECT_FALSE(g.net.link.itemOpLock);
    EXPECT_FALSE(g.control.runCreditMode);
    EXPECT_EQ(g.net.backgroundAllowance, 0);
}

TEST_F(CharacterScreens, UnderInspectionOrNoSelectionSendsNothing) {
    setList({"alpha"});
    g.net.characters[0].underInspection = true;
    g.sendEnterGame();
    EXPECT_EQ(g.statusText, "캐릭터 자료를 점검 중이에요. 운영자에게 알려 주세요");
    g.net.characters.clear();
    // With the list empty, the selected index points at no entry, and the call must return without
    // reading one.
    g.sendEnterGame();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(CharacterScreens, OneCharacterHasNoArrows) {
    setList({"alpha"});
    const int32_t c = (960 - 137) / 2;
    g.onLoginSceneTap(c + 120, 500);
    g.onLoginSceneTap(c - 160, 500);
    EXPECT_EQ(g.net.selectedCharacter, 0);
    setList({"a", "b", "c"});
    g.onLoginSceneTap(c - 160, 500);
    EXPECT_EQ(g.net.selectedCharacter, 2) << "wraps";
}

TEST_F(CharacterScreens, NewCharacterOpensWithARollOrRefusesAFourth) {
    setList({"a", "b", "c"});
    g.onLoginSceneTap(100, 350);
    EXPECT_EQ(g.screen, 1);
    EXPECT_EQ(g.statusText, "캐릭터는 3개까지예요");
    EXPECT_TRUE(link.sent.empty());

    setList({"a"});
    // Leftovers of an earlier creation: opening the screen clears the typed name and the rolled
    // flag but keeps the class, which is why the roll request below carries 2.
    g.net.loginFields[3].text = "old";
    g.net.createClass = 2;
    g.net.abilitiesRolled = true;
    g.onLoginSceneTap(100, 350);
    EXPECT_EQ(g.screen, 2);
    EXPECT_TRUE(g.statusText.empty());
    EXPECT_TRUE(g.net.loginFields[3].text.empty());
    EXPECT_FALSE(g.net.abilitiesRolled);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], framed(msg::RollAbilitiesRequest, Bytes{2}));
}

TEST_F(CharacterScreens, ClassChoiceRollsOnlyForAnotherClass) {
    g.screen = 2;
    g.net.createClass = 1;
    g.onLoginSceneTap(130, 540);  // class 1 again
    EXPECT_TRUE(link.sent.empty());
    g.onLoginSceneTap(330, 540);  // class 3
    EXPECT_EQ(g.net.createClass, 3);
    g.onLoginSceneTap(200, 450);  // reroll
    g.onLoginSceneTap(200, 450);
    // One request comes from choosing class 3 and two from the reroll button; a reroll does not
    // wait for the answer to the one before.
    EXPECT_EQ(link.sent, (std::vector<Packet>{framed(msg::RollAbilitiesRequest, Bytes{3}),
                                              framed(msg::RollAbilitiesRequest, Bytes{3}),
                                              framed(msg::RollAbilitiesRequest, Bytes{3})}));
}

TEST_F(CharacterScreens, CreationWaitsForTheRollAndSendsTheChoices) {
    g.screen = 2;
    g.net.loginFields[3].text = "가 나";  // sent as typed: the server judges
    g.net.createClass = 2;
    const int32_t W = 960;
    g.onLoginSceneTap(W - 200, 500);  // create
    EXPECT_EQ(g.statusText, "능력치를 받는 중이에요");
    EXPECT_TRUE(link.sent.empty());

    const Bytes rollReply{msg::AbilityRollReply, 9, 8, 7, 6, 5};
    PacketReader roll = PacketReader::ofMessage(rollReply);
    g.onAbilityRollReply(roll);
    EXPECT_TRUE(g.net.abilitiesRolled);
    EXPECT_EQ(g.net.rolledAbilities, (std::array<int32_t, 5>{9, 8, 7, 6, 5}));

    g.onLoginSceneTap(W - 150, 130);        // female
    g.onLoginSceneTap(W - 70, 222 + 52 * 4);  // mouth: next
    g.onLoginSceneTap(W - 380, 222 + 52);     // hair: previous
    // The row at height 222 + 52 * n changes look n + 1, as gender has its own buttons. From all
    // zeros, female sets look 0 to 1, mouth steps 0 to 1 in look 5, and hair wraps from 0 back to
    // 5 in look 2.
    EXPECT_EQ(g.net.createLooks, (std::array<int32_t, 6>{1, 0, 5, 0, 0, 1}));
    g.onLoginSceneTap(W - 200, 500);
    Bytes payload = str("가 나");
    // After the name come the class and the six looks. The rolled abilities are not part of the
    // request.
    payload.insert(payload.end(), {2, 1, 0, 5, 0, 0, 1});
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], framed(msg::CreateCharacterRequest, payload));
}

TEST_F(CharacterScreens, AShortRollReplyKeepsTheFlagClear) {
    const Bytes shortReply{msg::AbilityRollReply, 9, 8};
    PacketReader roll = PacketReader::ofMessage(shortReply);
    EXPECT_THROW(g.onAbilityRollReply(roll), PacketError);
    EXPECT_FALSE(g.net.abilitiesRolled);
    // Values are stored as they are read, so 9 and 8 are already in place when the third read
    // throws. Only the flag, set after all five, tells whether the numbers may be used.
    EXPECT_EQ(g.net.rolledAbilities[1], 8);
}

TEST_F(CharacterScreens, NameCheckAndBack) {
    g.screen = 2;
    g.language = 1;
    const int32_t m = (960 - 1136) / 2;
    g.net.loginFields[3].text = "Sigma";
    g.onLoginSceneTap(m + 500, 460);
    EXPECT_EQ(g.statusText, "名字格式可以使用");
    g.net.loginFields[3].text = "S";
    g.onLoginSceneTap(m + 500, 460);
    EXPECT_EQ(g.statusText, "名字2~12个字，只能用韩文、汉字、英文、数字");
    g.onLoginSceneTap(m + 560, 550);  // clear of the class buttons, which come first
    EXPECT_EQ(g.screen, 1);
    EXPECT_TRUE(g.statusText.empty());
    // The name check is answered by the client alone, from the same length and character limits
    // the status text names, so neither press sends a packet.
    EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace kovrane
