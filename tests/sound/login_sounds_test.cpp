// The pre-game tap sounds: the scene signature and the sound a tap's change to it chooses.

#include "core/Game.h"
#include "sound/LoginSounds.h"
#include "tests/sound/HeardSounds.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kovrane {
namespace {

// Compares the login scene before and after a tap. Each state is flattened into a signature
// string, and loginTapSound picks a sound, or none, from what differs between two such strings.
// The table tests build signatures directly through this helper, whose defaults give an untouched
// scene, while the last test lets a Game compute them from real presses and reads the sounds that
// come out. The earlier signature must be taken before the state changes, or there is nothing to
// compare.
std::string loginSig(int32_t screen, int32_t selected = 0, int32_t cls = 0, std::array<int32_t, 6> choices = {},
                     std::array<bool, 4> focus = {}) {
    return loginSceneSignatureOf(screen, selected, cls, choices, focus);
}

// The focus flags follow the choices after a comma, not a bar, so field 3 holds both and field 4
// is already past the end and reads as empty.
TEST(LoginSounds, SignatureLayout) {
    EXPECT_EQ(loginSig(2, 3, 1, {1, 0, 2, 0, 0, 5}, {false, true, false, true}), "2|3|1|1,0,2,0,0,5,-F-F");
    const std::string s = loginSig(1, 12);
    EXPECT_EQ(signatureField(s, 0), "1");
    EXPECT_EQ(signatureField(s, 1), "12");
    EXPECT_EQ(signatureField(s, 3), "0,0,0,0,0,0,----");
    EXPECT_EQ(signatureField(s, 4), "");
}

// The screen passed in is the one after the tap, as in the row from 1 to 2. On screen 0 a newly
// focused field is silent, while keeping or losing the focus clicks.
TEST(LoginSounds, TapSoundByWhatChanged) {
    struct Row {
        const char* what;
        std::string before, after;
        int32_t screen;
        const char* sound;  // null: none
    } rows[] = {
        {"select: other character", loginSig(1, 0), loginSig(1, 2), 1, "SelectCharChange"},
        {"select: to new character", loginSig(1, 0), loginSig(2, 0), 2, "ButtonSound"},
        {"select: nothing changed", loginSig(1, 0), loginSig(1, 0), 1, "ButtonSound"},
        {"new: class", loginSig(2, 0, 0), loginSig(2, 0, 3), 2, "NewCharButtonSound"},
        {"new: a choice", loginSig(2, 0, 0, {0, 0, 0, 0, 0, 0}), loginSig(2, 0, 0, {0, 0, 0, 1, 0, 0}), 2,
         "NewCharButtonSound"},
        {"new: name field focused", loginSig(2), loginSig(2, 0, 0, {}, {false, false, false, true}), 2,
         "NewCharButtonSound"},
        {"new: selected index alone", loginSig(2, 0), loginSig(2, 4), 2, "ButtonSound"},
        {"login: field focused", loginSig(0), loginSig(0, 0, 0, {}, {true, false, false, false}), 0, nullptr},
        {"login: focus moves on", loginSig(0, 0, 0, {}, {true, false, false, false}),
         loginSig(0, 0, 0, {}, {false, true, false, false}), 0, nullptr},
        {"login: focus kept", loginSig(0, 0, 0, {}, {true, false, false, false}),
         loginSig(0, 0, 0, {}, {true, false, false, false}), 0, "ButtonSound"},
        {"login: nothing changed", loginSig(0), loginSig(0), 0, "ButtonSound"},
        {"login: focus lost", loginSig(0, 0, 0, {}, {true, false, false, false}), loginSig(0), 0, "ButtonSound"},
        {"short earlier signature", "", loginSig(0, 0, 0, {}, {true, true, true, true}), 0, "ButtonSound"},
    };
    for (const Row& r : rows) {
        const char* got = loginTapSound(r.before, r.after, r.screen);
        // A null sound becomes "none" first, because a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(got ? std::string(got) : "none", r.sound ? std::string(r.sound) : "none") << r.what;
    }
}

// A press on the login screen: its sound comes from the scene before and after the tap.
TEST(LoginSounds, APressOnTheLoginScreenSoundsByWhatItChanged) {
    // Declared before the game and the mixer, so it is destroyed after both.
    test::HeadlessSdl sdl;
    Game g;
    test::RecordingMixer mixer;
    test::hearSounds(mixer, {"ButtonSound", "SelectCharChange"});
    g.screen = 0;
    TextField& account = g.net.loginFields[0];
    account.x = 100;
    account.y = 100;
    account.w = 200;
    account.h = 40;
    // (150, 120) lies inside the field, which spans 100 to 300 across and 100 to 140 down; (5,
    // 600) lies outside.
    g.onLoginSceneKey(test::mouseButton(true, 150, 120));
    EXPECT_TRUE(account.focused);
    EXPECT_TRUE(test::soundsHeard().empty()) << "a field taking the focus is silent";
    g.onLoginSceneKey(test::mouseButton(true, 5, 600));
    EXPECT_FALSE(account.focused);
    g.onLoginSceneKey(test::mouseButton(true, 5, 600));
    // The first outside press took the focus away and the second changed nothing; both click,
    // which makes two entries.
    EXPECT_EQ(test::soundsHeard(), (std::vector<std::string>{"buttonsound", "buttonsound"}));
    EXPECT_TRUE(Audio::pending[0].flat);

    // The character screen: a new selection has its own sound.
    Audio::pending.clear();
    g.screen = 1;
    // Taken before the selection changes, since playLoginSound compares it with the scene as it is
    // when called.
    const std::string before = g.loginSceneSignature();
    g.net.selectedCharacter = 2;
    g.playLoginSound(before);
    EXPECT_EQ(test::soundsHeard(), std::vector<std::string>{"selectcharchange"});
}

}  // namespace
}  // namespace kovrane
