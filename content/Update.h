#pragma once
// The program update: the signed update list, updated data files and the
// replacement of the program.

#include "content/Progress.h"
#include "content/UpdateList.h"

#include <cstdint>
#include <random>
#include <string>

namespace kovrane::phone {

// The update check on the start-up worker; may ask questions 3 to 6 and end the
// program through Progress::quit with state 4.
void updateWork(Progress& progress);
// The same over another fetch (tests).
void updateWork(Progress& progress, const UpdateFetch& fetch);
// The update steps' GET on the content server: its status or -1, the body whatever the status.
int32_t contentFetch(const std::string& path, std::string& body, uint64_t maxBytes, const std::string& extraHeaderLines);

// What fetchUpdateList found.
struct UpdateCheck {
    bool reached = false;  // the server answered the list request
    bool ok = false;       // a list was accepted
    UpdateList list;
    uint32_t newFiles = 0;  // data files written in this run
    std::string error;      // why no list was accepted
};
UpdateCheck fetchUpdateList(const UpdateFetch& fetch);
inline constexpr int updateListTries = 4;
// The wait before try n + 1 of a request (n = 1 after the first failure), drawn
// from 3/4 to 5/4 of 2 s doubled per try, at most 30 s.
uint32_t retryDelayMs(int n, std::mt19937& random);
// Sleeps retryDelayMs; false when the player quit the first screen meanwhile.
bool retryDelay(int n);

// The program file of the list's "pc" entry, brought to the program download
// folder in 1 MiB pieces (the CDN first, else the content server) and checked.
// 0 here whole and checked (path set), 1 the link was lost, 2 any other failure.
inline constexpr int64_t appPieceBytes = 1048576;
inline constexpr int appPieceTries = 10;
int downloadAppFile(const UpdateFetch& fetch, const UpdateList& list, Progress& progress, std::string& path,
                    std::string& error);
// The program file's address on the CDN; empty while the CDN is not to be used.
std::string appCdnUrl(const std::string& name);
bool appCdnOff();
void setAppCdnOff(bool off);
// The program download folder with everything in it.
void removeAppDownloads();

// On the main thread: sets this program's file aside, puts the checked file in
// its place (hashed again there) and starts it with this run's command line.
// False when the new program was started; true when it failed (installState
// then says 3 and the code).
bool replaceProgram(const std::string& appFile, const std::string& sha256, int64_t size);
enum : int32_t {
    installFailed = 3,
    installStarted = 4,
};
enum : int32_t {
    codeNoProgramPath = 103,
    codeNotSetAside = 104,
    codeNotPutInPlace = 105,
    codeNotStarted = 106,
};
int installState(int& code);
// At start: deletes the file an earlier replacement set aside.
void removeReplacedProgram();

// Forgets the run's install state and the CDN switch-off (tests).
void resetProgramUpdate();

}  // namespace kovrane::phone
