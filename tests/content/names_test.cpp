/*
 * Pins down which names may become paths or requests, and how names are split, joined, trimmed and
 * encoded. A plain name is one path part; a safe path is several of them joined by single slashes.
 * Nothing here touches the disk or the network.
 */
#include "content/Content.h"
#include "content/Listing.h"
#include "content/LocalCopies.h"

#include <gtest/gtest.h>

namespace kovrane::phone {
namespace {

TEST(ContentNames, PlainNameRules) {
    // The limit is 255 bytes, and of the names made of dots just "." and ".." are refused. The
    // name with a zero byte needs its explicit length 3, or it would end at "a" and pass. The
    // Korean name guards against taking bytes above 0x7f for control bytes where char is signed.
    struct Case {
        std::string name;
        bool plain;
    } cases[] = {
        {"a.png", true},
        {"...", true},
        {".hidden", true},
        {std::string(255, 'x'), true},
        {"", false},
        {".", false},
        {"..", false},
        {std::string(256, 'x'), false},
        {"a:b", false},
        {"a\\b", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},
        {"line\nbreak", false},  // control bytes would break log lines and line-based files
        {"tab\tname", false},
        {"한글.png", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlainName(c.name), c.plain) << c.name;
}

TEST(ContentNames, SafePathIsTheOneCentralCheck) {
    // Parts of 11 bytes fit 93 times, 1023 bytes, and a single b fills up to 1024. One byte more
    // is refused.
    std::string longest;
    while (longest.size() + 11 <= 1024) longest += std::string(10, 'a') + "/";
    longest += std::string(1024 - longest.size(), 'b');
    ASSERT_EQ(longest.size(), 1024u);
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"loading/loading_bg.jpg", true},
        {"items.json", true},
        {"/loading/loading_bg.jpg", false},
        {"loading/loading_bg.jpg/", false},
        {"loading//loading_bg.jpg", false},
        {"loading/../../etc/passwd", false},
        {"./items.json", false},
        {"C:/x.png", false},
        {"ui\\x.png", false},
        {longest, true},
        {longest + "c", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSafePath(c.name), c.safe) << c.name;
        // Both functions must give the same verdict on every row.
        EXPECT_EQ(isSafeContentName(c.name), c.safe) << c.name;
    }
}

TEST(ContentNames, FontsSplitAndJoin) {
    EXPECT_TRUE(isFontName("fonts/NotoSansKR-Medium.ttf"));
    EXPECT_FALSE(isFontName("Fonts/NotoSansKR-Medium.ttf"));
    EXPECT_FALSE(isFontName("fonts"));
    EXPECT_EQ(splitName("loading/loading_bg.jpg"), std::make_pair(std::string("loading"), std::string("loading_bg.jpg")));
    EXPECT_EQ(splitName("a/b/c.png"), std::make_pair(std::string("a/b"), std::string("c.png")));
    EXPECT_EQ(splitName("items.json"), std::make_pair(std::string(), std::string("items.json")));
    // An empty folder adds no slash; "/items.json" would fail isSafePath.
    EXPECT_EQ(joinName("", "items.json"), "items.json");
    EXPECT_EQ(joinName("ui/hpbar", "a.png"), "ui/hpbar/a.png");
}

TEST(ContentText, TrimAndPercentEncode) {
    EXPECT_EQ(trimSpace(" \tabc def \r\n"), "abc def");
    EXPECT_EQ(trimSpace("\"tag\"\r"), "\"tag\"");
    EXPECT_EQ(trimSpace("\r\nx"), "\r\nx");  // only blanks and TABs go in front
    EXPECT_EQ(trimSpace(""), "");
    EXPECT_EQ(percentEncode("a b+c"), "a%20b%2Bc");
    EXPECT_EQ(percentEncode("ui_new/kit-A.2026~x"), "ui_new/kit-A.2026~x");
    EXPECT_EQ(percentEncode("\xEA"), "%EA");
    // Batch requests separate names with commas, so a comma inside a name has to be encoded.
    EXPECT_EQ(percentEncode("a,b?c&d%"), "a%2Cb%3Fc%26d%25");
}

}  // namespace
}  // namespace kovrane::phone
