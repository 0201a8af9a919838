/*
 * Keeps the picture store on disk within a size limit and writes down which pictures a map needs
 * early on. The trim walks the content folder, adds up file sizes and, above the upper limit,
 * deletes files by oldest access time until the lower limit is met; start set files count towards
 * the total but are not offered for deletion. The warm list works apart from that: one call opens
 * a recording, later calls add names to it, and the save closes it and writes warm.txt. Those
 * calls share a single record guarded by its own mutex.
 */
#include "content/StoreTrim.h"

#include "content/Content.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/StartupWork.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kovrane::phone {

namespace {

constexpr int64_t mib = 1048576;

struct Candidate {
    std::string path;
    int64_t size = 0;
    int64_t accessed = 0;
};

struct WarmList {
    std::mutex lock;
    bool recording = false;
    uint32_t map = 0;
    NameSet names;
};
WarmList& warm() {
    // Allocated once and not freed, so a thread still noting names while the program exits does
    // not meet a destroyed mutex.
    static auto* w = new WarmList;
    return *w;
}

}  // namespace

bool isStartSetFile(const std::string& name) {
    for (const char* file : startDataFiles)
        if (name == file) return true;
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) return false;
    // The folder must match in full: with "a/b" as a start folder, "a/b/c.png" belongs to the set
    // but "a/b/d/c.png" does not.
    std::string_view folder(name.data(), slash);
    for (const char* start : startFolders)
        if (folder == start) return true;
    return false;
}

int trimPictureStore() {
    namespace fs = std::filesystem;
    const std::string root = contentFolder();
    int64_t total = 0;
    std::vector<Candidate> candidates;
    std::error_code ec;
    fs::recursive_directory_iterator walk(fs::path(root), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        std::error_code typeError;
        if (!walk->is_regular_file(typeError) || walk->is_symlink(typeError)) continue;
        std::string path = walk->path().string();
        std::replace(path.begin(), path.end(), '\\', '/');
        FileInfo info;
        if (!fileInfo(path, info)) continue;
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".part") == 0) {
            ::unlink(path.c_str());  // a write that never finished
            continue;
        }
        total += info.size;
        std::string name = path.size() > root.size() + 1 ? path.substr(root.size() + 1) : path;
        if (!isStartSetFile(name)) candidates.push_back({std::move(path), info.size, info.accessed});
    }
    // The gap between the two limits avoids a trim at each start: a 1600 MiB store goes down to
    // about 1024 MiB and may then grow by 512 MiB before files are deleted again.
    if (total <= storeTrimAbove) {
        log("picture store %lld MB (keeps up to %lld MB)", static_cast<long long>(total / mib),
            static_cast<long long>(storeTrimAbove / mib));
        return 0;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.accessed < b.accessed; });
    int64_t removed = 0;
    int count = 0;
    for (const Candidate& c : candidates) {
        // Tested before each deletion, so the last file may take the store a little below the
        // target. A file that cannot be deleted is not counted, and the loop goes on to the next
        // oldest.
        if (total - removed <= storeTrimTo) break;
        if (::unlink(c.path.c_str()) != 0) continue;
        removed += c.size;
        ++count;
    }
    log("picture store %lld MB: %d least lately used files removed (%lld MB), %lld MB left",
        static_cast<long long>(total / mib), count, static_cast<long long>(removed / mib),
        static_cast<long long>((total - removed) / mib));
    return static_cast<int>(removed / mib);
}

void warmListStart(uint32_t map) {
    if (fullEdition() || !remoteContentOn()) return;
    WarmList& w = warm();
    std::lock_guard<std::mutex> hold(w.lock);
    w.recording = true;
    w.map = map;
    w.names.clear();
}

void warmListNote(const std::string& name) {
    WarmList& w = warm();
    // A '#' starts a comment in the written list, so a name holding one is left out.
    if (name.empty() || name.find('#') != std::string::npos || isFontName(name)) return;
    std::lock_guard<std::mutex> hold(w.lock);
    if (w.recording && w.names.size() < warmListLimit) w.names.insert(name);
}

void warmListSave() {
    WarmList& w = warm();
    std::vector<std::string> names;
    uint32_t map = 0;
    {
        // The names are copied under the lock, so that sorting and writing the file do not hold up
        // warmListNote. Clearing the flag makes a second save return without writing.
        std::lock_guard<std::mutex> hold(w.lock);
        if (!w.recording) return;
        w.recording = false;
        names.assign(w.names.begin(), w.names.end());
        map = w.map;
    }
    std::sort(names.begin(), names.end());
    std::string text = "# the pictures the world drew in its first minute (map " + std::to_string(map) +
                       "); the next start's loading screen brings them\n";
    for (const std::string& name : names) text += name + "\n";
    writeFileAtomic(storageFolder() + "/warm.txt", text.data(), text.size(), 0);
    log("warm list: %zu pictures of map %u kept for the next start", names.size(), map);
}

}  // namespace kovrane::phone
