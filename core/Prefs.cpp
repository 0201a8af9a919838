/*
 * Finds the per-user folder, carries files over from an older one and writes preference files
 * whole. prefsPath does the lookup under a mutex and keeps the result in g_folder for later calls.
 * It runs migratePrefs only when SDL supplied the folder, not when the environment did.
 * writePrefsFile uses none of that shared state and works on the path it is given.
 */
#include "core/Prefs.h"

#include "platform/Files.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrane {
namespace {
// Guards the two values below. It is not recursive, so code that runs inside prefsPath must not
// call prefsPath again.
std::mutex g_lock;
std::string g_folder;
bool g_tidied = false;
}  // namespace

void migratePrefs(const std::string& folder) {
    if (folder.empty()) return;
    char s = folder.back();
    std::string newTail = std::string("Farrowind") + s + "Torvanex" + s;
    // The older path is built by replacing this tail, so a folder that ends otherwise is left
    // alone. /p/Farrowind/Torvanex/ leads to /p/KovraneRemake/Kovrane/.
    if (folder.size() < newTail.size() || folder.compare(folder.size() - newTail.size(), newTail.size(), newTail) != 0)
        return;
    std::string old = folder.substr(0, folder.size() - newTail.size()) + "KovraneRemake" + s + "Kovrane" + s;
    if (!platform::isDirectory(old)) return;
    for (const char* name : {"options.txt", "last_login.txt", "psi_slots.txt", "used_up.txt", "device_id.txt",
                             "link_keys.txt"}) {
        std::string from = old + name, to = folder + name;
        // A file already in the new folder wins, so a later run cannot put old settings over newer
        // ones.
        if (!platform::fileExists(from) || platform::fileExists(to)) continue;
        if (platform::copyFileIfMissing(from, to) && std::string(name) == "link_keys.txt")
            ::chmod(to.c_str(), 0600);  // key material stays the owner's
    }
}

bool writePrefsFile(const std::string& path, std::string_view text) {
    const auto writable = [](const std::string& p, const struct stat& st) {
        return (st.st_mode & 0222) != 0 && ::access(p.c_str(), W_OK) == 0;
    };
    const size_t slash = path.rfind('/');
    // The slash is kept, so a file directly under the root gives "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !writable(folder, st)) return false;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || !writable(path, st))) return false;
    // A replaced file keeps its permission bits: one at 0600 stays 0600.
    return platform::writeFileAtomic(path, text, exists ? (st.st_mode & 0777) : 0644);
}

std::string prefsPath(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_folder.empty()) {
        if (const char* env = std::getenv("KOVRANE_PREFS"); env && *env) {
            g_folder = env;
            // A folder given without its trailing separator still means that folder.
            if (g_folder.back() != '/') g_folder.push_back('/');
            // A folder named there but not made yet is made, so the files can land.
            platform::makeDirectories(g_folder);
        }
    }
    if (g_folder.empty()) {
        if (char* pref = SDL_GetPrefPath("Farrowind", "Torvanex")) {
            g_folder = pref;
            SDL_free(pref);
            migratePrefs(g_folder);
        }
    }
    if (!g_folder.empty() && !g_tidied) {
        g_tidied = true;
        // Left by a client that stopped mid-write; a running one's are still being written.
        platform::removeStaleTemporaryFiles(g_folder, ".tmp");
    }
    // With no folder found this is the bare name, relative to the working directory, and the next
    // call looks again.
    return g_folder + name;
}

void resetPrefsFolderForTest() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_folder.clear();
    g_tidied = false;
}

}  // namespace kovrane
