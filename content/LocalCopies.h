#pragma once
// Local copies of content files: name rules, paths, safe writes with the
// server's file time, and the catalog that decides whether a copy is current.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kovrane::phone {

// 64-bit FNV-1a over the key's bytes: every text-keyed set and map of the module.
struct Fnv1a {
    size_t operator()(std::string_view s) const noexcept {
        uint64_t h = 0xcbf29ce484222325ull;
        for (unsigned char c : s) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        return static_cast<size_t>(h);
    }
};
using NameSet = std::unordered_set<std::string, Fnv1a>;
template <class V>
using NameMap = std::unordered_map<std::string, V, Fnv1a>;

// One file-name segment: 1..255 bytes, not "." or "..", none of NUL, '/', '\', ':'
// and no other control byte either (names end up in logs and line-based files).
bool isPlainName(std::string_view name);
// 1..1024 bytes, every '/'-separated segment plain: the one check a content
// name passes before it becomes a path.
bool isSafePath(std::string_view name);
bool isFontName(std::string_view name);

std::pair<std::string, std::string> splitName(const std::string& name);  // (folder, file)
std::string joinName(const std::string& folder, const std::string& file);
std::string contentPath(const std::string& name);

struct FileInfo {
    int64_t size = 0;
    int64_t modified = 0;  // seconds since 1970
    int64_t accessed = 0;
};
bool fileInfo(const std::string& path, FileInfo& out);  // regular files only
void setFileTimes(const std::string& path, int64_t accessTime, int64_t modificationTime);
// Writes a ".part" file beside path and moves it over path; a modificationTime
// above 0 is given to the file. A reader never sees a half-written file under path.
bool writeFileAtomic(const std::string& path, const void* bytes, size_t length, int64_t modificationTime);

// A listing entry: size in bytes and the server copy's time.
struct ListingEntry {
    int64_t size = 0;
    int64_t time = 0;
};

// The catalog. Every access takes catalogMutex, and nobody holds it during file
// or network work.
extern std::mutex catalogMutex;
struct Catalog {
    NameSet presentNames;
    NameSet goneNames;
    NameMap<std::pair<int64_t, int64_t>> keptCopies;  // local path -> (size, modification time)
    NameSet usedNames;
};
Catalog& catalog();  // under catalogMutex

bool isCurrent(const std::string& localPath, const ListingEntry& entry);
bool isGoneFromServer(const std::string& name);
void markUsed(const std::string& name, const std::string& localPath);

}  // namespace kovrane::phone
