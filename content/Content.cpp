/*
 * Brings the content module up and holds its run-wide state. startPc picks and enters the storage
 * folder, gathers the server, CDN and key settings, and passes them to start, which calls setUp to
 * fill ModuleState and then shows the first screen. Later code reads the folders and the edition
 * through small accessors on that shared state. Quit, cancel and remote content are atomics beside
 * it, so threads can read them without a lock. resetRun drops what a run has gathered but leaves
 * the folders and the remote switch as they are.
 */
#include "content/Content.h"

#include "content/FirstScreen.h"
#include "content/Http.h"
#include "content/Https.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/LoadingKit.h"
#include "content/Module.h"
#include "content/OnDemand.h"  // on-demand fetching
#include "content/PictureCdn.h"
#include "content/StartSet.h"
#include "content/Startup.h"
#include "content/StartupWork.h"
#include "content/Update.h"
#include "content/UpdateList.h"
#include "core/BuildConfig.h"
#include "core/Log.h"
#include "platform/Files.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kovrane::phone {

namespace {
std::atomic<uint8_t> g_quit{0};
std::atomic<bool> g_cancel{false};
std::atomic<bool> g_remote{false};
}  // namespace

ModuleState& module() {
    static ModuleState* state = new ModuleState;  // never destroyed: detached threads may read it at exit
    return *state;
}

const std::string& storageFolder() { return module().storageFolder; }
const std::string& contentFolder() { return module().contentFolder; }
const std::string& assetsFolder() { return module().assetsFolder; }
bool fullEdition() { return module().fullEdition; }
// Compares with the thread that called setUp, so the answer means something only once setUp has
// run.
bool onGameLoopThread() { return std::this_thread::get_id() == module().gameLoopThread; }
void setRemoteContent(bool on) { g_remote = on; }
bool remoteContentOn() { return g_remote.load(); }
void requestCancel() { g_cancel = true; }
bool cancelRequested() { return g_cancel.load(); }
bool quitRequested() { return g_quit.load() != 0; }
void setQuitFlag() { g_quit = 1; }

// Writes each message twice, to SDL's log and through logLine. The finished text goes to SDL as an
// argument of "%s", so a percent sign in a file name is not read as a format again.
void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformatCut(512, format, args);
    va_end(args);
    SDL_Log("[content] %s", text.c_str());
    logLine("[content] " + text);
}

std::string readWholeFile(const std::string& path) { return platform::readWholeFile(path); }

// The catalog is swapped under its mutex, and that lock is let go before the other parts are
// reset. The cancel and quit flags are cleared last, so an earlier cancel stays visible to other
// threads while the rest is being dropped.
void resetRun() {
    {
        std::lock_guard<std::mutex> lock(catalogMutex);
        catalog() = Catalog();
    }
    forgetListings();
    setCurrentIndex(nullptr);
    setCurrentCdnIndex(nullptr);
    resetPictureCdn();  // picture CDN: offers, statistics, switch-off
    pin() = CdnPin();
    resetBatches();
    resetHoldOff();
    resetStats();
    forgetArchive();
    resetOnDemand();  // on-demand fetching
    resetProgramUpdate();
    g_cancel = false;
    g_quit = 0;
}

// Tries the explicit setting, then the local application data folder, then SDL's preference
// folder; a variable that is set but empty counts as not set. An empty result means no folder was
// found, and startPc then refuses to start.
std::string chooseStorageFolder() {
    if (const char* env = std::getenv("TORVANEX_STORE"); env && *env) return env;
    if (const char* env = std::getenv("LOCALAPPDATA"); env && *env) return std::string(env) + "/Torvanex";
    if (char* pref = SDL_GetPrefPath("Farrowind", "Torvanex")) {
        // SDL ends this path with a separator, so the name is appended directly. The string
        // belongs to the caller and is released with SDL_free.
        std::string path = std::string(pref) + "store";
        SDL_free(pref);
        return path;
    }
    return {};
}

