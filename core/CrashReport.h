#pragma once
#include "net/Packet.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;
namespace kovrane::platform {
struct FaultInfo;
}

// The client's own failure reports: crash.txt from the crash handler, hang.txt
// from the watchdog, both sent to the game server at the next start.
namespace kovrane::CrashReport {

inline constexpr int64_t hangAfterMs = 8000;
inline constexpr uint32_t watchdogTickMs = 1000;
inline constexpr size_t crashPart = 3000;   // bytes of crash.txt in a report
inline constexpr size_t hangPart = 600;     // bytes of hang.txt in a report
inline constexpr size_t tailBytes = 3000;   // bytes of client.log kept at install
inline constexpr size_t reportLimit = 7200;
inline constexpr size_t chunkBytes = 1800;
inline constexpr size_t maxChunks = 4;

// Text without the heap, for the crash handler. Appending stops silently at 4095 characters.
struct FixedText {
    char text[4096];
    size_t length = 0;
    void clear();
    void append(const char* s);
    void appendDecimal(int64_t v);
    void appendHex(uint64_t v);  // "0x" and lower-case digits without leading zeros
};

// Set up once by install. Plain data: the crash handler and detached threads read them.
extern char crashPath[1024];
extern char hangPath[1024];
extern std::string logTail;            // main thread only
extern std::atomic<int64_t> lastBeat;  // ms of the last frame heartbeat; 0 before the first
extern std::atomic<uint8_t> inBackground;

// Monotonic milliseconds (the performance counter).
int64_t nowMs();

// Report paths, crash handler, event watch and hang watchdog.
void install();
// The first part of install: report paths from the working folder and, when a
// report is pending, the tail of client.log.
void preparePaths();
// Once per frame from the frame loop.
void heartbeat();
// SDL event watch: background time never counts as a stall.
int onAppEvent(void* userdata, SDL_Event* event);
// The crash handler's body: writes crash.txt and ends the process with code 3.
[[noreturn]] void onException(const platform::FaultInfo& fault);
void formatCrash(FixedText& out, const platform::FaultInfo& fault);

// Serialises this process's writes of hang.txt with the upload's removal of sent files.
std::shared_ptr<std::mutex> fileLock();

// The watchdog's state; the thread calls watchdogTick every second.
struct Watchdog {
    bool reported = false;  // only the first stall of a run is reported
    bool stallOpen = false;
    int64_t stallBeat = 0;
    int64_t stallStart = 0;
    std::shared_ptr<std::mutex> files = fileLock();
};
void watchdogTick(Watchdog& dog, int64_t now);

// The report text from the two files, the log tail and the device identity.
std::string buildReport(std::string_view crash, std::string_view hang, std::string_view tail,
                        std::string_view deviceId);
// The previous run's report; empty when there is nothing to send.
std::string build();
// CrashReportChunk messages of a report, at most four.
std::vector<Packet> reportChunks(const std::string& report);

// What the upload needs of a link; the real one wraps a fresh ServerLink.
struct LinkOps {
    std::function<bool(const std::string& host, uint16_t port)> connect;
    std::function<void(const Packet& packet)> send;
    std::function<bool()> isConnected;
    std::function<void()> close;
};
using LinkMaker = std::function<LinkOps()>;
LinkOps serverLinkOps();
void setLinkMaker(LinkMaker maker);  // empty restores the real link

struct UploadDone;
// Everything the upload thread uses; it touches no global.
struct CrashUploadJob {
    std::string report;
    std::string host;
    uint16_t port = 0;
    std::vector<std::string> extraHosts;
    // The files as the report was built from them: only these contents are removed.
    std::string crashFile, hangFile;
    std::string crashText, hangText;
    LinkMaker makeLink;
    std::shared_ptr<std::mutex> files = fileLock();
    std::shared_ptr<UploadDone> done;
};
// True when a server took the report.
bool upload(CrashUploadJob& job);
void uploadThread(std::unique_ptr<CrashUploadJob> job);

// Builds the previous run's report and, when there is one, sends it on a thread of its own.
void send(const std::string& host, uint16_t port, const std::vector<std::string>& extraHosts);
// At the end of main: waits up to a second for an upload still running, else leaves it.
void finish();

}  // namespace kovrane::CrashReport
