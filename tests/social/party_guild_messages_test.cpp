// Party and guild messages 90-96 at the packet seam, the event texts, the invitation's answers and its
// countdown, and the requests they send byte for byte.

#include "social/PartyGuild.h"
#include "social/PartyGuildTexts.h"
#include "tests/ui/window_support.h"

#include <climits>

namespace kovrane::test {
namespace {

// A server message under construction, opcode first, as Game::onPacket takes it. Names are CJK: only
// those are kept from the conversion.
struct PartyGuildMsg {
    // The whole message, with the opcode at index 0. The appenders return the builder so that
    // fields can be chained in wire order.
    std::vector<uint8_t> bytes;
    explicit PartyGuildMsg(uint8_t opcode) { bytes.push_back(opcode); }
    PartyGuildMsg& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 0xFFFE is appended as FE FF. u32 builds on this, low half first.
    PartyGuildMsg& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    PartyGuildMsg& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    // The prefix counts bytes, not characters: "狮子" is 6 bytes of UTF-8, so 06 00 goes before it.
    PartyGuildMsg& str(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A copy without the last drop bytes, used to feed truncated messages; the builder itself is
    // unchanged. drop must not exceed the size.
    std::vector<uint8_t> cut(size_t drop) const { return {bytes.begin(), bytes.end() - static_cast<long>(drop)}; }
};

// Message 93 up to and including its member rows: guild 77 "狮子", two members.
PartyGuildMsg partyGuildMembersHead(uint32_t guildId = 77) {
    // Guild id, name, own rank, leader, vice leader, notice, capacity and member count, then the
    // rows. The count must match the rows below, since a test's optional tail is read from
    // whatever follows them.
    PartyGuildMsg m(93);
    m.u32(guildId).str("狮子").u8(1).str("老大").str("副手").str("be kind").u16(40).u8(2);
    // A row is name, rank, level, extra and online flag. The level 0xFFFE is read as signed,
    // giving -2.
    m.str("安娜").u8(2).u16(0xFFFE).u8(9).u8(1);
    m.str("博").u8(0).u16(33).u8(0).u8(0);
    return m;
}

bool partyGuildProtected(const Game& g, const std::string& name) {
    // Names taken from messages land in this set, which keeps them from the conversion.
    return g.assets.traditionalState.protectedSet.count(name) != 0;
}

struct PartyGuildMessages : WindowFixture {
    // Goes through onPacket, so the opcode's dispatch is tested along with the parsing.
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
};

TEST(PartyGuildTexts, EventTextsByCodeAndLanguage) {
    struct Case {
        int32_t language;
        uint16_t code;
        // What the name holds depends on the code: a player for 1, a guild for 20, the refused
        // word for 41. Code 31 ignores it.
        std::string name;
        // Carried unsigned but read as signed by some codes: 0xFFFFFFFF shows as -1 for code 44,
        // and -7 selects a grade for code 32. Code 10 with 0 drops the distance and says "nearby"
        // instead.
        uint32_t number;
        // An empty text means that the code has nothing to show, as with 0, 18, 19, 40, 42 and 46.
        std::string text;
    } cases[] = {
        {0, 1, "金", 0, "金님이 버디에 들어왔어요"},
        {1, 1, "金", 0, "金 加入了队伍"},
        {0, 7, "金", 10, "金님과 레벨이 10 넘게 차이 나서 함께할 수 없어요"},
        {1, 7, "金", 10, "与 金 的等级相差超过 10 级，无法组队"},
        {0, 10, "", 5, "5칸 안에 있는 사람만 초대할 수 있어요"},
        {0, 10, "", 0, "가까이 있는 사람만 초대할 수 있어요"},
        {1, 10, "", 0, "只能邀请附近的玩家"},
        {0, 20, "狮子", 0, "길드 [狮子]를 만들었어요!"},
        {0, 31, "ignored", 1234567, "길드를 만들려면 1,234,567 DN이 필요해요"},
        {0, 32, "", 9, "길드를 만들려면 시민등급이 세인트 이상이어야 해요"},
        {1, 32, "", 9, "建立军团需要市民等级 圣人 以上"},
        {0, 32, "", static_cast<uint32_t>(-7), "길드를 만들려면 시민등급이 카오니스 이상이어야 해요"},
        {1, 32, "", static_cast<uint32_t>(-7), "建立军团需要市民等级 霸王 以上"},
        {0, 41, "", 0, "길드 이름에 쓸 수 없는 말이 있어요"},
        {1, 41, "abc", 0, "军团名称里不能使用：\"abc\""},
        {0, 41, "   ", 0, "길드 이름에 쓸 수 없는 말이 들어 있어요: 띄어쓰기"},
        {0, 44, "", 0xFFFFFFFF, "마크 변경 대기 -1초"},
        {1, 45, "", 30, "等待 30 秒"},
        {0, 0, "x", 1, ""},
        {0, 18, "x", 1, ""},
        {0, 19, "x", 1, ""},
        {0, 40, "x", 1, ""},
        {0, 42, "x", 1, ""},
        {0, 46, "x", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(partyEventText(c.language, c.code, c.name, c.number), c.text) << c.code << " " << c.language;
}

// A word made up of spaces is named as such and a single Latin letter as a letter. A control,
// private use or zero-width character anywhere makes it a special symbol, so "a\tb" is one. Other
// words are quoted, including "abc", "1" and malformed bytes.
TEST(PartyGuildTexts, ForbiddenWordNaming) {
    struct Case {
        std::string word;
        std::string korean, chinese;
    } cases[] = {
        {"   ", "띄어쓰기", "空格"},
        {"\xE3\x80\x80 ", "띄어쓰기", "空格"},            // ideographic space
        {"x", "영문 글자 \"x\"", "字母 \"x\""},
        {"Q", "영문 글자 \"Q\"", "字母 \"Q\""},
        {"a\tb", "특수 기호", "特殊符号"},
        {"\x7F", "특수 기호", "特殊符号"},
        {"a\xC2\x85", "특수 기호", "特殊符号"},          // U+0085
        {"\xEE\x80\x80", "특수 기호", "特殊符号"},       // U+E000, private use
        {"\xEF\xA3\xBF", "특수 기호", "特殊符号"},       // U+F8FF
        {"a\xE2\x80\x8B", "특수 기호", "特殊符号"},      // zero-width space
        {"\xEF\xBB\xBF", "특수 기호", "特殊符号"},       // U+FEFF
        {"  \t", "특수 기호", "特殊符号"},               // a tab is not a space
        {"abc", "\"abc\"", "\"abc\""},
        {"1", "\"1\"", "\"1\""},
        {"\xEF\xA4\x80", "\"\xEF\xA4\x80\"", "\"\xEF\xA4\x80\""},  // U+F900, just past private use
        {"\xE2\x80\x90", "\"\xE2\x80\x90\"", "\"\xE2\x80\x90\""},  // U+2010, just past the zero widths
        {"\xA0", "\"\xA0\"", "\"\xA0\""},                          // a stray continuation byte stands alone
        {"\xC2", "\"\xC2\"", "\"\xC2\""},                          // a cut lead byte as well
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forbiddenWordText(0, c.word), c.korean) << c.word;
        EXPECT_EQ(forbiddenWordText(1, c.word), c.chinese) << c.word;
    }
}

// The event text is cut at 255 bytes, and never inside a character.
TEST(PartyGuildTexts, LongEventTextCutOnACharacterBoundary) {
    // " 未连接" is 10 bytes after the name.
    const std::string exact = partyEventText(1, 17, std::string(245, 'n'), 0);
    // 245 + 10 = 255 bytes, exactly the limit.
    EXPECT_EQ(exact, std::string(245, 'n') + " 未连接") << "255 bytes stay whole";
    const std::string over = partyEventText(1, 17, std::string(246, 'n'), 0);
    // 246 + 10 = 256. The last character takes three bytes, so dropping it whole leaves 253 rather
    // than 255.
    EXPECT_EQ(over, std::string(246, 'n') + " 未连") << "byte 256 would split 接: the whole character goes";
    // The name alone is 1 + 100 x 3 = 301 bytes, so the cut falls inside it and the event's own
    // words vanish. 84 characters make 1 + 252 = 253 bytes; an 85th would end at 256.
    std::string name = "a";
    for (int i = 0; i < 100; ++i) name += "가";
    std::string kept = "a";
    for (int i = 0; i < 84; ++i) kept += "가";
    EXPECT_EQ(partyEventText(0, 1, name, 0), kept);
}

TEST_F(PartyGuildMessages, PartyListFillsAndClosesTheMemberMenu) {
    PartyGuildMsg m(90);
    m.u8(2);
    // A row is id, name, level, extra, hp, maximum hp, map and flags. The flags 0xFE have every
    // bit but bit 0 set, and 0x03 in the next row has bit 0, so a test for nonzero would make both
    // members leaders.
    m.u32(501).str("安娜").u16(0xFFFF).u8(7).u32(80).u32(100).u32(12).u8(0xFE);
    m.u32(502).str("博").u16(60).u8(0).u32(5).u32(9).u32(13).u8(0x03);
    // The open menu and the party channel are set beforehand to show what a new list keeps: index
    // 1 is below the size of 2.
    g->social.memberMenuIndex = 1;
    g->social.chatChannel = 1;
    feed(m.bytes);
    ASSERT_EQ(g->social.party.size(), 2u);
    const PartyMember& a = g->social.party[0];
    EXPECT_EQ(a.id, 501u);
    EXPECT_EQ(a.name, "安娜");
    EXPECT_EQ(a.level, -1) << "sign-extended";
    EXPECT_EQ(a.extra, 7);
    EXPECT_EQ(a.hp, 80u);
    EXPECT_EQ(a.maxHp, 100u);
    EXPECT_EQ(a.mapId, 12u);
    EXPECT_FALSE(a.leader) << "only bit 0 counts";
    EXPECT_TRUE(g->social.party[1].leader);
    EXPECT_EQ(g->social.memberMenuIndex, 1) << "a list longer than the index keeps the menu";
    EXPECT_EQ(g->social.chatChannel, 1);
    EXPECT_TRUE(partyGuildProtected(*g, "安娜"));
    EXPECT_TRUE(partyGuildProtected(*g, "博"));

    // A list cut inside its second row changes nothing.
    feed(m.cut(1));
    // The cut removes the second row's flags byte. The size would be 1 if rows were applied as
    // they are read, or 0 if the old list were cleared first.
    EXPECT_EQ(g->social.party.size(), 2u);

    PartyGuildMsg one(90);
    one.u8(1).u32(501).str("安娜").u16(3).u8(0).u32(1).u32(1).u32(1).u8(1);
    feed(one.bytes);
    EXPECT_EQ(g->social.memberMenuIndex, -1) << "the index is not below the new size";
    EXPECT_EQ(g->social.chatChannel, 1) << "still in a party";

    // Index 0 is the lowest valid one, and even that is not below an empty list's size.
    g->social.memberMenuIndex = 0;
    feed(PartyGuildMsg(90).u8(0).bytes);
    EXPECT_TRUE(g->social.party.empty());
    EXPECT_EQ(g->social.memberMenuIndex, -1);
    // The party channel needs a party, so an empty list puts the chat back on channel 0.
    EXPECT_EQ(g->social.chatChannel, 0);
}

// Message 93's optional tails: creation terms when more than 6 bytes remain, the mark when 2 more do.
TEST_F(PartyGuildMessages, GuildMembersOptionalTails) {
    struct Case {
        const char* what;
        // The terms take 7 bytes: F6 FF is level -10, 40 42 0F 00 is 0x000F4240 or 1,000,000 for
        // the cost, and FE is grade -2. A mark takes two more. With 2 to 6 bytes the terms are
        // skipped and the mark is read from the first two.
        std::vector<uint8_t> tail;
        bool terms;
        int32_t mark;
    } cases[] = {
        {"no tail", {}, false, 0},
        {"one byte", {9}, false, 0},
        {"two bytes: mark", {0x34, 0x12}, false, 0x1234},
        {"six bytes: mark from the first two", {5, 0, 1, 2, 3, 4}, false, 5},
        {"seven bytes: terms only", {0xF6, 0xFF, 0x40, 0x42, 0x0F, 0x00, 0xFE}, true, 0},
        {"eight bytes: terms, one stray byte", {0xF6, 0xFF, 0x40, 0x42, 0x0F, 0x00, 0xFE, 7}, true, 0},
        {"nine bytes: terms and mark", {0xF6, 0xFF, 0x40, 0x42, 0x0F, 0x00, 0xFE, 8, 0}, true, 8},
    };
    for (const Case& c : cases) {
        // Values no tail contains, so a field left alone can be told from one that was written.
        g->social.guildCreateLevel = 111;
        g->social.guildCreateCost = 222;
        g->social.guildCreateGrade = 3;
        g->social.guildMark = 99;
        PartyGuildMsg m = partyGuildMembersHead();
        m.bytes.insert(m.bytes.end(), c.tail.begin(), c.tail.end());
        feed(m.bytes);
        // Unlike the terms, which keep their old values when absent, a missing mark resets the
        // stored 99 to 0.
        EXPECT_EQ(g->social.guildMark, c.mark) << c.what;
        EXPECT_EQ(g->social.guildCreateLevel, c.terms ? -10 : 111) << c.what;
        EXPECT_EQ(g->social.guildCreateCost, c.terms ? 1000000u : 222u) << c.what;
        EXPECT_EQ(g->social.guildCreateGrade, c.terms ? -2 : 3) << c.what;
    }
    // The head is the same in each case, so its fields are checked once after the loop.
    const SocialState& s = g->social;
    EXPECT_EQ(s.guildId, 77u);
    EXPECT_EQ(s.guildName, "狮子");
    EXPECT_EQ(s.guildRank, 1);
    EXPECT_EQ(s.guildLeader, "老大");
    EXPECT_EQ(s.guildViceLeader, "副手");
    EXPECT_EQ(s.guildNotice, "be kind");
    EXPECT_EQ(s.guildCapacity, 40);
    ASSERT_EQ(s.guildMembers.size(), 2u);
    EXPECT_EQ(s.guildMembers[0].name, "安娜");
    EXPECT_EQ(s.guildMembers[0].rank, 2);
    EXPECT_EQ(s.guildMembers[0].level, -2);
    EXPECT_EQ(s.guildMembers[0].extra, 9);
    EXPECT_TRUE(s.guildMembers[0].online);
    EXPECT_FALSE(s.guildMembers[1].online);
    for (const char* n : {"狮子", "老大", "副手", "安娜", "博"}) EXPECT_TRUE(partyGuildProtected(*g, n)) << n;
    EXPECT_FALSE(partyGuildProtected(*g, "be kind")) << "the notice is not a name";
}

TEST_F(PartyGuildMessages, GuildMembersCutShortOrWithoutAGuild) {
    // Index 5 lies outside the two members, so the selection is dropped instead of pointing past
    // the list.
    g->social.guildSelected = 5;
    feed(partyGuildMembersHead().bytes);
    EXPECT_EQ(g->social.guildSelected, -1) << "not below the member count";

    // Cut inside the last member row: nothing of it is applied.
    g->social.guildSelected = 1;
    // Another guild id makes a partly applied message visible: guildId would turn to 88 although
    // the last row is incomplete.
    PartyGuildMsg other = partyGuildMembersHead(88);
    feed(other.cut(1));
    EXPECT_EQ(g->social.guildId, 77u);
    EXPECT_EQ(g->social.guildSelected, 1);

    // Losing the guild ends the editing of its notice (mode 2) and takes the keys away. Typing a
    // new guild's name (mode 1) goes on, since that is done without a guild.
    struct Case {
        int32_t mode;
        int32_t modeAfter;
        bool focusedAfter;
    } cases[] = {{2, 0, false}, {1, 1, true}};
    for (const Case& c : cases) {
        g->social.chatChannel = 2;
        g->social.guildEntryMode = c.mode;
        giveKeys(*g, TextEntry::guildName);
        // Guild id 0 means no guild, even though the message still carries a name and rows.
        feed(partyGuildMembersHead(0).bytes);
        EXPECT_EQ(g->social.guildId, 0u);
        EXPECT_EQ(g->social.chatChannel, 0);
        EXPECT_EQ(g->social.guildEntryMode, c.modeAfter);
        EXPECT_EQ(g->social.guildNameField.focused, c.focusedAfter);
    }
    g->social.chatChannel = 2;
    // The counterpart with a nonzero id shows that the channel was reset for want of a guild and
    // not by message 93 as such.
    feed(partyGuildMembersHead(5).bytes);
    EXPECT_EQ(g->social.chatChannel, 2) << "in a guild the channel stays";
}

TEST_F(PartyGuildMessages, GuildTagsWithAndWithoutMark) {
    PartyGuildMsg m(94);
    // Character id, guild id, guild name, rank, highlight flag and an optional two-byte mark. The
    // first id is the key in guildTags.
    m.u32(31).u32(0x80000001).str("狼群").u8(2).u8(0xFF).u16(6);
    feed(m.bytes);
    const GuildTag& t = g->social.guildTags.at(31);
    EXPECT_EQ(t.guildId, 0x80000001u);
    EXPECT_EQ(t.guildName, "狼群");
    EXPECT_EQ(t.rank, 2);
    EXPECT_TRUE(t.highlight);
    EXPECT_EQ(t.mark, 6);
    EXPECT_TRUE(partyGuildProtected(*g, "狼群"));

    PartyGuildMsg again(94);
    // The flag 0xFE has bit 0 clear, so there is no highlight. The lone 6 after it is too short
    // for a mark.
    again.u32(31).u32(4).str("Bears").u8(0).u8(0xFE).u8(6);  // one byte: no mark
    feed(again.bytes);
    const GuildTag& u = g->social.guildTags.at(31);
    EXPECT_EQ(u.guildId, 4u);
    EXPECT_EQ(u.guildName, "Bears");
    EXPECT_EQ(u.rank, 0);
    EXPECT_FALSE(u.highlight);
    // The new tag replaces the old one whole: the earlier mark 6 does not survive a message
    // without one.
    EXPECT_EQ(u.mark, 0);

    feed(again.cut(3));  // cut inside the rank: the entry stays as it was
    EXPECT_EQ(g->social.guildTags.at(31).guildName, "Bears");
    // Ends after the name, so no entry for 32 may be created, not even an empty one.
    feed(PartyGuildMsg(94).u32(32).u32(4).str("Cut").bytes);
    EXPECT_EQ(g->social.guildTags.count(32), 0u);
}

TEST_F(PartyGuildMessages, EventCodes) {
    // Builds message 95: code, name, number.
    const auto event = [](uint16_t code, const std::string& name, uint32_t number) {
        return PartyGuildMsg(95).u16(code).str(name).u32(number).bytes;
    };
    g->now = 10;
    feed(event(10, "", 0));
    EXPECT_EQ(g->noticeText, "가까이 있는 사람만 초대할 수 있어요");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 3.0f);
    ASSERT_EQ(g->social.chatLog.size(), 1u) << "notify and the chat notice make one line";
    EXPECT_EQ(g->social.chatLog.back().text, "[알림] 가까이 있는 사람만 초대할 수 있어요");

    g->now = 20;
    // The text is made in the language set when the event arrives, so it is switched before
    // feeding and restored for the Korean texts below.
    g->language = 1;
    feed(event(32, "", 9));
    EXPECT_EQ(g->noticeText, "建立军团需要市民等级 圣人 以上");
    g->language = 0;

    g->now = 30;
    feed(event(41, "x", 0));
    EXPECT_EQ(g->noticeText, "길드 이름에 쓸 수 없는 말이 들어 있어요: 영문 글자 \"x\"");

    // 42 shows nothing but closes a picker in mode 2, not in mode 1.
    g->now = 40;
    // Counted before both events 42, so the later comparison proves that neither added a chat
    // line.
    const size_t lines = g->social.chatLog.size();
    g->social.markPickerMode = 1;
    feed(event(42, "", 0));
    EXPECT_EQ(g->social.markPickerMode, 1);
    g->social.markPickerMode = 2;
    feed(event(42, "", 0));
    EXPECT_EQ(g->social.markPickerMode, 0);
    EXPECT_EQ(g->social.chatLog.size(), lines);

    // 20 ends the creation dialog and sends the chosen mark once.
    g->social.guildCreateOpen = 1;
    g->social.guildEntryMode = 1;
    giveKeys(*g, TextEntry::guildName);
    // Its two bytes differ, so the request checked below also shows the order: 05 before 01.
    g->social.guildCreateMark = 0x0105;
    feed(event(20, "狮子", 0));
    EXPECT_EQ(g->social.guildCreateOpen, 0u);
    EXPECT_EQ(g->social.guildEntryMode, 0);
    EXPECT_FALSE(g->social.guildNameField.focused);
    // Clearing the mark is what makes it go out once: the second event 20 finds 0 and sends
    // nothing, leaving one request for both events.
    EXPECT_EQ(g->social.guildCreateMark, 0);
    g->now = 50;
    feed(event(20, "狮子", 0));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(41, {12, 0x05, 0x01}));
    EXPECT_EQ(g->noticeText, "길드 [狮子]를 만들었어요!");

