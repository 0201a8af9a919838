#include "control/AutoHuntFiles.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kovrane {

namespace {

const char* const settingsFile = "autohunt2.txt";
const char* const buffsFile = "autohunt_buffs.txt";

// A whole new file by a temporary name renamed over the old one. A file that cannot be written, or that the
// player made read-only, stays as it was (the tests run as root, who may write anything: the mode bits decide).
void writeHuntFile(const std::string& path, const std::string& text) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) return;
    platform::writeFileAtomic(path, text, exists ? (st.st_mode & 0777) : 0644);
}

}  // namespace

AutoHuntSettings& Game::loadAutoHuntSettings() {
    AutoHuntSettings& s = control.autoHuntSettings;
    if (s.loaded) return s;
    s.loaded = true;  // a missing file is not looked for again during the run
    readAutoHuntSettings(platform::readWholeFile(prefsPath(settingsFile)), s);
    return s;
}

void Game::saveAutoHuntSettings() {
    writeHuntFile(prefsPath(settingsFile), writeAutoHuntSettings(control.autoHuntSettings));
}

AutoHuntBuffMap Game::loadAutoHuntBuffs() { return readAutoHuntBuffs(platform::readWholeFile(prefsPath(buffsFile))); }

void Game::saveAutoHuntBuffs() {
    const AutoHuntBuffCache& cache = control.autoHuntBuffCache;
    // A name the reader could not give back whole (a space, a control character) gets no line.
    if (!buffNameStorable(cache.name)) return;
    AutoHuntBuffMap all = loadAutoHuntBuffs();
    if (cache.buffs.empty())
        all.erase(cache.name);
    else
        all[cache.name] = cache.buffs;
    writeHuntFile(prefsPath(buffsFile), writeAutoHuntBuffs(all));
}

std::vector<int32_t>& Game::autoHuntBuffsFor(const std::string& name) {
    AutoHuntBuffCache& cache = control.autoHuntBuffCache;
    if (name == cache.name) return cache.buffs;
    cache.name = name;
    AutoHuntBuffMap all = loadAutoHuntBuffs();
    auto found = all.find(name);
    cache.buffs = found == all.end() ? std::vector<int32_t>{} : std::move(found->second);
    return cache.buffs;
}

}  // namespace kovrane
