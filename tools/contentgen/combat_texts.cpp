// The pictures of the combat texts, stun marks and suits in the test world:
//   <root>/ui_res/nRes/number/f000..f009   digits of critical and special numbers (orange)
//   <root>/ui_res/nRes/number/f012..f021   digits of ordinary numbers (white, tinted when drawn)
//   <root>/ui_new/fx/stun_star.png          the star circling a stunned head
//   <root>/looks/<folder>/<part>/suit/      suit frames of the first two suit looks ("_player", "_player9"),
//                                           8 directions of suitFrames frames, as looks/timing.json times them
//                                           (the first folder's own body, armour and weapon parts too, as its
//                                           player.json lists "suit" for every part)

#include "Canvas.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The suit animation of the generated suit looks: looks/timing.json gives these folders this many frames.
constexpr int suitFrames = 6;

bool okSoFar = true;

// A seven-segment digit in a w x h cell.
void digit(Canvas& c, int d, int w, int h, uint32_t argb) {
    static const unsigned char segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int t = std::max(2, w / 6), m = h / 2;
    const unsigned char s = segments[d];
    if (s & 0x01) c.fill(t, 0, w - 2 * t, t, argb);              // top
    if (s & 0x02) c.fill(w - t, t, t, m - t, argb);              // upper right
    if (s & 0x04) c.fill(w - t, m, t, h - m - t, argb);          // lower right
    if (s & 0x08) c.fill(t, h - t, w - 2 * t, t, argb);          // bottom
    if (s & 0x10) c.fill(0, m, t, h - m - t, argb);              // lower left
    if (s & 0x20) c.fill(0, t, t, m - t, argb);                  // upper left
    if (s & 0x40) c.fill(t, m - t / 2, w - 2 * t, t, argb);      // middle
}

std::string numberName(const std::string& root, int frame) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "/ui_res/nRes/number/f%03d.png", frame);
    return root + buf;
}

}  // namespace

int writeCombatTextContent(const std::string& root) {
    okSoFar = true;
    for (int d = 0; d < 10; ++d) {
        Canvas big(24, 36), plain(24, 36);
        big.fill(0, 0, 24, 36, 0x00000000u);
        plain.fill(0, 0, 24, 36, 0x00000000u);
        digit(big, d, 24, 36, 0xFFFF8F00u);
        digit(plain, d, 24, 36, 0xFFFFFFFFu);
        okSoFar = big.save(numberName(root, d)) && okSoFar;
        okSoFar = plain.save(numberName(root, 12 + d)) && okSoFar;
    }

    Canvas star(24, 24);
    star.fill(0, 0, 24, 24, 0x00000000u);
    star.fill(10, 2, 4, 20, 0xFFFFEB3Bu);
    star.fill(2, 10, 20, 4, 0xFFFFEB3Bu);
    star.fill(7, 7, 10, 10, 0xFFFFF59Du);
    okSoFar = star.save(root + "/ui_new/fx/stun_star.png") && okSoFar;

    // Suit frames: a tall glowing shell that grows over the animation, in the suit part keys.
    struct Part {
        const char* folder;
        const char* key;
        uint32_t colour;
    } parts[] = {{"_player", "000", 0xFFE0B090u}, {"_player", "A00", 0xFF7E57C2u}, {"_player", "A1F", 0xFFB39DDBu},
                 {"_player", "B0F", 0xFF4527A0u}, {"_player", "400", 0xFF3949ABu}, {"_player", "710", 0xFFB0BEC5u},
                 {"_player9", "000", 0xFFE0B090u}, {"_player9", "A00", 0xFF26A69Au},
                 {"_player9", "A9F", 0xFF80CBC4u}, {"_player9", "B0F", 0xFF00695Cu}};
    for (const Part& p : parts)
        for (int dir = 0; dir < 8; ++dir)
            for (int j = 0; j < suitFrames; ++j) {
                Canvas c(128, 128);
                c.fill(0, 0, 128, 128, 0x00000000u);
                const int grow = j * 6;
                const std::string key = p.key;
                if (key == "000") c.fill(44, 40, 40, 80, p.colour);
                else if (key == "A00") c.fill(36 - grow / 2, 30 - grow, 56 + grow, 20, p.colour);
                else if (key == "B0F") c.fill(40, 96, 48, 24, p.colour);
                else c.fill(30 - grow / 2, 50, 6 + grow / 3, 40, p.colour);
                c.fill(60 + dir, 44, 4, 4, 0xFFFFFFFFu);  // a mark that shows the direction
                char name[96];
                std::snprintf(name, sizeof name, "/looks/%s/%s/suit/f%03d.png", p.folder, p.key, dir * suitFrames + j);
                okSoFar = c.save(root + name) && okSoFar;
            }
    if (!okSoFar) std::fprintf(stderr, "the combat texts' pictures could not be written completely under %s\n", root.c_str());
    return okSoFar ? 0 : 1;
}