    // 36 closes a notice being edited.
    g->social.guildEntryMode = 2;
    giveKeys(*g, TextEntry::guildName);
    g->now = 60;
    feed(event(36, "", 0));
    EXPECT_EQ(g->social.guildEntryMode, 0);
    EXPECT_FALSE(g->social.guildNameField.focused);

    // A cut event does nothing at all.
    g->now = 70;
    // The number has two of its four bytes. Had code 27 been handled, its text would have replaced
    // the one from code 36 that is still expected here.
    feed(PartyGuildMsg(95).u16(27).str("").u16(0).bytes);
    EXPECT_EQ(g->noticeText, "길드 공지를 바꿨어요");
}

// A refusal over an open social window is kept for 2.5 s; with none open the 3 s notice stays.
TEST_F(PartyGuildMessages, RefusalOverSocialWindows) {
    // Any one of the guild window, the creation dialog or the picker counts as an open social
    // window. The refusal codes run from 27 to 35, 37 to 41 and 43 to 45.
    struct Case {
        const char* what;
        uint16_t code;
        bool window;
        uint32_t createOpen;
        int32_t picker;
        float seconds;
    } cases[] = {
        {"27, guild window", 27, true, 0, 0, 2.5f},
        {"27, creation dialog", 27, false, 1, 0, 2.5f},
        {"45, picker", 45, false, 0, 1, 2.5f},
        {"27, nothing open", 27, false, 0, 0, 3.0f},
        // Each end of each range (42 and 46 have no text, so their side of 41 and 43-45 shows nothing).
        {"26 is no refusal", 26, true, 0, 0, 3.0f},
        {"35 ends the first range", 35, true, 0, 0, 2.5f},
        {"36 is no refusal", 36, true, 0, 0, 3.0f},
        {"37 starts the second", 37, true, 0, 0, 2.5f},
        {"41 ends it", 41, true, 0, 0, 2.5f},
        {"43 starts the third", 43, true, 0, 0, 2.5f},
        {"45 ends it", 45, true, 0, 0, 2.5f},
        {"40 has no text", 40, true, 0, 0, 0.0f},
    };
    float clock = 100;
    for (const Case& c : cases) {
        g->now = clock += 10;
        // Zeroed so that a code without text is seen to leave it at 0, as 40 does.
        g->noticeSeconds = 0;
        // All three windows are set for each case, or one left open by an earlier case would turn
        // 3 s into 2.5 s.
        g->social.guildWindowOpen = c.window;
        g->social.guildCreateOpen = c.createOpen;
        g->social.markPickerMode = c.picker;
        feed(PartyGuildMsg(95).u16(c.code).str("金").u32(0).bytes);
        EXPECT_FLOAT_EQ(g->noticeSeconds, c.seconds) << c.what;
    }
}

TEST_F(PartyGuildMessages, GuildDialogOffersAndWithdrawsCreation) {
    g->social.guildWindowOpen = true;
    // From here to the picker mode, everything that an offer must reset is given a value first.
    g->social.guildNameField.text = "abc";
    g->social.guildNameField.composition = "d";
    giveKeys(*g, TextEntry::guildName);
    g->social.guildEntryMode = 2;
    g->social.guildCreateMark = 4;
    g->social.markPickerMode = 1;
    PartyGuildMsg offer(96);
    // Open value, cost, level and grade. The grade 0xFB is read as signed, giving -5.
    offer.u32(3).u32(500000).u16(20).u8(0xFB);
    feed(offer.bytes);
    const SocialState& s = g->social;
    // The message's own number is stored, not just a yes or no; 0 means that no creation is
    // offered.
    EXPECT_EQ(s.guildCreateOpen, 3u);
    EXPECT_EQ(s.guildCreateCost, 500000u);
    EXPECT_EQ(s.guildCreateLevel, 20);
    EXPECT_EQ(s.guildCreateGrade, -5);
    EXPECT_FALSE(s.guildWindowOpen);
    EXPECT_TRUE(s.guildNameField.text.empty());
    EXPECT_TRUE(s.guildNameField.composition.empty());
    EXPECT_FALSE(s.guildNameField.focused);
    EXPECT_EQ(s.guildEntryMode, 0);
    EXPECT_EQ(s.guildCreateMark, 0);
    EXPECT_EQ(s.markPickerMode, 0);

    g->social.guildEntryMode = 1;
    giveKeys(*g, TextEntry::guildName);
    feed(PartyGuildMsg(96).u32(0).u32(1).u16(2).u8(3).bytes);
    EXPECT_EQ(s.guildCreateOpen, 0u);
    EXPECT_EQ(s.guildEntryMode, 0) << "a name being typed ends with the offer";
    EXPECT_FALSE(s.guildNameField.focused);

    // The grade byte is missing. The 9 at the front must not be stored before the whole message
    // has been read.
    feed(PartyGuildMsg(96).u32(9).u32(1).u16(2).bytes);  // cut: the offer does not open
    EXPECT_EQ(s.guildCreateOpen, 0u);
}

// The invitation runs 30 s on the driven clock and lapses without a request; a new one restarts it.
TEST_F(PartyGuildMessages, InvitationExpiresUnanswered) {
    // Builds message 92: kind, inviter's id, inviter's name and guild name, which is empty for a
    // party.
    const auto invite = [](uint8_t kind, uint32_t id, const std::string& who, const std::string& guild) {
        return PartyGuildMsg(92).u8(kind).u32(id).str(who).str(guild).bytes;
    };
    feed(invite(1, 0x0A0B0C0D, "金", ""));
    EXPECT_EQ(g->social.invitationKind, 1);
    EXPECT_EQ(g->social.inviterId, 0x0A0B0C0Du);
    EXPECT_EQ(g->social.inviterName, "金");
    EXPECT_FLOAT_EQ(g->social.invitationSeconds, 30.0f);
    EXPECT_TRUE(partyGuildProtected(*g, "金"));
    // Leaves 10 s of the first invitation. Without a restart the second one would lapse during the
    // 29.9 s that follow.
    for (int i = 0; i < 20; ++i) g->tickSocial(1.0f);

    feed(invite(2, 7, "李", "狮子"));  // replaces the pending one, 30 s again
    EXPECT_EQ(g->social.invitationKind, 2);
    EXPECT_EQ(g->social.inviterName, "李");
    EXPECT_EQ(g->social.invitationGuild, "狮子");
    EXPECT_TRUE(partyGuildProtected(*g, "狮子"));
    for (int i = 0; i < 29; ++i) g->tickSocial(1.0f);
    g->tickSocial(0.9f);
    EXPECT_EQ(g->social.invitationKind, 2) << "0.1 s left";
    // Steps past the end by 0.1 s instead of landing on zero, so float rounding cannot decide the
    // result.
    g->tickSocial(0.2f);
    EXPECT_EQ(g->social.invitationKind, 0);
    EXPECT_TRUE(link.sent.empty()) << "a lapsed invitation sends nothing";

    // At this width the point lies on the accept button, so a false answer shows that the lapsed
    // invitation no longer takes taps.
    ScreenMetrics::width = 1136;
    EXPECT_FALSE(g->answerInvitation(Point{400, 350})) << "after the countdown the tap reaches the world";
    EXPECT_TRUE(link.sent.empty());

    feed(PartyGuildMsg(92).u8(1).u32(5).str("Cut").bytes);
    EXPECT_EQ(g->social.invitationKind, 0) << "a cut invitation opens nothing";
}

// Every answer byte for byte, by button and by the back key; kinds other than 1 answer as a guild.
TEST_F(PartyGuildMessages, InvitationAnswers) {
    struct Case {
        const char* what;
        int32_t kind;
        // At width 1136 accept covers x 388 to 557 and refuse starts at 578. The cases with 388
        // and 557 tap the first and last pixel of accept.
        int32_t x;
        // Frame 40 answers a party with 2 or 3, frame 41 a guild with 3 or 4. The inviter's id
        // follows low byte first, so 0x01020304 becomes 4, 3, 2, 1.
        Packet sent;
    } cases[] = {
        {"party accept", 1, 400, frameOf(40, {2, 4, 3, 2, 1})},
        {"party refuse", 1, 600, frameOf(40, {3, 4, 3, 2, 1})},
        {"guild accept", 2, 400, frameOf(41, {3, 4, 3, 2, 1})},
        {"guild refuse", 2, 600, frameOf(41, {4, 4, 3, 2, 1})},
        {"other kind accept", 7, 388, frameOf(41, {3, 4, 3, 2, 1})},
        {"accept, right edge", 1, 557, frameOf(40, {2, 4, 3, 2, 1})},
    };
    for (const Case& c : cases) {
        link.sent.clear();
        g->social.invitationKind = c.kind;
        g->social.inviterId = 0x01020304;
        EXPECT_TRUE(g->answerInvitation(Point{c.x, 350})) << c.what;
        ASSERT_EQ(link.sent.size(), 1u) << c.what;
        EXPECT_EQ(link.sent[0], c.sent) << c.what;
        EXPECT_EQ(g->social.invitationKind, 0) << c.what;
    }

    // Inside the dialog but on no button: taken, nothing sent, still pending.
    link.sent.clear();
    g->social.invitationKind = 1;
    // The first four points miss the accept button by one pixel on its right, left, top and
    // bottom. The last is the dialog's own top left corner.
    for (Point p : {Point{558, 350}, Point{387, 350}, Point{400, 331}, Point{400, 386}, Point{358, 190}}) {
        EXPECT_TRUE(g->answerInvitation(p)) << p.x << "," << p.y;
    }
    // One pixel outside the dialog, which covers x 358 to 777 and y 190 to 403. These taps are
    // left to others.
    for (Point p : {Point{357, 300}, Point{778, 300}, Point{400, 189}, Point{400, 404}})
        EXPECT_FALSE(g->answerInvitation(p)) << p.x << "," << p.y;
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->social.invitationKind, 1);

