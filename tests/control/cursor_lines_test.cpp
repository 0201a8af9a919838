// A cursor picture the client refuses is named in client.log once, though the HUD draws some of the
// same pictures as icons: the cursors and the icons read it by one rule and share the refusal.

#include "tests/hud/window_frame_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

uint32_t cursorLinesCrc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A real 1x1 PNG whose header (with a correct checksum) claims another size.
std::string cursorLinesPngClaiming(uint32_t w, uint32_t h) {
    SDL_Surface* s = makeSurface(1, 1, [](int, int) { return 0xFF336699u; });
    std::vector<char> buffer(4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    std::string png(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    put32(16, w);
    put32(20, h);
    put32(29, cursorLinesCrc32(reinterpret_cast<const unsigned char*>(png.data()) + 12, 17));
    return png;
}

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
        replace("ui/cursor/c75.png", cursorLinesPngClaiming(60000, 60000));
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

}  // namespace
}  // namespace kovrane::test
