// The upgrade boards' pictures under ui_new/upgrade/: the board and its sockets, plain and lit, and the
// accessory board with its stone socket's gem.

#include "Canvas.h"

#include <string>

namespace {

// A framed panel: an outer border, a face and, when lit, a bright inner rim.
bool framedPicture(const std::string& path, int w, int h, uint32_t border, uint32_t face, uint32_t rim) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, border);
    c.fill(3, 3, w - 6, h - 6, rim);
    c.fill(6, 6, w - 12, h - 12, face);
    return c.save(path);
}

}  // namespace

int writeUpgradeContent(const std::string& root) {
    const std::string dir = root + "/ui_new/upgrade/";
    bool ok = true;
    for (const bool lit : {false, true}) {
        const std::string tail = lit ? "_lit.png" : ".png";
        const uint32_t rim = lit ? 0xFFFFC040u : 0xFF3A4658u;
        ok = framedPicture(dir + "up_board" + tail, 391, 300, 0xFF101820u, 0xFF1C2838u, rim) && ok;
        ok = framedPicture(dir + "acc_board" + tail, 391, 300, 0xFF181020u, 0xFF281C38u, rim) && ok;
        ok = framedPicture(dir + "up_socket" + tail, 72, 72, 0xFF0C1016u, 0xFF222C3Au, rim) && ok;
        ok = framedPicture(dir + "up_socket_big" + tail, 100, 100, 0xFF0C1016u, 0xFF222C3Au, rim) && ok;
        Canvas gem(72, 72);
        gem.fill(0, 0, 72, 72, 0x00000000u);
        gem.fill(30, 4, 12, 8, lit ? 0xFF80E0FFu : 0xFF406080u);
        ok = gem.save(dir + (lit ? "acc_socket_gem_lit.png" : "acc_socket_gem.png")) && ok;
    }
    return ok ? 0 : 1;
}
