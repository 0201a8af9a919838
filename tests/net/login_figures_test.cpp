// The pictures of the pre-game screens with the generated content: the hangar backdrop, the
// character figure and the composed face on the character list and the new-character screen.
#include "net/Characters.h"
#include "net/LoginFigures.h"
#include "net/ServerList.h"
#include "support/GeneratedWorld.h"
#include "tests/ui/kit_fixture.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

TEST(LoginFigures, FaceNumbersInDrawingOrder) {
    struct Case {
        std::array<int32_t, 6> looks;
        std::array<int32_t, 5> numbers;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {116, 125, 121, 104, 110}},
        {{1, 0, 0, 0, 0, 0}, {142, 151, 147, 130, 136}},
        {{0, 4, 5, 3, 2, 1}, {120, 127, 122, 107, 115}},  // face, nose, mouth, eyes, hair
    };
    for (const Case& c : cases) EXPECT_EQ(faceNumbers(c.looks), c.numbers);
    EXPECT_EQ(facePicture(7), "ui_res/nRes/Face800/f007.png");
}

TEST(LoginFigures, NewCharacterAppearance) {
    struct Case {
        int32_t cls, gender, hair;
        uint32_t code;
    } cases[] = {
        {0, 0, 1, 17764367u},                                 // the fixed fields alone (male hair 1 -> 0)
        {2, 1, 2, 17764367u | 2u << 20 | 3u << 25 | 1u << 27},  // female hair 2 -> 3
        {3, 0, 4, 17764367u | 3u << 20 | 3u << 25},
        {1, 0, 99, 17764367u | 1u << 20 | 1u << 25},           // a choice past the table takes its last row
    };
    for (const Case& c : cases) EXPECT_EQ(newCharacterAppearance(c.cls, c.gender, c.hair), c.code) << c.cls;
}

constexpr uint32_t skin = argb(0xE0, 0xB0, 0x90);  // the generated body part "000"

struct LoginScreens : KitFixture {
    LoginScreens() : KitFixture(960, 640) {}
    static constexpr int32_t m = -88, c = (960 - 137) / 2, W = 960;
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        game->assets.forgetMissing();
        game->ui.kit.load(game->assets, sdl.renderer);
        game->loadWindowAssets();
        game->world.looks.loadIndex(game->assets);
        buildServerList("127.0.0.1", 7000, {});
    }
    void draw(int32_t screen) {
        game->screen = screen;
        clear();
        game->ui.tapBoxes.clear();
        game->drawLoginScene();
    }
    int count(Rect r, uint32_t colour) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += px(x, y) == colour;
        return n;
    }
    CharacterEntry character(int32_t cls) {
        CharacterEntry e;
        e.name = "alpha";
        e.cls = cls;
        e.level = 3;
        e.appearance = newCharacterAppearance(0, 0, 0);
        e.looks = {0, 1, 2, 3, 4, 1};
        return e;
    }
};

TEST_F(LoginScreens, TheHangarStandsBehindEveryScreen) {
    draw(0);
    EXPECT_EQ(px(4, 4), argb(0x1C, 0x2A, 0x3C));     // the wall, scaled to cover
    EXPECT_EQ(px(4, 630), argb(0x3A, 0x44, 0x52));   // the floor
    draw(2);
    EXPECT_EQ(px(W / 2, 4), argb(0x1C, 0x2A, 0x3C));
}

TEST_F(LoginScreens, TheCharacterListShowsFigureAndFace) {
    game->net.characters = {character(0)};
    game->net.selectedCharacter = 0;
    draw(1);
    // The figure stands on (c, 470) at scale 3.4: its body fills the column above the feet.
    EXPECT_GT(count(Rect{c - 60, 300, 120, 165}, skin), 1000);
    // The face f117 (shape), f112 (hair) and f107 (eyes) of the generated set, fitted into the 84 x 84 box.
    const Rect face{W - 312, 208, 84, 84};
    EXPECT_GT(count(face, argb(0xDF, 0xB0, 0x90)), 1000);
    EXPECT_GT(count(Rect{face.x, face.y, face.w, 24}, argb(0x40, 0x28, 0x10)), 200);
    EXPECT_GT(count(face, argb(0x20, 0x30, 0x4F)), 20);

    // A character under inspection shows no figure; the face stays.
    game->net.characters[0].underInspection = true;
    draw(1);
    EXPECT_EQ(count(Rect{c - 60, 300, 120, 165}, skin), 0);
}

TEST_F(LoginScreens, AClassBytePastTheTableDrawsNoClassName) {
    game->net.characters = {character(0)};
    game->net.selectedCharacter = 0;
    draw(1);
    const Rect line{W - 216, 233, 120, 20};
    const int withName = count(line, argb(150, 170, 190));
    game->net.characters[0].cls = 200;  // from the server: never read past the class table
    draw(1);
    EXPECT_GT(withName, 0);
    EXPECT_EQ(count(line, argb(150, 170, 190)), 0);
}

TEST_F(LoginScreens, TheNewCharacterScreenShowsTheChoice) {
    game->net.createLooks = {0, 0, 0, 0, 0, 0};
    draw(2);
    EXPECT_GT(count(Rect{m + 575 - 50, 200, 100, 130}, skin), 1000);  // the figure at (m+575, 336), scale 2.6
    game->net.createLooks = {1, 0, 0, 0, 0, 0};
    draw(2);
    const Rect box{W - 306, 250, 172, 172};
    EXPECT_GT(count(box, argb(0x20, 0x30, 0x40)), 50);     // the eyes of f130
    EXPECT_GT(count(box, argb(0xA4, 0xB0, 0x90)), 3000);   // the face shape of f142
}

// The female figure comes from the second folder set's first folder: its body, and the hair picture
// of the hair choice (female hair choices 0 and 1 map to hair pictures 0 and 2).
TEST_F(LoginScreens, TheNewCharacterScreenShowsTheFemaleFigure) {
    constexpr uint32_t femaleSkin = argb(0xF0, 0xC8, 0xA8), darkHair = argb(0x3E, 0x27, 0x23),
                       fairHair = argb(0xFB, 0xC0, 0x2D);
    const Rect figure{m + 575 - 80, 100, 160, 240};  // the figure at (m+575, 336), scale 2.6
    game->net.createLooks = {1, 0, 0, 0, 0, 0};
    draw(2);
    EXPECT_GT(count(figure, femaleSkin), 1000);
    EXPECT_EQ(count(figure, skin), 0) << "not the male body";
    EXPECT_GT(count(figure, darkHair), 1000);
    EXPECT_EQ(count(figure, fairHair), 0);
    game->net.createLooks = {1, 0, 1, 0, 0, 0};
    draw(2);
    EXPECT_GT(count(figure, fairHair), 1000);
    EXPECT_EQ(count(figure, darkHair), 0);
}

}  // namespace
}  // namespace kovrane::test