// Accepts 32 to 64 lower-case hex digits. Upper-case digits are refused, not converted.
bool isValidAppKey(const std::string& key) {
    if (key.size() < 32 || key.size() > 64) return false;
    return key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The environment wins over appkey.txt even when its value is malformed: the file is not tried
// then and the result is empty. An empty key means going on without one, not a failure.
std::string readAppKey(const std::string& programFolder) {
    std::string key;
    if (const char* env = std::getenv("TORVANEX_APP_KEY"); env && *env) key = env;
    else key = trimSpace(platform::readWholeFile(programFolder + "appkey.txt"));
    return isValidAppKey(key) ? key : std::string();
}

std::string setUp(const StartSettings& settings) {
    ModuleState& m = module();
    // Whichever thread runs setUp becomes the game loop's thread for onGameLoopThread, so this
    // must be called from that thread.
    m.gameLoopThread = std::this_thread::get_id();
    setRemoteContent(true);
    m.storageFolder = settings.storageFolder;
    m.contentFolder = settings.storageFolder + "/content";
    m.assetsFolder = settings.assetsFolder;
    FileInfo idFile;
    // Only whether the id file is found counts here; its text is not read at this point. The full
    // edition gets a content folder of its own, so the two editions' copies do not mix. The choice
    // has to come before makeDirectories, which creates the folder finally picked.
    m.fullEdition = fileInfo(settings.assetsFolder + "/full-content.id", idFile);
    if (m.fullEdition) m.contentFolder = settings.storageFolder + "/full-art-40";
    loadKeptUpdateList(m.storageFolder);
    platform::makeDirectories(m.contentFolder);
    setContentServer({settings.host}, settings.contentPort, settings.appKey);
    setLoadingBackground(settings.assetsFolder + "/loading/loading_bg.jpg");
    // Says only whether there is an app key, never the key itself, and passes the storage path
    // through folderForLog instead of printing it raw.
    log("-remote: content from %s:%d%s, storage %s", settings.host.c_str(), settings.contentPort,
        settings.appKey.empty() ? "" : " with the app key",
        folderForLog(settings.storageFolder, homeFolder(), "<storage folder>").c_str());
    return m.contentFolder;
}

// setUp comes before firstScreen because it sets the folders, the content server and the loading
// background. The asset folder list is replaced, not extended.
void start(const StartSettings& settings, std::string& contentFolderOut, std::vector<std::string>& assetFoldersOut) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    contentFolderOut = setUp(settings);
    assetFoldersOut.assign(1, settings.assetsFolder);
    // The size at scale 1, which pcWindowSize may enlarge for the display before the first screen
    // opens.
    int width = 1140, height = 540;
    pcWindowSize(width, height);
    firstScreen(width, height);
    setLoadingBackground(settings.assetsFolder + "/loading/loading_bg.jpg");
}

// The order matters: the storage folder becomes the working folder first, the settings are
// collected next, and start runs last. host and port are filled before start, so the caller has
// them whatever happens on the first screen.
void startPc(std::string& host, uint16_t& port, std::string& contentFolderOut,
             std::vector<std::string>& assetRoots) {
    std::string programFolder;
    if (char* base = SDL_GetBasePath()) {
        programFolder = base;
        SDL_free(base);
    }
    std::string folder = chooseStorageFolder();
    // Without a storage folder of its own the program would write under the
    // root folder or wherever it was started: it refuses to start instead. A
    // folder that takes no files (read-only, or a full disk) is refused too,
    // before anything is brought into it.
    if (folder.empty() || !platform::makeDirectories(folder) || !platform::changeDirectory(folder) ||
        !platform::canWriteIn(".")) {
        // An empty name is the one case where no folder was found at all; the other failures share
        // one reason, and the text then names the folder.
        const char* why = folder.empty() ? "no storage folder could be found"
                                         : "the storage folder cannot be made, entered or written to";
        std::string text = std::string("Torvanex cannot start: ") + why + (folder.empty() ? "" : " (" + folder + ")") +
                           ". Set TORVANEX_STORE to a folder the program may write to.";
        // Reported on both stderr and in a message box, since a player who started the program
        // from the desktop sees no console.
        std::fprintf(stderr, "%s\n", text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Torvanex", text.c_str(), nullptr);
        std::exit(1);
    }
    removeReplacedProgram();

    StartSettings settings;
    settings.host = build::contentHost;
    settings.contentPort = build::contentPort;
    // The local test world runs its content server on a port of its choosing.
    if (const char* env = std::getenv("TORVANEX_TEST_CONTENT_PORT"); env && *env) {
        char* end = nullptr;
        long p = std::strtol(env, &end, 10);
        // Takes the value only when the whole text is a number from 1 to 65535. "8080x" and
        // "70000" are ignored and the build's port stays.
        if (*end == '\0' && p > 0 && p < 65536) settings.contentPort = static_cast<uint16_t>(p);
    }
    settings.appKey = readAppKey(programFolder);
    // HTTPS CDN: the bases of the build; the local test world runs its CDN on a port of its
    // choosing and has its certificates made by a CA of its own, trusted in place of the
    // system's (the checks stay on).
    module().cdnBase = build::cdnBase;
    module().pictureBase = build::pictureBase;
    if (const char* env = std::getenv("TORVANEX_TEST_CDN_PORT"); env && *env) {
        char* end = nullptr;
        long p = std::strtol(env, &end, 10);
        if (*end == '\0' && p > 0 && p < 65536)
            module().cdnBase = module().pictureBase = "https://127.0.0.1:" + std::to_string(p);
    }
    module().appCdnBase = build::appCdnBase;
    if (module().cdnBase != build::cdnBase) module().appCdnBase = module().cdnBase + "/app";
    if (const char* env = std::getenv("TORVANEX_TEST_CA_FILE"); env && *env) setHttpsCaFile(env);
    // Works only after changeDirectory above: the working folder is the storage folder by now.
    settings.storageFolder = platform::currentDirectory();  // absolute, so later paths do not depend on it
    settings.assetsFolder = programFolder + "assets";
    host = build::gameHost;
    port = build::gamePort;

    start(settings, contentFolderOut, assetRoots);
    const std::string home = homeFolder();
    log("the PC build for players: game port %d, content port %d%s, program %s, storage %s", port,
        settings.contentPort, settings.appKey.empty() ? "" : " with the app key",
        folderForLog(programFolder, home, "<program folder>").c_str(),
        folderForLog(settings.storageFolder, home, "<storage folder>").c_str());
}

}  // namespace kovrane::phone
