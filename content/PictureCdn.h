#pragma once
// The picture server (HTTPS): its list of folders and files, single pictures
// and folder packs. Every fetch tries it before the content server; it is
// switched off for 5 minutes after a burst of failures, for the run after the
// second.

#include "content/Http.h"
#include "content/Index.h"
#include "content/Listing.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kovrane::phone {

struct PictureOffer {
    bool pack = false;    // "P": the folder as one pack
    bool files = false;   // "F": single files
    std::string version;  // 16 lower-case hex digits of the folder's lines, or empty
    int32_t flags() const { return (pack ? 1 : 0) | (files ? 2 : 0); }
};

// The list text (R2IX) parsed into its folders; empty pointer when it is not one.
// Folder names that are not safe content names are left out with their files.
std::shared_ptr<CdnIndex> parseCdnIndex(std::string text);
// The folder version: FNV-1a 64 of the folder's lines from the list's own seed.
std::string folderVersion(std::string_view lines);
// The offer for a folder, made from the two lists (no cache, no state).
PictureOffer makeOffer(const CdnIndex& cdn, const Index& index, const std::string& folder);

// failure (when given) says why no list came (NoAnswer::none when one came or
// the list itself was refused).
CdnIndexPtr loadCdnIndex(NoAnswer* failure = nullptr);
CdnIndexPtr currentCdnIndex();
void setCurrentCdnIndex(CdnIndexPtr index);
// The usability test: both lists held, not switched off.
bool pictureCdnReady();
bool fetchPictureFile(const std::string& name, const ListingEntry& entry);
bool fetchPicturePack(const std::string& folder, const Listing& listing);
PictureOffer pictureOffer(const std::string& folder);
bool pictureFileListed(const std::string& folder, const std::string& file, const ListingEntry& entry);
ContentAnswer pictureGet(const std::string& path, const std::string& version, int64_t maxBytes);
void notePictureAnswer(bool ok, int32_t status, int64_t bytes);

// Offers and statistics are touched only under pictureMutex; never held during a request.
extern std::mutex pictureMutex;
extern std::atomic<uint32_t> pictureCdnOffUntil;  // clock ticks
extern std::atomic<bool> pictureCdnOff;           // for the rest of the run

struct PictureStats {
    int64_t answers = 0;
    int64_t bytes = 0;
    int64_t failed = 0;
    int32_t inARow = 0;
    int32_t bursts = 0;
};
// Test hook: the counters behind the statistics line; the program only logs them.
PictureStats pictureStatsForTest();
// A new run: no list, offers, statistics or switch-off.
void resetPictureCdn();

}  // namespace kovrane::phone
