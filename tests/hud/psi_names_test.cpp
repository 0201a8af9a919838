// The fixed psionic names: which rows a Korean player sees in English, and that
// every row has a Chinese name.

#include "combat/PsiNames.h"
#include "core/Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kovrane {
namespace {

bool isAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return !s.empty();
}
// Contains a Hangul syllable (U+AC00..U+D7A3: UTF-8 lead bytes 0xEA..0xED).
bool hasHangul(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0xEA && c <= 0xED) return true;
    return false;
}

TEST(PsiNameRows, EnglishForTheFirstThirteenAndThirtyKoreanForTheRest) {
    auto game = std::make_unique<Game>();
    for (const auto& [id, entry] : psiNameTable()) {
        const bool english = (id >= 0 && id <= 12) || id == 30;
        const PsiRow row{id, 0, 0, 0, 0, "행"};
        game->language = 0;
        const std::string shown = game->psionicName(row);
        EXPECT_EQ(shown, entry.name) << id;
        EXPECT_EQ(isAscii(shown), english) << id << " " << shown;
        EXPECT_EQ(hasHangul(shown), !english) << id << " " << shown;
        game->language = 1;
        const std::string zh = game->psionicName(row);
        EXPECT_EQ(zh, entry.zhName) << id;
        EXPECT_FALSE(isAscii(zh) || hasHangul(zh)) << id << " " << zh;
    }
}

}  // namespace
}  // namespace kovrane
