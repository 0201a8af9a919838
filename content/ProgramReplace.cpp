// Replacing the running program with the checked new build, on the main thread
// while the first screen is up, and removing the set-aside file at the next start.
#include "content/Update.h"
#include "content/UpdatedData.h"
#include "core/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kovrane::phone {

namespace {

std::atomic<int32_t> g_installState{0};
std::atomic<int32_t> g_installCode{0};

bool fail(int32_t code) {
    g_installCode = code;
    g_installState = installFailed;
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// Copies from into a new file beside to with the given mode and renames it over
// to. 0, or the error number.
int copyInPlace(const std::string& from, const std::string& to, mode_t mode) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    std::string temp;
    int out = platform::createTemporaryFile(to, ".new", mode, temp);
    if (out < 0) {
        int e = errno;
        ::close(in);
        return e;
    }
    int err = 0;
    char buffer[65536];
    while (err == 0) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        if (!platform::writeAll(out, std::string_view(buffer, static_cast<size_t>(n)))) err = errno ? errno : EIO;
    }
    // The creation mode passed the umask; the program's own bits are the old file's.
    if (err == 0 && ::fchmod(out, mode) != 0) err = errno;
    if (err == 0 && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && err == 0) err = errno;
    ::close(in);
    if (err == 0 && ::rename(temp.c_str(), to.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(temp.c_str());
    return err;
}

}  // namespace

bool replaceProgram(const std::string& appFile, const std::string& sha256, int64_t size) {
    const std::string exe = platform::programPath();
    if (exe.empty()) return fail(codeNoProgramPath);
    const std::string old = exe + ".old";
    ::unlink(old.c_str());
    struct stat st {};
    mode_t mode = ::stat(exe.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
    if (::rename(exe.c_str(), old.c_str()) != 0) {
        unsigned long e = static_cast<unsigned long>(errno);
        updateLog("the program's file could not be set aside (error %lu): not updated", e);
        return fail(codeNotSetAside);
    }
    if (int e = copyInPlace(appFile, exe, mode); e != 0) {
        ::rename(old.c_str(), exe.c_str());
        updateLog("the new program could not be put in place (error %lu): the old one stays",
                  static_cast<unsigned long>(e));
        return fail(codeNotPutInPlace);
    }
    // What starts must be what was checked: the file could have changed since the download's check.
    int64_t held = 0;
    if (fileSha256(exe, held) != sha256 || held != size) {
        ::rename(old.c_str(), exe.c_str());
        updateLog("the new program could not be put in place (not the file that was checked): the old one stays");
        return fail(codeNotPutInPlace);
    }
    std::vector<std::string> args = platform::commandLine();
    if (args.empty()) args.push_back(exe);
    if (int e = platform::startProgram(exe, args, folderOf(exe), {"TORVANEX_UPDATE"}); e != 0) {
        updateLog("the new program is in place but did not start (error %lu): it starts the next time",
                  static_cast<unsigned long>(e));
        return fail(codeNotStarted);
    }
    removeAppDownloads();
    updateLog("the new program is in place and started: this one ends");
    g_installState = installStarted;
    return false;
}

int installState(int& code) {
    code = g_installCode.load();
    return g_installState.load();
}

void removeReplacedProgram() {
    const std::string exe = platform::programPath();
    if (exe.empty()) return;
    const std::string old = exe + ".old";
    struct stat st {};
    if (::lstat(old.c_str(), &st) != 0) return;
    for (int i = 0; i < 10; ++i) {
        if (::lstat(old.c_str(), &st) != 0) break;
        if (::unlink(old.c_str()) == 0) break;
        clock::delay(200);
    }
    updateLog("the replaced program's file: %s",
              ::lstat(old.c_str(), &st) == 0 ? "still there (removed at the next start)" : "removed");
}

void resetProgramUpdate() {
    g_installState = 0;
    g_installCode = 0;
    setAppCdnOff(false);
}

}  // namespace kovrane::phone
