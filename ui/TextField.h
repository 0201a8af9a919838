#pragma once
#include <string>

namespace kovrane {

// A one-line text entry. Its editing behaviour comes with the widget toolkit.
struct TextField {
    int x = 0, y = 0, w = 0, h = 0;   // logical view rectangle
    std::string text;
    std::string composition;           // the input method's text being composed
    bool masked = false;
    bool focused = false;
    int byteLimit = 32;
};

}  // namespace kovrane
