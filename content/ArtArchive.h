#pragma once
// The installed art archive of the full edition: one file next to the program
// with every picture, proved by its index's SHA-256 in the id file; entries are
// extracted on first use, each checked by its CRC-32.

#include "content/LocalCopies.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kovrane::phone {

struct ArtEntry {
    uint64_t offset = 0;  // from the payload's start
    uint32_t size = 0;
    uint32_t crc = 0;
};

struct ArtArchive {
    NameMap<ArtEntry> index;  // lower-cased content name -> entry; read without a lock once opened
    int file = -1;
    uint64_t payloadStart = 0;
    std::mutex mutex;  // reads of the file and extraction, one entry at a time
    NameSet checked;   // local copies whose bytes were compared with their entry in this run (under mutex)
    NameSet damaged;   // entries whose bytes failed their CRC-32, logged once a run (under mutex)

    ArtArchive() = default;
    ArtArchive(const ArtArchive&) = delete;
    ArtArchive& operator=(const ArtArchive&) = delete;
    ~ArtArchive();
};

using ArtNameCheck = bool (*)(std::string_view name);
using ArtFileWriter = bool (*)(const std::string& path, const void* bytes, size_t length, int64_t modificationTime);

// The process-wide archive (never destroyed: decoder threads may still ask at exit).
ArtArchive& artArchive();

// The standard reflected CRC-32 of zlib and ZIP, continued from crc.
uint32_t crc32(const void* bytes, size_t length, uint32_t crc = 0);

// Takes the file (its descriptor, -1 for none) into the state and reads the
// index; false when anything of the archive or the id is wrong.
bool parseArtArchive(ArtArchive& archive, int file, std::string_view id, ArtNameCheck check);
// The path of the name's local copy under contentFolder, extracted when needed;
// empty when the archive does not hold the name or it cannot be had.
std::string readArtEntry(ArtArchive& archive, const std::string& name, const std::string& contentFolder,
                         ArtFileWriter writer);

// True when the archive next to the program and its id check out.
bool openArtArchive();
// What the full edition answers for a content name: held by the archive, and
// its local copy (extracted on first use into the content folder).
bool artArchiveHolds(const std::string& name);
std::string artArchiveFile(const std::string& name);

}  // namespace kovrane::phone
