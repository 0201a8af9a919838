#pragma once
// State of the content module that the start-up writes once and every other
// part of the module reads, plus the module's log line.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kovrane::phone {

// The pace every answer must keep, one rule for the content server and the CDN (answerLimitMs): a grace
// for the head and the first bytes, then bytes at the slowest line a player may have.
inline constexpr int64_t answerGraceMs = 20000;
inline constexpr int64_t slowestBytesPerSecond = 32768;

// Written by the start-up on the main thread before any worker exists; read
// without a lock afterwards.
struct ModuleState {
    std::string storageFolder;
    std::string contentFolder;
    std::string assetsFolder;
    bool fullEdition = false;
    std::thread::id gameLoopThread;
    // The content server (the address in use moves under its own lock, see Http.cpp).
    std::vector<std::string> contentAddresses;
    uint16_t contentPort = 0;
    std::string appKey;  // a secret: never logged, never shown
    // HTTPS bases of the CDN (the index and the data pack) and of the picture server.
    std::string cdnBase;
    std::string pictureBase;
    // Where the program files lie on the CDN (https).
    std::string appCdnBase;
    // The grace of an answer's deadline (answerLimitMs); tests shorten it.
    int64_t answerBaseMs = answerGraceMs;
};
ModuleState& module();
// A file of the module's own in the storage folder.
inline std::string storageFile(const char* name) { return module().storageFolder + "/" + name; }

const std::string& contentFolder();
const std::string& assetsFolder();
bool fullEdition();
bool onGameLoopThread();
void setRemoteContent(bool on);

// The player closed the first screen: the worker, its download threads and
// every request in flight stop at their next check instead of running on.
void requestCancel();
bool cancelRequested();

// A line that may come once per file or folder is logged at most this often a run.
inline constexpr int logCap = 20;

// "[content] " and the message cut at 511 bytes, to SDL_Log and client.log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The whole file, bytes as stored; empty when it cannot be opened.
std::string readWholeFile(const std::string& path);

// Everything the module learnt in this run is forgotten: catalog, listings,
// index, pin, flags and the quit state. Tests start each case from scratch.
void resetRun();

}  // namespace kovrane::phone
