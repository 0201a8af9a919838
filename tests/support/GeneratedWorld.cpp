#include "support/GeneratedWorld.h"

#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

std::string hex(uint64_t v, int digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return std::string(text + 16 - digits);
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Beside the test program, unless the temporary folder the tests' own folders are made in is on
// another file system: hard links do not cross file systems.
const fs::path& cacheRoot() {
    static const fs::path root = [] {
        std::error_code ec;
        const fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
        const fs::path temp = fs::temp_directory_path(ec);
        struct stat a {}, b {};
        const bool apart = ::stat(here.c_str(), &a) != 0 || ::stat(temp.c_str(), &b) != 0 || a.st_dev != b.st_dev;
        return apart ? temp / ("kovrane-worlds-" + hex(fnv1a(here.string()), 16)) : here / "generated-worlds";
    }();
    return root;
}

// The generator as built: a rebuilt one makes its worlds anew, and so does another manifest's form.
std::string generatorStamp() {
    struct stat st {};
    ::stat(KOVRANE_CONTENTGEN, &st);
    return hex(fnv1a("manifest 2 " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec)),
               8);
}

// One world: <root>/world-<generator>-<switches>/ holds tree/ (the generator's output) and manifest.
// The folder comes whole by a rename, so a manifest there means the world is ready.
struct World {
    std::vector<std::string> switches;
    fs::path folder;
    std::string tree;
    bool failed = false;
    std::string failure;   // the generator's exit code and output
    bool checked = false;  // found whole once in this process
    fs::path manifest() const { return folder / "manifest"; }
    fs::path lockFile() const { return fs::path(folder.string() + ".lock"); }
};

std::mutex worldsLock;

World& worldFor(const std::vector<std::string>& switches) {
    static std::map<std::vector<std::string>, World> worlds;
    auto [it, fresh] = worlds.try_emplace(switches);
    World& w = it->second;
    if (fresh) {
        std::string joined;
        for (const std::string& s : switches) joined += s + '\n';
        w.switches = switches;
        w.folder = cacheRoot() / ("world-" + generatorStamp() + "-" + hex(fnv1a(joined), 8));
        w.tree = (w.folder / "tree").string();
    }
    return w;
}

// flock() on a world's lock file: one process makes or mends the world (LOCK_EX) while the others wait;
// copies are taken under LOCK_SH. The descriptor is closed on exec, so no child keeps the lock.
struct FileLock {
    int fd = -1;
    FileLock(const fs::path& path, int how) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            while (::flock(fd, how) != 0 && errno == EINTR) {
            }
    }
    ~FileLock() {
        if (fd >= 0) ::close(fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
};

// Every folder ("name/") and other entry of the tree with what writing into it in place changes: its
// size, modification time and mode. Sorted, so a folder comes before what it holds. The time in whole
// seconds, as the client and the servers read it: the client marks a file it uses by setting its times
// again (in every link of it), to the same second.
std::string manifestOf(const std::string& tree) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string();
        const std::string name = path.substr(tree.size() + 1);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) lines.push_back(name + "/");
        else
            lines.push_back(name + "\t" + std::to_string(st.st_size) + "\t" + std::to_string(st.st_mtim.tv_sec) + "\t" +
                            std::to_string(st.st_mode & 07777));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the generator into a folder of its own and renames it into place. Under the world's LOCK_EX.
bool generate(World& w) {
    std::error_code ec;
    // Worlds of an older generator and what a killed run left behind go first: each is 200 MB.
    const std::string current = w.folder.filename().string().substr(0, 15);  // "world-" and the generator
    const std::string mine = w.folder.filename().string();
    for (const auto& entry : fs::directory_iterator(cacheRoot(), ec)) {
        const std::string name = entry.path().filename().string();
        const bool older = name.rfind("world-", 0) == 0 && name.rfind(current, 0) != 0;
        const bool leftOver = name.rfind(mine + ".tmp-", 0) == 0 || name.rfind(mine + ".old-", 0) == 0;
        if (older || leftOver) fs::remove_all(entry.path(), ec);
    }
    const fs::path made = w.folder.string() + ".tmp-" + std::to_string(::getpid());
    fs::create_directories(made / "tree", ec);
    std::vector<std::string> args{KOVRANE_CONTENTGEN, (made / "tree").string()};
    args.insert(args.end(), w.switches.begin(), w.switches.end());
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runProgram(args, {}, made.string(), 120);
    if (run.exitCode != 0) {
        w.failed = true;
        w.failure = "the content generator ended with " + std::to_string(run.exitCode) + ":\n" + run.output;
        fs::remove_all(made, ec);
        return false;
    }
    std::ofstream(made / "manifest", std::ios::binary) << manifestOf((made / "tree").string());
    fs::rename(made, w.folder, ec);
    if (ec) {
        w.failed = true;
        w.failure = "the generated world could not be put in place: " + ec.message();
        fs::remove_all(made, ec);
        return false;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "[generated world] %s made in %.1f s\n", w.folder.c_str(), seconds);
    return true;
}

