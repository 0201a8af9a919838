// The content start-up worker: indexes, the update check, the data pack, the
// start folders, the data files and the warm list, the disk check, and four
// download threads.
#include "content/ArtArchive.h"
#include "content/DataPack.h"
#include "content/Http.h"
#include "content/Index.h"
#include "content/Module.h"
#include "content/PictureCdn.h"
#include "content/StartSet.h"
#include "content/StartupWork.h"
#include "content/StoreTrim.h"
#include "content/Update.h"
#include "core/Clock.h"
#include "platform/Thread.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace kovrane::phone {

// Each folder here must have a listing: one that planFolder cannot list ends the start as failed.
// Keep the bound equal to the number of names, as a shorter list would leave null pointers at its
// end, from which no std::string can be built.
const char* const startFolders[29] = {
    "Data", "ui", "ui/hpbar", "ui/number", "ui/cursor", "ui_new/mobile", "ui_new/fx", "ui_new/fx/aura_sun",
    "ui_new/fx/aura_moon", "ui_new/kit3", "ui_new/kit2026", "ui_new/kit2026/hud", "ui_new/kitA2026",
    "ui_new/kitA2026/hud", "ui_new/kitA2026/fx", "ui_new/kitA2026/light", "ui_new/kitA2026/map", "ui_new/guild",
    "ui_new/server", "ui_new/upgrade", "ui_new/daily", "ui_new/rune", "ui_cut", "psi_round", "psi", "items", "fx",
    "ui_res/nRes/Face800", "ui_res/nRes/skill"};
// Only the folders of these names must be listed. A name absent from its folder's listing is
// passed over in planFolder without an error.
const char* const startDataFiles[6] = {"items.json",        "say_zh.json",        "looks/looks.json",
                                       "looks/timing.json", "fx/mob_stride.json", "sounds/sounds.json"};

namespace {
// Set only after a successful open, so a failed one is tried again by the next startupWork, while
// later attempts do not reopen an archive already open.
std::atomic<bool> g_archiveOpened{false};

std::mutex g_diskLock;
DiskSpaceQuery g_diskQuery;

bool queryDiskSpace(const std::string& folder, int64_t& available) {
    {
        std::lock_guard<std::mutex> lock(g_diskLock);
        // The query runs with the lock held, so setDiskSpaceQuery cannot replace it in the middle
        // of a call. The query must therefore not call setDiskSpaceQuery itself.
        if (g_diskQuery) return g_diskQuery(folder, available);
    }
    std::error_code ec;
    auto info = std::filesystem::space(folder, ec);
    if (ec) return false;
    available = static_cast<int64_t>(info.available);
    return true;
}

// Sets the question and waits for the first screen's answer.
int32_t ask(Progress& progress, int32_t question) {
    // The answer overwrites the question in the same field, so the wait ends at the first
    // different value. Answer numbers must stay distinct from question numbers, or the reply would
    // look like no reply.
    progress.question.store(question);
    while (progress.question.load() == question) clock::delay(50);
    return progress.question.load();
}

// Plans each folder of the names, by folder in byte order.
void planNames(PlanContext& context, const std::vector<std::string>& names, bool packsAllowed, bool mustList,
               bool& failed, std::string& unlisted) {
    // Grouping gives one planFolder call for each folder, however scattered its names are, so its
    // files can share one job.
    std::map<std::string, std::vector<std::string>> byFolder;
    for (const std::string& name : names) {
        auto [folder, file] = splitName(name);
        byFolder[folder].push_back(file);
    }
    for (const auto& [folder, files] : byFolder) {
        // Leaves failed untouched: a cancel is no missing listing, and startupWork looks for it by
        // itself later.
        if (cancelRequested()) return;
        if (!planFolder(context, folder, &files, packsAllowed) && mustList) {
            failed = true;
            unlisted = folder;
            return;
        }
    }
}

void runDownloads(std::vector<DownloadJob>& jobs, Progress& progress) {
    // Largest first, so that a big job does not start last while the other threads have run out of
    // work. With jobs of 8, 2, 2, 2 and 2 MB at equal speed, the last 2 MB fit in while the 8 MB
    // one runs.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const DownloadJob& a, const DownloadJob& b) { return a.bytes > b.bytes; });
    // The shared counter hands each job index to one thread. Threads hold references to it and to
    // jobs, so both must outlive the joins below and jobs must not change until then.
    std::atomic<int64_t> claim{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        try {
            threads.push_back(platform::startThread(batchWorker, std::ref(claim), std::cref(jobs), std::ref(progress)));
        } catch (const std::system_error&) {
            break;  // fewer threads share the work; this one takes part below
        }
    }
    // This thread downloads only when no helper started; otherwise it just waits.
    if (threads.empty()) batchWorker(claim, jobs, progress);
    for (std::thread& t : threads) t.join();
}
}  // namespace

void setDiskSpaceQuery(DiskSpaceQuery query) {
    std::lock_guard<std::mutex> lock(g_diskLock);
    g_diskQuery = std::move(query);
}

// Makes the next full edition start open and check the archive again.
void forgetArchive() { g_archiveOpened = false; }

std::vector<std::string> warmListNames(std::string_view text) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = trimSpace(text.substr(pos, end - pos));
        // A last line without a newline still counts: end is then the text's size and pos lands
        // one past it, which ends the loop.
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // Names become paths under the content folder, so unsafe ones are dropped here. Duplicates
        // may stay, as planFolder takes each name once.
        if (isSafePath(line) && !isFontName(line)) names.push_back(std::move(line));
    }
    return names;
}

