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

}  // namespace
}  // namespace kovrane::test
