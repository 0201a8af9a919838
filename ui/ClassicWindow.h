#pragma once
#include <string>

namespace kovrane {

// One of the nine classic feature windows drawn from a single picture.
struct ClassicWindow {
    std::string picture;
    int x = 0, y = 0, w = 0, h = 0;
    bool open = false;
    float scale = 1.0f;
};

// The window as a new stay keeps it: its size and place, closed.
inline ClassicWindow closedWindow(ClassicWindow w) {
    w.open = false;
    return w;
}

}  // namespace kovrane