// Keeps 200 MiB free beyond the download: 300 MiB to bring needs 500 MiB available, and anything
// less asks. With nothing to bring there is no question, even on a full disk.
bool storageQuestionNeeded(int64_t available, int64_t bytesTotal) {
    return bytesTotal > 0 && available < bytesTotal + 209715200;
}

void startupWork(Progress& progress) {
    if (fullEdition()) {
        if (!g_archiveOpened) {
            if (!openArtArchive()) {
                static constexpr char why[] = "Installed artwork missing or invalid";
                log("%s", why);
                static_assert(sizeof why <= sizeof progress.stopText);
                // The text is plain memory, so it must be complete before the atomic state store
                // below publishes it to the polling screen.
                std::memcpy(progress.stopText, why, sizeof why);
                progress.quit = 1;
                progress.state = stateStopped;
                return;
            }
            g_archiveOpened = true;
        }
        log("Full edition: installed artwork catalog verified; all game art is served locally");
        if (progress.firstAttempt) {
            progress.state = stateTidying;
            progress.trimmedMb = trimPictureStore();
            progress.state = stateChecking;
        }
        updateWork(progress);
        if (progress.quit) return;
        // A stop set during updateWork must not be overwritten with done.
        if (progress.state != stateStopped) progress.state = stateDone;
        return;
    }

    if (progress.firstAttempt) {
        progress.state = stateTidying;
        progress.trimmedMb = trimPictureStore();
        progress.state = stateChecking;
    }

    if (!currentIndex()) {
        CdnIndexPtr fresh;
        // A list that got no answer is asked once more only after a connection that closed before any
        // byte: a silent or trickling CDN would cost its deadline twice.
        bool askAgain = true;
        if (!currentCdnIndex()) {
            NoAnswer failure = NoAnswer::none;
            fresh = loadCdnIndex(&failure);
            if (fresh) pin() = loadCdnPin();
            askAgain = worthAskingAgain(failure);
        }
        setCurrentIndex(loadIndex(fresh));
        // A list already fetched is used without another request. The second load happens only
        // when the first gave none and its failure was worth a retry.
        if (currentIndex() && !currentCdnIndex() && (fresh || askAgain))
            setCurrentCdnIndex(fresh ? fresh : loadCdnIndex());
    }
    noteIndexHeld(currentIndex() != nullptr);

    updateWork(progress);
    if (progress.quit) return;
    if (cancelRequested()) {
        progress.state = stateStopped;
        return;
    }

    // Runs before planning, so that files the pack wrote are already current and stay out of the
    // jobs and the byte total.
    if (currentIndex() && dataPackNeeded()) {
        int64_t received = 0;
        // A pack that did not come, or came unusable, has had its own line.
        if (int written = loadDataPack(received); written >= 0)
            log("data pack: %d files written (%lld KB came)", written, static_cast<long long>(received / 1024));
    }

    // One context serves all three planning rounds: its planned set keeps a file named in several
    // of them from being fetched or counted twice.
    PlanContext context(progress);
    for (const char* folder : startFolders) {
        if (cancelRequested()) {
            progress.state = stateStopped;
            return;
        }
        if (!planFolder(context, folder, nullptr, true)) {
            log("start failed: no listing of the folder \"%s\"", folder);
            progress.state = stateFailed;
            return;
        }
    }
    bool failed = false;
    std::string unlisted;
    planNames(context, std::vector<std::string>(std::begin(startDataFiles), std::end(startDataFiles)), false, true,
              failed, unlisted);
    if (failed) {
        log("start failed: no listing of the folder \"%s\"", unlisted.c_str());
        progress.state = stateFailed;
        return;
    }

    std::string text = readWholeFile(module().storageFolder + "/warm.txt");
    const char* source = "warm.txt";
    if (text.empty()) {
        std::string body;
        if (contentBody("/startlist", body, 4194304)) {
            text = std::move(body);
            source = "the server's start list";
        }
    }
    std::vector<std::string> warm = warmListNames(text);
    int64_t before = progress.bytesTotal.load();
    // Warm names are optional: a folder without a listing is skipped and the start goes on.
    planNames(context, warm, true, false, failed, unlisted);
    log("loading screen: %zu pictures from %s, %lld KB of them to bring", warm.size(), source,
        static_cast<long long>((progress.bytesTotal.load() - before) / 1024));
    // Also catches a cancel that made planNames return early, before the user is asked anything.
    if (cancelRequested()) {
        progress.state = stateStopped;
        return;
    }

    int64_t available = 0;
    if (!queryDiskSpace(module().storageFolder, available)) {
        // Unknown free space asks no question and does not hold up the download.
        progress.freeMb = -1;
    } else {
        progress.freeMb = available / 1048576;
        if (storageQuestionNeeded(available, progress.bytesTotal.load()) && ask(progress, questionStorage) != answerGoOn) {
            progress.state = stateStopped;
            return;
        }
    }

    progress.state = stateDownloading;
    runDownloads(context.jobs, progress);
    if (cancelRequested()) {
        progress.state = stateStopped;
        return;
    }
    // The bar counts what was tried; the log says what is on disk now.
    StoredBytes outcome = storedBytes(context.jobs);
    log("start set: %lld bytes in %zu jobs brought in", static_cast<long long>(outcome.stored), context.jobs.size());
    if (outcome.missing > 0)
        log("start set: %lld bytes did not come; they are asked for when needed",
            static_cast<long long>(outcome.missing));
    // Reached even when some files did not come; only a missing required listing sets the failed
    // state here.
    progress.state = stateDone;
}

}  // namespace kovrane::phone
