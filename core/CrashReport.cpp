/*
 * Records a crash or a stalled game loop on disk and uploads the record at a later start. The
 * fault handler writes crash.txt; a detached watchdog thread compares heartbeat times and writes
 * hang.txt. install comes first, as it sets the paths and saves the end of the earlier log. send
 * then builds the report and hands it to an upload thread, which finish waits for briefly. A
 * failed upload leaves both files for another try.
 */
#include "core/CrashReport.h"

#include "core/BuildConfig.h"
#include "core/Clock.h"
#include "core/DeviceId.h"
#include "core/Log.h"
#include "net/Messages.h"
#include "net/ServerLink.h"
#include "platform/CrashHandler.h"
#include "platform/Files.h"
#include "platform/Thread.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kovrane::CrashReport {

// Fixed arrays filled ahead of time, so onException has its path ready without allocating in a
// process that has just failed.
char crashPath[1024] = "./crash.txt";
char hangPath[1024] = "./hang.txt";
std::string logTail;
// 0 means no heartbeat yet, and the watchdog does nothing until that changes.
std::atomic<int64_t> lastBeat{0};
std::atomic<uint8_t> inBackground{0};

struct UploadDone {
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
};

namespace {

std::shared_ptr<std::mutex> g_fileLock = std::make_shared<std::mutex>();
std::shared_ptr<UploadDone> g_upload;  // the upload started by send, for finish

// To standard error and to client.log: what became of a report is read in the log, not only on a console.
void crashLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void crashLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = vformatCut(512, format, args);
    va_end(args);
    SDL_Log("%s", line.c_str());
    logLine(line);
}
LinkMaker g_linkMaker;
bool g_installed = false;

bool canOpen(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// dog is this thread's own copy, so its stall state needs no lock. The loop runs until the process
// ends.
void watchdogLoop(Watchdog dog) {
    for (;;) {
        clock::delay(watchdogTickMs);
        watchdogTick(dog, nowMs());
    }
}

// Removes a sent file only while it still holds what was sent: a file written by
// this run after the report was built stays for the next start.
void removeIfUnchanged(const std::string& path, const std::string& sent, std::mutex& files) {
    std::lock_guard<std::mutex> hold(files);
    // Claimed by renaming, so a crash handler writing the file anew cannot lose its text.
    std::string claimed = path + ".sent";
    if (!platform::moveFile(path, claimed)) return;
    if (platform::readWholeFile(claimed) == sent) platform::deleteFile(claimed);
    else platform::moveFile(claimed, path);
}

}  // namespace

// --- FixedText ---

void FixedText::clear() {
    length = 0;
    text[0] = '\0';
}

// Text that does not fit is cut without notice; the last byte is kept for the terminator.
void FixedText::append(const char* s) {
    while (*s && length < sizeof text - 1) text[length++] = *s++;
    text[length] = '\0';
}

void FixedText::appendDecimal(int64_t v) {
    char digits[24];
    int n = 0;
    // Negating as unsigned also gives the right magnitude for the lowest int64, which has no
    // positive signed form. Digits come out backwards: -42 stores 2, then 4, and is turned round
    // in out.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    char out[26];
    int k = 0;
    if (v < 0) out[k++] = '-';
    while (n > 0) out[k++] = digits[--n];
    out[k] = '\0';
    append(out);
}

void FixedText::appendHex(uint64_t v) {
    static const char hex[] = "0123456789abcdef";
    char digits[17];
    int n = 0;
    do {
        digits[n++] = hex[v & 15];
        v >>= 4;
    } while (v > 0);
    char out[20] = {'0', 'x'};
    int k = 2;
    while (n > 0) out[k++] = digits[--n];
    out[k] = '\0';
    append(out);
}

// --- set-up, heartbeat, background ---

int64_t nowMs() {
    uint64_t count = clock::counter();
    uint64_t freq = clock::frequency();
    if (freq == 0) return 0;
    // Whole seconds and the remainder are scaled apart, because count * 1000 could overflow on a
    // fast counter. 2,500,000 counts at 1,000,000 a second give 2 * 1000 + 500 = 2500.
    return static_cast<int64_t>(count / freq * 1000 + count % freq * 1000 / freq);
}

void preparePaths() {
    std::string folder = platform::currentDirectory();
    if (folder.empty() || folder.size() > 900) folder = ".";
    std::snprintf(crashPath, sizeof crashPath, "%s/crash.txt", folder.c_str());
    std::snprintf(hangPath, sizeof hangPath, "%s/hang.txt", folder.c_str());
    logTail.clear();
    // The report labels this tail as the earlier run's log, so it must be read before this run's
    // own lines fill the file.
    if (canOpen(crashPath) || canOpen(hangPath)) {
        std::string log = platform::readWholeFile("client.log");
        logTail = log.size() > tailBytes ? log.substr(log.size() - tailBytes) : log;
    }
}

void install() {
    preparePaths();
    // A repeated call refreshes the paths and the log tail but must not add a second event watch
    // or watchdog thread.
    if (g_installed) return;
    g_installed = true;
    platform::installCrashHandler(onException, 3);
    SDL_AddEventWatch(onAppEvent, nullptr);
    try {
        platform::startThread(watchdogLoop, Watchdog{}).detach();
    } catch (const std::system_error&) {
        crashLog("[crash] the hang watchdog could not be started");
    }
}

