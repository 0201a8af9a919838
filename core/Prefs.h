#pragma once
#include <string>
#include <string_view>

namespace kovrane {

// Full path of a per-user file: the preferences folder followed by the name.
// The folder comes from KOVRANE_PREFS, else SDL's preference path (with the
// one-time copy of an older folder's files); found once per run.
std::string prefsPath(const std::string& name);
// Writes a whole preferences file under a temporary name renamed over the old one. Nothing is written when the
// file is read-only or not a plain file, or the folder is read-only or missing: the mode bits decide, also for
// root, so a player's read-only mark holds. True when the file was written.
bool writePrefsFile(const std::string& path, std::string_view text);
// Copies the files of the older folder beside it that the new one lacks.
void migratePrefs(const std::string& folder);
// Forgets the folder so the next call looks again (tests only).
void resetPrefsFolderForTest();

}  // namespace kovrane
