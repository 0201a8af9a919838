// Bringing the new program file: 1 MiB ranged pieces appended to a ".part"
// file that survives an interrupted run, from the CDN while it serves them
// right, else from the content server, then the size and SHA-256 check.
#include "content/Https.h"
#include "content/Module.h"
#include "content/Update.h"
#include "content/UpdatedData.h"
#include "platform/Files.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace kovrane::phone {

namespace {

std::atomic<bool> g_appCdnOff{false};

namespace fs = std::filesystem;

// Leaves only the file, its ".part" and its ".sha" in the folder; a sub-folder goes only when empty.
void clearOthers(const std::string& dir, const std::string& file) {
    std::error_code ec;
    // Paths are gathered first and removed afterwards, because whether a directory iterator
    // notices changes made during the walk is unspecified.
    std::vector<fs::path> others;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name != file && name != file + ".part" && name != file + ".sha") others.push_back(it->path());
    }
    for (const fs::path& p : others) fs::remove(p, ec);
}

bool appendPiece(const std::string& part, const std::string& piece) {
    FILE* f = std::fopen(part.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here after
    // fwrite reported success.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace

std::string appCdnUrl(const std::string& name) {
    std::string base = module().appCdnBase;
    if (g_appCdnOff || base.rfind("https://", 0) != 0 || base.size() <= 8) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + name;
}

bool appCdnOff() { return g_appCdnOff; }
void setAppCdnOff(bool off) { g_appCdnOff = off; }

void removeAppDownloads() {
    // With an empty folder the path would become "/apk" at the root of the file system, and
    // remove_all would work there.
    if (updater().folder.empty()) return;
    std::error_code ec;
    fs::remove_all(updater().folder + "/apk", ec);
}

// Returns 0 with path set, 1 when the link was lost after repeated tries, or 2 for any other end;
// error is set for both 1 and 2. After a lost link or a stop the ".part" and ".sha" stay, so a
// later call goes on from there.
int downloadAppFile(const UpdateFetch& fetch, const UpdateList& list, Progress& progress, std::string& path,
                    std::string& error) {
    const AppEntry pc = pcEntry(list);
    const int64_t S = pc.size;
    const std::string& F = pc.file;
    const std::string& H = pc.sha256;
    // Checked before the name becomes part of a path or the size steers the loop. The upper limit
    // is 100 MiB.
    if (pc.build < 1 || !isPlainFileName(F, 64) || !endsWith(F, ".exe") || S < 1 || S > 104857600 ||
        !isSha256Hex(H) || updater().folder.empty()) {
        error = "no app in the list";
        return 2;
    }
    const std::string dir = updater().folder + "/apk";
    platform::makeDirectories(dir);
    const std::string file = dir + "/" + F, part = file + ".part", tag = file + ".sha";
    clearOthers(dir, F);

    int64_t size = 0;
    if (fileSha256(file, size) == H && size == S) {
        progress.bytesDone = S;
        path = file;
        return 0;
    }
    platform::deleteFile(file);
    // A ".part" counts only while it is being built toward this very file.
    if (readFileLimited(tag, 100) != H) {
        // The old part goes before the new hash is written. In the other order, a stop in between
        // would leave foreign bytes vouched for by the new tag.
        platform::deleteFile(part);
        writeFileSafely(tag, H);
    }
    long long held = platform::fileSize(part);
    // A part of exactly S bytes is kept: the loop is skipped and only the final check remains.
    if (held < 0 || held > S) {
        platform::deleteFile(part);
        held = 0;
    }
    progress.bytesDone = held;

    const std::string url = appCdnUrl(F);
    bool useCdn = !url.empty();
    if (useCdn) updateLog("the app file %s: from the CDN", F.c_str());
    bool fromCdn = false;
    int fails = 0;
    while (held < S) {
        // The player closed the first screen: no more pieces.
        if (cancelRequested()) {
            error = "stopped";
            return 2;
        }
        // Range ends are inclusive, hence the minus one. With 1 MiB pieces and S = 2621440 the
        // requests are 0-1048575, 1048576-2097151 and 2097152-2621439, the last one wanting 524288
        // bytes.
        const int64_t last = std::min<int64_t>(held + appPieceBytes, S) - 1;
        const int64_t want = last - held + 1;
        std::string piece;
        bool have = false;
        if (useCdn) {
            ContentAnswer a = httpsGet(url, 8388608, held, last, 10000, 20000, "");
            // Only a 206 of the exact length may be appended; a 200 would carry the file from its
            // beginning. One miss drops the CDN for the rest of this call, without touching
            // g_appCdnOff.
            if (a.status == 206 && static_cast<int64_t>(a.body.size()) == want) {
                piece = std::move(a.body);
                fromCdn = have = true;
            } else {
                updateLog("the CDN did not give a piece of %s (%d): the rest from the content server", F.c_str(),
                          a.status);
                useCdn = false;
            }
        }
        while (!have) {
            const std::string range = "Range: bytes=" + std::to_string(held) + "-" + std::to_string(last) + "\r\n";
            int status = fetch("/update/" + F, piece, 1052672, range);
            // These answers will not improve by retrying: a 200 ignored the range, 404 has no file
            // and 416 has no such range.
            if (status == 200 || status == 404 || status == 416) {
                error = "the server does not have that file (" + std::to_string(status) + ")";
                platform::deleteFile(part);
                return 2;
            }
            if (status == 206) {
                if (static_cast<int64_t>(piece.size()) != want) {
                    error = "the server's file is not the size the list names";
                    platform::deleteFile(part);
                    platform::deleteFile(tag);
                    progress.bytesDone = 0;
                    return 2;
                }
                have = true;
                break;
            }
            // Counts failures in a row for one piece, since it returns to zero after each append.
            if (++fails >= appPieceTries) {
                error = "the link was lost";
                return 1;
            }
            updateLog("a piece of %s did not come (%d): try %d of %d", F.c_str(), status, fails + 1, appPieceTries);
            if (!retryDelay(fails)) {
                error = "stopped";
                return 2;
            }
        }
        // A failed append may leave some of the piece behind. The next call takes its offset from
        // the file's real size, so it continues after those bytes.
        if (!appendPiece(part, piece)) {
            error = "the storage is full";
            return 2;
        }
        held += want;
        progress.bytesDone = held;
        fails = 0;
    }

    size = 0;
    // Hashes the whole file from disk, so pieces kept from an earlier run are covered as well.
    if (fileSha256(part, size) != H || size != S) {
        platform::deleteFile(part);
        platform::deleteFile(tag);
        progress.bytesDone = 0;
        if (fromCdn) {
            g_appCdnOff = true;
            updateLog("(parts of it came from the CDN: the next try takes all of it from the content server)");
        }
        error = "not the file the list names (changed on the way, or on the server)";
        updateLog("the app file %s is NOT used: %s", F.c_str(), error.c_str());
        return 2;
    }
    // The final name is given only after the check. If the move fails, part and tag remain, and
    // the next call goes straight to checking.
    if (!platform::moveFile(part, file)) {
        error = "the storage refused the file";
        return 2;
    }
    platform::deleteFile(tag);
    path = file;
    updateLog("the app file %s is here whole (%lld bytes, checked)", F.c_str(), static_cast<long long>(S));
    return 0;
}

}  // namespace kovrane::phone