void heartbeat() {
    int64_t t = nowMs();
    // Libraries set up after install may have put their own handlers in place.
    if (lastBeat.load() == 0) platform::reinstallCrashHandler();
    lastBeat.store(t);
}

int onAppEvent(void*, SDL_Event* event) {
    switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        inBackground.store(1);
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        // Set before the flag is cleared: in the other order, a tick between the two stores would
        // count the whole background time as a hang.
        lastBeat.store(nowMs());  // time in the background is no stall
        inBackground.store(0);
        break;
    default:
        break;
    }
    return 1;
}

// --- crash ---

void formatCrash(FixedText& out, const platform::FaultInfo& fault) {
    out.clear();
    out.append("kind=crash\nexception=");
    out.appendHex(static_cast<uint64_t>(fault.signal));
    out.append("\naddress=");
    out.appendHex(fault.address);
    out.append(" exe+");
    // The offset stays comparable when the system loads the program elsewhere: 0x401234 with a
    // base of 0x400000 gives exe+0x1234.
    out.appendHex(fault.address - platform::programBase());
    out.append("\nbuild=");
    out.appendDecimal(build::number);
    out.append("\nframes:\n");
    int count = fault.frameCount < platform::maxFaultFrames ? fault.frameCount : platform::maxFaultFrames;
    for (int i = 0; i < count; ++i) {
        uintptr_t at = fault.frames[i];
        platform::ModuleSpot spot = platform::moduleAt(at);
        out.append("  ");
        out.appendHex(at);
        out.append(" ");
        out.append(spot.name);
        out.append("+");
        out.appendHex(at - spot.base);
        out.append("\n");
    }
}

// Works from a buffer on the stack and takes no file lock, since the failed thread might already
// hold it and would then wait forever.
void onException(const platform::FaultInfo& fault) {
    FixedText text;
    formatCrash(text, fault);
    platform::writeFileNow(crashPath, text.text, text.length);
    platform::exitNow(3);
}

// --- hang watchdog ---

std::shared_ptr<std::mutex> fileLock() { return g_fileLock; }

// Follows a stall in two steps: a beat that is too old writes hang.txt, and the first tick to see
// a different beat adds the recovery line. The time runs to that tick, so a last beat at 1000 and
// a recovery seen at 9500 give 8500 ms.
void watchdogTick(Watchdog& dog, int64_t now) {
    int64_t beat = lastBeat.load();
    if (beat == 0 || inBackground.load() != 0) return;
    if (dog.stallOpen && beat != dog.stallBeat) {
        char line[64];
        std::snprintf(line, sizeof line, "recovered after %lld ms\n", static_cast<long long>(now - dog.stallStart));
        std::lock_guard<std::mutex> hold(*dog.files);
        platform::appendFile(hangPath, line);
        dog.stallOpen = false;
        return;
    }
    // reported is not cleared here, so a Watchdog writes one hang report at most. watchdogLoop
    // reads now before the beat is loaded, so the signed difference can be slightly negative,
    // which counts as no hang.
    if (!dog.reported && now - beat >= hangAfterMs) {
        dog.reported = true;
        dog.stallOpen = true;
        dog.stallBeat = beat;
        dog.stallStart = beat;
        char text[160];
        std::snprintf(text, sizeof text, "kind=hang\nbuild=%d\nthe game loop stopped for %d s or more (the app in front)\n",
                      build::number, static_cast<int>(hangAfterMs / 1000));
        std::lock_guard<std::mutex> hold(*dog.files);
        platform::writeFileAtomic(hangPath, text);
    }
}

// --- report ---

std::string buildReport(std::string_view crash, std::string_view hang, std::string_view tail,
                        std::string_view deviceId) {
    std::string text = "app build " + std::to_string(build::number) + ", pc, device ";
    text.append(deviceId.substr(0, 16));
    text += "\n";
    if (!crash.empty()) {
        text += "--- crash.txt ---\n";
        text.append(crash.substr(0, crashPart));
        text += "\n";
    }
    if (!hang.empty()) {
        text += "--- hang.txt ---\n";
        text.append(hang.substr(0, hangPart));
        text += "\n";
    }
    if (!tail.empty() && text.size() < reportLimit) {
        // Crash and hang texts keep their beginning, the log its end. With 2160 bytes already in
        // text, room is 5000, so a 9000-byte tail loses its first 4000.
        size_t room = text.size() < 7160 ? 7160 - text.size() : 0;
        text += "--- the end of that run's client.log ---\n";
        text.append(tail.size() > room ? tail.substr(tail.size() - room) : tail);
    }
    // A log from an older build, or a library's message, may still name a folder in the home folder.
    text = withoutHomeFolder(text, homeFolder());
    // Cut after the replacement, which can change the length; cutting first could also split a
    // folder name so that it was no longer found.
    if (text.size() > reportLimit) text.resize(reportLimit);
    return text;
}

