// Updated data files: brought only when their size or SHA-256 differ from the
// list's, written through ".tmp" and a rename, and handed to the running game
// from a map that is swapped whole, so a reader sees the old set or the new one.
#include "content/UpdatedData.h"

#include "core/Sha256.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kovrane::phone {

namespace fs = std::filesystem;

namespace {

// Guards updatedDataFiles. The mutex is not recursive, so code that holds it must not call
// updatedDataFile or updatedDataFileCount, which lock it themselves.
std::mutex& updateLock() {
    static auto* lock = new std::mutex;  // never destroyed, like the rest of the updater's state
    return *lock;
}

// Maps a data file's name to its local path. The reference comes back without a lock, so a caller
// takes updateLock first and keeps it while using the map.
std::unordered_map<std::string, std::string>& updatedDataFiles() {
    static auto* files = new std::unordered_map<std::string, std::string>;
    return *files;
}

std::string updateDataFolder() { return updater().folder + "/data"; }
std::string updateLocalCopy(const UpdateDataEntry& entry) { return updateDataFolder() + "/" + entry.path; }

// fileSha256 fills size before the right side of && compares it. A file that cannot be opened
// hashes to empty text, which matches no SHA-256, so it counts as not whole.
bool isWholeCopy(const std::string& path, const UpdateDataEntry& entry) {
    int64_t size = 0;
    return fileSha256(path, size) == entry.sha256 && size == entry.size;
}

std::string answerSha256(const std::string& body) {
    Sha256 state;
    state.update(body.data(), body.size());
    return sha256Hex(state);
}

}  // namespace

std::string updatedDataFile(const std::string& name) {
    std::lock_guard<std::mutex> lock(updateLock());
    auto it = updatedDataFiles().find(name);
    return it == updatedDataFiles().end() ? std::string() : it->second;
}

size_t updatedDataFileCount() {
    std::lock_guard<std::mutex> lock(updateLock());
    return updatedDataFiles().size();
}

// Builds the new map from what is on the disk: an entry goes in only when its local copy has the
// listed size and hash. The hashing is done before the lock is taken, so readers wait only for the
// swap.
void UpdateList::findWholeDataFiles(const UpdateList& list) {
    std::unordered_map<std::string, std::string> whole;
    for (const UpdateDataEntry& entry : list.data) {
        std::string local = updateLocalCopy(entry);
        if (isWholeCopy(local, entry)) whole[entry.path] = std::move(local);
    }
    std::lock_guard<std::mutex> lock(updateLock());
    // whole now holds the old map. It was declared before the lock, so it is freed after the lock
    // is released.
    updatedDataFiles().swap(whole);
}

std::string fileSha256(const std::string& path, int64_t& size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    Sha256 state;
    int64_t read = 0;
    std::vector<char> block(65536);
    for (;;) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0) break;
        state.update(block.data(), got);
        read += static_cast<int64_t>(got);
    }
    std::fclose(file);
    size = read;
    return sha256Hex(state);
}

bool writeFileSafely(const std::string& path, std::string_view bytes) {
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = platform::writeAll(fd, bytes);
    // close stands first so that it runs even after a failed write, and its own error counts as a
    // failure too. Up to here path itself is untouched.
    if (::close(fd) != 0 || !written) return false;
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(path.c_str());
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

uint32_t bringDataFiles(const UpdateFetch& fetch, const UpdateList& list) {
    uint32_t newFiles = 0;
    for (const UpdateDataEntry& entry : list.data) {
        const std::string local = updateLocalCopy(entry);
        if (isWholeCopy(local, entry)) continue;
        std::string body;
        const int32_t status =
            fetch ? fetch("/update/data/" + entry.path, body, static_cast<uint64_t>(entry.size) + 16, "") : -1;
        // The length is compared first, so an answer of the wrong size is not hashed. A write that
        // fails is not counted.
        if (status == 200 && static_cast<int64_t>(body.size()) == entry.size && answerSha256(body) == entry.sha256) {
            if (writeFileSafely(local, body)) ++newFiles;
            continue;
        }
        // The local copy is missing or has already failed isWholeCopy, so no whole copy is lost. A
        // missing fetch function also lands here, as status -1.
        platform::deleteFile(local);
        updateLog("data file %s NOT taken (%s): the app's own is used", entry.path.c_str(),
                  status == 200 ? "not the bytes the list names" : "not on the server");
    }
    return newFiles;
}

void pruneDataFiles(const UpdateList& list) {
    std::unordered_set<std::string> named;
    for (const UpdateDataEntry& entry : list.data) named.insert(entry.path);
    std::error_code error;
    // Both the root and the files are resolved before they are compared, or a symbolic link on the
    // way to the folder would make named files look stray. An error here ends the call with
    // nothing deleted.
    const fs::path root = fs::weakly_canonical(updateDataFolder(), error);
    if (error) return;
    // Files are gathered first and deleted after the walk, because removing entries could disturb
    // the iterator. A .tmp file left by writeFileSafely is gathered too unless the list names it.
    std::vector<fs::path> stray;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code kind;
        if (!walk->is_regular_file(kind)) continue;
        std::error_code canonical;
        const fs::path full = fs::weakly_canonical(walk->path(), canonical);
        const std::string relative = canonical ? std::string() : full.lexically_relative(root).generic_string();
        if (relative.empty() || !named.count(relative)) stray.push_back(walk->path());
    }
    for (const fs::path& file : stray) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

bool takeUpdateList(const UpdateFetch& fetch, const std::string& fetched, UpdateList& list, uint32_t& newFiles,
                    std::string& error) {
    UpdaterState& state = updater();
    newFiles = 0;
    // Without the updater's folder the data paths would land at the root.
    if (state.folder.empty()) {
        list = UpdateList{};
        error = "no publishing key in this app";
        return false;
    }
    // Only a lower serial is refused. With 7 in use, 6 is turned away, while 7 passes again and so
    // can replace missing or damaged files.
    if (list.serial < state.serialInUse) {
        error = "older than the list here (" + std::to_string(list.serial) + " < " +
                std::to_string(state.serialInUse) + ")";
        updateLog("the server's list is NOT used: %s", error.c_str());
        list = UpdateList{};
        return false;
    }
    newFiles = bringDataFiles(fetch, list);
    pruneDataFiles(list);
    const std::string keptPath = state.folder + "/manifest.txt";
    if (list.serial > state.serialInUse || readFileLimited(keptPath, updateListMaxBytes) != fetched)
        writeFileSafely(keptPath, fetched);
    state.serialInUse = list.serial;
    // Runs after the writing and pruning, since the map is made from the files on the disk, and
    // before the log line, which counts its entries.
    UpdateList::findWholeDataFiles(list);
    updateLog("list %lld: %zu of %zu data files in use (%u new), app build %d on the server",
              static_cast<long long>(list.serial), updatedDataFileCount(), list.data.size(), newFiles, list.pc.build);
    return true;
}

}  // namespace kovrane::phone
