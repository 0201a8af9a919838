#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrane::platform {

long long fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? noFile : unreadable;
    if (!S_ISREG(st.st_mode)) return unreadable;
    return static_cast<long long>(st.st_size);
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
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1)) + suffix;
}

int createTemporaryFile(const std::string& path, const char* suffix, unsigned mode, std::string& name) {
    // A name in the way (left by a crash, or planted) is skipped, never written through.
    for (int attempt = 0; attempt < 4; ++attempt) {
        name = temporaryName(path, suffix);
        int fd = createNewFile(name, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeFileAtomic(const std::string& path, std::string_view data, unsigned mode) {
    std::string tmp;
    int fd = createTemporaryFile(path, ".tmp", mode, tmp);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data);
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
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, ec) && !ec;
}

bool makeDirectories(const std::string& path) {
    // Most calls find the folder there already: one look, nothing made.
    if (isDirectory(path)) return true;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return isDirectory(path);
}

std::string currentDirectory() {
    char buf[1024];
    if (::getcwd(buf, sizeof buf) == nullptr) return ".";
    return buf;
}

bool changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

}  // namespace kovrane::platform
