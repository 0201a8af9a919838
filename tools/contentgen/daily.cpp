// The test world's daily pictures, under <root>/ui_new/daily/:
//   stamp.png        the red stamp on a claimed day, 80 x 80
//   box_closed.png   a points box, shut: brown with a gold band, 96 x 96
//   box_open.png     the same box open and empty
//   box_ready.png    the gold glow laid over a box that can be opened (transparent in the middle)
//   line_icon.png    the HUD button's calendar, 64 x 64
// Each has a colour of its own so that a test sees which one was drawn.

#include "Canvas.h"

#include <string>

namespace {

bool dailyStamp(const std::string& folder) {
    Canvas c(80, 80);
    c.fill(16, 4, 48, 72, 0xFFD02828u);
    c.fill(4, 16, 72, 48, 0xFFD02828u);
    c.fill(24, 24, 32, 32, 0xFFF4E8D0u);
    c.fill(30, 30, 20, 20, 0xFFD02828u);
    return c.save(folder + "/stamp.png");
}

bool dailyBoxes(const std::string& folder) {
    Canvas closed(96, 96);
    closed.fill(8, 28, 80, 60, 0xFF7A4A22u);
    closed.fill(4, 20, 88, 20, 0xFF8E5A2Cu);
    closed.fill(42, 20, 12, 68, 0xFFE8B830u);
    bool ok = closed.save(folder + "/box_closed.png");
    Canvas open(96, 96);
    open.fill(8, 40, 80, 48, 0xFF7A4A22u);
    open.fill(14, 46, 68, 30, 0xFF2A1A0Eu);
    open.fill(4, 8, 88, 14, 0xFF8E5A2Cu);
    ok = open.save(folder + "/box_open.png") && ok;
    Canvas ready(96, 96);
    ready.fill(0, 0, 96, 8, 0xFFFFD040u);
    ready.fill(0, 88, 96, 8, 0xFFFFD040u);
    ready.fill(0, 8, 8, 80, 0xFFFFD040u);
    ready.fill(88, 8, 8, 80, 0xFFFFD040u);
    return ready.save(folder + "/box_ready.png") && ok;
}

bool dailyIcon(const std::string& folder) {
    Canvas c(64, 64);
    c.fill(8, 12, 48, 44, 0xFFF0F0F0u);
    c.fill(8, 12, 48, 12, 0xFFD83838u);
    c.fill(16, 6, 6, 12, 0xFF505050u);
    c.fill(42, 6, 6, 12, 0xFF505050u);
    c.fill(26, 32, 12, 12, 0xFFD83838u);
    return c.save(folder + "/line_icon.png");
}

}  // namespace

int writeDailyContent(const std::string& root) {
    const std::string folder = root + "/ui_new/daily";
    bool ok = dailyStamp(folder);
    ok = dailyBoxes(folder) && ok;
    ok = dailyIcon(folder) && ok;
    return ok ? 0 : 1;
}
