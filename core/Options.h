#pragma once
#include <cstdint>
#include <string>

namespace kovrane {

// The saved settings, kept in options.txt in the preferences folder.
struct Options {
    float sfx = 1.0f;
    float music = 1.0f;
    float bright = 1.0f;
    // [1] whispers allowed, [3] trade requests allowed, [2] monster HP bars,
    // [4] the auto-hunt switch (never saved on), [0] and [5] kept only.
    uint8_t toggles[6] = {1, 1, 1, 1, 0, 0};
    bool shake = true;
    bool saver = false;
    bool lessMotion = false;
    bool translate = true;
    int32_t autoHpPercent = 70;
    int32_t autoPpPercent = 40;
    int32_t autoRange = 12;
    bool autoLoot = true;
    bool autoPsi = true;
    int32_t lang = -1;
    int32_t mdata = -1;
    int32_t zoom = 0;
    float uiFactor = 1.0f;

    // Reads options.txt; keys that are absent keep their values.
    void load();
    void save() const;
};

// The reader and writer of the options text, without the file. The reader returns what it skipped
// or where it stopped, for the log; empty when the text was all pairs it knows.
std::string parseOptions(Options& options, const std::string& text);
std::string formatOptions(const Options& options);

}  // namespace kovrane
