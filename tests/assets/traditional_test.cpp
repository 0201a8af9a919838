/*
 * Checks the conversion of Simplified to Traditional Chinese from the tables upwards. The first
 * tests check the character table's order and contents, the next ones the conversion of a piece of
 * text, where phrases go before single characters and malformed UTF-8 passes through. The fixture
 * tests then add the state around it: the on switch, the raw text scope, the cache and the
 * protected names. These depend on each other, since a new protected name can make cached results
 * wrong. The last test checks how a game picks among its language variants.
 */
#include "assets/Traditional.h"
#include "core/Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kovrane {
namespace {

// Writes the three-byte form only, so cp must lie between 0x0800 and 0xFFFF. 0x4E07 gives E4 B8
// 87: the top four bits, the middle six and the low six.
std::string utf8(uint32_t cp) {
    std::string s;
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

TEST(TraditionalTable, IsSortedOneToOneAndStable) {
    // The exact count is part of the test, so adding or removing a row means changing this number.
    // ASSERT stops here on a mismatch.
    ASSERT_EQ(traditionalCharCount, 2189u);
    EXPECT_EQ(traditionalChars[0].simplified, 0x4E07);
    EXPECT_EQ(traditionalChars[0].traditional, 0x842C);
    EXPECT_EQ(traditionalChars[traditionalCharCount - 1].simplified, 0x9F9F);
    EXPECT_EQ(traditionalChars[traditionalCharCount - 1].traditional, 0x9F9C);
    for (size_t i = 0; i < traditionalCharCount; ++i) {
        const TraditionalPair& p = traditionalChars[i];
        SCOPED_TRACE(i);
        if (i > 0) {
            // Strictly less, so a key that appears twice fails as well as one out of order.
            EXPECT_LT(traditionalChars[i - 1].simplified, p.simplified);
        }
        EXPECT_NE(p.simplified, p.traditional);
        EXPECT_GE(p.traditional, 0x0800);  // three UTF-8 bytes, like every key
        // No value is also a key: a second pass changes nothing.
        EXPECT_EQ(traditionalChar(p.traditional), p.traditional);
    }
}

// Rows are checked by code point through the single character lookup, and the common ones as text
// through the piece conversion, so both ways into the table are covered.
TEST(TraditionalTable, NamedRowsAndLeftOutCharacters) {
    struct Row {
        uint32_t s, t;
    };
    const Row rows[] = {{0x4E07, 0x842C}, {0x4E0E, 0x8207}, {0x4E2A, 0x500B}, {0x4EEC, 0x5011}, {0x4E3A, 0x70BA},
                        {0x56FD, 0x570B}, {0x5BF9, 0x5C0D}, {0x65F6, 0x6642}, {0x6765, 0x4F86}, {0x8BF4, 0x8AAA},
                        {0x8FD9, 0x9019}, {0x9F9A, 0x9F94}, {0x9F9F, 0x9F9C}, {0x53D1, 0x767C}};
    for (const Row& r : rows) EXPECT_EQ(traditionalChar(r.s), r.t) << std::hex << r.s;
    // Characters with more than one Traditional form take the one nearly every word uses.
    const std::pair<const char*, const char*> common[] = {
        {"团", "團"}, {"签", "簽"}, {"斗", "鬥"}, {"录", "錄"}, {"准", "準"}, {"据", "據"}, {"确", "確"}, {"术", "術"},
        {"药", "藥"}, {"获", "獲"}, {"余", "餘"}, {"鉴", "鑑"}, {"炼", "煉"}, {"价", "價"}, {"别", "別"}, {"须", "須"},
    };
    for (const auto& [s, t] : common) EXPECT_EQ(toTraditionalPiece(s), t) << s;
    // The first three are 后, 里 and 干, which change only inside phrases. 是 and the letter A have no
    // other form and come back as they are.
    for (uint32_t kept : {0x540Eu, 0x91CCu, 0x5E72u, 0x662Fu, 0x0041u}) EXPECT_EQ(traditionalChar(kept), kept);
}

// Characters whose Traditional form depends on the word (游 遊/游, 钟 鐘/鍾, 复 復/複/覆, 台 臺/檯/颱/台,
// 当 當/噹, 于 於/于, 历 歷/曆, 面 面/麵) have no row: one form for all words would be wrong in some.
TEST(TraditionalTable, WordDependentCharactersHaveNoRow) {
    for (uint32_t cp : {0x6E38u, 0x949Fu, 0x590Du, 0x53F0u, 0x5F53u, 0x4E8Eu, 0x5386u, 0x9762u})
        EXPECT_EQ(traditionalChar(cp), cp) << std::hex << cp;
    // Only a phrase can change these characters. 游 becomes 遊 in 游戏 but stays in 游泳, and in 时钟 the
    // row for 时 applies while 钟 is left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"游泳", "游泳"},          // not 遊泳
        {"这是游戏", "這是遊戲"},  // the phrase still carries it
        {"台风", "台風"},
        {"时钟", "時钟"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(toTraditionalPiece(in), out) << in;
}

// Phrases have to be tried before single characters. 头发 becomes 頭髮, but character by character it
// would end in 發, the form that 发 takes alone. 后 has no row, so it changes in the phrase 以后 and
// stays in "3秒后".
TEST(TraditionalPiece, PhrasesThenCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"这是游戏", "這是遊戲"},
        {"以后", "以後"},
        {"后", "后"},
        {"头发", "頭髮"},
        {"发", "發"},
        {"饼干", "餅乾"},
        {"干", "干"},
        {"这里那里", "這裡那裡"},
        {"里", "里"},
        {"[军团]", "[軍團]"},  // the guild tag of every Chinese social text
        {"战斗中", "戰鬥中"},
        {"每日签到", "每日簽到"},
        {"标准", "標準"},
        {"重新登录", "重新登錄"},
        {"3秒后", "3秒后"},
        {"我们的国家", "我們的國家"},
        {"abc 123", "abc 123"},
        {"한국어", "한국어"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(toTraditionalPiece(in), out) << in;
    // Runs each phrase of the table through the whole conversion, which fails if another phrase or
    // a character row gets in before it.
    for (const PhrasePair& p : traditionalPhrases)
        EXPECT_EQ(toTraditionalPiece(p.simplified), p.traditional) << p.simplified;
}

// Joins all keys and phrases into one text, so the neighbours formed by the joins are converted
// too. The check that the first pass changed something matters: a conversion that did nothing
// would pass the second check.
TEST(TraditionalPiece, SecondPassChangesNothing) {
    std::string all;
    for (size_t i = 0; i < traditionalCharCount; ++i) all += utf8(traditionalChars[i].simplified);
    for (const PhrasePair& p : traditionalPhrases) all += p.simplified;
    std::string once = toTraditionalPiece(all);
    EXPECT_NE(once, all);
    EXPECT_EQ(toTraditionalPiece(once), once);
}

// Both continuation bytes have to be checked before decoding. 这 is E8 BF 99, and 3F has the same
// low six bits as BF, so masking alone would turn E8 3F 99 into 这 and swallow a plain question
// mark. After a broken sequence, conversion picks up again at the next good character.
TEST(TraditionalPiece, OnlyWellFormedSequencesAreConverted) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xE4\x41\x42", "\xE4\x41\x42"},                   // broken lead: the letters survive
        {"a\xE4\xB8", "a\xE4\xB8"},                         // lead too close to the end
        {"\xE4\xB8" "这", "\xE4\xB8" "這"},                   // broken sequence before a good one
        {"\x80\x80这\xBF", "\x80\x80這\xBF"},               // stray continuation bytes
        {"\xF0\x9F\x98\x80这", "\xF0\x9F\x98\x80這"},         // emoji
        {"\xC3\xA9这", "\xC3\xA9這"},                         // 2-byte letter
        {"\xE8\xBF", "\xE8\xBF"},                           // half of 这
        {"\xE8\x3F\x99", "\xE8\x3F\x99"},                   // would read as 这 if unchecked
        {"\xE8\xBF\x19", "\xE8\xBF\x19"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(toTraditionalPiece(in), out);
}

// The framework builds a new fixture for each test, so the cache, the names and the raw text flag
// don't carry over from one test to another.
struct TraditionalFixture : ::testing::Test {
    TraditionalState st;
    std::string scratch;
    void SetUp() override { st.traditionalOn = 1; }
    // Returns a copy because toTraditional gives back a reference to its input or to scratch. The
    // input may be a temporary that is gone after the call, and scratch is overwritten by later
    // conversions.
    std::string conv(const std::string& s) { return toTraditional(st, s, scratch); }
};

// Comparing addresses shows that the caller's own string comes back, not an equal copy. Neither
// path may touch the cache, or the last conversion could find an entry stored while conversion was
// off.
TEST_F(TraditionalFixture, OffOrRawReturnsTheTextItself) {
    const std::string text = "这是游戏";
    st.traditionalOn = 0;
    EXPECT_EQ(&toTraditional(st, text, scratch), &text);
    st.traditionalOn = 1;
    {
        RawTextScope raw(st);
        EXPECT_EQ(&toTraditional(st, text, scratch), &text);
    }
    EXPECT_TRUE(st.traditionalCache.empty());
    EXPECT_EQ(conv(text), "這是遊戲");
}

TEST_F(TraditionalFixture, CacheEntries) {
    const std::string ascii = "plain text 123";
    EXPECT_EQ(&toTraditional(st, ascii, scratch), &ascii);
    EXPECT_TRUE(st.traditionalCache.empty());  // never reaches the cache

    const std::string korean = "안녕하세요";
    EXPECT_EQ(&toTraditional(st, korean, scratch), &korean);
    ASSERT_EQ(st.traditionalCache.count(korean), 1u);
    // An empty value marks a text that conversion leaves unchanged. The hit then returns the input
    // itself, and no second copy of the text is stored.
    EXPECT_EQ(st.traditionalCache[korean], "");

    const std::string zh = "时间";
    const std::string& out = toTraditional(st, zh, scratch);
    // A changed text is returned in the caller's scratch string, so the reference is good only
    // until scratch is written again.
    EXPECT_EQ(&out, &scratch);
    EXPECT_EQ(out, "時間");
    EXPECT_EQ(st.traditionalCache[zh], "時間");
    // A hit is served from the cache.
    st.traditionalCache[zh] = "cached";
    EXPECT_EQ(conv(zh), "cached");
}

// The size is tested before a new entry goes in, and only a size above the limit empties the
// cache. It can therefore hold one entry more than the limit; the next new text clears it and is
// left alone in it.
TEST_F(TraditionalFixture, CacheIsEmptiedAboveItsLimit) {
    for (size_t i = 0; i <= traditionalCacheMax; ++i) conv("这" + std::to_string(i));
    EXPECT_EQ(st.traditionalCache.size(), traditionalCacheMax + 1);
    conv("这 again");
    EXPECT_EQ(st.traditionalCache.size(), 1u);
}

// Protecting a name can only stop characters from changing. A cached text that contains the name
// and was converted may now be wrong, but one that conversion left unchanged stays right even
// though it contains 是是.
TEST_F(TraditionalFixture, ProtectedNameStaysInsideALongerText) {
    const std::string notice = "龟仙人来了";
    EXPECT_EQ(conv(notice), "龜仙人來了");
    const std::string unchanged = "是是!";
    EXPECT_EQ(conv(unchanged), unchanged);
    protectName(st, "龟仙人");
    protectName(st, "是是");
    // The converted notice is dropped; the unchanged one stays valid.
    EXPECT_EQ(st.traditionalCache.count(notice), 0u);
    EXPECT_EQ(st.traditionalCache.count(unchanged), 1u);
    EXPECT_EQ(conv(notice), "龟仙人來了");
    EXPECT_EQ(conv("来自龟仙人与龟仙人"), "來自龟仙人與龟仙人");
}

// In 龟发来 both names match at the start. If 龟 won, 发 would be converted to 發; the longer name keeps
// both characters and only 来 changes.
TEST_F(TraditionalFixture, LongestNameWinsAtTheSamePlaceEarliestOverall) {
    protectName(st, "龟");
    protectName(st, "龟发");
    EXPECT_EQ(conv("龟发来"), "龟发來");
    // The earliest occurrence wins even over a longer name further on.
    protectName(st, "发来这");
    EXPECT_EQ(conv("发来这龟发"), "发来这龟发");
    EXPECT_EQ(conv("这发来这"), "這发来这");
    // Even a one-byte name is looked for.
    protectName(st, "\xE4");
    EXPECT_EQ(conv("\xE4\xB8\xAA"), "\xE4\xB8\xAA");
}

// Names are kept from longest to shortest by byte length, and those of equal length in the order
// they came, which is how 国王 stays before 天下. A name given twice is kept once.
TEST_F(TraditionalFixture, NameListOrderAndIgnoredNames) {
    protectName(st, "龟");         // 3 bytes
    protectName(st, "龟仙人");     // 9
    protectName(st, "国王");       // 6
    protectName(st, "天下");       // 6, after 国王
    protectName(st, "国王");       // already kept
    const std::vector<std::string> order = {"龟仙人", "国王", "天下", "龟"};
    EXPECT_EQ(st.protectedNames, order);

    std::string longName;
    for (int i = 0; i < 16; ++i) longName += "国";  // 48 bytes
    protectName(st, longName);
    EXPECT_EQ(st.protectedSet.count(longName), 1u);
    // One byte over the limit of 48 is refused. The names after it are ignored too: conversion
    // doesn't alter Hangul or Latin letters, so there is nothing to protect. Four names from above
    // and the long one make 5.
    protectName(st, longName + "a");  // 49 bytes
    protectName(st, "김철수");        // Hangul only
    protectName(st, "Alice");
    protectName(st, "");
    EXPECT_EQ(st.protectedSet.size(), 5u);
    EXPECT_EQ(st.protectedNames.size(), 5u);
}

// A new name beyond the limit clears the set, the ordered list and the cache, and then becomes the
// only entry. The cache has to go too, since its texts were converted while the dropped names were
// still protected.
TEST_F(TraditionalFixture, NameLimitStartsTheListAgain) {
    for (size_t i = 0; i < protectedNameMax; ++i) protectName(st, "国" + std::to_string(i));
    conv("这");
    ASSERT_EQ(st.protectedSet.size(), protectedNameMax);
    ASSERT_FALSE(st.traditionalCache.empty());
    protectName(st, "国 last");
    EXPECT_EQ(st.protectedSet.size(), 1u);
    EXPECT_EQ(st.protectedNames, std::vector<std::string>{"国 last"});
    EXPECT_TRUE(st.traditionalCache.empty());
}

// The flag is 1 inside both scopes, not 2, so each scope puts back the value it found instead of
// counting. The inner one restores 1 and conversion stays off until the outer one ends. If an
// exception left the flag set, later texts would stay unconverted.
TEST_F(TraditionalFixture, RawTextScopesNestAndRestoreOnUnwinding) {
    {
        RawTextScope outer(st);
        {
            RawTextScope inner(st);
            EXPECT_EQ(st.rawText, 1);
        }
        EXPECT_EQ(st.rawText, 1);
        EXPECT_EQ(conv("这"), "这");
    }
    EXPECT_EQ(st.rawText, 0);
    try {
        RawTextScope raw(st);
        throw std::runtime_error("draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(st.rawText, 0);
    EXPECT_EQ(conv("这"), "這");
}

// The script flag counts only for language 1. With language 0 the Korean text is picked although
// traditional is true.
TEST(TextByLanguage, PicksByLanguageAndScript) {
    auto game = std::make_unique<Game>();
    game->language = 0;
    game->traditional = true;
    EXPECT_EQ(game->textByLanguage("ko", "zh", "zht"), "ko");
    game->language = 1;
    EXPECT_EQ(game->textByLanguage("ko", "zh", "zht"), "zht");
    game->traditional = false;
    EXPECT_EQ(game->textByLanguage("ko", "zh", "zht"), "zh");
}

}  // namespace
}  // namespace kovrane
