#include "content/Content.h"

#include "core/BuildConfig.h"
#include "core/Log.h"
#include "platform/Files.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Until content delivery is built, content is whatever the storage folder holds.
namespace kovrane::phone {
namespace {
std::atomic<bool> g_quit{false};
std::mutex g_statsLock;
Stats g_stats;
std::string g_storage;
}  // namespace

static std::string chooseStorageFolder() {
    if (const char* env = std::getenv("TORVANEX_STORE"); env && *env) return env;
    if (const char* env = std::getenv("LOCALAPPDATA"); env && *env) return std::string(env) + "/Torvanex";
    if (char* pref = SDL_GetPrefPath("Farrowind", "TorvanexStore")) {
        std::string path(pref);
        SDL_free(pref);
        return path;
    }
    return {};
}

void startPc(std::string& host, uint16_t& port, std::string& contentFolder,
             std::vector<std::string>& assetRoots) {
    std::string folder = chooseStorageFolder();
    if (!folder.empty() && platform::makeDirectories(folder) && platform::changeDirectory(folder))
        g_storage = platform::currentDirectory();
    host = build::gameHost;
    port = build::gamePort;
    contentFolder = g_storage.empty() ? "." : g_storage;
    assetRoots = {contentFolder};
}

bool quitRequested() { return g_quit.load(); }

void pcWindowSize(int& width, int& height) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return;
    int fromW = width, fromH = height;
    // Fit the 19.5:9 shape into 85 % of the usable area.
    int w = area.w * 85 / 100, h = area.h * 85 / 100;
    if (w * 9 > h * 19) w = h * 19 / 9; else h = w * 9 / 19;
    if (w < 320 || h < 240) return;
    width = w;
    height = h;
    logf("PC window: screen scale %d %%%s, work area %d x %d: %d x %d (from %d x %d)", 100, "",
         area.w, area.h, width, height, fromW, fromH);
}

Stats takeStats() {
    std::lock_guard<std::mutex> lock(g_statsLock);
    return g_stats;
}

bool isSafeContentName(const std::string& name) {
    if (name.empty() || name.size() > 1024) return false;
    if (name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        start = end + 1;
    }
    return true;
}

std::string localFile(const std::string& name) {
    if (!isSafeContentName(name)) return {};
    std::string path = (g_storage.empty() ? std::string(".") : g_storage) + "/" + name;
    return platform::fileExists(path) ? path : std::string();
}

bool hasFile(const std::string& name) { return !localFile(name).empty(); }
bool requestFile(const std::string& name) { return localFile(name).empty(); }
void warmListNote(const std::string&) {}
void warmListSave() {}
bool remoteContentOn() { return true; }
const std::string& storageFolder() { return g_storage; }

}  // namespace kovrane::phone
