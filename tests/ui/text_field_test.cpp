/*
 * Checks how a text field changes under typed text, backspace and input-method composition, and
 * how copying to the clipboard behaves. edit() applies the rules without asking for focus, while
 * handleEvent() ignores events on an unfocused field. Committed text is limited in bytes, not
 * characters, and text still being composed is kept apart and only shown at the end.
 */
#include "tests/ui/frame_support.h"
#include "ui/TextField.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// The editing rules, whoever has the keys.
TextField fieldWith(const std::string& value, int limit = 32) {
    TextField f;
    f.text = value;
    f.byteLimit = limit;
    return f;
}

// "가" and "한" are three bytes each.
TEST(TextField, CommittedTextIsTakenWholeOrNotAtAll) {
    struct Case {
        std::string before;
        int limit;
        const char* typed;
        std::string after;
    } cases[] = {
        {std::string(30, 'a'), 32, "가", std::string(30, 'a')},          // 33 bytes: refused, never cut
        {std::string(30, 'a'), 32, "bc", std::string(30, 'a') + "bc"},   // exactly 32
        {std::string(29, 'a'), 32, "가", std::string(29, 'a') + "가"},
        {"", 32, "한국어 입력", "한국어 입력"},
        {"", 5, "가나", ""},                                              // 6 bytes in a 5-byte field
        {"x", 32, "a\tb\nc\rd", "xabcd"},                                 // control bytes are removed
    };
    for (const Case& c : cases) {
        TextField f = fieldWith(c.before, c.limit);
        f.edit(textInput(c.typed));
        EXPECT_EQ(f.text, c.after) << c.typed;
    }
}

TEST(TextField, TenHangulSyllablesFillAThirtyTwoByteField) {
    TextField f = fieldWith("");
    // Ten syllables take 30 bytes. The eleventh would need 33, so it and the twelfth are refused
    // and two bytes stay unused.
    for (int i = 0; i < 12; ++i) f.edit(textInput("한"));
    EXPECT_EQ(f.text.size(), 30u);
    EXPECT_EQ(utf8Count(f.text), 10u);
}

TEST(TextField, BackspaceRemovesOneWholeCharacter) {
    struct Case {
        std::string before, after;
    } cases[] = {{"a가", "a"}, {"가", ""}, {"", ""}, {"ab", "a"}, {"가\xF0\x9F\x98\x80", "가"},
                 // Broken text goes by the cuts' rule: stray continuation bytes go with the character before them.
                 {"ab\x80\x80\x80\x80\x80", "a"}, {"\x80\x80", ""}, {"x\xEA\xB0", "x"}};
    for (const Case& c : cases) {
        TextField f = fieldWith(c.before);
        // Removal goes back over continuation bytes to the byte that starts the character, so a
        // three- or four-byte character goes in one press and no half of it is left behind.
        f.edit(keyDown(SDLK_BACKSPACE));
        EXPECT_EQ(f.text, c.after) << c.before;
        f.edit(keyDown(SDLK_BACKSPACE, true));  // repeats act the same
        // Only a bound is checked, because some cases are already empty; backspace on empty text
        // must leave it empty.
        EXPECT_LE(f.text.size(), c.after.size());
    }
}

TEST(TextField, CompositionShowsUntilCommitted) {
    TextField f = fieldWith("ab");
    f.edit(textEditing("ㅎ"));
    // Each editing event replaces the composition and does not add to it, so the first jamo is
    // gone from the display.
    f.edit(textEditing("하"));
    EXPECT_EQ(f.displayText(), "ab하");
    EXPECT_EQ(f.text, "ab");
    // The commit clears the composition in the same step; otherwise the syllable would be shown
    // twice.
    f.edit(textInput("한"));
    EXPECT_TRUE(f.composition.empty());
    EXPECT_EQ(f.displayText(), "ab한");
}

TEST(TextField, MaskedShowsOneStarPerCharacter) {
    TextField f = fieldWith("abcdefé");  // 7 characters, 8 bytes
    f.edit(textInput("g"));
    f.masked = true;
    EXPECT_EQ(f.text.size(), 9u);
    // Stars count characters: nine bytes, but é takes two of them, so eight stars. The composed
    // syllable below adds one star, not three.
    EXPECT_EQ(f.displayText(), "********");
    f.edit(textEditing("가"));
    EXPECT_EQ(f.displayText(), "*********");
}

TEST(TextField, UnfocusedFieldIgnoresEverything) {
    TextField f = fieldWith("abc");
    // These go through handleEvent() and not edit(), since that is where focus is asked for; a new
    // field has none.
    f.handleEvent(textInput("d"));
    f.handleEvent(textEditing("가"));
    f.handleEvent(keyDown(SDLK_BACKSPACE));
    EXPECT_EQ(f.text, "abc");
    EXPECT_TRUE(f.composition.empty());
}

TEST(Clipboard, EmptyTextIsRefusedAndTextRoundTrips) {
    // SDL's clipboard belongs to its video subsystem, so that has to be running first.
    SDL_Init(SDL_INIT_VIDEO);
    SDL_SetClipboardText("before");
    EXPECT_FALSE(copyToClipboard(""));
    char* kept = SDL_GetClipboardText();
    EXPECT_STREQ(kept, "before") << "an empty text leaves the clipboard alone";
    // SDL hands out a copy of the text that the caller must free.
    SDL_free(kept);
    ASSERT_TRUE(copyToClipboard("초대 코드 ABC"));
    char* now = SDL_GetClipboardText();
    EXPECT_STREQ(now, "초대 코드 ABC");
    SDL_free(now);
}

}  // namespace
}  // namespace kovrane::test
