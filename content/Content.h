#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The content module as the rest of the client sees it.
namespace kovrane::phone {

// Prepares the storage folder and makes it the working folder, sets the game
// server's host and port, brings the start set, and hands back the content
// folder and the asset roots. Returns early with quitRequested() when the
// player closes the first screen.
void startPc(std::string& host, uint16_t& port, std::string& contentFolder,
             std::vector<std::string>& assetRoots);
bool quitRequested();

// Replaces the window size by one chosen from the display's usable area and scale.
void pcWindowSize(int& width, int& height);

// Content statistics, copied under the module's lock.
struct Stats {
    int mainThreadAsks = 0;
    double mainThreadMs = 0;
    std::string lastFile;
    long long bytesReceived = 0;
    int asks = 0;
    bool indexHeld = false;  // the start-up loaded a content index
    // on-demand fetching
    int lateAsks = 0;  // the game loop asked for a file that was not here yet
};
Stats takeStats();

// The running game's way to content files.
std::string localFile(const std::string& name);  // local path, or empty when the content has no such file
bool hasFile(const std::string& name);
bool requestFile(const std::string& name);      // true while the file is missing (it has been asked for)
// Whether the listing names a newer copy than the one here, for a name whose copy the game refused; a
// query only. On the game loop it never waits (a listing not known yet is asked for); any thread.
bool newerThanRefused(const std::string& name);
// The game refused the copy here and looks for the name again: the copy no longer counts as usable this
// run (an older copy taken for the run after a failed download included), so the name's next ask brings a
// newer copy the listing names.
void refuseCopy(const std::string& name);
void warmListStart(uint32_t map);
void warmListNote(const std::string& name);
void warmListSave();
bool remoteContentOn();
// The settings window's mobile-data switch (1 on, 0 off).
void setMobileDataAnswer(int value);
// Once per frame: true when downloads held back for mobile data may go on.
bool checkNetwork();

// The one check every content name passes before it becomes a path: 1..1024
// bytes, '/'-separated segments of 1..255 bytes, none empty, "." or "..", and no
// NUL, backslash, colon (drive letters) or other control byte.
bool isSafeContentName(const std::string& name);

// The storage folder chosen by startPc (empty before).
const std::string& storageFolder();

}  // namespace kovrane::phone
