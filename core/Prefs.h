#pragma once
#include <string>

namespace kovrane {

// Full path of a per-user file: the preferences folder followed by the name.
// The folder comes from KOVRANE_PREFS, else SDL's preference path (with the
// one-time copy of an older folder's files); found once per run.
std::string prefsPath(const std::string& name);
// Copies the files of the older folder beside it that the new one lacks.
void migratePrefs(const std::string& folder);
// Forgets the folder so the next call looks again (tests only).
void resetPrefsFolderForTest();

}  // namespace kovrane
