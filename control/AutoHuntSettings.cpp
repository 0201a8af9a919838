/*
 * Keeps the auto-hunt settings and one character's buff list in memory and moves them to and from
 * their files. Load the settings before saving, since a save writes whatever the object holds,
 * defaults included.
 */
#include "control/AutoHuntFiles.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "platform/Files.h"

namespace kovrane {

namespace {

const char* const settingsFile = "autohunt2.txt";
const char* const buffsFile = "autohunt_buffs.txt";

}  // namespace

AutoHuntSettings& Game::loadAutoHuntSettings() {
    AutoHuntSettings& s = control.autoHuntSettings;
    if (s.loaded) return s;
    s.loaded = true;  // a missing file is not looked for again during the run
    readAutoHuntSettings(platform::readWholeFile(prefsPath(settingsFile)), s);
    return s;
}

void Game::saveAutoHuntSettings() {
    writePrefsFile(prefsPath(settingsFile), writeAutoHuntSettings(control.autoHuntSettings));
}

AutoHuntBuffMap Game::loadAutoHuntBuffs() { return loadCharacterLines(buffsFile); }

// No buffs: the character's line goes.
void Game::saveAutoHuntBuffs() {
    const AutoHuntBuffCache& cache = control.autoHuntBuffCache;
    saveCharacterLine(buffsFile, cache.name, cache.buffs);
}

// The cache holds one character: another name replaces its contents, so a reference returned
// earlier then shows the new list and unsaved changes are gone.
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
