#pragma once
#include <string>

union SDL_Event;

namespace kovrane {

// Whether an entry has the keys. Anyone reads it; only the keys' owner (ui/TextEntries.cpp) sets it, so no
// entry takes the keys behind the owner's back.
class KeysMark {
public:
    operator bool() const { return on; }

private:
    bool on = false;
    friend struct KeysMarkWriter;
};

// A one-line text entry: committed text, the input method's composition, masking
// and focus. Its owner draws it and decides what Enter does.
struct TextField {
    int x = 0, y = 0, w = 0, h = 0;   // logical view rectangle
    std::string text;                  // committed UTF-8 text
    std::string composition;           // the input method's text being composed
    bool masked = false;
    KeysMark focused;
    int byteLimit = 32;                // UTF-8 bytes, not characters

    // Typed and composed text, Backspace; ignores everything while not focused.
    void handleEvent(const SDL_Event& event) {
        if (focused) edit(event);
    }
    void onEvent(const SDL_Event& event) { handleEvent(event); }
    // The editing itself, whoever has the keys.
    void edit(const SDL_Event& event);
    // The value and the composition as drawn: one '*' per character when masked.
    std::string displayText() const;
};

// The text on the clipboard; false for an empty text or when SDL refused it.
bool copyToClipboard(const std::string& text);
void copyToClipboardQuiet(const std::string& text);

// UTF-8 characters in text (bytes that are not continuation bytes).
size_t utf8Count(const std::string& text);

}  // namespace kovrane
