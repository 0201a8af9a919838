// The chat's plain rules without a window: speaker names and tags, line colours, translation marks,
// channel labels, what a typed line becomes, and the channel button's cycle.

#include "social/ChatRules.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Channels 1 to 5 put a tag before or around the name, and the other values tried (0, 6, 7, 8 and
// 200) give the bare name. Language 1 selects the Chinese tag and 0 the Korean one.
TEST(ChatRules, SenderCarriesTheChannelTagInTheLanguage) {
    struct Case {
        int32_t channel, language;
        const char* sender;
    };
    // Channel 5 differs in shape from channel 4: the name moves inside the brackets behind an
    // arrow, and nothing follows the closing bracket.
    for (const Case& c : {Case{0, 1, "Kim"}, Case{1, 1, "[队伍] Kim"}, Case{1, 0, "[버디] Kim"}, Case{2, 1, "[军团] Kim"},
                          Case{2, 0, "[길드] Kim"}, Case{3, 1, "[呐喊] Kim"}, Case{3, 0, "[외침] Kim"},
                          Case{4, 1, "[密语] Kim"}, Case{4, 0, "[귓속말] Kim"}, Case{5, 1, "[密语→Kim]"},
                          Case{5, 0, "[귓속말→Kim]"}, Case{6, 0, "Kim"}, Case{7, 1, "Kim"}, Case{8, 1, "Kim"},
                          Case{200, 0, "Kim"}})
        EXPECT_EQ(chatSenderFor(c.channel, "Kim", c.language), c.sender) << c.channel << " " << c.language;
    EXPECT_EQ(chatSenderFor(1, "", 1), "[队伍] ") << "the tag stands before an empty name too";
}

// The colour is worked out from the sender string alone, so the tags written by chatSenderFor and
// the ones recognised here have to change together.
TEST(ChatRules, ColourByTheSendersTagInEitherLanguage) {
    constexpr uint32_t gold = 0xFF28BEFFu, green = 0xFF8CEB82u, orange = 0xFF46AAFFu, lightBlue = 0xFFFFDC78u,
                       pink = 0xFFDC96FFu, white = 0xFFFFFFFFu;
    struct Case {
        const char* sender;
        uint32_t colour;
    };
    // The tag must stand at the very start and go beyond its first syllable: "[버" and " [버디] Kim"
    // both come out white. An empty sender has its own colour, gold, and an untagged name is
    // white.
    for (const Case& c : {Case{"", gold}, Case{"[버디] Kim", green}, Case{"[队伍] 金", green}, Case{"[길드] Kim", orange},
                          Case{"[军团] 金", orange}, Case{"[외침] Kim", lightBlue}, Case{"[呐喊] 金", lightBlue},
                          Case{"[귓속말] Kim", pink}, Case{"[密语] 金", pink}, Case{"[密语→金]", pink},
                          Case{"[귓속말→Kim]", pink}, Case{"Kim", white}, Case{"[버", white}, Case{"[队", white},
                          Case{" [버디] Kim", white}})
        EXPECT_EQ(chatSenderColour(c.sender), c.colour) << c.sender;
}

// The Korean marks end in a space and the Chinese ones do not, so the spacing belongs to the
// returned string.
TEST(ChatRules, MarksAndLabelsByLanguage) {
    EXPECT_STREQ(chatTranslationMark(false, 1), "[译]");
    EXPECT_STREQ(chatTranslationMark(false, 0), "[번역] ");
    EXPECT_STREQ(chatTranslationMark(true, 1), "[原文]");
    EXPECT_STREQ(chatTranslationMark(true, 0), "[원문] ");
    struct Case {
        int32_t channel;
        const char *korean, *chinese;
    };
    // Values past the known channels still get a label: 4 and 9 share the one of channel 3, and -1
    // takes that of channel 0.
    for (const Case& c : {Case{0, "일반", "普通"}, Case{1, "버디", "队伍"}, Case{2, "길드", "军团"}, Case{3, "외침", "呐喊"},
                          Case{4, "외침", "呐喊"}, Case{9, "외침", "呐喊"}, Case{-1, "일반", "普通"}}) {
        EXPECT_STREQ(chatChannelLabel(c.channel, 0), c.korean) << c.channel;
        EXPECT_STREQ(chatChannelLabel(c.channel, 1), c.chinese) << c.channel;
    }
}

