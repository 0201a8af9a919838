/*
 * Supplies the files of a folder, cut from the current index or, without one, fetched from the
 * content server, and caches each result until forgetListings. The game-loop thread never waits
 * for the network: it queues the folder, gets null and has to ask again later. catalogMutex guards
 * the cache but is free during the fetch and the parsing. listing and forgetListings take it
 * themselves, so their callers must not hold it.
 */
#include "content/Listing.h"

#include "content/Http.h"
#include "content/Index.h"
#include "content/Module.h"
#include "core/Log.h"

#include <cstdlib>

namespace kovrane::phone {

namespace {

NameMap<ListingPtr>& listingCache() {  // under catalogMutex
    static auto* cache = new NameMap<ListingPtr>;
    return *cache;
}

// A signed 64-bit decimal as strtoll reads it: leading blanks, a sign, digits up
// to the first other byte.
int64_t readNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying, because the unsigned value would otherwise wrap round to a
        // small number and pass for a valid size.
        if (value > (UINT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;  // saturates
        value = value * 10 + digit;
    }
    // A magnitude of 2^63 is answered with INT64_MIN directly, since it has no positive int64_t to
    // negate.
    if (negative) return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MIN : -static_cast<int64_t>(value);
    return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
}

}  // namespace

// Expects name, size and time parted by tabs; lines with fewer than two tabs are skipped.
// "a.png\t120\t7" has its tabs at 5 and 9, giving size 120 and time 7. A trailing carriage return
// does no harm, as readNumber stops at it.
std::shared_ptr<Listing> parseListing(const std::string& folder, std::string_view text) {
    auto out = std::make_shared<Listing>();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t tab1 = line.find('\t');
        if (tab1 == std::string_view::npos) continue;
        size_t tab2 = line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        std::string_view name = line.substr(0, tab1);
        int64_t size = readNumber(line.substr(tab1 + 1, tab2 - tab1 - 1));
        int64_t time = readNumber(line.substr(tab2 + 1));
        // The unsigned cast lets one comparison catch both ends: a size of -1 turns into 2^64-1
        // and is refused as too big.
        if (!isPlainName(name) || static_cast<uint64_t>(size) > static_cast<uint64_t>(maxListedSize)) {
            log("listing of %s: \"%s\" left out (not a plain file name, or too big)", cleanForLog(folder).c_str(),
                cleanForLog(name).c_str());
            continue;
        }
        std::string key(name);
        // files.size() is the place the entry will get if the name is new. For a repeated name
        // emplace changes nothing and returns the first place, whose entry is then overwritten.
        auto [it, added] = out->byName.emplace(key, out->files.size());
        if (added) out->files.emplace_back(std::move(key), ListingEntry{size, time});
        else out->files[it->second].second = ListingEntry{size, time};
        out->total += size;
    }
    return out;
}

// Null means not available now, while a listing without files is a real answer. Only real answers
// are cached, so a failed fetch is tried again by the next call.
ListingPtr listing(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(catalogMutex);
        auto& cache = listingCache();
        auto it = cache.find(folder);
        if (it != cache.end()) return it->second;
    }
    ListingPtr made;
    // Holding the pointer keeps the index text alive while parseListing reads it, even if another
    // index is published meanwhile.
    if (IndexPtr index = currentIndex()) {
        auto range = index->folders.find(folder);
        // The index covers the whole content, so a folder missing from it is cached as empty and
        // the server is not asked.
        if (range == index->folders.end()) made = std::make_shared<Listing>();
        else
            made = parseListing(folder, std::string_view(index->text).substr(
                                            static_cast<size_t>(range->second.first),
                                            static_cast<size_t>(range->second.second - range->second.first)));
    } else if (onGameLoopThread()) {
        queueListingFetch(folder);
        return nullptr;
    } else {
        std::string body;
        if (!contentBody("/ls/" + percentEncode(folder), body, 8388608)) return nullptr;
        made = parseListing(folder, body);
    }
    std::lock_guard<std::mutex> lock(catalogMutex);
    // Another thread may have made the same listing while the mutex was free; emplace then drops
    // this one, so callers share a single object.
    auto [it, added] = listingCache().emplace(folder, made);
    return it->second;  // the first one made stays
}

// Listings already handed out live on through their shared pointers. The next call to listing
// builds afresh from the index current by then.
void forgetListings() {
    std::lock_guard<std::mutex> lock(catalogMutex);
    listingCache().clear();
}

// Line breaks are trimmed only at the end; at the front just spaces and tabs go.
std::string trimSpace(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Works byte by byte and keeps "/", so a folder path keeps its levels: "a b/c" becomes "a%20b/c".
// A "%" is encoded too, so text must not be passed through twice.
std::string percentEncode(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, because a byte from 0x80 up could otherwise be negative and index outside hex.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '/' || c == '_' || c == '~';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace kovrane::phone
