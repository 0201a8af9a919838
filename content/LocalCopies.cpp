/*
 * Checks content names, turns them into local paths, and writes and judges the copies found there.
 * A copy's modification time carries the server's time: writeFileAtomic stamps it and isCurrent
 * compares it with the listing, so anything else that touches a file must preserve it. The catalog
 * is shared between threads, and the functions here hold its lock only around set and map lookups,
 * not around file calls.
 */
#include "content/LocalCopies.h"

#include "content/Content.h"
#include "content/Module.h"
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrane::phone {

std::mutex catalogMutex;

Catalog& catalog() {
    static Catalog* c = new Catalog;  // never destroyed: threads may still ask at exit
    return *c;
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name == "." || name == "..") return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up pass instead of counting as negative and below
    // 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// Empty segments fail isPlainName, so "/a", "a/" and "a//b" are refused, as is "a/../b".
bool isSafePath(std::string_view name) {
    if (name.empty() || name.size() > 1024) return false;
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) return isPlainName(name.substr(start));
        if (!isPlainName(name.substr(start, end - start))) return false;
        start = end + 1;
    }
}

// The one content-name check of the client is the same rule.
bool isSafeContentName(const std::string& name) { return isSafePath(name); }

bool isFontName(std::string_view name) { return name.substr(0, 6) == "fonts/"; }

// "a/b/c.png" gives ("a/b", "c.png"), and a name without a slash gets an empty folder; joinName
// reverses both.
std::pair<std::string, std::string> splitName(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {std::string(), name};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

std::string joinName(const std::string& folder, const std::string& file) {
    return folder.empty() ? file : folder + "/" + file;
}

std::string contentPath(const std::string& name) { return contentFolder() + "/" + name; }

// out is left untouched on false. Times are whole seconds, matching what setFileTimes writes.
bool fileInfo(const std::string& path, FileInfo& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.size = static_cast<int64_t>(st.st_size);
    out.modified = static_cast<int64_t>(st.st_mtim.tv_sec);
    out.accessed = static_cast<int64_t>(st.st_atim.tv_sec);
    return true;
}

void setFileTimes(const std::string& path, int64_t accessTime, int64_t modificationTime) {
    struct timespec times[2] {};
    times[0].tv_sec = static_cast<time_t>(accessTime);
    times[1].tv_sec = static_cast<time_t>(modificationTime);
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool writeFileAtomic(const std::string& path, const void* bytes, size_t length, int64_t modificationTime) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) platform::makeDirectories(path.substr(0, slash));
    // Each write has a ".part" file of its own, so two threads (or two programs)
    // bringing the same file never write into one temporary file; a name in the
    // way is skipped, never written through.
    std::string part;
    int fd = platform::createTemporaryFile(path, ".part", 0644, part);
    if (fd < 0) return false;
    bool ok = platform::writeAll(fd, std::string_view(static_cast<const char*>(bytes), length));
    // close runs even after a failed write, and its own failure counts too, since a write error
    // may only show up there.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(part.c_str());
        return false;
    }
    // A time that can't be set doesn't make the write fail.
    if (modificationTime > 0) setFileTimes(path, static_cast<int64_t>(std::time(nullptr)), modificationTime);
    return true;
}

// Size and time must match the listing exactly; an older listing time also means not current.
// Otherwise a copy passes if keptCopies holds its present size and time, so a kept file that has
// changed since no longer counts.
bool isCurrent(const std::string& localPath, const ListingEntry& entry) {
    FileInfo info;
    if (!fileInfo(localPath, info)) return false;
    if (info.size == entry.size && info.modified == entry.time) return true;
    std::lock_guard<std::mutex> lock(catalogMutex);
    auto& kept = catalog().keptCopies;
    auto it = kept.find(localPath);
    return it != kept.end() && it->second.first == info.size && it->second.second == info.modified;
}

bool isGoneFromServer(const std::string& name) {
    std::lock_guard<std::mutex> lock(catalogMutex);
    return catalog().goneNames.count(name) > 0;
}

void markUsed(const std::string& name, const std::string& localPath) {
    {
        std::lock_guard<std::mutex> lock(catalogMutex);
        // Only the first use of a name in a run gets past here, which saves the file calls on
        // later ones.
        if (!catalog().usedNames.insert(name).second) return;
    }
    FileInfo info;
    // Only the access time moves to now; a new modification time would make isCurrent reject the
    // copy.
    if (fileInfo(localPath, info)) setFileTimes(localPath, static_cast<int64_t>(std::time(nullptr)), info.modified);
}

}  // namespace kovrane::phone
