// A cursor picture the client refuses is named in client.log once, though the HUD draws some of the
// same pictures as icons: the cursors and the icons read it by one rule and share the refusal.

#include "tests/hud/window_frame_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

struct CursorLines : WindowFrame {
    // A new file: the copied content holds hard links of the shared generated world, never written through.
    void replace(const std::string& name, const std::string& bytes) {
        const std::string path = content.dir.file(name);
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    size_t linesNaming(const std::string& name) const {
        const std::vector<std::string> log = content.log();
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(name + ":") != std::string::npos;
        }));
    }
    // The HUD's way to a picture: an icon fitted into a box.
    void drawIcons() {
        for (const char* name : {"ui/cursor/c75.png", "ui/cursor/c0.png", "ui/cursor/c3.png"})
            g->drawIcon(name, 10, 10, 32, 32);
    }
};

TEST_F(CursorLines, ARefusedPictureIsNamedOnceWhicheverUseReadsItFirst) {
    ASSERT_NO_FATAL_FAILURE(open(960, 640, true));
    for (const bool cursorsFirst : {true, false}) {
        SCOPED_TRACE(cursorsFirst ? "the cursors first" : "the icons first");
        if (!cursorsFirst) {
            ASSERT_NO_FATAL_FAILURE(restart(true));
        }
        std::filesystem::remove(content.dir.file("client.log"));
        replace("ui/cursor/c75.png", pngClaiming(60000, 60000));
        replace("ui/cursor/c0.png", "not a picture at all");
        g->assets.dropTexturesWithPrefix("ui/cursor/");  // the frames drawn so far read the good ones
        ASSERT_FALSE(g->control.cursorsMade);

        if (!cursorsFirst) drawIcons();
        g->update(0.016f);  // the first update makes the cursors
        ASSERT_TRUE(g->control.cursorsMade);
        drawIcons();
        render();
        drawIcons();

        EXPECT_EQ(linesNaming("ui/cursor/c75.png"), 1u) << "a picture too large";
        EXPECT_EQ(linesNaming("ui/cursor/c0.png"), 1u) << "a file that is no picture";
        EXPECT_EQ(linesNaming("ui/cursor/c3.png"), 0u) << "a good picture";
        EXPECT_TRUE(g->assets.isKnownMissing("ui/cursor/c75.png"));
        EXPECT_FALSE(g->assets.isKnownMissing("ui/cursor/c3.png"));
        ASSERT_EQ(g->control.cursors.size(), 114u);
    }
}

// A cursor picture the HUD found missing, whose file then comes but is bad, is named when the cursors read it.
TEST_F(CursorLines, ACursorFirstFoundMissingThenPresentButBadIsNamed) {
    ASSERT_NO_FATAL_FAILURE(open(960, 640, true));
    const std::string name = "ui/cursor/c3.png";
    std::filesystem::remove(content.dir.file(name));
    g->assets.dropTexturesWithPrefix("ui/cursor/");
    ASSERT_FALSE(g->control.cursorsMade);
    drawIcons();
    ASSERT_TRUE(g->assets.isKnownMissing(name)) << "the HUD met it missing";

    std::filesystem::remove(content.dir.file("client.log"));
    replace(name, "not a picture at all");
    g->update(0.016f);  // the first update makes the cursors
    ASSERT_TRUE(g->control.cursorsMade);
    EXPECT_EQ(linesNaming(name), 1u);
    drawIcons();
    render();
    g->assets.forgetMissing();
    drawIcons();
    EXPECT_EQ(linesNaming(name), 1u) << "named once";
    EXPECT_TRUE(g->assets.isKnownMissing(name));
}

}  // namespace
}  // namespace kovrane::test