TEST(ChatRules, TypedLineBecomesPartyChatAWhisperTheHintOrChat) {
    using K = TypedChat::Kind;
    struct Case {
        const char* line;
        K kind;
        const char* text;
        const char* receiver;
    };
    // Exactly one space separates a command or name from its text, so "/party  two" keeps the
    // second space and yields " two". With no space at all, "/party" is ordinary chat, while
    // "/party " is a command with nothing to send.
    for (const Case& c : {
             Case{"", K::nothing, "", ""},
             Case{"/party hello all", K::party, "hello all", ""},
             Case{"/버디 안녕", K::party, "안녕", ""},
             Case{"/파티 안녕", K::party, "안녕", ""},
             Case{"/组队 你好", K::party, "你好", ""},
             Case{"/party  two", K::party, " two", ""},
             Case{"/party ", K::nothing, "", ""},
             Case{"/party", K::chat, "/party", ""},
             Case{"/partyx y", K::chat, "/partyx y", ""},
             Case{"@Kim see you later", K::whisper, "see you later", "Kim"},
             Case{"@Kim  x", K::whisper, " x", "Kim"},
             Case{"@Kim", K::whisperHint, "", "Kim"},
             Case{"@Kim ", K::whisperHint, "", "Kim"},
             Case{"@ hello", K::whisperHint, "hello", ""},
             Case{"@", K::whisperHint, "", ""},
             Case{"/bank", K::chat, "/bank", ""},
             Case{" @Kim hi", K::chat, " @Kim hi", ""},
             Case{"hi there ", K::chat, "hi there ", ""},
         }) {
        const TypedChat t = parseTypedLine(c.line);
        EXPECT_EQ(t.kind, c.kind) << c.line;
        // For these two kinds the test compares just the kind; the text and receiver columns of
        // their rows are not checked.
        if (c.kind == K::nothing || c.kind == K::whisperHint) continue;
        EXPECT_EQ(t.text, c.text) << c.line;
        EXPECT_EQ(t.receiver, c.receiver) << c.line;
    }
}

TEST(ChatRules, ChannelButtonStepsOnlyThroughUsableChannels) {
    struct Case {
        bool party, guild;
        std::vector<int32_t> steps;  // from channel 0
    };
    // The full cycle is 0, 3, 1, 2 and back to 0. Channel 1 needs a party and 2 a guild, so with a
    // party alone the steps run 3, 1, 0, 3.
    for (const Case& c : {Case{false, false, {3, 0, 3, 0}}, Case{true, true, {3, 1, 2, 0}}, Case{true, false, {3, 1, 0, 3}},
                          Case{false, true, {3, 2, 0, 3}}}) {
        int32_t channel = 0;
        for (int32_t expected : c.steps) {
            // Each result is fed back in as the next start, so a wrong step also shows in the ones
            // after it.
            channel = nextChatChannel(channel, c.party, c.guild);
            EXPECT_EQ(channel, expected) << c.party << c.guild;
        }
    }
    EXPECT_EQ(nextChatChannel(6, true, true), 3) << "a value off the cycle counts as normal";
    EXPECT_EQ(nextChatChannel(1, false, false), 0) << "party left: on to a usable channel";
    // Channel 1 is passed over because there is no party, which leaves 2 as the next usable stop.
    EXPECT_EQ(nextChatChannel(3, false, true), 2);
}

}  // namespace
}  // namespace kovrane
