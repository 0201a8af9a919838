// The update check of the start-up worker: the signed list from the content
// server, then, for a newer build, the player's question on the first screen,
// the download and the hand-over to the main thread that replaces the program.
#include "content/Http.h"
#include "content/Module.h"
#include "content/Update.h"
#include "core/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kovrane::phone {

namespace {

// Waits in short steps so that the first screen's quit is seen at once; false then.
bool waitOrQuit(uint32_t ms) {
    // For 120 ms the steps are 50, 50 and 20. The check after the loop catches a quit during the
    // last step, and also one that came before a wait of 0 ms.
    while (ms > 0) {
        if (cancelRequested()) return false;
        uint32_t step = std::min<uint32_t>(ms, 50);
        clock::delay(step);
        ms -= step;
    }
    return !cancelRequested();
}

}  // namespace

int32_t contentFetch(const std::string& path, std::string& body, uint64_t maxBytes, const std::string& extra) {
    ContentAnswer answer;
    int status = contentGet(path, answer, static_cast<int64_t>(maxBytes), extra);
    body = std::move(answer.body);
    return status;
}

uint32_t retryDelayMs(int n, std::mt19937& random) {
    // Try 1 has a base of 2000 ms and draws 1500 to 2500; try 4 has 16000 and draws 12000 to
    // 20000. From try 5 on the base is 32000 cut to 30000, so the draw can reach 37500 and the
    // last line cuts it to 30000. Holding the shift at 4 keeps it in range for large n.
    int k = std::max(n - 1, 0);
    uint32_t base = std::min<uint32_t>(2000u << std::min(k, 4), 30000);
    std::uniform_int_distribution<uint32_t> draw(base * 3 / 4, base * 5 / 4);
    return std::min<uint32_t>(draw(random), 30000);
}

bool retryDelay(int n) {
    // One generator per thread, seeded at its first use, so no lock is needed.
    thread_local std::mt19937 random{std::random_device{}()};
    return waitOrQuit(retryDelayMs(n, random));
}

UpdateCheck fetchUpdateList(const UpdateFetch& fetch) {
    UpdateCheck check;
    // The folder is empty until loadKeptUpdateList(storageFolder) has run, so that call must come
    // before the check.
    if (!hasPublishingKey() || updater().folder.empty()) {
        check.error = "no publishing key in this app";
        return check;
    }
    std::string body;
    int status = fetch("/update/manifest.txt", body, updateListMaxBytes, "");
    // Only a missing answer, 429 and 503 are tried again; other statuses are final. The first
    // request counts as a try, so at most three more follow. A quit during the wait leaves the
    // loop with the last status.
    for (int tries = 1; (status < 1 || status == 429 || status == 503) && tries < updateListTries; ++tries) {
        updateLog("the update list did not come (%d): try %d of %d", status, tries + 1, updateListTries);
        if (!retryDelay(tries)) break;
        status = fetch("/update/manifest.txt", body, updateListMaxBytes, "");
    }
    if (status < 0) {
        check.error = "the server is not reached";
        return check;
    }
    check.reached = true;
    if (status != 200) {
        check.error = "no list on the server (" + std::to_string(status) + ")";
        return check;
    }
    if (!parseUpdateList(body, check.list, check.error)) {
        updateLog("the server's list is NOT used: %s", check.error.c_str());
        return check;
    }
    if (!takeUpdateList(fetch, body, check.list, check.newFiles, check.error)) return check;
    // The server has nothing newer than this build, so program files downloaded earlier are of no
    // more use.
    if (pcEntry(check.list).build <= appBuild) removeAppDownloads();
    check.ok = true;
    return check;
}

void updateWork(Progress& progress) { updateWork(progress, contentFetch); }

void updateWork(Progress& progress, const UpdateFetch& fetch) {
    UpdateCheck check = fetchUpdateList(fetch);
    const AppEntry pc = pcEntry(check.list);
    // A list without a "pc" entry gives build 0 and ends here too. The ok test matters because a
    // refused list can still hold some fields.
    if (!check.ok || pc.build <= appBuild || cancelRequested()) return;

    // With appBuild 46, a min of 47 forces the update, while a min of 46 leaves the player the
    // choice.
    const bool mustUpdate = pc.min > appBuild;
    log("update: app build %d is on the server (this app: %d%s); the in-app updater: %s", pc.build, appBuild,
        mustUpdate ? ", must update" : "", "yes");
    const std::string label = pc.name.empty() ? "0.1." + std::to_string(pc.build) : pc.name;
    std::snprintf(progress.text, sizeof progress.text, "0.1.%d  >  %s    %.1f MB", appBuild, label.c_str(),
                  static_cast<double>(pc.size) / 1048576.0);
    const char* answer = std::getenv("TORVANEX_UPDATE");
    const bool autoTake = answer && std::strcmp(answer, "yes") == 0;

    int q = mustUpdate ? questionUpdateRequired : questionUpdateOffered;
    while (true) {
        progress.bytesTotal = pc.size;
        progress.bytesDone = 0;
        // The variable answers only the first question. After a failure q is one of the failed
        // questions, so the player is asked and the loop cannot retry for ever by itself.
        if (autoTake && (q == questionUpdateOffered || q == questionUpdateRequired)) {
            log("update: TORVANEX_UPDATE=yes - taken without asking");
        } else {
            progress.question = q;
            // The first screen answers by replacing the code; a quit of the screen counts as "not now".
            while (progress.question.load() == q && !cancelRequested()) clock::delay(50);
            // Any code but answerGoOn is a refusal, including q itself when the wait ended through
            // a quit. A required update then stops the program; an offered one clears the byte
            // counts and lets start-up go on.
            if (progress.question.load() != answerGoOn) {
                log("update: %s", mustUpdate ? "refused - this build must update: the app ends"
                                             : "later (asked again at the next start)");
                if (mustUpdate) {
                    progress.quit = 1;
                    progress.state = stateStopped;
                }
                progress.bytesTotal = 0;
                progress.bytesDone = 0;
                return;
            }
        }
        progress.state = stateUpdating;
        std::string path, error;
        int result = downloadAppFile(fetch, check.list, progress, path, error);
        if (cancelRequested()) return;
        if (result != 0) {
            progress.failCode = result == 1 ? 100 : 101;
        } else {
            // The file, its hash and its size are stored before the state changes, because the
            // state is what hands them over to the main thread. The answer is zeroed first as
            // well: one left from an earlier round would end the wait below at once.
            progress.appFile = path;
            progress.appSha256 = pc.sha256;
            progress.appSize = pc.size;
            progress.installAnswer = 0;
            progress.state = stateInstalling;
            while (progress.installAnswer.load() == 0 && !cancelRequested()) clock::delay(100);
            if (progress.installAnswer.load() == 2) {
                progress.quit = 1;
                progress.state = stateStopped;
                return;
            }
            if (progress.installAnswer.load() == 0) return;  // the player closed the first screen
        }
        log("update: not installed (code %d%s%s)", progress.failCode.load(), error.empty() ? "" : ": ",
            error.c_str());
        // The next round shows the failed form of the question and, if the player goes on,
        // downloads again with the counters reset.
        progress.state = stateChecking;
        q = mustUpdate ? questionRequiredFailed : questionOfferedFailed;
    }
}

}  // namespace kovrane::phone
