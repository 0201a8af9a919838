#pragma once
// The signed update list: its format and signature check, the record of one
// list, the updater's folder with the kept copy of the last accepted list, and
// the updater's log line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::phone {

// This program's build, compared with the list's "pc" entry.
inline constexpr int32_t appBuild = 46;
// A list (and the kept copy) longer than this is refused.
inline constexpr size_t updateListMaxBytes = 262144;

struct AppEntry {
    int32_t build = 0;
    int32_t min = 0;  // the lowest build that may keep running
    int64_t size = 0;
    std::string file;
    std::string sha256;
    std::string name;  // version label; may be empty
};

struct UpdateDataEntry {
    std::string path;  // relative to the data folder, "/" separated
    std::string sha256;
    int64_t size = 0;
};

struct UpdateList {
    int64_t serial = 0;
    AppEntry apk;
    std::vector<UpdateDataEntry> data;
    AppEntry pc;

    // Rebuilds the map behind updatedDataFile from the entries whose local copy is
    // whole (size and SHA-256), and swaps it in whole.
    static void findWholeDataFiles(const UpdateList& list);
};

// A GET on the content server for the update steps: the HTTP status, or below 1
// when no answer came. The body is handed back whatever the status.
using UpdateFetch = std::function<int32_t(const std::string& path, std::string& body, uint64_t maxBytes,
                                          const std::string& extraHeaderLines)>;

// True when text is a valid signed list; list is reset first and holds it then.
// On false, error says why and list is not to be used. Pure; any thread.
bool parseUpdateList(std::string_view text, UpdateList& list, std::string& error);
// The same check against the given publishing key (hex text) in place of the built-in one.
bool parseUpdateListWithKey(std::string_view text, std::string_view keyText, UpdateList& list, std::string& error);
AppEntry pcEntry(const UpdateList& list);
bool hasPublishingKey();

bool isPlainFileName(std::string_view text, size_t maxLength);
bool isSha256Hex(std::string_view text);
bool isUpdateDataPath(std::string_view text);
bool endsWith(std::string_view text, std::string_view suffix);

// The whole file; empty when it cannot be opened or holds more than limit bytes.
std::string readFileLimited(const std::string& path, size_t limit);

// The updater's module state. folder is the storage folder + "/update" (empty
// before loadKeptUpdateList); serialInUse is the serial of the list in use (0:
// none). Written by loadKeptUpdateList and the update check, never at once.
struct UpdaterState {
    std::string folder;
    int64_t serialInUse = 0;
};
UpdaterState& updater();

// At start, on the main thread before the start-up worker: checks the kept list
// in full and takes its whole data files into use.
void loadKeptUpdateList(const std::string& storageFolder);

// Takes a list the server sent (fetched: its exact bytes, already parsed into
// list) into use, unless it is older than the one in use: brings its data files
// through fetch, prunes the data folder, keeps a copy when it is newer or its
// bytes differ, sets serialInUse and the data-file map, and logs the result.
// False (list reset, error set, "NOT used" logged) for an older list.
bool takeUpdateList(const UpdateFetch& fetch, const std::string& fetched, UpdateList& list, uint32_t& newFiles,
                    std::string& error);

// "[update] " and the message (cut at 400 bytes) to SDL_Log and client.log.
void updateLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Forgets the list in use and the data-file map (tests).
void resetUpdater();

}  // namespace kovrane::phone
