#pragma once
#include <string>

union SDL_Event;

namespace kovrane {

// A one-line text entry: committed text, the input method's composition, masking
// and focus. Its owner draws it and decides what Enter does.
struct TextField {
    int x = 0, y = 0, w = 0, h = 0;   // logical view rectangle
    std::string text;                  // committed UTF-8 text
    std::string composition;           // the input method's text being composed
    bool masked = false;
    bool focused = false;
    int byteLimit = 32;                // UTF-8 bytes, not characters

    // Typed and composed text, Backspace; ignores everything while not focused.
    void handleEvent(const SDL_Event& event);
    void onEvent(const SDL_Event& event) { handleEvent(event); }
    // Lets go of the focus and drops an unfinished composition.
    void release() {
        focused = false;
        composition.clear();
    }
    // The value and the composition as drawn: one '*' per character when masked.
    std::string displayText() const;
};

// The text on the clipboard; false for an empty text or when SDL refused it.
bool copyToClipboard(const std::string& text);
void copyToClipboardQuiet(const std::string& text);

// UTF-8 characters in text (bytes that are not continuation bytes).
size_t utf8Count(const std::string& text);

}  // namespace kovrane
