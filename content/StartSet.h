#pragma once
// The start set: planning folders into download jobs, the download threads,
// and the three ways of fetching from the content server (one file, a folder
// pack, a batch of named files).

#include "content/Listing.h"
#include "content/Progress.h"

#include <atomic>
#include <string>
#include <vector>

namespace kovrane::phone {

struct DownloadJob {
    std::string folder;
    ListingPtr listing;
    std::vector<std::string> names;  // in the listing's order
    int64_t bytes = 0;
    bool usePack = false;
};

struct PlanContext {
    NameSet planned;
    Progress& progress;
    std::vector<DownloadJob> jobs;
    explicit PlanContext(Progress& p) : progress(p) {}
};

inline constexpr int64_t packFolderLimit = 16777216;
inline constexpr size_t chunkNames = 120;
inline constexpr int64_t chunkBytes = 4194304;

// names nullptr: the whole folder.
bool planFolder(PlanContext& context, const std::string& folder, const std::vector<std::string>* names,
                bool packsAllowed);
// The job's names cut into batches: the end index of each chunk.
std::vector<size_t> chunkEnds(const DownloadJob& job);
void batchWorker(std::atomic<int64_t>& claim, const std::vector<DownloadJob>& jobs, Progress& progress);

// What the jobs left on disk: the bytes of their files now stored and current,
// and the listed bytes of those that did not come.
struct StoredBytes {
    int64_t stored = 0;
    int64_t missing = 0;
};
StoredBytes storedBytes(const std::vector<DownloadJob>& jobs);

bool fetchOne(const std::string& name, const ListingEntry& entry);
bool fetchPack(const std::string& folder, const Listing& listing);
// lanes: how many of the picture server's single files may come at once, each
// over a connection of its own (the fetch worker's batches; the start-up's four
// download threads fetch one at a time each).
bool fetchSome(const std::string& folder, const Listing& listing, const std::vector<std::string>& names,
               int lanes = 1);
inline constexpr int pictureLanes = 4;
// The names cut at the chunk ends, each chunk fetched with fetchSome. From the content server up
// to `lanes` chunks come at once; the picture server's chunks come one after another. After the
// first failure no further chunk is begun; true when every chunk came.
bool fetchChunks(const std::string& folder, const Listing& listing, const std::vector<std::string>& names,
                 const std::vector<size_t>& ends, int lanes);
bool dataPackNeeded();

// The run-wide switch that stops batch requests after a 400 or 404.
bool batchesOff();
void resetBatches();

}  // namespace kovrane::phone
