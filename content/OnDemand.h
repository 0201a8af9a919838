#pragma once
// On-demand fetching for the running game: the operations behind
// requestFile, hasFile and localFile (Content.h), the fetch worker and the
// bring ladder of worker threads.

#include "content/Listing.h"

#include <chrono>
#include <string>
#include <vector>

namespace kovrane::phone {

// requestFile without the game loop's once-a-second limit.
bool requestFileDirect(const std::string& name);
// Queues one folder batch per folder for the names not here yet; returns at once.
void prefetchFiles(const std::vector<std::string>& names);

// Fetch-queue items: a listing (0x02 + folder), a folder batch (0x03 + folder,
// "\n", each file and "\n"), anything else a single content name.
void queueFetch(const std::string& item);
std::string listingItem(const std::string& folder);
std::string folderBatchItem(const std::string& folder, const std::vector<std::string>& files);
// The fetch worker's work on one item.
void workOnItem(const std::string& item);
// A folder batch's kept names cut into requests: the end of each chunk (at most
// 120 names; a chunk past its first name stays within 4 MiB).
std::vector<size_t> batchChunkEnds(const std::vector<int64_t>& sizes);

// The bring ladder of worker threads; false when no copy can be had.
bool bringCopy(const std::string& name, const std::string& folder, const Listing& listing,
               const ListingEntry& entry);
void bringPackOnce(const std::string& key, const std::string& path, const ListingEntry& entry,
                   const std::string& folder, const Listing& listing);
void bringFileOnce(const std::string& key, const std::string& path, const ListingEntry& entry,
                   const std::string& name);

// Stops the fetch worker (it finishes no further item) and cancels what it has
// under way; waits up to `wait`. Runs by itself at exit.
void stopFetchWorker(std::chrono::milliseconds wait);
// Tests: waits until the fetch queue is empty and the worker idle.
bool waitFetchIdle(std::chrono::milliseconds wait);
bool fetchWorkerBusy();
// Forgets the game loop's ask times, the queued items, the failed downloads' waits and the log counts (a new run).
void resetOnDemand();

}  // namespace kovrane::phone
