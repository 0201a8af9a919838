/*
 * Keeps the player's options in options.txt as pairs of a key and a number separated by white
 * space. load passes the file's text to parseOptions, which changes only the fields whose keys it
 * meets, so the others keep what they held before. save writes the text of formatOptions in one
 * atomic replacement. Both directions use the classic locale, so the decimal point does not depend
 * on the system's language, and a key has to be spelt the same in both functions.
 */
#include "core/Options.h"

#include "core/Log.h"
#include "core/Prefs.h"
#include "platform/Files.h"

#include <atomic>
#include <cmath>
#include <locale>
#include <sstream>

namespace kovrane {
namespace {

// Drops the fraction, then limits the range while still in double, because converting an
// out-of-range float to int32_t is undefined. With limits 10 and 90, 12.9 gives 12 and 1e20 gives
// 90.
int32_t truncClamp(float v, int32_t lo, int32_t hi) {
    double t = std::trunc(static_cast<double>(v));
    if (t > hi) return hi;
    if (t < lo) return lo;
    return static_cast<int32_t>(t);
}

}  // namespace

// Returns a description of the problems for the log, empty when there were none. Values read
// before a problem stay applied.
std::string parseOptions(Options& o, const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string key, firstUnknown, stop;
    size_t unknown = 0;
    float value = 0;
    while (in >> key) {
        // A failed read leaves the stream in its fail state, so no later pair could be read;
        // options set so far are kept.
        if (!(in >> value)) {
            stop = wordForLog(key) + " has no number: the rest is not read";
            break;
        }
        bool on = value != 0;
        if (key == "sfx") o.sfx = value;
        else if (key == "music") o.music = value;
        else if (key == "bright") o.bright = value;
        else if (key == "shake") o.shake = on;
        else if (key == "saver") o.saver = on;
        else if (key == "lessmotion") o.lessMotion = on;
        else if (key == "translate") o.translate = on;
        else if (key == "t0") o.toggles[0] = on;
        else if (key == "t2") o.toggles[2] = on;
        else if (key == "t4") o.toggles[4] = on;
        else if (key == "t5") o.toggles[5] = on;
        else if (key == "whisper") o.toggles[1] = on;
        else if (key == "trade") o.toggles[3] = on;
        else if (key == "ahp2") o.autoHpPercent = truncClamp(value, 10, 90);
        else if (key == "ahp") {
            // The older key's default of 40 was never a choice of the player's.
            if (std::trunc(value) != 40) o.autoHpPercent = truncClamp(value, 10, 90);
        } else if (key == "app") o.autoPpPercent = truncClamp(value, 10, 90);
        else if (key == "arange") o.autoRange = truncClamp(value, 4, 30);
        else if (key == "aloot") o.autoLoot = on;
        else if (key == "apsi") o.autoPsi = on;
        else if (key == "lang") {
            // Fractions are dropped, so 2.7 counts as 2. Anything outside 0 to 2 becomes -1, which
            // formatOptions leaves out of the file.
            double t = std::trunc(static_cast<double>(value));
            o.lang = (t >= 0 && t <= 2) ? static_cast<int32_t>(t) : -1;
        } else if (key == "mdata") o.mdata = (value == 0 || value == 1) ? static_cast<int32_t>(value) : -1;
        else if (key == "view") o.zoom = truncClamp(value, 0, 2);
        else if (key == "ui") o.uiFactor = value > 1.3f ? 1.3f : (value < 0.8f ? 0.8f : value);
        else if (key == "t1" || key == "t3") continue;  // known, and held by "whisper" and "trade"
        else if (unknown++ == 0) firstUnknown = key;
    }
    std::string faults;
    // Only the first unknown key is named, and the rest are just counted, which keeps the log line
    // short.
    if (unknown > 0)
        faults = std::to_string(unknown) + (unknown == 1 ? " unknown key skipped (" : " unknown keys skipped (the first ") +
                 wordForLog(firstUnknown) + ")";
    if (!stop.empty()) faults += (faults.empty() ? "" : "; ") + stop;
    return faults;
}

std::string formatOptions(const Options& o) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    auto flag = [](bool b) { return b ? 1 : 0; };
    out << "sfx " << o.sfx << "\n" << "music " << o.music << "\n" << "bright " << o.bright << "\n";
    out << "shake " << flag(o.shake) << "\n" << "saver " << flag(o.saver) << "\n"
        << "lessmotion " << flag(o.lessMotion) << "\n" << "translate " << flag(o.translate) << "\n";
    // t4 is written as 0 whatever toggles[4] holds, so that toggle does not carry over to the next
    // load.
    out << "t0 " << flag(o.toggles[0]) << "\n" << "t2 " << flag(o.toggles[2]) << "\n"
        << "t4 0\n" << "t5 " << flag(o.toggles[5]) << "\n";
    out << "whisper " << flag(o.toggles[1]) << "\n" << "trade " << flag(o.toggles[3]) << "\n";
    // A negative value means no choice, and a missing key leaves the field alone on the next load.
    if (o.lang >= 0) out << "lang " << o.lang << "\n";
    if (o.mdata >= 0) out << "mdata " << o.mdata << "\n";
    out << "view " << o.zoom << "\n" << "ui " << o.uiFactor << "\n";
    // Written as ahp2 because parseOptions ignores a 40 under the older ahp; under ahp2 a chosen
    // 40 survives.
    out << "ahp2 " << o.autoHpPercent << "\n" << "app " << o.autoPpPercent << "\n"
        << "arange " << o.autoRange << "\n" << "aloot " << flag(o.autoLoot) << "\n"
        << "apsi " << flag(o.autoPsi) << "\n";
    return out.str();
}

void Options::load() {
    std::string path = prefsPath("options.txt");
    // A missing file is normal, for instance before the first save, and is not logged.
    if (!platform::fileExists(path)) return;
    if (const std::string faults = parseOptions(*this, platform::readWholeFile(path)); !faults.empty())
        logLine("[options] options.txt: " + faults);
}

void Options::save() const {
    // Saves come with every slider step: a folder that refuses them logs once,
    // and again only after a save has worked in between.
    static std::atomic<bool> failing{false};
    // exchange returns the earlier state, so only the first of several failures in a row logs. The
    // flag is static and thus shared by all Options objects.
    if (platform::writeFileAtomic(prefsPath("options.txt"), formatOptions(*this))) failing = false;
    else if (!failing.exchange(true)) logLine("[options] options.txt could not be written");
}

}  // namespace kovrane
