/*
 * Wraps POSIX file calls and hands file failures back as return values. Whole-file replacement
 * runs from createTemporaryFile through writeAll, fsync and close to a rename; canWriteIn takes
 * similar steps but deletes its file. Both get their names from temporaryName, whose process id
 * later lets removeStaleTemporaryFiles tell leftovers of dead processes from files still being
 * written. The name format is thus shared by writer and cleaner, and must change in both together.
 */
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrane::platform {

long long fileSize(const std::string& path) {
    struct stat st {};
    // ENOTDIR means a parent in the path is not a folder, so nothing can exist there; other
    // errors, such as a folder without search permission, leave the question open and give
    // unreadable.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? noFile : unreadable;
    if (!S_ISREG(st.st_mode)) return unreadable;
    return static_cast<long long>(st.st_size);
}

FileStamp fileStamp(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readWholeFile(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    return true;
}

int createNewFile(const std::string& path, unsigned mode) {
    for (;;) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

std::string temporaryName(const std::string& path, const char* suffix) {
    static std::atomic<uint64_t> count{0};
    // fetch_add hands each thread its own number: for a.txt in process 812, the first call with
    // .tmp gives a.txt.812-0.tmp.
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1)) + suffix;
}

int createTemporaryFile(const std::string& path, const char* suffix, unsigned mode, std::string& name) {
    // A name in the way (left by a crash, or planted) is skipped, never written through.
    for (int attempt = 0; attempt < 4; ++attempt) {
        name = temporaryName(path, suffix);
        int fd = createNewFile(name, mode);
        // Another name helps just when this one is taken; a missing folder would fail again, so
        // that error returns at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeFileAtomic(const std::string& path, std::string_view data, unsigned mode) {
    std::string tmp;
    int fd = createTemporaryFile(path, ".tmp", mode, tmp);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data);
    // Flushed before the rename, so that path does not come to name a file whose bytes never
    // reached the disk. With ok on the right, fsync and close still run after a failed write.
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool canWriteIn(const std::string& folder) {
    std::string probe = temporaryName(folder + "/.write-probe", ".tmp");
    int fd = createNewFile(probe, 0600);
    if (fd < 0) return false;
    // A full disk may still give a name; it refuses the bytes or their flush.
    std::string bytes(4096, '\0');
    bool ok = writeAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    ok = (::unlink(probe.c_str()) == 0) && ok;
    return ok;
}

bool appendFile(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data);
    return (::close(fd) == 0) && ok;
}

bool moveFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool deleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool copyFileIfMissing(const std::string& from, const std::string& to) {
    std::error_code ec;
    // copy_file returns false without an error when it skips, so a target already there gives
    // false, just as a failed copy does.
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, ec) && !ec;
}

bool makeDirectories(const std::string& path) {
    // Most calls find the folder there already: one look, nothing made.
    if (isDirectory(path)) return true;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The second look decides, so a folder another process made meanwhile counts as success.
    return isDirectory(path);
}

std::string currentDirectory() {
    char buf[1024];
    if (::getcwd(buf, sizeof buf) == nullptr) return ".";
    return buf;
}

bool changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

namespace {

// The process id of a temporaryName: the digits between the last "." and the "-" before the count, or -1.
long temporaryNameProcess(std::string_view name, std::string_view suffix) {
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) return -1;
    name.remove_suffix(suffix.size());
    const size_t dash = name.rfind('-');
    // Searching back from the dash passes over dots in the file's own name: a.txt.812-3.tmp loses
    // its suffix, then splits into 812 and 3.
    const size_t dot = name.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0) return -1;
    const std::string_view pid = name.substr(dot + 1, dash - dot - 1), count = name.substr(dash + 1);
    const auto digits = [](std::string_view d) {
        // Eighteen digits fit a 64-bit long, so stol below cannot throw on overflow there.
        return !d.empty() && d.size() <= 18 && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pid) || !digits(count)) return -1;
    return std::stol(std::string(pid));
}

}  // namespace

int removeStaleTemporaryFiles(const std::string& folder, const char* suffix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = temporaryNameProcess(entry->d_name, suffix);
        if (pid <= 0 || pid == ::getpid()) continue;
        // Only a process that is surely gone: one of another user answers EPERM and keeps its file.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = base + entry->d_name;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Each FileLock opens the path anew, and flock ties the lock to that opening, so a second one on
// the same path in the same thread waits forever while the first lives.
FileLock::FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd_);
        // Makes held() false and keeps the destructor from closing a number that may by then
        // belong to another file.
        fd_ = -1;
        return;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

}  // namespace kovrane::platform