// Made by this process or another; waits while another makes it.
bool ensureMade(World& w) {
    if (w.failed) return false;
    std::error_code ec;
    if (fs::exists(w.manifest(), ec)) return true;
    fs::create_directories(cacheRoot(), ec);
    FileLock lock(w.lockFile(), LOCK_EX);
    if (fs::exists(w.manifest(), ec)) return true;
    return generate(w);
}

// What differs between two manifests, a few lines of each side.
std::string differences(const std::string& want, const std::string& now) {
    std::vector<std::string> a = linesOf(want), b = linesOf(now), gone, came;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(came));
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(gone.size(), 5); ++i) out += "  made:  " + gone[i] + "\n";
    for (size_t i = 0; i < std::min<size_t>(came.size(), 5); ++i) out += "  found: " + came[i] + "\n";
    return out;
}

// Runs use() under LOCK_SH with the manifest's lines once the world is as it was made. A world found
// changed (a test wrote into it, or through a hard link into it) fails the test and is made anew.
template <class Use>
bool whileWhole(World& w, Use use) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureMade(w)) {
            ADD_FAILURE() << w.failure;
            return false;
        }
        std::string want, now;
        {
            FileLock lock(w.lockFile(), LOCK_SH);
            want = readAll(w.manifest());
            now = manifestOf(w.tree);
            if (want == now) return use(linesOf(want));
        }
        ADD_FAILURE() << "the generated world " << w.tree
                      << " was changed after it was made: a test wrote into it, or in place into a hard link "
                         "of it (name such files in copyGeneratedWorld's ownCopies); it is made again\n"
                      << differences(want, now);
        FileLock lock(w.lockFile(), LOCK_EX);
        std::error_code ec;
        if (manifestOf(w.tree) == readAll(w.manifest())) continue;  // another process made it anew
        const fs::path away = w.folder.string() + ".old-" + std::to_string(::getpid());
        fs::rename(w.folder, away, ec);
        fs::remove_all(away, ec);
        if (!generate(w)) {
            ADD_FAILURE() << w.failure;
            return false;
        }
    }
    return false;
}

// A copy of the file of its own, with the file's time and mode, in place of a hard link.
bool copyOwn(const std::string& from, const std::string& to) {
    struct stat st {};
    std::error_code ec;
    if (::stat(from.c_str(), &st) != 0 || !fs::copy_file(from, to, ec) || ec) return false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0 && ::chmod(to.c_str(), st.st_mode & 07777) == 0;
}

}  // namespace

const std::string& generatedWorld(const std::vector<std::string>& switches) {
    static const std::string none;
    std::lock_guard<std::mutex> held(worldsLock);
    World& w = worldFor(switches);
    if (!w.checked) w.checked = whileWhole(w, [](const std::vector<std::string>&) { return true; });
    return w.checked ? w.tree : none;
}

bool copyGeneratedWorld(const std::string& folder, const std::vector<std::string>& switches,
                        const std::vector<std::string>& ownCopies) {
    std::lock_guard<std::mutex> held(worldsLock);
    World& w = worldFor(switches);
    return whileWhole(w, [&](const std::vector<std::string>& lines) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        size_t owned = 0;
        for (const std::string& line : lines) {
            const std::string to = folder + "/" + line.substr(0, line.find('\t'));
            if (line.back() == '/') {
                fs::create_directory(to, ec);
                continue;
            }
            const std::string name = line.substr(0, line.find('\t'));
            const std::string from = w.tree + "/" + name;
            const bool own = std::find(ownCopies.begin(), ownCopies.end(), name) != ownCopies.end();
            owned += own;
            if (::access(to.c_str(), F_OK) == 0) continue;  // the test's own
            // Across file systems (a folder not under the temporary folder) only a copy will do.
            const bool ok = own ? copyOwn(from, to)
                                : ::link(from.c_str(), to.c_str()) == 0 || (errno == EXDEV && copyOwn(from, to));
            if (!ok) {
                ADD_FAILURE() << "cannot put " << from << " at " << to << ": " << std::strerror(errno);
                return false;
            }
        }
        if (owned != ownCopies.size()) {
            ADD_FAILURE() << "a file named to be copied is not in the generated world";
            return false;
        }
        return true;
    });
}

}  // namespace kovrane::test