std::string build() {
    std::string crash = platform::readWholeFile(crashPath);
    std::string hang = platform::readWholeFile(hangPath);
    if (crash.empty() && hang.empty()) return {};
    return buildReport(crash, hang, logTail, loadDeviceId());
}

std::vector<Packet> reportChunks(const std::string& report) {
    std::vector<Packet> chunks;
    // Rounds up, so one byte beyond a full chunk makes another; past maxChunks the end of the
    // report is dropped. Each payload opens with its index from 0, the count and its byte length.
    size_t count = (report.size() + chunkBytes - 1) / chunkBytes;
    if (count > maxChunks) count = maxChunks;
    for (size_t i = 0; i < count; ++i) {
        size_t from = i * chunkBytes;
        size_t n = std::min(chunkBytes, report.size() - from);
        std::vector<uint8_t> payload;
        putU8(payload, static_cast<uint8_t>(i));
        putU8(payload, static_cast<uint8_t>(count));
        putU16(payload, static_cast<uint16_t>(n));
        payload.insert(payload.end(), report.begin() + static_cast<std::ptrdiff_t>(from),
                       report.begin() + static_cast<std::ptrdiff_t>(from + n));
        chunks.push_back(makePacket(msg::CrashReportChunk, payload));
    }
    return chunks;
}

// --- upload ---

LinkOps serverLinkOps() {
    // The four functions share this one link, which lives until the last of them is destroyed.
    auto link = std::make_shared<ServerLink>();
    LinkOps ops;
    ops.connect = [link](const std::string& host, uint16_t port) { return link->connect(host, port); };
    ops.send = [link](const Packet& packet) { link->send(packet); };
    ops.isConnected = [link] { return link->isConnected(); };
    ops.close = [link] { link->close(); };
    return ops;
}

void setLinkMaker(LinkMaker maker) { g_linkMaker = std::move(maker); }

bool upload(CrashUploadJob& job) {
    std::vector<Packet> chunks = reportChunks(job.report);
    std::vector<std::string> addresses{job.host};
    addresses.insert(addresses.end(), job.extraHosts.begin(), job.extraHosts.end());
    for (const std::string& address : addresses) {
        if (chunks.empty()) break;
        LinkOps link = job.makeLink ? job.makeLink() : serverLinkOps();
        if (!link.connect(address, job.port)) continue;
        for (const Packet& chunk : chunks) link.send(chunk);
        clock::delay(500);  // lets the server read the chunks before the link goes down
        // No reply is read: a link still up after the wait counts as delivered. Otherwise the
        // whole report goes to the next address over a new link.
        if (link.isConnected()) {
            link.close();
            removeIfUnchanged(job.crashFile, job.crashText, *job.files);
            removeIfUnchanged(job.hangFile, job.hangText, *job.files);
            crashLog("[crash] the last run's report went to %s:%u (%zu bytes)", cleanForLog(address).c_str(),
                     static_cast<unsigned>(job.port), job.report.size());
            return true;
        }
        link.close();
    }
    crashLog("[crash] the last run's report could not be sent: kept for the next start");
    return false;
}

void uploadThread(std::unique_ptr<CrashUploadJob> job) {
    std::shared_ptr<UploadDone> done = job->done;
    upload(*job);
    job.reset();  // the job and its link go before finish may return
    if (!done) return;
    // finish tests the flag under the same lock, so the wake-up cannot fall between its test and
    // its wait.
    std::lock_guard<std::mutex> hold(done->lock);
    done->finished = true;
    done->changed.notify_all();
}

void send(const std::string& host, uint16_t port, const std::vector<std::string>& extraHosts) {
    auto job = std::make_unique<CrashUploadJob>();
    job->crashFile = crashPath;
    job->hangFile = hangPath;
    // The exact texts stay in the job so that removeIfUnchanged can tell a file written since from
    // the one sent.
    job->crashText = platform::readWholeFile(job->crashFile);
    job->hangText = platform::readWholeFile(job->hangFile);
    if (job->crashText.empty() && job->hangText.empty()) return;
    job->report = buildReport(job->crashText, job->hangText, logTail, loadDeviceId());
    logTail.clear();  // it travels in the job now
    job->host = host;
    job->port = port;
    job->extraHosts = extraHosts;
    job->makeLink = g_linkMaker;
    job->done = std::make_shared<UploadDone>();
    // Copied out first because job is moved into the thread. g_upload is set only once the thread
    // has started, so finish never waits for one that did not.
    std::shared_ptr<UploadDone> done = job->done;
    try {
        platform::startThread(uploadThread, std::move(job)).detach();
        g_upload = std::move(done);
    } catch (const std::system_error&) {
        crashLog("[crash] the report upload could not be started: kept for the next start");
    }
}

void finish() {
    // Moving the pointer out makes a second call return at once. After one second the detached
    // thread is left running, and its own reference keeps the shared state alive.
    std::shared_ptr<UploadDone> done = std::move(g_upload);
    if (!done) return;
    std::unique_lock<std::mutex> hold(done->lock);
    done->changed.wait_for(hold, std::chrono::milliseconds(1000), [&] { return done->finished; });
}

}  // namespace kovrane::CrashReport
