// The one language picker: Korean for 0, Chinese for 1, and the third text for 2 only where one is given (the
// screens drawn before the Simplified-to-Traditional converter); everywhere else 2 never reaches it.

#include "core/Language.h"

#include <gtest/gtest.h>

#include <string>

namespace kovrane::test {
namespace {

struct Pair {
    const char* ko;
    const char* zh;
};

TEST(PickLanguage, EachFormPicksByLanguage) {
    struct Case {
        int32_t language;
        std::string two, three;
    } const cases[] = {
        {0, "ko", "ko"}, {1, "zh", "zh"}, {2, "ko", "zht"}, {-1, "ko", "ko"}, {7, "ko", "ko"},
    };
    const std::string ko = "ko", zh = "zh";
    const Pair pair{"ko", "zh"};
    for (const Case& c : cases) {
        EXPECT_EQ(pickLanguage(c.language, "ko", "zh"), c.two) << c.language;
        EXPECT_EQ(pickLanguage(c.language, ko, zh), c.two) << c.language;
        EXPECT_EQ(pickLanguage(c.language, pair), c.two) << c.language;
        EXPECT_EQ(pickLanguage(c.language, "ko", "zh", "zht"), c.three) << c.language;
    }
    // A bool "Chinese" picks like language 1.
    EXPECT_EQ(std::string(pickLanguage(true, "ko", "zh")), "zh");
    EXPECT_EQ(std::string(pickLanguage(false, "ko", "zh")), "ko");
}

TEST(PickLanguage, TablesAndObjectsComeBackUncopied) {
    static const char* const rows[2][3] = {{"가", "나", "다"}, {"甲", "乙", "丙"}};
    EXPECT_EQ(&pickLanguage(1, rows[0], rows[1]), &rows[1]);
    EXPECT_STREQ(pickLanguage(0, rows[0], rows[1])[2], "다");
    const std::string ko = "말", zh = "马";
    EXPECT_EQ(&pickLanguage(1, ko, zh), &zh);
    EXPECT_EQ(&pickLanguage(0, ko, zh), &ko);
}

// Every name the server sends as a pair (players, monsters, NPCs, chat senders) goes through this one split.
TEST(NamePartFor, SplitsAtTheFirstBarByLanguage) {
    struct Case {
        const char* name;
        int32_t language;
        const char* kept;
    } const cases[] = {
        {"김철수|金哲洙", 0, "김철수"}, {"김철수|金哲洙", 1, "金哲洙"}, {"김철수|金哲洙", 2, "김철수"},
        {"Rin", 1, "Rin"}, {"Rin", 0, "Rin"}, {"", 1, ""},           // no bar: whole in both
        {"a|b|c", 1, "b|c"}, {"a|b|c", 0, "a"},                          // the first bar splits
        {"|金", 0, ""}, {"|金", 1, "金"}, {"검사|", 0, "검사"}, {"검사|", 1, ""}, {"|", 1, ""},  // empty halves
    };
    for (const Case& c : cases) EXPECT_EQ(namePartFor(c.name, c.language), c.kept) << c.name << " " << c.language;
}

}  // namespace
}  // namespace kovrane::test
