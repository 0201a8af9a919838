/*
 * Gives a fuzz target its own storage folder, points the content module and the world readers at
 * it, and turns fuzz inputs into files there. setUpStorage keeps the folder's path in g_folder for
 * the exit handler, and the other helpers find their files through phone::contentPath, so it runs
 * before them. Failed checks and failed writes end in fail, which aborts so that the fuzzer
 * records the input.
 */
#include "fuzz/FuzzSupport.h"

#include "assets/Assets.h"
#include "content/Content.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/Startup.h"
#include "core/Log.h"
#include "platform/Files.h"
#include "world/ContentFiles.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kovrane::fuzz {

namespace {
std::string g_folder;
size_t g_inputs = 0;

void removeFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}
}  // namespace

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
    std::abort();
}

std::string setUpStorage(const char* target) {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    std::error_code error;
    const char* base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/kovrane-" + target + "-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern must be writable and holds the real path
    // only afterwards.
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: storage folder");
        std::abort();
    }
    g_folder = pattern;
    std::atexit(removeFolder);
    phone::StartSettings s;
    s.host = "127.0.0.1";
    s.contentPort = 1;  // nothing listens there
    s.storageFolder = g_folder;
    s.assetsFolder = g_folder + "/assets";
    phone::setUp(s);
    return g_folder;
}

void serveContentToWorld() {
    // Static, because useContentSource gets its address and the object must outlive this call.
    static worldfiles::ContentSource source;
    source.remote = true;  // so the readers also ask for what they would bring
    source.exists = [](const std::string& n) { return platform::fileExists(phone::contentPath(n)); };
    source.available = [](const std::string&) { return true; };
    source.resolvePath = [](const std::string& n) {
        std::string path = phone::contentPath(n);
        return platform::fileExists(path) ? path : std::string();
    };
    source.prefetchFiles = [](const std::vector<std::string>&) {};
    worldfiles::useContentSource(&source);
}

Assets& setUpWorldStorage(const char* target) {
    setUpStorage(target);
    serveContentToWorld();
    return *new Assets;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("writing a fuzz input file", __FILE__, __LINE__);
}

size_t writeInputAs(const char* const* files, size_t count, const uint8_t* data, size_t size) {
    // Wraps any byte to a valid index: 7 with 3 files picks 1. count must not be zero.
    const size_t chosen = data[0] % count;
    // Clears what earlier inputs left, so a result depends on this input alone.
    for (size_t i = 0; i < count; ++i) std::remove(phone::contentPath(files[i]).c_str());
    writeFile(phone::contentPath(files[chosen]), std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return chosen;
}

void countInput() {
    if (++g_inputs % 4096 == 0) rotateLog();
}

}  // namespace kovrane::fuzz
