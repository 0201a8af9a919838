// Font lists by language and kind, the opened-font cache and the pixel-size rule.
#include "text_draw_fixture.h"

#include <filesystem>

namespace kovrane {
namespace {

using test::baseName;
using test::baseNames;
using Strings = std::vector<std::string>;

// These close the expected lists in this order, after the content fonts, as the last resort for a
// character.
const Strings kSystem{"NanumGothic.ttf", "NotoSansCJK-Regular.ttc", "DejaVuSans.ttf"};

// Takes the names by value, so the system fonts are added to a copy that is then returned.
Strings withSystem(Strings names) {
    names.insert(names.end(), kSystem.begin(), kSystem.end());
    return names;
}

// The minimum applies to the logical size before scaling: scale 0.8, minimum 12 and size 10 give
// 12 * 0.8 = 9.6, rounded to 10 pixels. Applied after scaling it would give 12.
TEST(TextSizeRule, PixelSizeAndLogicalLength) {
    struct Case {
        float scale;
        int32_t minSize, size, pixels;
    } cases[] = {{1.5f, 0, 14, 21}, {0.8f, 12, 10, 10}, {1.0f, 0, 16, 16}, {1.25f, 0, 10, 13}, {2.0f, 20, 12, 40}};
    for (const Case& c : cases) EXPECT_EQ(textPixelSize(c.scale, c.minSize, c.size), c.pixels) << c.scale;
    // 41 / 2 = 20.5 becomes 21, where rounding halves to even would give 20.
    EXPECT_EQ(textLogicalLength(2.0f, 41), 21);  // halves away from zero
    EXPECT_EQ(textLogicalLength(2.0f, 39), 20);
    EXPECT_EQ(textLogicalLength(1.5f, 30), 20);
}

using FontLists = test::TextDrawTest;

TEST_F(FontLists, PlainListFollowsTheLanguage) {
    // The list is made by the first font() call, so this must come before fontFiles is read.
    ASSERT_NE(assets->font(20), nullptr);
    EXPECT_EQ(baseNames(assets->fontFiles), withSystem({"NotoSansKR-Medium.ttf", "NotoSansSC-Medium.ttf"}));
    EXPECT_EQ(assets->font(20), assets->openFonts.at(assets->fontFiles[0] + "|plain"));

    // A language change empties the list at once; the next font() call fills it in the new order.
    assets->setTextLanguage(1);
    EXPECT_TRUE(assets->fontFiles.empty());
    TTF_Font* chinese = assets->font(20);
    EXPECT_EQ(baseNames(assets->fontFiles), withSystem({"NotoSansSC-Medium.ttf", "NotoSansKR-Medium.ttf"}));
    EXPECT_EQ(chinese, assets->openFonts.at(assets->fontFiles[0] + "|plain"));
}

TEST_F(FontLists, LanguageSwitchReusesOpenedFonts) {
    // Korean text with a Simplified character opens both content fonts at 20.
    ASSERT_EQ(plainRunsOf(*assets, "\xEA\xB0\x80\xE8\xBF\x99", 20).size(), 2u);  // 가这
    // Taken after both content fonts are open, so an unchanged count below proves that the new
    // language's first font came from the cache.
    size_t opened = assets->openFonts.size();
    TTF_Font* sc = assets->openFonts.at(assets->fontFiles[1] + "|plain");
    ASSERT_NE(sc, nullptr);
    assets->setTextLanguage(1);
    // The second font of the Korean list is the first of the Chinese one, and its handle is the
    // same pointer.
    EXPECT_EQ(assets->font(20), sc);
    EXPECT_EQ(assets->openFonts.size(), opened);
    // Setting the same language again keeps the lists.
    assets->setTextLanguage(1);
    EXPECT_FALSE(assets->fontFiles.empty());
}

// A file appears once in a list: Chinese kind 1 starts with NotoSansSC-Medium, so that font isn't
// repeated among the fallbacks. Kind 4 starts with the Black file, a different one, and therefore
// keeps Medium as well.
TEST_F(FontLists, KindListsPerLanguage) {
    struct Case {
        int32_t language, kind;
        Strings names;
    } cases[] = {
        {0, 0, withSystem({"Pretendard-Regular.otf", "NotoSansKR-Medium.ttf", "NotoSansSC-Medium.ttf"})},
        {0, 2, withSystem({"Pretendard-Bold.otf", "NotoSansKR-Medium.ttf", "NotoSansSC-Medium.ttf"})},
        {0, 4, withSystem({"BlackHanSans-Regular.ttf", "Pretendard-Black.otf", "NotoSansKR-Medium.ttf",
                           "NotoSansSC-Medium.ttf"})},
        {0, 5, withSystem({"Oxanium-Bold.ttf", "Pretendard-Black.otf", "NotoSansKR-Medium.ttf",
                           "NotoSansSC-Medium.ttf"})},
        {1, 0, withSystem({"NotoSansSC-Regular.ttf", "Pretendard-Regular.otf", "NotoSansKR-Medium.ttf",
                           "NotoSansSC-Medium.ttf"})},
        {1, 1, withSystem({"NotoSansSC-Medium.ttf", "Pretendard-SemiBold.otf", "NotoSansKR-Medium.ttf"})},
        {1, 4, withSystem({"NotoSansSC-Black.ttf", "Pretendard-Black.otf", "NotoSansKR-Medium.ttf",
                           "NotoSansSC-Medium.ttf"})},
        {1, 5, withSystem({"Oxanium-Bold.ttf", "Pretendard-Black.otf", "NotoSansSC-Black.ttf",
                           "NotoSansKR-Medium.ttf", "NotoSansSC-Medium.ttf"})},
    };
    for (const Case& c : cases) {
        assets->setTextLanguage(c.language);
        EXPECT_EQ(baseNames(assets->fontsForKind(c.kind)), c.names) << c.language << " kind " << c.kind;
    }
    // Kinds run from 0 to 5; a number outside that range gives an empty list instead of an invalid
    // index.
    EXPECT_TRUE(assets->fontsForKind(6).empty());
    EXPECT_TRUE(assets->fontsForKind(-1).empty());
}

// A failure is stored under path, size and outline, while a success is stored per file. A file
// that turns up late is therefore missed at the size that failed and found at another.
TEST_F(FontLists, FailedOpenIsRememberedPerSizeAndOutline) {
    test::TempDir late;
    std::string path = late.file("late.ttf");
    EXPECT_EQ(assets->openFont(path, 20, 0), nullptr);
    std::filesystem::copy_file(test::generatedFontFolder() + "/fonts/Oxanium-Bold.ttf", path);
    EXPECT_EQ(assets->openFont(path, 20, 0), nullptr);  // not tried again
    // Size 21 has no stored failure, so the file, which exists by now, is tried and opened.
    TTF_Font* at21 = assets->openFont(path, 21, 0);
    ASSERT_NE(at21, nullptr);
    EXPECT_EQ(assets->openFont(path, 21, 0), at21);
    TTF_Font* outlined = assets->openFont(path, 21, 2);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(outlined, at21);
    EXPECT_EQ(TTF_GetFontOutline(outlined), 2);
    EXPECT_EQ(TTF_GetFontOutline(at21), 0);
    EXPECT_EQ(TTF_GetFontHinting(at21), TTF_HINTING_LIGHT);
    // The entry for the failed request remains even after the file has opened at another size.
    EXPECT_TRUE(assets->openFonts.count(path + "|20|0"));
}

// A file keeps one plain and one outlined handle; each request sets its size and outline width.
TEST_F(FontLists, OneHandlePerFileFollowsTheAskedSizeAndOutline) {
    // A copy of the path, so that it doesn't depend on the list staying unchanged.
    const std::string path = assets->fontsForKind(0)[0];
    TTF_Font* at20 = assets->openFont(path, 20, 0);
    ASSERT_NE(at20, nullptr);
    // Kept as a number, because at20 itself changes size with the next request.
    const int height20 = TTF_FontHeight(at20);
    TTF_Font* at40 = assets->openFont(path, 40, 0);
    // Both names point to one handle, now set to 40. Code that holds a handle must ask for its
    // size again after another request for the same file.
    EXPECT_EQ(at40, at20);
    EXPECT_GT(TTF_FontHeight(at40), height20 * 3 / 2);
    EXPECT_EQ(TTF_FontHeight(assets->openFont(path, 20, 0)), height20);

    TTF_Font* outlined = assets->openFont(path, 20, 1);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(outlined, at20);
    // A different size and outline width still return the one outlined handle, reset to the new
    // values.
    EXPECT_EQ(assets->openFont(path, 33, 3), outlined);
    EXPECT_EQ(TTF_GetFontOutline(outlined), 3);
    EXPECT_EQ(TTF_GetFontOutline(at20), 0);
    EXPECT_EQ(TTF_GetFontHinting(outlined), TTF_HINTING_LIGHT);
    // One plain and one outlined entry, though sizes 20, 33 and 40 were asked for.
    EXPECT_EQ(assets->openFonts.size(), 2u);
}

TEST_F(FontLists, MissingContentFallsBackToSystemFonts) {
    test::TempDir empty;
    // The folder is changed before the first font request, so the lists are made from the empty
    // folder.
    phone::module().assetsFolder = empty.path;
    TTF_Font* f = assets->font(18);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(baseNames(assets->fontFiles), kSystem);
    EXPECT_EQ(baseNames(assets->fontsForKind(3)), kSystem);
    // Hangul in the plain list comes from the Korean system font.
    EXPECT_EQ(f, assets->openFonts.at(systemFontFiles()[0] + "|plain"));
}

TEST_F(FontLists, EmptyListIsMadeAgainWhenFontsArrive) {
    test::TempDir storage;
    phone::module().assetsFolder = storage.path;
    // Changes the shared list itself, leaving no font to fall back on.
    systemFontFiles().clear();
    // With no font at all the handle is null, and measuring and drawing return 0.
    EXPECT_EQ(assets->font(18), nullptr);
    EXPECT_TRUE(assets->fontFiles.empty());
    EXPECT_TRUE(assets->fontsForKind(0).empty());
    EXPECT_EQ(assets->measureText("abc", 18), 0);
    EXPECT_EQ(assets->drawText("abc", 0, 0, 0xFFFFFFFFu, 18), 0);

    std::filesystem::create_directories(storage.file("fonts"));
    std::filesystem::copy_file(test::generatedFontFolder() + "/fonts/NotoSansKR-Medium.ttf",
                               storage.file("fonts/NotoSansKR-Medium.ttf"));
    // An empty list counts as not yet made, so the same calls find the new file without a language
    // change.
    ASSERT_NE(assets->font(18), nullptr);
    EXPECT_EQ(baseNames(assets->fontFiles), Strings{"NotoSansKR-Medium.ttf"});
    // Font files that don't exist are left out of the list, so the one present comes first.
    EXPECT_EQ(baseNames(assets->fontsForKind(0)), Strings{"NotoSansKR-Medium.ttf"});
    EXPECT_GT(assets->measureText("abcd", 18), 0);
}

TEST(SystemFonts, ExistenceTest) {
    test::TempDir dir;
    // One byte is enough, since the test is for a regular file and doesn't look at its contents.
    dir.write("a.ttf", "x");
    EXPECT_TRUE(systemFontExists(dir.file("a.ttf")));
    EXPECT_FALSE(systemFontExists(dir.file("missing.ttf")));
    EXPECT_FALSE(systemFontExists(dir.file("a.ttf/below.ttf")));  // a file on the way: not a folder
    EXPECT_FALSE(systemFontExists(dir.path));                      // a folder is no font
    // A name this long makes the file system report an error other than "not found"; that too must
    // come back as false.
    EXPECT_FALSE(systemFontExists(std::string(5000, 'x')));
}

}  // namespace
}  // namespace kovrane
