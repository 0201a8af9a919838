#pragma once
// The door from the program's entry into the content module.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::phone {

struct StartSettings {
    std::string host;          // the content server (the game server is at the build's game host)
    uint16_t contentPort = 0;
    std::string appKey;        // empty, or 32..64 lower-case hex characters
    std::string storageFolder;
    std::string assetsFolder;
};

// The storage folder: TORVANEX_STORE, else LOCALAPPDATA/Torvanex, else SDL's
// preference path + "store"; empty when none can be found.
std::string chooseStorageFolder();
// The app key from TORVANEX_APP_KEY, else from appkey.txt in the program's
// folder; kept only when it is 32..64 characters of 0-9a-f.
std::string readAppKey(const std::string& programFolder);
bool isValidAppKey(const std::string& key);

// Module state from the settings (no window): folders, full edition, the
// content server, the loading background. Returns the content folder.
std::string setUp(const StartSettings& settings);
// setUp, then the first screen; returns when it is over.
void start(const StartSettings& settings, std::string& contentFolderOut, std::vector<std::string>& assetFoldersOut);

void setQuitFlag();

}  // namespace kovrane::phone
