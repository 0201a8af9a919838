// The support rules without a window: the page address check, text cleaning, the request bytes,
// the reading and merging of a conversation reply, and the error texts.

#include "net/PacketReader.h"
#include "social/SupportChat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// The letter is in the allowed set, so only the length can decide whether such a token passes.
std::string supportRulesToken(size_t n) { return std::string(n, 'a'); }

// The rows mostly change one part of an accepted address, so a failure points at one rule. Where
// the host holds @, / or a space, or the port is 0 or 65536, the expected value is the same as in
// the address: those are refused for themselves, not for a mismatch.
TEST(SupportPageAddress, AcceptsOnlyTheContentServerPathAndTokenForm) {
    // Sixteen digits and letters, then a dot and three more, so that the dot is tested as an
    // allowed character too.
    const std::string t20 = "0123456789abcdef.a1b";  // 20 characters of the allowed set
    ASSERT_EQ(t20.size(), 20u);
    struct Case {
        const char* what;
        std::string address;
        std::string host;
        int32_t port;
        bool accepted;
    } cases[] = {
        {"plain form with port", "http://example.org:8080/kf?t=" + t20, "example.org", 8080, true},
        {"scheme and host in capitals", "HTTP://EXAMPLE.ORG:8080/kf?t=" + t20, "example.org", 8080, true},
        {"path compared exactly", "http://example.org:8080/KF?t=" + t20, "example.org", 8080, false},
        {"upper-case letter in token", "http://example.org:8080/kf?t=" + t20 + "A", "example.org", 8080, false},
        {"other port", "http://example.org:8081/kf?t=" + t20, "example.org", 8080, false},
        {"other host", "http://example.com:8080/kf?t=" + t20, "example.org", 8080, false},
        {"host as a prefix of a longer host", "http://example.org.evil:8080/kf?t=" + t20, "example.org", 8080, false},
        {"https is not the content server", "https://example.org:8080/kf?t=" + t20, "example.org", 8080, false},
        {"port 80 with its number", "http://example.org:80/kf?t=" + t20, "example.org", 80, true},
        {"port 80 left out", "http://example.org/kf?t=" + t20, "example.org", 80, true},
        {"port left out for 8080", "http://example.org/kf?t=" + t20, "example.org", 8080, false},
        {"IPv6 in brackets", "http://[::1]:8080/kf?t=" + t20, "::1", 8080, true},
        {"IPv6 without brackets", "http://::1:8080/kf?t=" + t20, "::1", 8080, false},
        {"IPv6 port 80 left out", "http://[fe80::2]/kf?t=" + t20, "fe80::2", 80, true},
        {"token of 19", "http://h:1/kf?t=" + supportRulesToken(19), "h", 1, false},
        {"token of 20", "http://h:1/kf?t=" + supportRulesToken(20), "h", 1, true},
        {"token of 700", "http://h:1/kf?t=" + supportRulesToken(700), "h", 1, true},
        {"token of 701", "http://h:1/kf?t=" + supportRulesToken(701), "h", 1, false},
        {"empty token", "http://h:1/kf?t=", "h", 1, false},
        {"token with a query of its own", "http://h:1/kf?t=" + t20 + "&x=1", "h", 1, false},
        {"host with @", "http://a@b:8080/kf?t=" + t20, "a@b", 8080, false},
        {"host with /", "http://a/b:8080/kf?t=" + t20, "a/b", 8080, false},
        {"host with a space", "http://a b:8080/kf?t=" + t20, "a b", 8080, false},
        {"empty host", "http://:8080/kf?t=" + t20, "", 8080, false},
        {"port 0", "http://h:0/kf?t=" + t20, "h", 0, false},
        {"port 65535", "http://h:65535/kf?t=" + t20, "h", 65535, true},
        {"port 65536", "http://h:65536/kf?t=" + t20, "h", 65536, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(supportPageAddress(c.address, c.host, c.port), c.accepted) << c.what << ": " << c.address;
}

// The host is lengthened instead of the token, because the token's own cap of 700 would otherwise
// refuse the address before the total of 1000 mattered.
TEST(SupportPageAddress, LengthCapOf1000BytesComesFirst) {
    const std::string prefix = "http://h:1/kf?t=";  // 16 bytes
    // 1000 bytes in all would be a valid form were the token not too long; 700 is the token cap,
    // so test the cap with a host that makes room for a 700-character token.
    const std::string host(1000 - 700 - std::string("http://:1/kf?t=").size(), 'h');
    // The fixed parts take 15 bytes, the host 1000 - 700 - 15 = 285 and the token 700, which makes
    // 1000 in all.
    const std::string at1000 = "http://" + host + ":1/kf?t=" + supportRulesToken(700);
    ASSERT_EQ(at1000.size(), 1000u);
    EXPECT_TRUE(supportPageAddress(at1000, host, 1));
    // One more letter in both the address and the expected host: host and token stay valid, and
    // only the total of 1001 is too much.
    const std::string host2 = host + "h";
    const std::string at1001 = "http://" + host2 + ":1/kf?t=" + supportRulesToken(700);
    ASSERT_EQ(at1001.size(), 1001u);
    EXPECT_FALSE(supportPageAddress(at1001, host2, 1));
    EXPECT_TRUE(supportPageAddress(prefix + supportRulesToken(20), "h", 1));
}

// The text is cut at the first question mark. Without one it comes back unchanged, and with one at
// the very start nothing is left.
TEST(SupportPageAddress, ClipboardFormStopsBeforeTheQuery) {
    EXPECT_EQ(supportAddressWithoutQuery("http://h:1/kf?t=0123456789abcdef0123"), "http://h:1/kf");
    EXPECT_EQ(supportAddressWithoutQuery("http://h:1/kf"), "http://h:1/kf");
    EXPECT_EQ(supportAddressWithoutQuery("?t=abc"), "");
}

// A tab becomes a space, a line feed stays, and other bytes below 0x20 vanish, while 0x7f and
// UTF-8 bytes are kept. Line feeds at the end are trimmed with carriage returns out of the way, so
// "a\n\r\n" ends as "a" and not "a\n".
TEST(SupportText, CleaningKeepsLineFeedsAndBytesAboveControls) {
    struct Case {
        // std::string rather than a C string, because one input holds a zero byte in its middle
        // and needs an explicit length.
        std::string in, out;
    } cases[] = {
        {"a\tb", "a b"},
        {"a\r\nb", "a\nb"},
        {"x\x01\x1f\x7fy", "x\x7fy"},
        {"안녕\n\n\n", "안녕"},
        {"\n", ""},
        {"a\n\r\n", "a"},
        {std::string("z\0z", 3), "zz"},
        {"\tx\x01", " x"},  // first and last bytes
        {"\x02\x03", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanSupportText(c.in), c.out) << c.in;
}

TEST(SupportRequestBytes, FetchAndSendPayloads) {
    // One mode byte, a two-byte token length of 0 and a four-byte last id of 0 make 7 bytes. A
    // fetch leaves the text out entirely, without even a length.
    EXPECT_EQ(supportChatPayload(1, "", 0, "ignored"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
    // The last id goes low byte first, so 0x01020304 becomes 4, 3, 2, 1. Both strings carry a
    // two-byte length in front.
    EXPECT_EQ(supportChatPayload(2, "ab", 0x01020304, "hi"),
              (std::vector<uint8_t>{2, 2, 0, 'a', 'b', 4, 3, 2, 1, 2, 0, 'h', 'i'}));
}

// A sub-type 1 reply after its sub-type byte.
struct SupportRulesReply {
    std::vector<uint8_t> bytes;
    SupportRulesReply& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    SupportRulesReply& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    SupportRulesReply& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    SupportRulesReply& str(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Takes the author as a raw byte and the time as a signed 64-bit number, so that tests can
    // send values the shorter builder in the chat tests cannot.
    SupportRulesReply& record(uint32_t id, uint8_t author, int64_t time, const std::string& text) {
        // Converted to unsigned before it is split, so that a negative time keeps its bit pattern:
        // -5 travels as 0xFFFFFFFB and 0xFFFFFFFF.
        const auto t = static_cast<uint64_t>(time);
        return u32(id).u8(author).u32(static_cast<uint32_t>(t)).u32(static_cast<uint32_t>(t >> 32)).str(text);
    }
    // Builds a new reader over the bytes each time, so reading begins at the flags and leaves the
    // message unchanged.
    SupportConversation read() const {
        PacketReader r(bytes.data(), bytes.size());
        return readSupportConversation(r);
    }
};

TEST(SupportConversationRead, FieldsTimeAndAuthor) {
    SupportRulesReply m;
    // Each value tests one conversion: 0xFFFFFFFF is -1 as a signed id, the first time needs both
    // of its 32-bit halves, and the first text must pass through the cleaning.
    m.u8(0x05).str("tok").u32(0xFFFFFFFF).u16(2).record(7, 1, 0x100000002LL, "a\tb\r").record(8, 2, -5, "me");
    const SupportConversation c = m.read();
    EXPECT_EQ(c.flags, 0x05);
    EXPECT_EQ(c.token, "tok");
    EXPECT_EQ(c.lastId, 0) << "a negative last id counts as 0";
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[0].id, 7);
    EXPECT_TRUE(c.records[0].fromAgent);
    EXPECT_EQ(c.records[0].time, 0x100000002LL);
    EXPECT_EQ(c.records[0].text, "a b");
    EXPECT_FALSE(c.records[1].fromAgent) << "author 2 is the player";
    EXPECT_EQ(c.records[1].time, -5);
}

// The count promises two records but the bytes end after one. The reader must throw instead of
// returning a half-read conversation.
TEST(SupportConversationRead, ShortRecordListThrows) {
    SupportRulesReply m;
    m.u8(0).str("tok").u32(3).u16(2).record(1, 1, 0, "x");
    EXPECT_THROW(m.read(), PacketError);
}

// The text repeats the id, so a message can be told apart by either.
SupportMessage supportRulesMessage(int32_t id, bool agent = false) {
    SupportMessage m;
    m.id = id;
    m.fromAgent = agent;
    m.text = std::to_string(id);
    return m;
}

// Gives the ids in stored order, so one comparison checks content, order and duplicates together.
std::vector<int32_t> supportRulesIds(const SupportChat& c) {
    std::vector<int32_t> ids;
    for (const SupportMessage& m : c.messages) ids.push_back(m.id);
    return ids;
}

// A record is kept only if its id is above the last one held. From 5 on: 4 and 5 are dropped, 7 is
// kept, 6 dropped, 9 kept, the second 9 and 8 dropped, 10 kept.
TEST(SupportConversationMerge, RepeatedAndOutOfOrderIdsAreDropped) {
    SupportChat chat;
    chat.token = "t";
    chat.messages = {supportRulesMessage(3), supportRulesMessage(5)};
    SupportConversation reply;
    reply.token = "t";
    reply.lastId = 6;
    for (int32_t id : {4, 5, 7, 6, 9, 9, 8, 10}) reply.records.push_back(supportRulesMessage(id));
    mergeSupportConversation(chat, reply);
    EXPECT_EQ(supportRulesIds(chat), (std::vector<int32_t>{3, 5, 7, 9, 10}));
    EXPECT_EQ(chat.lastId, 10) << "the larger of the server's last id and the last held";
    EXPECT_FALSE(chat.olderHidden);
}

// Ids of different conversations cannot be compared, so a new token must clear the messages and
// everything measured against them: the close mark, the notified id, the scroll position and the
// content height.
TEST(SupportConversationMerge, TokenChangeStartsAgain) {
    SupportChat chat;
    chat.token = "old";
    chat.messages = {supportRulesMessage(40)};
    chat.olderHidden = true;
    chat.lastIdAtClose = 40;
    chat.notifiedId = 40;
    chat.scrollOffset = 12;
    chat.contentHeight = 300;
    SupportConversation reply;
    reply.token = "new";
    reply.lastId = 30;
    reply.records = {supportRulesMessage(2, true)};
    mergeSupportConversation(chat, reply);
    EXPECT_EQ(chat.token, "new");
    EXPECT_EQ(supportRulesIds(chat), (std::vector<int32_t>{2})) << "id 2 is kept though below the old messages";
    EXPECT_FALSE(chat.olderHidden);
    EXPECT_EQ(chat.lastIdAtClose, 0);
    EXPECT_EQ(chat.notifiedId, 0);
    EXPECT_EQ(chat.scrollOffset, 0);
    EXPECT_EQ(chat.contentHeight, 0);
    EXPECT_EQ(chat.lastId, 30);
    // Answer 2 is found only because the close mark went back to 0; the old mark of 40 would have
    // hidden it.
    EXPECT_EQ(newestAgentAnswer(chat), 2);
}

TEST(SupportConversationMerge, ReplaceFlagAndTheCapOf200) {
    SupportChat chat;
    chat.messages = {supportRulesMessage(900)};
    SupportConversation reply;
    // Flag 8 replaces the held messages. Without it, message 900 would make ids 1 to 230 look old
    // and all of them would be dropped.
    reply.flags = 8;
    for (int32_t id = 1; id <= 230; ++id) reply.records.push_back(supportRulesMessage(id));
    mergeSupportConversation(chat, reply);
    ASSERT_EQ(chat.messages.size(), 200u);
    // 230 - 200 = 30 of the oldest go, so the list starts at 31, and olderHidden records that
    // something was cut.
    EXPECT_EQ(chat.messages.front().id, 31);
    EXPECT_EQ(chat.messages.back().id, 230);
    EXPECT_TRUE(chat.olderHidden);

    // 200 exactly: nothing dropped, no note.
    SupportChat full;
    SupportConversation exact;
    for (int32_t id = 1; id <= 200; ++id) exact.records.push_back(supportRulesMessage(id));
    mergeSupportConversation(full, exact);
    EXPECT_EQ(full.messages.size(), 200u);
    EXPECT_FALSE(full.olderHidden);
    // One more message on a full list pushes out id 1 and sets the note.
    exact.records = {supportRulesMessage(201)};
    mergeSupportConversation(full, exact);
    ASSERT_FALSE(full.messages.empty());
    EXPECT_EQ(full.messages.front().id, 2);
    EXPECT_TRUE(full.olderHidden);
}

// The answer is the highest agent id above the close mark, or 0 if there is none. Message 5 has
// the highest id but is the player's own, so it does not count.
TEST(SupportConversationMerge, NewestAgentAnswerAboveTheCloseMark) {
    SupportChat chat;
    chat.messages = {supportRulesMessage(3, true), supportRulesMessage(5, false), supportRulesMessage(4, true)};
    chat.lastIdAtClose = 3;
    EXPECT_EQ(newestAgentAnswer(chat), 4);
    chat.lastIdAtClose = 4;
    EXPECT_EQ(newestAgentAnswer(chat), 0) << "a player's own message is no answer";
}

TEST(SupportTexts, ErrorCodesWithTheirOwnTextAndTheDefault) {
    EXPECT_STREQ(supportErrorTexts(3).korean, "너무 빨라요. 잠시 후 보내 주세요");
    EXPECT_STREQ(supportErrorTexts(10).simplified, "包含无法发送的字符");
    EXPECT_STREQ(supportErrorTexts(4).traditional, "內容太長（最多500字）");
    // Codes without a text of their own share the try-later text, whether they lie below, between
    // or above the known ones.
    for (int32_t code : {0, 9, 11, 255}) EXPECT_STREQ(supportErrorTexts(code).korean, "잠시 후 다시 해 주세요") << code;
}

}  // namespace
}  // namespace kovrane::test
