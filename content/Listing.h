#pragma once
// Folder listings (name, size, time per file), cut from the content index or
// asked of the content server, made once per folder and run; and the module's
// two small text helpers.

#include "content/LocalCopies.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::phone {

inline constexpr int64_t maxListedSize = 67108864;

struct Listing {
    // Files in the order of the listing's lines; a name listed twice keeps its
    // place and takes the later entry.
    std::vector<std::pair<std::string, ListingEntry>> files;
    NameMap<size_t> byName;
    int64_t total = 0;  // sum of the accepted lines' sizes (a repeated name counts twice)

    const ListingEntry* find(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &files[it->second].second;
    }
};
using ListingPtr = std::shared_ptr<const Listing>;

// The listing of a folder, or empty when it is not available now.
ListingPtr listing(const std::string& folder);
// The lines of text; folder only names the listing in log lines.
std::shared_ptr<Listing> parseListing(const std::string& folder, std::string_view text);

std::string trimSpace(std::string_view text);
std::string percentEncode(std::string_view text);

// A folder the game-loop thread could not wait for goes to the fetch worker.
void queueListingFetch(const std::string& folder);
void forgetListings();

}  // namespace kovrane::phone