    // On a wider view the dialog moves with the design area.
    ScreenMetrics::width = 1280;
    // The design area shifts by (1280 - 1136) / 2 = 72, so accept covers 460 to 629: 459 just
    // misses it and 629 is its last pixel.
    EXPECT_TRUE(g->answerInvitation(Point{459, 350}));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(g->answerInvitation(Point{629, 350}));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(40, {2, 4, 3, 2, 1}));

    // The back key refuses any pending kind.
    for (const auto& [kind, refusal] : {std::pair{1, frameOf(40, {3, 4, 3, 2, 1})}, std::pair{5, frameOf(41, {4, 4, 3, 2, 1})}}) {
        link.sent.clear();
        g->social.invitationKind = kind;
        // The key is consumed and acts like the refuse button. Kind 5 gets the guild refusal,
        // since 1 is the sole party kind.
        EXPECT_TRUE(g->onBackKey());
        ASSERT_EQ(link.sent.size(), 1u) << kind;
        EXPECT_EQ(link.sent[0], refusal) << kind;
        EXPECT_EQ(g->social.invitationKind, 0);
    }
}

TEST(PartyGuildRequests, BuiltByteForByte) {
    // 0xBEEF has different bytes and the high bit set, so swapped order or sign extension would
    // show.
    EXPECT_EQ(guildMarkRequest(0xBEEF), frameOf(41, {12, 0xEF, 0xBE}));
    EXPECT_EQ(invitationAnswer(1, 0xAABBCCDD, true), frameOf(40, {2, 0xDD, 0xCC, 0xBB, 0xAA}));
    EXPECT_EQ(invitationAnswer(2, 0xAABBCCDD, false), frameOf(41, {4, 0xDD, 0xCC, 0xBB, 0xAA}));
    EXPECT_EQ(invitationDialogRect(1136), (Rect{358, 190, 420, 214}));
    EXPECT_EQ(invitationButtonRect(1280, 0), (Rect{460, 332, 170, 54}));
    // (961 - 1136) / 2 = -87.5 becomes -87, where rounding down would put the button one pixel
    // further left.
    EXPECT_EQ(invitationButtonRect(961, 1).x, 578 - 87) << "rounds toward zero";
}

TEST_F(PartyGuildMessages, TickClosesThePlayerMenuWhenItsCharacterLeaves) {
    // Indexing creates the character, so the first tick finds the menu's target and keeps it.
    g->entities[9].name = "金";
    g->social.playerMenuTarget = 9;
    g->tickSocial(0.016f);
    EXPECT_EQ(g->social.playerMenuTarget, 9u);
    g->entities.erase(9);
    // The menu closes on the next tick, not at the erase: the tick looks the target up and sets it
    // to 0, meaning no menu.
    g->tickSocial(0.016f);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
}

}  // namespace
}  // namespace kovrane::test
